/*
 * Paints skinned owner-drawn buttons on an off-screen surface and supplies their hand cursor.
 * PaintSkinnedButton lays down the theme's control background, then the state picture, then
 * whatever the caller's caption callback writes, and fades last so picture and caption sink
 * together.
 */
#include "uikit/SkinButtonPaint.h"

#include "common/ImgBase.h"
#include "uikit/SkinTheme.h"
#include "uikit/PathManager.h"
#include "uikit/MemDCEx.h"

namespace
{
// How much of the control background covers a faded button, of 255.
constexpr BYTE kFade = 150;

// Stretches a one-pixel bitmap of the background colour over the whole client area at constant
// alpha kFade, so each pixel ends up 150/255 background and 105/255 what was drawn. Each GDI
// object is released on its own, so a failed DC or bitmap still frees the other.
void Fade(HDC dc, const CRect& client, COLORREF background)
{
    HDC wash = ::CreateCompatibleDC(dc);
    HBITMAP pixel = ::CreateCompatibleBitmap(dc, 1, 1);
    if (wash && pixel) {
        HGDIOBJ old = ::SelectObject(wash, pixel);
        ::SetPixel(wash, 0, 0, background);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, kFade, 0};
        ::AlphaBlend(dc, client.left, client.top, client.Width(), client.Height(), wash, 0, 0, 1, 1, blend);
        ::SelectObject(wash, old);
    }
    if (pixel)
        ::DeleteObject(pixel);
    if (wash)
        ::DeleteDC(wash);
}
} // namespace

void PaintSkinnedButton(CWnd* button, LPDRAWITEMSTRUCT item, CImgBase* picture,
                        const std::function<void(CDC& dc, const CRect& client)>& caption, BOOL bFaded)
{
    if (!item || !button || !button->GetSafeHwnd())
        return;
    CRect client;
    button->GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CDC* target = CDC::FromHandle(item->hDC);
    CMemDCEx memDC(target, client);
    memDC.FillSolidRect(&client, SkinTheme().GetCtrlBkColor());
    if (picture)
        picture->DrawToRect(memDC, &client);
    caption(memDC, client);
    if (bFaded)
        Fade(memDC.GetSafeHdc(), client, SkinTheme().GetCtrlBkColor());
}

// cursor is a cache the caller keeps: LoadCursor runs only while it is null, and later calls reuse
// the handle.
BOOL SetSkinnedButtonCursor(HCURSOR& cursor)
{
    if (!cursor)
        cursor = ::LoadCursor(nullptr, IDC_HAND);
    if (!cursor)
        return FALSE;
    ::SetCursor(cursor);
    return TRUE;
}
