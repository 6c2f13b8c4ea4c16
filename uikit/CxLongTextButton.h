#pragma once

// A text button whose default skin is the style folder's long button.

#include "uikit/CxTextButton.h"

class CCxLongTextButton : public CCxTextButton
{
protected:
    void LoadDefaultSkin() override;
};
