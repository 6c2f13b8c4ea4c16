/*
 * On mouse enter, sends the parent WM_MENUBUTTON_HOVER with the control id.
 */
#include "uikit/CxMenuButton.h"

void CCxMenuButton::OnMouseEnter()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_MENUBUTTON_HOVER, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}
