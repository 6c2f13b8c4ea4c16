/*
 * Declares the picker window with its layout constants, item type and message numbers. Cell sizes,
 * strip size and offset are pixels along the axis chosen by SetVertical, which only sets the flag,
 * so RecalcLayout must run afterwards, as it does on each resize. Items added with AddItem appear
 * only after LoadItems.
 */
#pragma once

// CWndPicker: a strip of thumbnails with a caption under each, scrolled along one axis.
// The items are rendered once into an off-screen strip; a paint only copies bitmaps.
// Selection, double-click and scrolling are posted to a notify window.

#include <string>
#include <vector>

#include "platform/afx/Wnd.h"

// Messages the picker posts to its notify window; CWndPickerManager maps them to its handlers.
#define WM_PICKER_SELECT 0xBDE
#define WM_PICKER_SCROLL 0xBDF
#define WM_PICKER_DBLCLK 0xBE0

// One thumbnail: LoadItems draws the image path and caption; value1 and value2 are not drawn, and
// the manager posts them to its owner on double-click.
struct PICKER_ITEM
{
    std::wstring image;
    std::wstring caption;
    int value1 = 0;
    int value2 = 0;
};

class CWndPicker : public CWnd
{
public:
    // kArrowSize is each arrow's depth along the scroll axis; kArrowMargin, 4 pixels more, insets
    // the item area.
    static constexpr int kArrowSize = 20;
    static constexpr int kArrowMargin = 24;
    static constexpr int kCaptionHeight = 16;
    // Picture width over height, 16 / 9.
    static constexpr double kAspect = 1.7777777777777777;
    // Pixels per auto-scroll tick; a wheel event moves twice this.
    static constexpr int kScrollStep = 20;
    // Timer id passed to SetTimer and checked in OnTimer.
    static constexpr UINT_PTR kAutoScrollTimer = 2012;
    static constexpr COLORREF kBackground = RGB(242, 242, 242);
    static constexpr COLORREF kCellOutline = 0x8C8B8B;
    static constexpr COLORREF kHoverFrame = RGB(40, 40, 40);
    static constexpr COLORREF kSelectFrame = 0x0000FF;

    CWndPicker();
    ~CWndPicker() override;

    void AddItem(const PICKER_ITEM& item);
    void ClearItems();
    // Clears items and strip; n is compared with the selection to decide whether scroll and
    // selection go back to the start.
    void ResetItems(int n);
    // Rebuilds the strip; needs a created window and at least one item.
    void LoadItems();
    PICKER_ITEM GetItem(int i) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    void Select(int i);
    void ScrollToItem(int i);
    void SetOffset(int p);
    int GetOffset() const { return m_nOffset; }
    int GetSelected() const { return m_nSelected; }
    int GetHover() const { return m_nHover; }
    RECT GetItemArea() const { return m_rcItems; }
    double GetVisibleFraction() const;
    // Takes client coordinates; may return an index beyond the last item.
    int HitTest(CPoint point) const;
    // Takes effect at the next RecalcLayout.
    void SetVertical(BOOL bVertical) { m_bVertical = bVertical; }
    BOOL IsVertical() const { return m_bVertical; }
    void SetShowArrows(BOOL bShow);
    void SetNotify(HWND hWnd, UINT nDblClkMsg, UINT nSelectMsg, UINT nScrollMsg);
    void SetUpArrowImages(const wchar_t* normal, const wchar_t* active);
    void SetDownArrowImages(const wchar_t* normal, const wchar_t* active);

    int GetCellWidth() const { return m_nCellWidth; }
    int GetCellHeight() const { return m_nCellHeight; }
    RECT GetImageRect() const { return m_rcImage; }
    RECT GetCaptionRect() const { return m_rcCaption; }
    SIZE GetContentSize() const { return SIZE{m_nContentWidth, m_nContentHeight}; }
    BOOL IsItemsReady() const { return m_bItemsReady; }
    BOOL HasStrip() const { return m_hStripDC != nullptr; }
    // Lays the arrows, item area and cells out for a client rectangle.
    void RecalcLayout(const RECT& client);

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();

private:
    void CalcCellGeometry();
    void FreeStrip();
    void DrawArrow(HDC dc, const RECT& rc, BOOL hot, const std::wstring& normal,
                   const std::wstring& active) const;
    void DrawItems(HDC dc);
    RECT CellRect(int i) const;
    int Step() const;
    int CellExtent() const;
    int ContentExtent() const;
    int AreaExtent() const;
    void PostScroll() const;
    void StopAutoScroll();
    void PickAt(CPoint point);
    void InvalidateItems();

    RECT m_rcUp{};
    RECT m_rcDown{};
    RECT m_rcItems{};
    // Pressed-arrow flags, set on button-down and cleared on button-up or when the pointer leaves
    // the arrow.
    int m_bUpHot = 0;
    int m_bDownHot = 0;
    std::vector<PICKER_ITEM> m_items;
    // Both may hold indexes outside the list; drawing and posting check the range.
    int m_nSelected = 0;
    int m_nHover = 0;
    // Owns the rendered strip bitmap; m_hStripOld is the DC's original bitmap, selected back
    // before deletion.
    HDC m_hStripDC = nullptr;
    HBITMAP m_hStripBitmap = nullptr;
    HGDIOBJ m_hStripOld = nullptr;
    // Pixels of strip hidden before the item area.
    int m_nOffset = 0;
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    // 80 by 80 until CalcCellGeometry sees a non-empty item area.
    int m_nCellWidth = 80;
    int m_nCellHeight = 80;
    RECT m_rcImage{};
    RECT m_rcCaption{};
    // 1 scrolls toward the start, 0 toward the end.
    int m_nAutoDirection = 1;
    int m_bAutoScroll = 0;
    HWND m_hWndNotify = nullptr;
    UINT m_nMsgDblClk = 0;
    UINT m_nMsgSelect = 0;
    UINT m_nMsgScroll = 0;
    std::wstring m_strUpNormal;
    std::wstring m_strUpActive;
    std::wstring m_strDownNormal;
    std::wstring m_strDownActive;
    // Starts at 1, but DrawItems also needs a strip; ClearItems sets 0 until LoadItems runs.
    int m_bItemsReady = 1;
    BOOL m_bVertical = FALSE;
    BOOL m_bShowArrows = TRUE;
};
