/*
 * Answers WM_CTLCOLOR with the theme's brush and colours for the dialog and its static controls;
 * other control kinds keep the base brush.
 */
#include "uikit/DialogBase.h"

#include "platform/afx/Dc.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

BEGIN_MESSAGE_MAP(CDialogBase, CDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A read-only edit reports as a static; this style bit keeps its own grey look.
static constexpr DWORD kReadOnlyBit = 0x800;

CDialogBase::CDialogBase(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd)
{
}

CDialogBase::~CDialogBase() = default;

HBRUSH CDialogBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base brush is the answer for every case not handled below.
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const CPathManager& theme = SkinTheme();
    // Statics get transparent text on the theme colour, except those with the read-only bit, which
    // keep the base look.
    if (nCtlColor == CTLCOLOR_STATIC && pWnd && pWnd->GetSafeHwnd() && !(pWnd->GetStyle() & kReadOnlyBit)) {
        // The brush is returned even without a DC to set.
        if (pDC) {
            pDC->SetBkMode(TRANSPARENT);
            pDC->SetTextColor(theme.GetCtrlTextColor());
            pDC->SetBkColor(theme.GetCtrlBkColor());
        }
        return theme.GetCtrlBkBrush();
    }
    if (nCtlColor == CTLCOLOR_DLG)
        return theme.GetCtrlBkBrush();
    return brush;
}
