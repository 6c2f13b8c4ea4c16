/*
 * Lays a list of managed windows out in a rectangle by numbered mode: plain square grids (10 is
 * one window, up to 80 for 8x8) or merge tables that join grid cells into larger boxes. Arrange
 * cuts the area into a cols-by-rows cell grid in m_pCells, records one rectangle per box in
 * m_vecRects and, when asked to reposition, moves and shows the managed windows in order.
 * ShowSingle and ToggleSingle switch between one enlarged window (mode 10 with m_bGrid cleared)
 * and the last multi-window mode. m_rcArea keeps the area for the switch back, and GetCellRect
 * reads the rectangles of the last layout.
 */
#include "playback/ArrangeWindow.h"

#include <algorithm>
#include <iterator>

namespace
{
// windows is the number of boxes; in each table it is one more than the largest entry, e.g.
// kMode31 uses 0 to 5 and lists 6.
struct ModeInfo
{
    int mode;
    int cols;
    int rows;
    int windows;
    const int* table;
};

// Merge tables, one row of cells per line.
const int kMode31[] = {
    0, 0, 1, //
    0, 0, 2, //
    3, 4, 5,
};
// Equal numbers mark cells joined into one box: here one 3x3 box at the top left and seven single
// cells.
const int kMode41[] = {
    0, 0, 0, 1, //
    0, 0, 0, 2, //
    0, 0, 0, 3, //
    4, 5, 6, 7,
};
const int kMode42[] = {
    0, 0, 1, 1, //
    0, 0, 1, 1, //
    2, 3, 4, 5, //
    6, 7, 8, 9,
};
const int kMode51[] = {
    0, 0, 0, 0, 1, //
    0, 0, 0, 0, 2, //
    0, 0, 0, 0, 3, //
    0, 0, 0, 0, 4, //
    5, 6, 7, 8, 9,
};
const int kMode52[] = {
    0,  0,  0,  1,  2,  //
    0,  0,  0,  3,  4,  //
    0,  0,  0,  5,  6,  //
    7,  8,  9,  10, 11, //
    12, 13, 14, 15, 16,
};
const int kMode53[] = {
    0,  1,  2,  3,  4,  //
    5,  6,  6,  6,  7,  //
    8,  6,  6,  6,  9,  //
    10, 6,  6,  6,  11, //
    12, 13, 14, 15, 16,
};
const int kMode54[] = {
    0, 0, 1,  1,  2, //
    0, 0, 1,  1,  3, //
    4, 4, 5,  5,  6, //
    4, 4, 5,  5,  7, //
    8, 9, 10, 11, 12,
};
const int kMode55[] = {
    0, 0,  0,  1,  1, //
    0, 0,  0,  1,  1, //
    0, 0,  0,  2,  3, //
    4, 5,  6,  7,  8, //
    9, 10, 11, 12, 13,
};
const int kMode56[] = {
    0,  0,  1,  1,  2,  //
    0,  0,  1,  1,  3,  //
    4,  5,  6,  7,  8,  //
    9,  10, 11, 12, 13, //
    14, 15, 16, 17, 18,
};
const int kMode57[] = {
    0,  0,  1,  2,  3,  //
    0,  0,  4,  5,  6,  //
    7,  8,  9,  10, 11, //
    12, 13, 14, 15, 16, //
    17, 18, 19, 20, 21,
};
// A 7x7 grid with three 2x2 boxes, one 3x3 box and single cells, 32 boxes in all.
const int kMode71[] = {
    0,  0,  1,  1,  4,  5,  6,  //
    0,  0,  1,  1,  7,  8,  9,  //
    2,  2,  3,  3,  3,  10, 11, //
    2,  2,  3,  3,  3,  12, 13, //
    14, 15, 3,  3,  3,  16, 17, //
    18, 19, 20, 21, 22, 23, 24, //
    25, 26, 27, 28, 29, 30, 31,
};

// Modes without a table are full grids, where windows equals cols times rows.
const ModeInfo kModes[] = {
    {10, 1, 1, 1, nullptr},  {20, 2, 2, 4, nullptr},  {30, 3, 3, 9, nullptr},  {31, 3, 3, 6, kMode31},
    {40, 4, 4, 16, nullptr}, {41, 4, 4, 8, kMode41},  {42, 4, 4, 10, kMode42}, {50, 5, 5, 25, nullptr},
    {51, 5, 5, 10, kMode51}, {52, 5, 5, 17, kMode52}, {53, 5, 5, 17, kMode53}, {54, 5, 5, 13, kMode54},
    {55, 5, 5, 14, kMode55}, {56, 5, 5, 19, kMode56}, {57, 5, 5, 22, kMode57}, {71, 7, 7, 32, kMode71},
    {80, 8, 8, 64, nullptr},
};
} // namespace

// Smallest square grid that holds count windows, e.g. 5 gives 30; counts of 26 to 32 use merge
// mode 71, and counts of 1 or less, or above 64, give 10.
int ModeFromCount(int count)
{
    if (count <= 1 || count > 64)
        return 10;
    if (count <= 4)
        return 20;
    if (count <= 9)
        return 30;
    if (count <= 16)
        return 40;
    if (count <= 25)
        return 50;
    if (count <= 32)
        return 71;
    return 80;
}

int ModeFromWndNum(int wndNum)
{
    // Values outside 1..3 count as 2; 3 gives 9 windows, mode 30.
    if (wndNum < 1 || wndNum > 3)
        wndNum = 2;
    return ModeFromCount(wndNum * wndNum);
}

int WndNumFromMode(int mode)
{
    // Inverse only for 10, 20 and 30; any other mode gives 0.
    switch (mode) {
    case 10:
        return 1;
    case 20:
        return 2;
    case 30:
        return 3;
    default:
        return 0;
    }
}

CArrangeWindow::CArrangeWindow()
    : m_rcArea(0, 0, 0, 0), m_nMode(20), m_nLastGridMode(10), m_nSingle(0), m_bGrid(1),
      m_pCells(new RECT[kMaxGrid][kMaxGrid]())
{
}

CArrangeWindow::~CArrangeWindow()
{
    delete[] m_pCells;
}

void CArrangeWindow::AddWindow(CWnd* pWnd, BOOL bUnique)
{
    // With bUnique a pointer already listed is not added again; the order of adding is the order
    // in which windows fill boxes.
    if (bUnique && std::find(m_vecWnds.begin(), m_vecWnds.end(), pWnd) != m_vecWnds.end())
        return;
    m_vecWnds.push_back(pWnd);
}

// An unlisted mode gives no table, 0 columns and rows, and a count of 1.
int CArrangeWindow::GetModeInfo(int mode, const int** table, int* cols, int* rows)
{
    const ModeInfo* found = nullptr;
    for (const ModeInfo& m : kModes)
        if (m.mode == mode)
            found = &m;
    if (table)
        *table = found ? found->table : nullptr;
    if (cols)
        *cols = found ? found->cols : 0;
    if (rows)
        *rows = found ? found->rows : 0;
    return found ? found->windows : 1;
}

void CArrangeWindow::PlaceWindow(int index, const CRect& rc, int nShow)
{
    // Callers keep index below m_vecWnds.size(); null entries and windows without a handle are
    // skipped.
    CWnd* pWnd = m_vecWnds[index];
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    pWnd->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    pWnd->ShowWindow(nShow);
}

void CArrangeWindow::HideAll()
{
    for (CWnd* pWnd : m_vecWnds)
        if (pWnd && pWnd->GetSafeHwnd())
            pWnd->ShowWindow(SW_HIDE);
}

void CArrangeWindow::Arrange(const RECT* area, int mode, int nShow, BOOL bReposition, BOOL bCustom,
                             int customCols, int customRows)
{
    // Empty or inverted areas are ignored.
    if (!area || area->right - area->left <= 0 || area->bottom - area->top <= 0)
        return;
    if (bReposition && m_vecWnds.empty())
        return;
    const CRect rcArea(*area);
    // Same mode and area return at once unless bCustom; ToggleSingle sets m_nMode to -1 to get
    // past this check.
    if (!bCustom && mode == m_nMode && rcArea == m_rcArea)
        return;
    // Mode 10 is not recorded, so ToggleSingle goes back to the last multi-window mode.
    if (mode != 10)
        m_nLastGridMode = mode;
    m_nMode = mode;
    m_rcArea = rcArea;
    m_vecRects.clear();

    const int* table = nullptr;
    int cols = 0, rows = 0;
    const int windows = GetModeInfo(mode, &table, &cols, &rows);
    if (bCustom) {
        cols = customCols;
        rows = customRows;
        table = nullptr;
    }
    // An unlisted mode without a custom grid shows its one window in the whole area.
    cols = std::clamp(cols, 1, kMaxGrid);
    rows = std::clamp(rows, 1, kMaxGrid);
    // Integer division: a 1000-wide area in 3 columns gives 333-pixel cells, leaving the last
    // pixel column unused.
    const int cellW = std::max(1, rcArea.Width() / cols);
    const int cellH = std::max(1, rcArea.Height() / rows);

    if (bReposition)
        HideAll();
    // Each cell leaves a 2-pixel gap to its right and lower neighbours.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // For cellW 333, column 1 runs from left + 334 to left + 665.
            RECT& cell = m_pCells[c][r];
            cell.left = rcArea.left + 1 + c * cellW;
            cell.top = rcArea.top + 1 + r * cellH;
            cell.right = cell.left + cellW - 2;
            cell.bottom = cell.top + cellH - 2;
        }

    const int managed = static_cast<int>(m_vecWnds.size());
    if (!table) {
        // Every cell gets a rectangle, but only the first count receive windows, in row-major
        // order.
        const int count = bCustom ? cols * rows : windows;
        for (int k = 0; k < cols * rows; ++k) {
            const CRect cell(m_pCells[k % cols][k / cols]);
            m_vecRects.push_back(cell);
            if (bReposition && k < count && k < managed)
                PlaceWindow(k, cell, nShow);
        }
        return;
    }
    // Each box is the bounding rectangle of all cells with its number, so it spans the gaps
    // between those cells; a number with no cell leaves a zero box.
    for (int m = 0; m < windows; ++m) {
        CRect box(0, 0, 0, 0);
        bool any = false;
        for (int k = 0; k < cols * rows; ++k) {
            if (table[k] != m)
                continue;
            const RECT& cell = m_pCells[k % cols][k / cols];
            if (!any) {
                box = cell;
                any = true;
            } else {
                box.left = std::min<LONG>(box.left, cell.left);
                box.top = std::min<LONG>(box.top, cell.top);
                box.right = std::max<LONG>(box.right, cell.right);
                box.bottom = std::max<LONG>(box.bottom, cell.bottom);
            }
        }
        m_vecRects.push_back(box);
        // Boxes beyond the managed windows stay empty, and windows beyond the box count stay
        // hidden after HideAll.
        if (bReposition && m < managed)
            PlaceWindow(m, box, nShow);
    }
}

void CArrangeWindow::Relayout(const RECT* area, int nShow)
{
    // Unless the single view is active, this re-arranges with repositioning; Arrange skips the
    // work when mode and area are unchanged.
    if (m_bGrid || m_nMode != 10) {
        Arrange(area, m_nMode, nShow, TRUE);
        return;
    }
    ShowSingle(area, m_nSingle);
    if (area)
        m_rcArea = *area;
}

int CArrangeWindow::GetWindowCount() const
{
    // The single view counts as one window; otherwise the count comes from the current mode.
    if (!m_bGrid && m_nMode == 10)
        return 1;
    return GetModeInfo(m_nMode, nullptr, nullptr, nullptr);
}

void CArrangeWindow::ShowSingle(const RECT* area, int index)
{
    if (!area || index < 0 || index >= static_cast<int>(m_vecWnds.size()))
        return;
    // One-pixel margin on each side, matching the inset of grid cells.
    const CRect rc(area->left + 1, area->top + 1, area->right - 1, area->bottom - 1);
    PlaceWindow(index, rc, SW_SHOW);
    // Sets mode 10 but leaves m_bGrid alone; ToggleSingle flips that.
    m_nMode = 10;
    m_nSingle = index;
    for (int i = 0; i < static_cast<int>(m_vecWnds.size()); ++i)
        if (i != index && m_vecWnds[i] && m_vecWnds[i]->GetSafeHwnd())
            m_vecWnds[i]->ShowWindow(SW_HIDE);
}

void CArrangeWindow::ToggleSingle(int index)
{
    if (m_bGrid) {
        // With no windows nothing changes, m_bGrid included.
        if (m_vecWnds.empty())
            return;
        HideAll();
        ShowSingle(&m_rcArea, index);
    } else {
        // Forced: the area is the one of the grid left behind.
        const int mode = m_nLastGridMode;
        m_nMode = -1;
        Arrange(&m_rcArea, mode, SW_SHOW, TRUE);
        m_nMode = mode;
    }
    m_bGrid = !m_bGrid;
}

CRect CArrangeWindow::GetCellRect(int index) const
{
    // Index into the rectangles of the last Arrange; an index out of range gives an empty
    // rectangle.
    if (index < 0 || index >= static_cast<int>(m_vecRects.size()))
        return CRect(0, 0, 0, 0);
    return m_vecRects[index];
}
