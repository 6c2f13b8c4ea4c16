#include "uikit/SkinButtonPaint.h"

#include "common/ImgBase.h"
#include "uikit/SkinTheme.h"
#include "uikit/PathManager.h"
#include "uikit/MemDCEx.h"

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
    CMemDCEx memDC(target, client);
    memDC.FillSolidRect(&client, SkinTheme().GetCtrlBkColor());
    if (picture)
        picture->DrawToRect(memDC, &client);
    caption(memDC, client);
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
