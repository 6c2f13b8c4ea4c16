/*
 * Tests typed text for decimal or integer form and measures a window's caption in the font the
 * window reports through WM_GETFONT. The two number checks share one parser and differ only in
 * whether a single '.' may appear.
 */
#include "uikit/TextCheck.h"

#include <cwctype>
#include <string>

#include "platform/afx/Dc.h"
#include "platform/afx/Wnd.h"

namespace
{
// Trims white space at both ends, skips one '+' or '-', then accepts only digits and, with
// allowPoint, one '.': " -12.5 " passes with the point and fails without it. Text that is empty
// after trimming, or a sign alone, gives TRUE because the loop never runs.
BOOL IsDecimalText(const wchar_t* text, bool allowPoint)
{
    if (!text)
        return FALSE;
    std::wstring s(text);
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(s[begin])))
        ++begin;
    while (end > begin && std::iswspace(static_cast<wint_t>(s[end - 1])))
        --end;
    if (begin < end && (s[begin] == L'-' || s[begin] == L'+'))
        ++begin;
    bool seenPoint = false;
    for (size_t i = begin; i < end; ++i) {
        const wchar_t c = s[i];
        if (c >= L'0' && c <= L'9')
            continue;
        if (c == L'.' && allowPoint && !seenPoint) {
            seenPoint = true;
            continue;
        }
        return FALSE;
    }
    return TRUE;
}
} // namespace

void GetWindowTextExtent(SIZE* out, CWnd* pWnd)
{
    if (!out)
        return;
    *out = SIZE{0, 0};
    if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd()))
        return;
    CString text;
    pWnd->GetWindowText(text);
    CDC* dc = pWnd->GetDC();
    if (!dc)
        return;
    HFONT font = reinterpret_cast<HFONT>(pWnd->SendMessage(WM_GETFONT));
    // When the window reports no font, the text is measured in the DC's own font and nothing needs
    // restoring.
    HGDIOBJ old = font ? ::SelectObject(dc->GetSafeHdc(), font) : nullptr;
    const CSize extent = dc->GetTextExtent(text);
    if (old)
        ::SelectObject(dc->GetSafeHdc(), old);
    pWnd->ReleaseDC(dc);
    *out = SIZE{extent.cx, extent.cy};
}

BOOL IsNumberText(const wchar_t* text)
{
    return IsDecimalText(text, true);
}

BOOL IsIntegerText(const wchar_t* text)
{
    return IsDecimalText(text, false);
}
