/*
 * Lists the charts as collapsible groups and routes a selection to the owning dialog. BuildGroups
 * fills m_vecGroups from a fixed table, dropping entries the settings shield and taking texts from
 * CLanguage; entry 0 of each group is its header and carries the open flag. Painting lays out
 * headers and the entries of open groups and records each entry's rect, which HitTest reads, so
 * clicks work on the last painted layout. A click selects the entry, opens its group and closes
 * the previously selected one; NotifySelection turns the entry's id into the chart to show.
 */
#include "telemetry/WndTree.h"

#include <cwchar>

#include "platform/afx/Dc.h"
#include "common/DebugTrace.h"
#include "common/ImgBase.h"
#include "common/Language.h"
#include "uikit/SkinDraw.h"
#include "shell/DrawUtil.h"
#include "shell/Setting.h"
#include "telemetry/DlgCurve.h"
#include "telemetry/WndCurveTemplate.h"
#include "uikit/MemDCEx.h"

IMPLEMENT_DYNAMIC(CWndTree, CWnd)

BEGIN_MESSAGE_MAP(CWndTree, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace
{
struct ENTRY
{
    // The value NotifySelection switches on.
    int id;
    int textId; // 0: the literal below
    const wchar_t* literal;
};

// The groups in display order; each starts with its header entry.
const std::vector<std::vector<ENTRY>>& EntryTable()
{
    // Ids 1000 to 1002 are the headers, which NotifySelection ignores.
    static const std::vector<std::vector<ENTRY>> table = {
        {{1000, 10319, nullptr},
         {2002, 10318, nullptr},
         {2003, 10316, nullptr},
         {2004, 10317, nullptr},
         {2005, 0, L"IO"},
         {2001, 10322, nullptr}},
        {{1001, 10320, nullptr}, {3001, 10323, nullptr}, {3002, 10324, nullptr}},
        {{1002, 10321, nullptr},
         {4001, 10325, nullptr},
         {4002, 10326, nullptr},
         {4003, 10327, nullptr},
         {4004, 10328, nullptr},
         {4005, 10329, nullptr}},
    };
    return table;
}

CURVE_TREE_ITEM MakeItem(const wchar_t* text, int id)
{
    // The item starts zeroed and at most size - 1 characters are copied, so the text always stays
    // terminated.
    CURVE_TREE_ITEM item{};
    // Language texts may be longer than the field: they are cut, never overrun it.
    std::wcsncpy(item.szText, text ? text : L"", std::size(item.szText) - 1);
    item.nId = id;
    return item;
}

bool IsEmptyRect(const RECT& r)
{
    // Entries of closed groups get an all-zero rect, which counts as empty here, so HitTest skips
    // them.
    return r.right <= r.left || r.bottom <= r.top;
}
} // namespace

CWndTree::CWndTree()
    : m_pImageLeft(CImgBase::Create()), m_pImageRight(CImgBase::Create()), m_pImageMid(CImgBase::Create()),
      m_pIconExpanded(CImgBase::Create()), m_pIconCollapsed(CImgBase::Create())
{
}

CWndTree::~CWndTree()
{
    DeleteImages();
}

void CWndTree::DeleteImages()
{
    // Deleting and nulling each image lets OnDestroy and the destructor both call this; the second
    // pass deletes null pointers, which does nothing.
    for (CImgBase** image :
         {&m_pImageLeft, &m_pImageRight, &m_pImageMid, &m_pIconExpanded, &m_pIconCollapsed}) {
        delete *image;
        *image = nullptr;
    }
}

int CWndTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The two icons mark open and closed headers; the three item_bk images form the selection
    // skin.
    const CString folder = CSetting::GetInstance()->GetThemeRoot() + L"tree/";
    m_pImageLeft->Load(folder + L"item_bk_left.bmp");
    m_pImageRight->Load(folder + L"item_bk_right.bmp");
    m_pImageMid->Load(folder + L"item_bk_mid.bmp");
    m_pIconExpanded->Load(folder + L"tree_sel.png");
    m_pIconCollapsed->Load(folder + L"tree_normal.png");
    BuildGroups();
    return 0;
}

void CWndTree::OnDestroy()
{
    CWnd::OnDestroy();
    DeleteImages();
}

void CWndTree::BuildGroups()
{
    CSetting* settings = CSetting::GetInstance();
    CLanguage* language = CLanguage::GetInstance();
    for (const std::vector<ENTRY>& entries : EntryTable()) {
        std::vector<CURVE_TREE_ITEM> group;
        for (const ENTRY& e : entries) {
            // Any shielded id is skipped, a header included; the group's first remaining entry
            // then stands at index 0 and is drawn as the header.
            if (settings->IsStatusShielded(e.id))
                continue;
            const std::wstring text = e.textId ? language->GetText(e.textId) : std::wstring(e.literal);
            group.push_back(MakeItem(text.c_str(), e.id));
        }
        // The first group kept is opened; a group dropped for having a single entry leaves the
        // next group to be first.
        if (m_vecGroups.empty() && !group.empty())
            group.front().bExpanded = 1;
        // A header whose items are all hidden is no group.
        if (group.size() > 1)
            m_vecGroups.push_back(group);
    }
    // Default selection (0,1): the first entry under the first header.
    m_nSelRow = 0;
    m_nSelCol = 1;
}

void CWndTree::Rebuild()
{
    // BuildGroups appends, so the groups are cleared before it runs.
    const int row = m_nSelRow;
    const int col = m_nSelCol;
    m_vecGroups.clear();
    BuildGroups();
    // Only a non-default selection is restored and announced. Example: (1,2) with group 1 now
    // holding two entries keeps row 1, falls back to col 1, closes group 0 and opens group 1; an
    // out-of-range row announces BuildGroups's default (0,1).
    if (row != 0 || col != 1) {
        // The selection is kept by position, not by id.
        const int groups = static_cast<int>(m_vecGroups.size());
        if (row >= 0 && row < groups) {
            if (!m_vecGroups.empty())
                m_vecGroups[0][0].bExpanded = 0;
            m_nSelRow = row;
            m_nSelCol = col >= 0 && col < static_cast<int>(m_vecGroups[row].size()) ? col : 1;
            m_vecGroups[row][0].bExpanded = 1;
        }
        NotifySelection(m_nSelRow, m_nSelCol);
    }
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndTree::GetSelection(int* row, int* col) const
{
    if (row)
        *row = m_nSelRow;
    if (col)
        *col = m_nSelCol;
}

POINT CWndTree::HitTest(POINT point) const
{
    // Scans every entry's last painted rect, right and bottom edges exclusive; the result is
    // (group, entry) or (-1,-1).
    for (size_t g = 0; g < m_vecGroups.size(); ++g)
        for (size_t i = 0; i < m_vecGroups[g].size(); ++i) {
            const RECT& r = m_vecGroups[g][i].rcItem;
            if (!IsEmptyRect(r) && point.x >= r.left && point.x < r.right && point.y >= r.top &&
                point.y < r.bottom)
                return POINT{static_cast<int>(g), static_cast<int>(i)};
        }
    return POINT{-1, -1};
}

void CWndTree::SelectAt(POINT point)
{
    const POINT hit = HitTest(point);
    if (hit.x < 0)
        return;
    const int oldRow = m_nSelRow;
    // Setting the flag on the clicked entry opens the group only when its header was hit; painting
    // does not read an item's flag. Clicking an open header leaves it open.
    m_vecGroups[hit.x][hit.y].bExpanded = 1;
    Select(hit.x, hit.y);
    // The previously selected group closes, so a click in another group switches which group is
    // open.
    if (hit.x != oldRow && oldRow >= 0 && oldRow < static_cast<int>(m_vecGroups.size()))
        m_vecGroups[oldRow][0].bExpanded = 0;
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndTree::Select(int row, int col)
{
    // Repaints on each call but notifies only when the position changes.
    const bool changed = row != m_nSelRow || col != m_nSelCol;
    m_nSelRow = row;
    m_nSelCol = col;
    if (GetSafeHwnd())
        Invalidate(TRUE);
    if (changed)
        NotifySelection(row, col);
}

void CWndTree::NotifySelection(int row, int col)
{
    // A missing owner or an out-of-range position is ignored.
    if (!m_pOwner || row < 0 || row >= static_cast<int>(m_vecGroups.size()) || col < 0 ||
        col >= static_cast<int>(m_vecGroups[row].size()))
        return;
    const int id = m_vecGroups[row][col].nId;
    switch (id) {
    case 2002:
        m_pOwner->ShowChart(CDlgCurve::CHART_SPEED);
        return;
    case 2005:
        m_pOwner->ShowChart(CDlgCurve::CHART_IO);
        return;
    case 2003:
        m_pOwner->ShowChart(CDlgCurve::CHART_SENSOR);
        return;
    case 1000:
    case 1001:
    case 1002:
        return;
    // Any other id is a template curve: the type is set before the chart is shown.
    default:
        m_pOwner->GetTemplateChart().SetCurveType(id);
        m_pOwner->ShowChart(CDlgCurve::CHART_TEMPLATE);
        return;
    }
}

int CWndTree::EntryHeight() const
{
    RECT client{};
    if (GetSafeHwnd())
        GetClientRect(&client);
    // Before the window exists the height is 0 and so is the result. Example: 120 pixels gives 15
    // per entry; above 160, kEntryHeight applies.
    const int height = client.bottom - client.top;
    // Eight entries always fit: a short tree gets shorter rows.
    return 160 >= height ? height / 8 : kEntryHeight;
}

// ---- painting

BOOL CWndTree::OnEraseBkgnd(CDC*)
{
    // No erase: the buffered paint fills the whole client area.
    return TRUE;
}

void CWndTree::OnPaint()
{
    PaintBuffered(this, [this](HDC hdc, const RECT&) { PaintTo(hdc); });
}

void CWndTree::PaintTo(HDC hdc)
{
    RECT client{};
    GetClientRect(&client);
    // A white 20-pixel band at the top, a white to light-grey gradient below.
    const RECT top{client.left, client.top, client.right, client.top + 20};
    const RECT rest{client.left, client.top + 20, client.right, client.bottom};
    FillSolidRect(hdc, &top, RGB(255, 255, 255));
    FillGradientV(hdc, &rest, RGB(255, 255, 255), 0xE8E8E8);

    const int h = EntryHeight();
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    int y = client.top;
    for (size_t g = 0; g < m_vecGroups.size(); ++g) {
        std::vector<CURVE_TREE_ITEM>& group = m_vecGroups[g];
        // Headers are always drawn and laid out; y advances per drawn entry, so an open group
        // pushes the later headers down.
        DrawEntry(hdc, group[0], RECT{client.left, y, client.right, y + h}, true);
        y += h;
        const bool open = group[0].bExpanded != 0;
        for (size_t i = 1; i < group.size(); ++i) {
            if (!open) {
                // The zeroed rect keeps HitTest from finding hidden entries.
                group[i].rcItem = RECT{};
                continue;
            }
            DrawEntry(hdc, group[i], RECT{client.left, y, client.right, y + h}, false);
            y += h;
        }
    }
    ::SetBkMode(hdc, oldMode);
}

void CWndTree::DrawEntry(HDC hdc, CURVE_TREE_ITEM& item, const RECT& row, bool header)
{
    // Recorded before drawing; HitTest relies on it.
    item.rcItem = row;
    const int h = row.bottom - row.top;
    // The selected entry is found by address, so only the entry at the stored position gets the
    // skin.
    const bool selected = m_nSelRow >= 0 && m_nSelRow < static_cast<int>(m_vecGroups.size()) &&
                          m_nSelCol >= 0 && m_nSelCol < static_cast<int>(m_vecGroups[m_nSelRow].size()) &&
                          &m_vecGroups[m_nSelRow][m_nSelCol] == &item;
    if (selected) {
        // The selection skin in three parts: a 5-pixel left cap, a 6-pixel right cap and a
        // stretched middle.
        const RECT left{row.left, row.top, row.left + 5, row.bottom};
        const RECT right{row.right - 6, row.top, row.right, row.bottom};
        const RECT mid{row.left + 5, row.top, row.right - 6, row.bottom};
        m_pImageLeft->DrawToRect(hdc, &left);
        m_pImageMid->DrawToRect(hdc, &mid);
        m_pImageRight->DrawToRect(hdc, &right);
    }
    RECT text = row;
    if (header) {
        // A 10x10 icon is centred in a square of the row's height at the left; header text starts
        // 2 pixels past that square, while items are indented by kIndent.
        const int cx = row.left + h / 2;
        const int cy = row.top + h / 2;
        const RECT icon{cx - 5, cy - 5, cx + 5, cy + 5};
        (item.bExpanded ? m_pIconExpanded : m_pIconCollapsed)->DrawToRect(hdc, &icon);
        text.left = row.left + h + 2;
    } else {
        text.left = row.left + kIndent;
    }
    // Bold for headers, normal for items; the font is made per entry and deleted only after being
    // deselected.
    HFONT font = CreateUiFont(12, header ? 700 : 400);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);
    ::DrawText(hdc, item.szText, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(font);
}

// ---- mouse

void CWndTree::OnMouseMove(UINT, CPoint point)
{
    const POINT hit = HitTest(point);
    // Repaints only when the hovered entry changes; (-1,-1) stands for no entry.
    if (hit.x == m_nHoverRow && hit.y == m_nHoverCol)
        return;
    m_nHoverRow = hit.x;
    m_nHoverCol = hit.y;
    Invalidate(FALSE);
}

void CWndTree::OnLButtonDown(UINT, CPoint point)
{
    SelectAt(point);
}

void CWndTree::OnLButtonDblClk(UINT, CPoint point)
{
    // A double click does the same as a single click.
    SelectAt(point);
}

// ---- operations nothing in the program calls

void CWndTree::AddGroup(const std::vector<CURVE_TREE_ITEM>& group)
{
    m_vecGroups.push_back(group);
}

void CWndTree::AddGroupTraced(const std::vector<CURVE_TREE_ITEM>& group)
{
    if (!group.empty())
        DebugTrace(L"%ls", group.front().szText);
    AddGroup(group);
}

void CWndTree::AddItem(int group, const CURVE_TREE_ITEM& item)
{
    // An out-of-range group is ignored.
    if (group >= 0 && group < static_cast<int>(m_vecGroups.size()))
        m_vecGroups[group].push_back(item);
}

void CWndTree::AddItem(int group, const wchar_t* text, int id)
{
    AddItem(group, MakeItem(text, id));
}

void CWndTree::SetGroupHead(int group, const CURVE_TREE_ITEM& item)
{
    if (group < 0 || group >= static_cast<int>(m_vecGroups.size()))
        return;
    // An empty group takes the item as its header; otherwise the header is replaced.
    if (m_vecGroups[group].empty())
        m_vecGroups[group].push_back(item);
    else
        m_vecGroups[group][0] = item;
}

void CWndTree::SetExpanded(int group, BOOL bExpanded)
{
    if (group >= 0 && group < static_cast<int>(m_vecGroups.size()) && !m_vecGroups[group].empty())
        m_vecGroups[group][0].bExpanded = bExpanded;
}
