/*
 * Paints each row of an owner-drawn report list in two steps: the background and separator on
 * every draw call, and the cell text only when the whole item is to be drawn. The setters store
 * colours and repaint once the window exists. The row height reaches the list through the
 * reflected measure message, which SetRowHeight prompts.
 */
#include "uikit/ListColor.h"

#include "platform/afx/Dc.h"
#include "platform/win/WinGdi.h"

IMPLEMENT_DYNAMIC(CListColor, CListCtrl)

BEGIN_MESSAGE_MAP(CListColor, CListCtrl)
    ON_WM_MEASUREITEM_REFLECT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace
{
constexpr int kSeparatorHeight = 2;
}

// The highlight pair starts from the system's selection colours as they are when the list is
// built.
CListColor::CListColor()
    : m_crHighlightBk(::GetSysColor(COLOR_HIGHLIGHT)), m_crHighlightText(::GetSysColor(COLOR_HIGHLIGHTTEXT))
{
}

void CListColor::SetRowHeight(int height)
{
    m_nRowHeight = height;
    if (!m_hWnd)
        return;
    // The list asks for row heights again when it hears it was moved or sized.
    CRect rc;
    GetWindowRect(&rc);
    WINDOWPOS wp{};
    wp.hwnd = m_hWnd;
    wp.cx = rc.Width();
    wp.cy = rc.Height();
    // SWP_NOMOVE and the current size mean the window itself stays exactly as it is.
    wp.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

void CListColor::SetBkColors(COLORREF normal, COLORREF highlighted)
{
    m_crNormalBk = normal;
    m_crHighlightBk = highlighted;
    if (m_hWnd)
        Invalidate();
}

void CListColor::SetTextColors(COLORREF normal, COLORREF highlighted)
{
    m_crNormalText = normal;
    m_crHighlightText = highlighted;
    if (m_hWnd)
        Invalidate();
}

void CListColor::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // A height of 0 or less leaves the list's own measure in place.
    if (lpMeasureItemStruct && m_nRowHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nRowHeight);
}

BOOL CListColor::OnEraseBkgnd(CDC*)
{
    return TRUE; // the rows paint every pixel of their rectangles
}

void CListColor::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || !lpDrawItemStruct->hDC)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int item = static_cast<int>(lpDrawItemStruct->itemID);
    CRect rcRow(lpDrawItemStruct->rcItem);

    LVITEM lvi{};
    lvi.mask = LVIF_STATE;
    lvi.iItem = item;
    lvi.stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED;
    GetItem(&lvi);
    const bool focused = ::GetFocus() == m_hWnd;
    // A drop target is always highlighted; a selected row is highlighted only while the list has
    // the focus or has LVS_SHOWSELALWAYS.
    const bool highlighted = (lvi.state & LVIS_DROPHILITED) ||
                             ((lvi.state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS)));

    COLORREF text = m_crNormalText;
    if (highlighted) {
        text = m_crHighlightText;
        pDC->SetTextColor(m_crHighlightText);
        pDC->SetBkColor(m_crHighlightBk);
        pDC->FillSolidRect(&rcRow, m_crHighlightBk);
    } else {
        pDC->SetTextColor(m_crNormalText);
        pDC->FillSolidRect(&rcRow, m_crNormalBk);
    }
    // Drawn after the fill, the separator covers the row's bottom 2 pixels in either state.
    pDC->FillSolidRect(rcRow.left, rcRow.bottom - kSeparatorHeight, rcRow.Width(), kSeparatorHeight,
                       m_crSeparator);

    if (!(lpDrawItemStruct->itemAction & ODA_DRAWENTIRE))
        return;
    const int columns = GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        CRect rcCell;
        // Stops at the first column whose rectangle the list cannot give.
        if (!GetSubItemRect(item, column, LVIR_LABEL, rcCell))
            break;
        if (column == 0) {
            const CString label = GetItemText(item, 0);
            // Transparent, so the row colour filled above shows behind the label.
            const int oldMode = pDC->SetBkMode(TRANSPARENT);
            pDC->SetTextColor(text);
            pDC->DrawText(label, &rcCell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            pDC->SetBkMode(oldMode);
        } else
            DrawSubItem(item, column, lpDrawItemStruct->hDC, rcCell);
    }
}

void CListColor::DrawSubItem(int, int, HDC hDC, RECT rcCell)
{
    ::DrawText(hDC, L"CListColor Test", -1, &rcCell, DT_VCENTER | DT_SINGLELINE);
}
