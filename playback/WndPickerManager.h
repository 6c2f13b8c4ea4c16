#pragma once

// CWndPickerManager: one thumbnail picker with its scroll bar. Keeps the two in step and
// turns the picker's reports into actions: a selection moves the file page's preview grid
// to that recording's page, a double-click posts the owner's message with the item's values.

#include "platform/afx/Wnd.h"

#include "playback/WndPicker.h"
#include "uikit/WndPickerSlider.h"

class CWndPickerManager : public CWnd
{
public:
    static constexpr UINT kPickerId = 602;
    static constexpr UINT kSliderId = 601;

    CWndPickerManager();
    ~CWndPickerManager() override;

    void SetSliderCursor(UINT nCursorId) { m_slider.SetCursorId(nCursorId); }
    void SetNotify(HWND hOwner, UINT nMessage);
    void SetVertical(BOOL bVertical);
    void AddItem(const PICKER_ITEM& item) { m_picker.AddItem(item); }
    void ClearItems() { m_picker.ClearItems(); }
    void SetItemCount(int n);
    void Refresh();
    void SelectItem(int i);

    CWndPicker& Picker() { return m_picker; }
    CWndPickerSlider& Slider() { return m_slider; }
    BOOL IsSliderShown() const { return m_bSliderShown; }
    int GetVisibleCount() const { return m_nVisibleCount; }
    void RecalcLayout();

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnPickerSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnPickerScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnPickerDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMove(WPARAM wParam, LPARAM lParam);

private:
    void CreateChildren();
    void UpdateSliderRange();
    int SliderExtent() const;
    void SetSliderShown(BOOL bShown);

    CWndPicker m_picker;
    CWndPickerSlider m_slider;
    BOOL m_bSliderShown = TRUE;
    BOOL m_bVertical = FALSE;
    HWND m_hOwner = nullptr;
    UINT m_nOwnerMsg = 0;
    int m_nVisibleCount = 0;
};
