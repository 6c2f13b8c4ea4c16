#pragma once

// An image button that tells its parent when the mouse comes over it, so the
// parent can open the button's menu on hover.

#include "uikit/CxButton.h"

// wParam: the button's control id; lParam 0.
#define WM_MENUBUTTON_HOVER 0x0511

class CCxMenuButton : public CCxButton
{
protected:
    void OnMouseEnter() override;
};
