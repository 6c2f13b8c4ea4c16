/*
 * Sends the parent WM_PTZBUTTON_PRESS on each left press and release, with the control id and the
 * mouse message.
 */
#include "uikit/CxPTZButton.h"

BEGIN_MESSAGE_MAP(CCxPTZButton, CCxButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CCxPTZButton::NotifyParent(UINT message)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_PTZBUTTON_PRESS, static_cast<WPARAM>(GetDlgCtrlID()), message);
}

void CCxPTZButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The parent hears of the press before the base button handles it.
    NotifyParent(WM_LBUTTONDOWN);
    CCxButton::OnLButtonDown(nFlags, point);
}

void CCxPTZButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    NotifyParent(WM_LBUTTONUP);
    CCxButton::OnLButtonUp(nFlags, point);
}
