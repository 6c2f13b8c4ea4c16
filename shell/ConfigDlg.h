#pragma once

#include "platform/afx/ComboBox.h"

#include "uikit/CxTextButton.h"
#include "uikit/DlgPopupBase.h"

// The options dialog: language, pane count, the remembered recording password and
// the file associations; speed unit, map kind and map switches; the video switches
// and the four texts over the video with their positions and offsets. The values
// are a copy taken at construction and written back on OK; the pane count, the
// password and the associations act at once. A new language or map kind restarts
// the program.
class CConfigDlg : public CDlgPopupBase
{
public:
    explicit CConfigDlg(CWnd* pParent = nullptr);

    // Offsets over the video are pixels of a PAL picture.
    static constexpr int kMaxLeft = 720;
    static constexpr int kMaxTop = 576;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnClearPassword();
    void OnSelChangeWndNum();
    void OnFileRelation();

    void InitTexts();
    void FillLists();
    BOOL CheckOffsets();
    void StoreOsd();
    void StoreMapAndRestart();

    CComboBox m_cmbLanguage;
    CComboBox m_cmbWndNum;
    CComboBox m_cmbSpeedUnit;
    CComboBox m_cmbMapType;
    CComboBox m_cmbIoAlarmPos;
    CComboBox m_cmbAccPos;
    CComboBox m_cmbDriverPos;
    CComboBox m_cmbLicenseNumPos;
    CCxTextButton m_btnOK;
    CCxTextButton m_btnCancel;

    int m_bMultiInstance;
    int m_bFixGps;
    int m_bTrackGps;
    int m_bHideMap;
    int m_bWatermark;
    int m_bShowBar;
    int m_bHideCurve;
    int m_bLoop;
    int m_bIoAlarm, m_nIoAlarmLeft, m_nIoAlarmTop;
    int m_bAcc, m_nAccLeft, m_nAccTop;
    int m_bDriver, m_nDriverLeft, m_nDriverTop;
    int m_bLicenseNum, m_nLicenseNumLeft, m_nLicenseNumTop;
    int m_bShowCorvessaWatermark;
    int m_nLangSel = -1;
};
