#pragma once

// An image button that tells its parent about every press and release, so a
// held button can drive a continuous action.

#include "uikit/CxButton.h"

// wParam: the button's control id; lParam: WM_LBUTTONDOWN or WM_LBUTTONUP.
#define WM_PTZBUTTON_PRESS 0x0501

class CCxPTZButton : public CCxButton
{
protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);

private:
    void NotifyParent(UINT message);
};
