#pragma once

// An image button that shows its window text when it was given no text of its own.

#include "uikit/CxButton.h"

class CCxTextButton : public CCxButton
{
protected:
    std::wstring TextToDraw(int state) const override;
};
