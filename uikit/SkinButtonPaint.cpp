#include "uikit/SkinButtonPaint.h"

#include "common/ImgBase.h"
#include "uikit/SkinTheme.h"
#include "uikit/PathManager.h"

void PaintSkinnedButton(CWnd* button, LPDRAWITEMSTRUCT item, CImgBase* picture,
                        const std::function<void(CDC& dc, const CRect& client)>& caption)
{
    if (!item || !button || !button->GetSafeHwnd())
        return;
    CRect client;
    button->GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CDC* target = CDC::FromHandle(item->hDC);
    CDC memDC;
    CBitmap bitmap;
    if (!memDC.CreateCompatibleDC(target) ||
        !bitmap.CreateCompatibleBitmap(target, client.Width(), client.Height()))
        return;
    CBitmap* oldBitmap = memDC.SelectObject(&bitmap);
    memDC.FillSolidRect(&client, SkinTheme().GetCtrlBkColor());
    if (picture)
        picture->DrawToRect(memDC, &client);
    caption(memDC, client);
    ::BitBlt(item->hDC, 0, 0, client.Width(), client.Height(), memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(oldBitmap);
}

BOOL SetSkinnedButtonCursor(HCURSOR& cursor)
{
    if (!cursor)
        cursor = ::LoadCursor(nullptr, IDC_HAND);
    if (!cursor)
        return FALSE;
    ::SetCursor(cursor);
    return TRUE;
}
