#pragma once

// CListColor: an owner-drawn report list (LVS_REPORT | LVS_OWNERDRAWFIXED,
// set by its owner at creation) painting every row itself: a normal and a
// highlighted colour pair, a 2-pixel separator under each row, an optional
// fixed row height, the first column centred and the further columns through
// DrawSubItem, which derived lists override.

#include "platform/afx/ListCtrl.h"
#include "platform/afx/MsgMap.h"

class CListColor : public CListCtrl
{
    DECLARE_DYNAMIC(CListColor)
public:
    CListColor();

    void SetRowHeight(int height);
    int GetRowHeight() const { return m_nRowHeight; }
    void SetBkColors(COLORREF normal, COLORREF highlighted);
    void SetTextColors(COLORREF normal, COLORREF highlighted);

    COLORREF GetNormalBkColor() const { return m_crNormalBk; }
    COLORREF GetHighlightBkColor() const { return m_crHighlightBk; }
    COLORREF GetNormalTextColor() const { return m_crNormalText; }
    COLORREF GetHighlightTextColor() const { return m_crHighlightText; }
    COLORREF GetSeparatorColor() const { return m_crSeparator; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DrawSubItem(int nItem, int nSubItem, HDC hDC, RECT rcCell);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    int m_nRowHeight = 0;
    COLORREF m_crHighlightBk;
    COLORREF m_crNormalBk = 0xF2F2F2;
    COLORREF m_crNormalText = 0x000000;
    COLORREF m_crHighlightText;
    COLORREF m_crSeparator = 0xC7C7C7;
};
