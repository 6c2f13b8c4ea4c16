/*
 * When the base gives no text for a state, uses the window text, if a window exists.
 */
#include "uikit/CxTextButton.h"

std::wstring CCxTextButton::TextToDraw(int state) const
{
    std::wstring text = CCxButton::TextToDraw(state);
    if (text.empty() && GetSafeHwnd()) {
        CString window;
        GetWindowText(window);
        text = static_cast<LPCTSTR>(window);
    }
    return text;
}
