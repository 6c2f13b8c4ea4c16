/*
 * Pairs a thumbnail picker with a slider in one child area and keeps the two in step. OnCreate
 * builds both children with the picker's notifications routed here; RecalcLayout lines the slider
 * up with the picker's item area, and Refresh, run after items are added, renders the strip, sets
 * the slider range and shows the slider only when not all items fit. Picker selection opens a
 * preview, picker scrolling moves the slider, slider moves scroll the picker, and a double-click
 * forwards the item's two values to the owner set by SetNotify.
 */
#include "playback/WndPickerManager.h"

#include <algorithm>
#include <string>

#include "shell/MainServices.h"
#include "shell/Setting.h"

BEGIN_MESSAGE_MAP(CWndPickerManager, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_PICKER_SELECT, OnPickerSelect)
    ON_MESSAGE(WM_PICKER_SCROLL, OnPickerScroll)
    ON_MESSAGE(WM_PICKER_DBLCLK, OnPickerDblClk)
    ON_MESSAGE(WM_SLIDEREX_CLICK, OnSliderMove)
    ON_MESSAGE(WM_SLIDEREX_DRAG, OnSliderMove)
END_MESSAGE_MAP()

CWndPickerManager::CWndPickerManager() = default;
CWndPickerManager::~CWndPickerManager() = default;

int CWndPickerManager::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CreateChildren();
    return 0;
}

void CWndPickerManager::CreateChildren()
{
    // Arrows are hidden, so clicks in the item area select and the slider does the scrolling; the
    // arrow images are still set from the theme's picker folder.
    m_picker.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, RECT{}, this, kPickerId);
    m_picker.SetShowArrows(FALSE);
    m_picker.SetNotify(m_hWnd, WM_PICKER_DBLCLK, WM_PICKER_SELECT, WM_PICKER_SCROLL);
    const std::wstring folder =
        std::wstring(CSetting::GetInstance()->GetThemeRoot().GetString()) + L"picker/";
    m_picker.SetUpArrowImages((folder + L"arrow_up.bmp").c_str(), (folder + L"arrow_up_sel.bmp").c_str());
    m_picker.SetDownArrowImages((folder + L"arrow_down.bmp").c_str(),
                                (folder + L"arrow_down_sel.bmp").c_str());
    m_slider.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, RECT{}, this, kSliderId);
    // Follows m_bSliderShown, which SetSliderShown may have changed before creation.
    m_slider.ShowWindow(m_bSliderShown ? SW_SHOW : SW_HIDE);
    // Click and drag both go to OnSliderMove.
    m_slider.SetNotify(m_hWnd, WM_SLIDEREX_CLICK, WM_SLIDEREX_DRAG);
    UpdateSliderRange();
}

void CWndPickerManager::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CWndPickerManager::SetNotify(HWND hOwner, UINT nMessage)
{
    m_hOwner = hOwner;
    m_nOwnerMsg = nMessage;
}

void CWndPickerManager::SetVertical(BOOL bVertical)
{
    // No relayout when the axis does not change in truthiness.
    if ((bVertical != FALSE) == (m_bVertical != FALSE))
        return;
    m_bVertical = bVertical;
    m_picker.SetVertical(bVertical);
    m_slider.SetVertical(bVertical);
    RecalcLayout();
}

int CWndPickerManager::SliderExtent() const
{
    // Zero before the slider exists, which makes the visible count 0.
    if (!m_slider.GetSafeHwnd())
        return 0;
    RECT rc{};
    ::GetClientRect(m_slider.m_hWnd, &rc);
    return m_bVertical ? rc.bottom - rc.top : rc.right - rc.left;
}

void CWndPickerManager::RecalcLayout()
{
    if (!GetSafeHwnd() || !m_picker.GetSafeHwnd())
        return;
    RECT c{};
    ::GetClientRect(m_hWnd, &c);
    if (::IsRectEmpty(&c))
        return;
    // When shown the slider holds a 10 pixel band across the scroll axis: 8 pixels thick with 2
    // pixel gaps on either side; hidden, only 2 pixels are held back.
    const int e = m_bSliderShown ? 10 : 0;
    const int cell = m_bVertical ? m_picker.GetCellHeight() : m_picker.GetCellWidth();
    // The count follows the slider's extent before it moves, as the range does.
    const int before = SliderExtent();
    const int width = c.right - c.left;
    const int height = c.bottom - c.top;
    if (m_bVertical) {
        m_picker.MoveWindow(c.left, c.top, width - 2 - e, height);
        const RECT area = m_picker.GetItemArea();
        // Centres the slider on the picker's item area so its ends line up with the cells: height
        // 300 gives an item area of 252 after the 24 pixel insets, so f is 24 and the slider runs
        // 252 pixels.
        const int f = (height - (area.bottom - area.top)) / 2;
        m_slider.MoveWindow(c.right - e, c.top + f, e - 2, height - 2 * f);
    } else {
        m_picker.MoveWindow(c.left, c.top, width, height - 2 - e);
        const RECT area = m_picker.GetItemArea();
        const int f = (width - (area.right - area.left)) / 2;
        m_slider.MoveWindow(c.left + f, c.bottom - e, width - 2 * f, e - 2);
    }
    // Whole cells in view estimated with 1 pixel gaps, e.g. a 552 pixel slider and cells of 179
    // give 552 / 180 = 3.
    m_nVisibleCount = before / (cell + 1);
    m_slider.SetThumbRatio(m_picker.GetVisibleFraction());
}

void CWndPickerManager::UpdateSliderRange()
{
    const int n = m_picker.GetItemCount();
    // No items: a zero range.
    if (n <= 0) {
        m_slider.SetRange(0, 0);
        return;
    }
    const int cell = m_bVertical ? m_picker.GetCellHeight() : m_picker.GetCellWidth();
    m_nVisibleCount = SliderExtent() / (cell + 1);
    // Positions count the leading item that can be scrolled to: 10 items with 3 visible give 0 to
    // 7; at least 1 so the range never collapses.
    m_slider.SetRange(0, std::max(n - m_nVisibleCount, 1));
}

void CWndPickerManager::SetItemCount(int n)
{
    // Placeholder range and half-size thumb until Refresh computes real ones from the new items.
    m_slider.SetRange(0, 100);
    m_slider.SetThumbRatio(0.5);
    m_picker.ResetItems(n);
}

void CWndPickerManager::SetSliderShown(BOOL bShown)
{
    if ((bShown != FALSE) == (m_bSliderShown != FALSE))
        return;
    m_bSliderShown = bShown;
    if (m_slider.GetSafeHwnd())
        m_slider.ShowWindow(bShown ? SW_SHOW : SW_HIDE);
    // Relayout hands the freed or taken band to the picker.
    RecalcLayout();
}

void CWndPickerManager::Refresh()
{
    // Range first, then LoadItems, so the fraction below is read from the freshly sized strip.
    UpdateSliderRange();
    m_picker.LoadItems();
    const double x = m_picker.GetVisibleFraction();
    // GetVisibleFraction returns exactly 1.0 when all cells fit, which this threshold catches to
    // hide the slider.
    if (x >= 0.9999) {
        SetSliderShown(FALSE);
    } else {
        m_slider.SetThumbRatio(x);
        SetSliderShown(TRUE);
    }
}

void CWndPickerManager::SelectItem(int i)
{
    // Select posts WM_PICKER_SELECT when the index changes, leading to OnPickerSelect's preview;
    // the slider is then set to the item index.
    m_picker.Select(i);
    m_picker.ScrollToItem(i);
    m_slider.SetPos(i);
}

LRESULT CWndPickerManager::OnPickerSelect(WPARAM wParam, LPARAM)
{
    // The selected index is handed on as the preview id.
    if (CMainServices* main = GetMainServices())
        main->ShowPreviewID(static_cast<int>(wParam));
    return 0;
}

LRESULT CWndPickerManager::OnPickerScroll(WPARAM wParam, LPARAM)
{
    // wParam is the one-based first fully visible cell from PostScroll.
    m_slider.SetPos(static_cast<int>(wParam));
    return 0;
}

LRESULT CWndPickerManager::OnPickerDblClk(WPARAM wParam, LPARAM)
{
    const int i = static_cast<int>(wParam);
    // The index is rechecked here since the message arrives some time after it was posted.
    if (m_hOwner && m_nOwnerMsg && i >= 0 && i < m_picker.GetItemCount()) {
        const PICKER_ITEM item = m_picker.GetItem(i);
        ::PostMessage(m_hOwner, m_nOwnerMsg, static_cast<WPARAM>(item.value1), item.value2);
    }
    return 0;
}

LRESULT CWndPickerManager::OnSliderMove(WPARAM, LPARAM lParam)
{
    // lParam is the slider position. A nonzero one is moved on by the visible count so the target
    // lands at the far edge: with 10 items and 3 visible, position 4 scrolls to item 7. Past 97%
    // of the count, e.g. position 7 giving 10, it goes to n, which ScrollToItem clamps to the last
    // item.
    int p = static_cast<int>(lParam);
    const int n = m_picker.GetItemCount();
    if (n > 0) {
        if (p > 0)
            p += m_nVisibleCount;
        if (static_cast<double>(p) / n > 0.97)
            p = n;
    }
    m_picker.ScrollToItem(p);
    return 0;
}
