#pragma once

// CDlgPanelVideo: the video page of the main window. It lays out the video dialog with its
// panes and control bar, the strip of the day's recordings, the frame the map library
// draws its map in and the chart panel along the bottom; it follows the settings that
// switch those parts off and the full-screen state. UI thread only.

#include <string>
#include <vector>

#include "platform/afx/Dialog.h"

#include "telemetry/DlgCurve.h"
#include "uikit/CxOrvexButton.h"
#include "uikit/WndFrame.h"

#include "playback/DlgVideo.h"
#include "playback/WndPickerManager.h"

class CDlgCapture;

class CDlgPanelVideo : public CDialog
{
public:
    enum
    {
        IDD = 157,
        IDC_MAP_FRAME = 403,
        IDC_PICKER = 404,
        IDC_PICKER_TOGGLE = 406,
        kStripWidth = 120,
        kMaxPickerItems = 200,
        kPlaceholderItems = 30,
        kSliderCursor = 164,
    };
    // Posted to the page when the strip's items changed.
    static constexpr UINT kMsgPickerReload = 0x1432;

    explicit CDlgPanelVideo(CWnd* pParent = nullptr);
    ~CDlgPanelVideo() override;

    void SetFullScreen(BOOL bFull);
    BOOL ExitFullScreen();
    void SetFileList(const std::vector<SEARCH_FILE_RECORD>* pFiles) { m_pFiles = pFiles; }
    void ClearPicker();
    void Reset() {}
    // Forgets the list and empties the strip.
    void ResetFileList();
    int FillPicker();
    void UpdateLayout();
    void SetShowPicker(BOOL bShow);
    BOOL IsPickerShown() const { return m_bShowPicker; }
    // The record playing is the strip's selected item.
    void SelectPickerItem(int index);
    int GetPickerSel();
    // Copies of the strip's items, in order.
    std::vector<PICKER_ITEM> GetPickerItems();

    CDlgVideo& GetVideoDlg() { return m_dlgVideo; }
    CDlgCurve& GetCurve() { return m_dlgCurve; }
    CWndFrame& GetMapFrame() { return m_wndMap; }
    CWndPickerManager& GetPicker() { return m_wndPicker; }
    CCxOrvexButton& GetToggleButton() { return m_btnToggle; }
    CRect GetStripRect() const { return m_rcStrip; }
    // The snapshot popup: null when its window could not be made.
    CDlgCapture* GetCapture() { return m_pCapture; }
    // Places the popup just above the point and shows or hides it.
    void ShowCapture(POINT point, BOOL bShow);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnToggle();
    LRESULT OnPickerReload(WPARAM wParam, LPARAM lParam);

private:
    void CreateChildren();
    void CreateCapture();
    void HideCapture();
    void AddPlaceholderItems();
    void AddRecordItem(const SEARCH_FILE_RECORD& record, int index);
    void ShowChildren(BOOL bShow);
    void RecalcLayout();
    void SetPickerButtonImages(BOOL bShow);
    void DrawPage(HDC hdc);
    void DrawTabJoin(HDC hdc, const CRect& client);

    CDlgVideo m_dlgVideo;
    CDlgCurve m_dlgCurve;
    CWndFrame m_wndMap;
    CWndPickerManager m_wndPicker;
    int m_bFullScreen;
    CRect m_rcStrip;
    const std::vector<SEARCH_FILE_RECORD>* m_pFiles;
    int m_bShowPicker;
    CCxOrvexButton m_btnToggle;
    CDlgCapture* m_pCapture = nullptr; // a popup of its own, owned here
    int m_nPickerHeight = 0;           // as the last layout left it
};
