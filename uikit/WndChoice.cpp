/*
 * Shows chosen items as framed boxes that wrap into rows right of a language caption, each with a
 * delete icon that changes image on hover. Items live in m_items, and every paint rebuilds m_boxes
 * from them in the same order, so hit tests, hover and clicks use the boxes as last painted.
 * Removal keeps both vectors and the hover index aligned until the next paint. A click removes its
 * item and posts WM_CHOICE_CHANGED with the key and value to the parent, and changes to the item
 * set are told to the parent by a posted WM_SIZE.
 */
#include "uikit/WndChoice.h"

#include <algorithm>
#include <cwchar>

#include "common/ImgBase.h"
#include "common/AppDirectory.h"
#include "common/Language.h"
#include "platform/afx/Dc.h"
#include "uikit/MemDCEx.h"

IMPLEMENT_DYNAMIC(CWndChoice, CWnd)

BEGIN_MESSAGE_MAP(CWndChoice, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace
{
// The caption spans client x 10 to 88 and boxes start at 88; rows begin 8 pixels below the item
// area's top, are 24 high and 6 apart, and boxes in a row are also 6 apart.
constexpr int kLabelLeft = 10;
constexpr int kItemsLeft = 88;
constexpr int kRowInset = 8;
constexpr int kRowHeight = 24;
constexpr int kRowGap = 6;
constexpr int kBoxGap = 6;
constexpr int kIcon = 11;
constexpr int kTextPad = 29; // text indent, icon and its margins

// Items are equal by key and value alone, so two items with different text but the same key and
// value count as the same.
bool SameItem(const CHOICE_ITEM& a, const CHOICE_ITEM& b)
{
    return a.nKey == b.nKey && a.nValue == b.nValue;
}
} // namespace

CWndChoice::CWndChoice() : m_pDel(CImgBase::Create()), m_pDelSel(CImgBase::Create())
{
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    const wchar_t* app = GetAppPath();
    // Without an application path the delete icons load from the relative folder Theme/.
    SetThemeRoot(std::wstring(app ? app : L"") + L"Theme/");
}

CWndChoice::~CWndChoice()
{
    delete m_pDel;
    delete m_pDelSel;
}

CHOICE_ITEM CWndChoice::MakeItem(const wchar_t* text, int key, int value)
{
    CHOICE_ITEM item{};
    // The item starts zeroed and at most 259 characters are copied, so szText keeps its final
    // terminator and longer text is cut.
    if (text)
        std::wcsncpy(item.szText, text, 259);
    item.nKey = key;
    item.nValue = value;
    return item;
}

void CWndChoice::SetThemeRoot(const std::wstring& folder)
{
    m_strThemeRoot = folder;
    if (m_pDel)
        m_pDel->Load((folder + L"option_del.bmp").c_str());
    if (m_pDelSel)
        m_pDelSel->Load((folder + L"option_del_sel.bmp").c_str());
}

RECT CWndChoice::GetItemBox(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_boxes.size()))
        return RECT{0, 0, 0, 0};
    return m_boxes[index].box;
}

void CWndChoice::NotifyParentSize() const
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_SIZE, 0, 0);
}

void CWndChoice::AddItem(const CHOICE_ITEM& item, BOOL bUnique)
{
    if (bUnique &&
        std::any_of(m_items.begin(), m_items.end(), [&](const CHOICE_ITEM& i) { return SameItem(i, item); }))
        return;
    m_items.push_back(item);
    m_items.back().bHover = FALSE;
    if (!GetSafeHwnd())
        return;
    // A box that reaches the right edge will open a new row: the parent may need to grow.
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    const int width = MeasureItemWidth(dc.GetSafeHdc(), item);
    if (old)
        dc.SelectObject(old);
    // The test uses this item's own width against m_rcItems.right minus kRowInset, not the space
    // left in the current row.
    if (width >= m_rcItems.right - kRowInset)
        NotifyParentSize();
    Invalidate(TRUE);
}

// Erases the item and, once painted, its box at the same index, so HitTest indexes still match
// m_items until the next paint. The hover index follows the shift: hover 3 becomes 2 after index 1
// is removed, and removing the hovered item sets it to -1.
void CWndChoice::RemoveIndex(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_items.erase(m_items.begin() + index);
    if (index < static_cast<int>(m_boxes.size()))
        m_boxes.erase(m_boxes.begin() + index);
    if (m_nHover == index)
        m_nHover = -1;
    else if (m_nHover > index)
        --m_nHover;
}

void CWndChoice::RemoveItem(const CHOICE_ITEM& item)
{
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [&](const CHOICE_ITEM& i) { return SameItem(i, item); });
    const bool found = it != m_items.end();
    if (found)
        RemoveIndex(static_cast<int>(it - m_items.begin()));
    if (GetSafeHwnd())
        Invalidate(TRUE);
    if (found)
        NotifyParentSize();
}

void CWndChoice::RemoveByKey(int key)
{
    const size_t before = m_items.size();
    // Walks backward so that erasing an item does not shift the ones still to be checked.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (m_items[i].nKey == key)
            RemoveIndex(i);
    if (m_items.size() != before && GetSafeHwnd()) {
        Invalidate(TRUE);
        NotifyParentSize();
    }
}

void CWndChoice::RemoveAll()
{
    m_items.clear();
    m_boxes.clear();
    m_nHover = -1;
    m_nRows = 0;
    m_nRowWidth = 0;
    m_nRowCount = 1;
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
        NotifyParentSize();
    }
}

// Unlike RemoveItem and RemoveByKey, this only repaints and posts no WM_SIZE to the parent.
void CWndChoice::RemoveAt(int index)
{
    RemoveIndex(index);
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndChoice::RemoveAtPoint(POINT pt)
{
    RemoveAt(HitTest(pt));
}

int CWndChoice::HitTest(POINT pt) const
{
    // Boxes come from the last paint; before the first paint there are none and every point gives
    // -1, which RemoveIndex ignores.
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (::PtInRect(&m_boxes[i].box, pt))
            return static_cast<int>(i);
    return -1;
}

void CWndChoice::ClickItem(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // Key and value are copied first because RemoveAt erases the item they come from.
    const int key = m_items[index].nKey;
    const int value = m_items[index].nValue;
    RemoveAt(index);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_CHOICE_CHANGED, static_cast<WPARAM>(key), static_cast<LPARAM>(value));
}

int CWndChoice::MeasureItemWidth(HDC hdc, const CHOICE_ITEM& item) const
{
    SIZE extent{0, 0};
    ::GetTextExtentPoint32(hdc, item.szText, static_cast<int>(std::wcslen(item.szText)), &extent);
    return extent.cx + kTextPad;
}

// An empty client leaves both rectangles unchanged; a 400-wide client at x 0 gives the caption
// 10..88 and the items 88..400, both full height.
void CWndChoice::Layout()
{
    RECT client{};
    GetClientRect(&client);
    if (::IsRectEmpty(&client))
        return;
    m_rcLabel = client;
    m_rcLabel.left = client.left + kLabelLeft;
    m_rcLabel.right = client.left + kItemsLeft;
    m_rcItems = client;
    m_rcItems.left = client.left + kItemsLeft;
}

void CWndChoice::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Layout();
}

BOOL CWndChoice::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CWndChoice::DrawItems(HDC hdc)
{
    // With m_rcItems.top 0 the first row spans y 8 to 32 and a wrapped second row 38 to 62.
    const int top = m_rcItems.top + kRowInset;
    RECT row{m_rcItems.left, top, m_rcItems.right, top + kRowHeight};
    int x = m_rcItems.left;
    HBRUSH frame = ::CreateSolidBrush(kFrameColor);
    for (CHOICE_ITEM& item : m_items) {
        const int width = MeasureItemWidth(hdc, item);
        // A box that does not fit starts a new row, unless it is the first of its row.
        if (x + width > m_rcItems.right && x > m_rcItems.left) {
            row.top = row.bottom + kRowGap;
            row.bottom = row.top + kRowHeight;
            x = m_rcItems.left;
        }
        const RECT box{x, row.top, x + width, row.bottom};
        // The 11-pixel icon sits 6 pixels below the row top, since (24 - 11) / 2 is 6, and ends 6
        // pixels inside the box's right edge.
        const int iconTop = row.top + (kRowHeight - kIcon) / 2;
        const RECT icon{box.right - kBoxGap - kIcon, iconTop, box.right - kBoxGap, iconTop + kIcon};
        ::FrameRect(hdc, &box, frame);
        CImgBase* img = item.bHover ? m_pDelSel : m_pDel;
        if (img && img->IsValid())
            img->DrawToRect(hdc, &icon);
        RECT text{box.left + 6, box.top, icon.left, box.bottom};
        ::SetTextColor(hdc, item.bHover ? kHoverTextColor : kTextColor);
        ::DrawText(hdc, item.szText, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // Boxes are appended in item order, so box i belongs to m_items[i]; nWidth keeps the width
        // as last drawn.
        m_boxes.push_back(HitBox{box, icon});
        item.nWidth = width;
        x = box.right + kBoxGap;
    }
    ::DeleteObject(frame);
}

void CWndChoice::OnPaint()
{
    CPaintDC paintDC(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    // Before any WM_SIZE the item area is still empty, so the layout is taken from the current
    // client here.
    if (::IsRectEmpty(&m_rcItems))
        Layout();
    CMemDCEx memDC(&paintDC, client);
    const HDC mem = memDC.GetSafeHdc();

    memDC.FillSolidRect(&client, RGB(255, 255, 255));
    HBRUSH frame = ::CreateSolidBrush(kFrameColor);
    ::FrameRect(mem, &client, frame);
    ::DeleteObject(frame);

    // DrawItems appends one box per item, so the old boxes are dropped first.
    m_boxes.clear();
    HGDIOBJ oldFont = ::SelectObject(mem, m_font.GetSafeHandle());
    ::SetBkMode(mem, TRANSPARENT);
    std::wstring caption;
    if (CLanguage* language = CLanguage::GetInstance())
        caption = language->GetText(kCaptionText);
    RECT label = m_rcLabel;
    ::DrawText(mem, caption.c_str(), -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawItems(mem);
    ::SelectObject(mem, oldFont);
}

void CWndChoice::OnMouseMove(UINT nFlags, CPoint point)
{
    // Hover is tracked only while the cursor is inside the item area; the repaint swaps icon and
    // text colour between the old and new boxes.
    if (::PtInRect(&m_rcItems, point)) {
        const int hit = HitTest(point);
        if (hit != m_nHover) {
            if (m_nHover >= 0 && m_nHover < GetCount())
                m_items[m_nHover].bHover = FALSE;
            if (hit >= 0)
                m_items[hit].bHover = TRUE;
            m_nHover = hit;
            Invalidate(TRUE);
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CWndChoice::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Matched against the boxes on the screen, not the item under a stale hover.
    if (::PtInRect(&m_rcItems, point) && m_nHover >= 0 && m_nHover == HitTest(point))
        ClickItem(m_nHover);
    CWnd::OnLButtonDown(nFlags, point);
}
