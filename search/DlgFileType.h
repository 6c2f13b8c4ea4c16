#pragma once

// CDlgFileType: the filter bar along the top of the file page. A row of drive buttons
// (one per mounted disk or card, and a folder button), a row of two-hour periods, a row
// of record kinds (normal, alarm) with the alarm-type chooser, and the query button. A
// new drive starts a search through the file page; the main window's record filter asks
// the bar for the chosen kinds and periods, and disables the bar while a search or a list
// fill runs. When disks come and go the drive row is built again once the system has been
// quiet for three seconds. UI thread only.

#include <string>
#include <vector>

#include "platform/afx/Dialog.h"
#include "platform/win/WinDevice.h"
#include "uikit/ButtonSTEX.h"
#include "uikit/CxOrvexButton.h"
#include "uikit/TipSmart.h"

class CDlgFileType : public CDialog
{
public:
    enum
    {
        IDD = 163,
        ID_DRIVE_FIRST = 201,
        ID_DRIVE_LAST = 298,
        ID_FOLDER = 299,
        ID_KIND_ALL = 301,
        ID_KIND_NORMAL = 302,
        ID_KIND_ALARM = 303,
        ID_HOUR_FIRST = 401,
        ID_HOUR_LAST = 412,
        ID_HOUR_ALL = 499,
        ID_QUERY = 501,
        ID_ALARM_TYPE = 502,
        ID_VIEW_PREVIEW = 1176,
        ID_VIEW_LIST = 1177,
        TIMER_DEVICE = 2012,
    };
    static constexpr int kPeriods = 12;
    // How long the drive list must stay unchanged before the drive row is rebuilt, and
    // how often the bar looks.
    static constexpr DWORD kDeviceQuietMs = 3000;
    static constexpr UINT kDeviceTimerMs = 1000;

    // One check box of the kind row.
    struct KIND_ITEM
    {
        CButton* pCheck = nullptr;
        int nType = 0; // -1 all kinds, 0 normal, 1 alarm
        std::wstring strText;
        int nWidth = 0;
    };

    // Where the bar's controls go in a client rectangle of the given size.
    struct LAYOUT
    {
        RECT rcFolderLabel{};
        RECT rcTimeLabel{};
        RECT rcKindLabel{};
        std::vector<RECT> drives; // the drive buttons, then the folder button
        std::vector<RECT> hours;  // the all-periods button, then periods 1..12
        std::vector<RECT> kinds;
        RECT rcAlarmType{};
        RECT rcViewPreview{};
        RECT rcViewList{};
        RECT rcQuery{};
        int nNeedHeight = 0;
    };
    // driveWidths: the drive buttons' widths, the folder button last; kindWidths empty
    // when the bar has no kind row.
    static LAYOUT CalcLayout(const RECT& client, const std::vector<int>& driveWidths, int hourButtons,
                             const std::vector<int>& kindWidths);

    // The caption of a drive button: a mount point's last name ("/" for the root),
    // shortened with an ellipsis when long; the whole path is the button's tip.
    static std::wstring DriveCaption(const std::wstring& root);

    explicit CDlgFileType(CWnd* pParent = nullptr);
    ~CDlgFileType() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The chosen drive's root; empty when there is none.
    CString GetFolder() const { return CString(m_strFolder.c_str()); }
    // All kinds (1, -1), normal only (1, 0), alarm only (0, -1), none (0, 0).
    void GetRecordKind(int* normal, int* alarmMask) const;
    // Bit h set for every hour h of a chosen period; -1 for all hours (also when none is chosen).
    int GetHourMask() const;
    void EnableControls(BOOL bEnable);
    // The search's events are known: the bar lays itself out again.
    void SetEventTypes();
    int GetNeedHeight() const { return m_nNeedHeight; }
    // A disk came or went: the drive row is rebuilt after the quiet period. 0 without a header.
    int OnDeviceChange(UINT nEventType, DEV_BROADCAST_HDR* pHeader);
    // The mask last chosen in the alarm-type dialog (-1 all types); only handed back to it.
    int GetAlarmMask() const { return m_nAlarmMask; }
    // The type values of the chosen kind boxes from the normal box on, or just -1 when all
    // kinds or none are chosen.
    std::vector<int> GetKindTypes() const;
    // TRUE when the alarm box is the only kind chosen.
    BOOL IsAlarmOnly() const;

    // What the bar shows, for its owner and tests.
    const std::vector<std::wstring>& GetDrives() const { return m_vecDrives; }
    int GetDriveButtonCount() const { return static_cast<int>(m_vecDriveButtons.size()); }
    CCxOrvexButton* GetDriveButton(int i) const;
    int GetCurDrive() const { return m_nCurDrive; }
    int GetHourBits() const { return m_nHourBits; }
    CButtonSTEX* GetHourButton(int i) const;
    int GetKindCount() const { return static_cast<int>(m_vecKindItems.size()); }
    const KIND_ITEM* GetKindItem(int i) const;
    BOOL IsKindChecked(int i) const { return i >= 0 && i < 64 && m_bKindChecked[i] != 0; }
    CCxOrvexButton& GetQueryButton() { return m_btnQuery; }
    CCxOrvexButton& GetAlarmTypeButton() { return m_btnAlarmType; }

protected:
    DECLARE_MESSAGE_MAP()
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnDriveClicked(UINT nID);
    void OnFolderClicked();
    void OnKindClicked(UINT nID);
    void OnHourClicked(UINT nID);
    void OnAllHoursClicked();
    void OnQuery();
    void OnAlarmType();
    void OnViewClicked(UINT nID);

    // The alarm-type dialog, modal; IDOK when the mask is to be taken. Tests replace it.
    virtual INT_PTR RunAlarmTypeDialog(int* pMask);

private:
    void CreateDriveRow();
    void DestroyDriveRow();
    void CreateKindRow();
    void CreateTimeRow();
    void CreateQueryButton();
    void ChooseDrive(int i);
    void SetKindChecked(int i, BOOL bChecked);
    void ToggleAllKinds();
    void RecalcLayout();
    int DriveButtonWidth(const std::wstring& caption);

    std::vector<std::wstring> m_vecDrives;
    std::vector<CCxOrvexButton*> m_vecDriveButtons;
    int m_nCurDrive = -1;
    std::wstring m_strFolder;
    std::vector<CButtonSTEX*> m_vecHourButtons;
    int m_nHourBits = 0;
    std::vector<KIND_ITEM> m_vecKindItems;
    BYTE m_bKindChecked[64] = {};
    CCxOrvexButton m_btnQuery;
    CCxOrvexButton m_btnAlarmType;
    int m_nAlarmMask = -1;
    BOOL m_bControlsEnabled = TRUE;
    int m_nNeedHeight = 0;
    DWORD m_dwDeviceTick = 0;
    HFONT m_hKindFont = nullptr;
    CTipSmart m_tip;
};
