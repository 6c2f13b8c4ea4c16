#pragma once

// CWndTree: the chart chooser of the chart panel. The chart kinds stand in three
// groups, each a header and its items; the kinds hidden in the status-item setup are
// left out. Picking an entry tells the panel which chart to show. UI thread only.

#include <vector>

#include "platform/afx/Wnd.h"

class CDlgCurve;
class CImgBase;

struct CURVE_TREE_ITEM
{
    wchar_t szText[128]; // up to 127 characters and the terminator
    RECT rcItem;         // where the entry was last drawn; empty while not shown
    int nId;
    int bExpanded; // on a group's first entry: the group shows its items
};

class CWndTree : public CWnd
{
    DECLARE_DYNAMIC(CWndTree)
public:
    static constexpr int kEntryHeight = 20;
    static constexpr int kIndent = 20;

    CWndTree();
    ~CWndTree() override;

    void SetOwner(CDlgCurve* pOwner) { m_pOwner = pOwner; }
    void Rebuild();

    const std::vector<std::vector<CURVE_TREE_ITEM>>& GetGroups() const { return m_vecGroups; }
    void GetSelection(int* row, int* col) const;
    // The entry under a client point: group and entry index, -1, -1 for none.
    POINT HitTest(POINT point) const;
    int EntryHeight() const;
    void PaintTo(HDC hdc);

    // Not called by the program.
    void AddGroup(const std::vector<CURVE_TREE_ITEM>& group);
    void AddGroupTraced(const std::vector<CURVE_TREE_ITEM>& group);
    void AddItem(int group, const CURVE_TREE_ITEM& item);
    void AddItem(int group, const wchar_t* text, int id);
    void SetGroupHead(int group, const CURVE_TREE_ITEM& item);
    void SetExpanded(int group, BOOL bExpanded);

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);

private:
    void BuildGroups();
    void SelectAt(POINT point);
    void Select(int row, int col);
    void NotifySelection(int row, int col);
    void DrawEntry(HDC hdc, CURVE_TREE_ITEM& item, const RECT& row, bool header);
    void DeleteImages();

    std::vector<std::vector<CURVE_TREE_ITEM>> m_vecGroups;
    int m_nSelRow = -1;
    int m_nSelCol = -1;
    int m_nHoverRow = -1;
    int m_nHoverCol = -1;
    CDlgCurve* m_pOwner = nullptr;
    CImgBase* m_pImageLeft = nullptr;
    CImgBase* m_pImageRight = nullptr;
    CImgBase* m_pImageMid = nullptr;
    CImgBase* m_pIconExpanded = nullptr;
    CImgBase* m_pIconCollapsed = nullptr;
};
