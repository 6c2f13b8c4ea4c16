#pragma once

// Lays child windows out in a rectangle as a grid of equal cells, some modes letting a
// window span several cells (a merge table: per cell in row-major order, the window that
// covers it), and shows one window alone in the whole rectangle and back. The windows are
// not owned. Mode numbers: columns x 10 plus a variant (10 single, 20 2 x 2, 30 3 x 3 ...).

#include <vector>

#include "platform/afx/Afx.h"

class CArrangeWindow
{
public:
    static constexpr int kMaxGrid = 8;

    CArrangeWindow();
    virtual ~CArrangeWindow();
    CArrangeWindow(const CArrangeWindow&) = delete;
    CArrangeWindow& operator=(const CArrangeWindow&) = delete;

    void AddWindow(CWnd* pWnd, BOOL bUnique);
    // custom: a cols x rows grid of its own, whatever the mode, without merging.
    void Arrange(const RECT* area, int mode, int nShow, BOOL bReposition, BOOL bCustom = FALSE,
                 int customCols = 0, int customRows = 0);
    void Relayout(const RECT* area, int nShow);
    // The window count of a mode; its merge table (or null), columns and rows through the
    // out-parameters, each of which may be null.
    static int GetModeInfo(int mode, const int** table, int* cols, int* rows);
    int GetWindowCount() const;
    void ToggleSingle(int index);
    void ShowSingle(const RECT* area, int index);
    CRect GetCellRect(int index) const;

    int GetMode() const { return m_nMode; }
    BOOL IsGrid() const { return m_bGrid; }
    int GetSingle() const { return m_nSingle; }
    const CRect& GetArea() const { return m_rcArea; }
    const std::vector<CRect>& GetRects() const { return m_vecRects; }

private:
    void PlaceWindow(int index, const CRect& rc, int nShow);
    void HideAll();

    CRect m_rcArea;
    int m_nMode;
    int m_nLastGridMode;
    int m_nSingle;
    std::vector<CRect> m_vecRects;
    std::vector<CWnd*> m_vecWnds;
    int m_bGrid;
    // Cells of the last arrangement by column, then row.
    RECT (*m_pCells)[kMaxGrid];
};

// The layout mode for that many windows.
int ModeFromCount(int count);
// The settings' window number (1, 2 or 3: one, four or nine panes) and the layout mode it
// stands for; a mode of no window number gives 0, a number outside 1 to 3 counts as 2, as
// the settings read it. The video dialog writes the number as soon as the layout changes.
int ModeFromWndNum(int wndNum);
int WndNumFromMode(int mode);
