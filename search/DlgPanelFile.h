#pragma once

// CDlgPanelFile: the file page of the main window. It lays out the parts of the
// recording search: the date chooser on the left, the filter bar along the top, the
// preview grid (or the file-list view) in the content area and the channel-record
// timeline along the bottom, and routes their notifications to the main window.
// UI thread only.

#include "platform/afx/Dialog.h"
#include "search/DlgFileList.h"
#include "search/WndCalendar.h"
#include "telemetry/WndChannelRecord.h"

class CDlgPreview;
class CDlgFileType;

class CDlgPanelFile : public CDialog
{
public:
    enum
    {
        IDD = 158,
        ID_CALENDAR = 401,
        ID_CHANNEL_RECORD = 402,
    };
    static constexpr int kChooserWidth = 172;
    static constexpr int kFilterBarHeight = 80;
    static constexpr int kFilterBarHeightAlarms = 114;

    explicit CDlgPanelFile(CWnd* pParent = nullptr);
    ~CDlgPanelFile() override;

    BOOL OnInitDialog() override;
    void CreateChildren();
    void RecalcLayout();
    // 0 the preview grid, 1 the file-list view; other values do nothing.
    void ShowView(int view);
    void EnableFilterBar(BOOL enable);
    CString GetFolder() const;

    CWndCalendar& GetCalendar() { return m_wndCalendar; }
    CWndChannelRecord& GetChannelRecord() { return m_wndChannelRecord; }
    CDlgFileList& GetFileListView() { return m_dlgFileList; }
    CDlgPreview* GetPreview() const { return m_pDlgPreview; }
    CDlgFileType* GetFilterBar() const { return m_pDlgFileType; }
    int GetShownView() const { return m_nView; }
    // The places of the filter bar, the content area (preview grid and file-list view)
    // and the channel-record timeline, in client coordinates, as the last layout left them.
    const RECT& GetFilterBarRect() const { return m_rcFilterBar; }
    const RECT& GetContentRect() const { return m_rcContent; }
    const RECT& GetTimelineRect() const { return m_rcTimeline; }
    BOOL IsTimelineShown() const { return m_bTimelineShown; }

protected:
    DECLARE_MESSAGE_MAP()
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void OnDestroy();
    LRESULT OnFileTypeNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnCalendarDate(WPARAM wParam, LPARAM lParam);
    LRESULT OnFileListFilled(WPARAM wParam, LPARAM lParam);
    LRESULT OnListsReady(WPARAM wParam, LPARAM lParam);

private:
    void DrawTabEdge(HDC hdc, const RECT& client);

    CDlgFileList m_dlgFileList;
    CDlgPreview* m_pDlgPreview = nullptr;
    CDlgFileType* m_pDlgFileType = nullptr;
    CWndCalendar m_wndCalendar;
    CWndChannelRecord m_wndChannelRecord;
    RECT m_rcFilterBar{};
    RECT m_rcContent{};
    RECT m_rcTimeline{};
    BOOL m_bTimelineShown = TRUE;
    int m_nView = 0;
};
