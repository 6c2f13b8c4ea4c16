/*
 * Edits the program's settings in a modal popup. The constructor copies the stored values into
 * members, the data exchange links them to the controls, and OnInitDialog sets the texts and fills
 * the lists from the stored settings. OK reads the controls back, range-checks the eight offsets
 * over the video, then writes each value to the settings and asks for a restart when the language
 * or map kind changed. The pane count and password clear write the settings straight from their
 * handlers, and the association button runs its own dialog.
 */
#include "shell/ConfigDlg.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/Dc.h"
#include "platform/afx/WinApp.h"
#include "libs/strova/strova_search.h"
#include "res/Resource.h"

#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/DlgFileRelation.h"
#include "shell/MainServices.h"
#include "shell/Setting.h"
#include "uikit/ControlUtil.h"

namespace
{
// Labels and check boxes that take a language text as they initialise.
struct LabelText
{
    int control;
    int text;
};
// Several entries share one text id (the left, top, unit and position labels of each of the four
// texts over the video), so a change to one id changes every block.
const LabelText kLabels[] = {
    {IDC_CONFIG_SYSTEM_GROUP, 10613},
    {IDC_CONFIG_LANGUAGE_LABEL, 10604},
    {IDC_CONFIG_WNDNUM_LABEL, 10636},
    {IDC_CONFIG_CLEAR_PASSWORD, 10635},
    {IDC_CONFIG_FILE_RELATION, 10632},
    {IDC_CONFIG_MAP_GROUP, 10612},
    {IDC_CONFIG_FIXGPS, 10607},
    {IDC_CONFIG_SPEEDUNIT_LABEL, 11187},
    {IDC_CONFIG_TRACKGPS, 10608},
    {IDC_CONFIG_MAPTYPE_LABEL, 10642},
    {IDC_CONFIG_HIDEMAP, 10662},
    {IDC_CONFIG_VIDEO_GROUP, 10616},
    {IDC_CONFIG_WATERMARK, 10617},
    {IDC_CONFIG_SHOWBAR, 10664},
    {IDC_CONFIG_HIDECURVE, 10663},
    {IDC_CONFIG_LOOP, 10665},
    {IDC_CONFIG_IOALARM, 10626},
    {IDC_CONFIG_IOALARM_LEFT_LABEL, 10624},
    {IDC_CONFIG_IOALARM_LEFT_UNIT, 10627},
    {IDC_CONFIG_IOALARM_POS_LABEL, 10037},
    {IDC_CONFIG_IOALARM_TOP_LABEL, 10625},
    {IDC_CONFIG_IOALARM_TOP_UNIT, 10627},
    {IDC_CONFIG_ACC, 10640},
    {IDC_CONFIG_ACC_LEFT_LABEL, 10624},
    {IDC_CONFIG_ACC_LEFT_UNIT, 10627},
    {IDC_CONFIG_ACC_POS_LABEL, 10037},
    {IDC_CONFIG_ACC_TOP_LABEL, 10625},
    {IDC_CONFIG_ACC_TOP_UNIT, 10627},
    {IDC_CONFIG_DRIVER, 10641},
    {IDC_CONFIG_DRIVER_LEFT_LABEL, 10624},
    {IDC_CONFIG_DRIVER_LEFT_UNIT, 10627},
    {IDC_CONFIG_DRIVER_POS_LABEL, 10037},
    {IDC_CONFIG_DRIVER_TOP_LABEL, 10625},
    {IDC_CONFIG_DRIVER_TOP_UNIT, 10627},
    {IDC_CONFIG_LICENSE, 10649},
    {IDC_CONFIG_LICENSE_LEFT_LABEL, 10624},
    {IDC_CONFIG_LICENSE_LEFT_UNIT, 10627},
    {IDC_CONFIG_LICENSE_POS_LABEL, 10037},
    {IDC_CONFIG_LICENSE_TOP_LABEL, 10625},
    {IDC_CONFIG_LICENSE_TOP_UNIT, 10627},
    {IDC_CONFIG_CORVESSA, 10672},
};

// Fills a list with language texts and selects the entry at index selected, which is a stored
// value already turned into a zero-based index.
void FillList(CComboBox& combo, std::initializer_list<int> texts, int selected)
{
    combo.ResetContent();
    for (int text : texts)
        combo.AddString(LangText(text));
    // A stored value outside the list leaves it without a selection.
    combo.SetCurSel(selected >= 0 && selected < int(texts.size()) ? selected : -1);
}

// The selected entry, or `fallback` when none is (a stored value outside the list).
int SelectedOr(const CComboBox& combo, int fallback)
{
    // CB_ERR is -1, the value a list has after FillList found its stored value out of range.
    const int sel = combo.GetCurSel();
    return sel == CB_ERR ? fallback : sel;
}
} // namespace

BEGIN_MESSAGE_MAP(CConfigDlg, CDlgPopupBase)
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_CONFIG_CLEAR_PASSWORD, OnClearPassword)
    ON_CBN_SELCHANGE(IDC_CONFIG_WNDNUM, OnSelChangeWndNum)
    ON_BN_CLICKED(IDC_CONFIG_FILE_RELATION, OnFileRelation)
END_MESSAGE_MAP()

CConfigDlg::CConfigDlg(CWnd* pParent) : CDlgPopupBase(IDD_CONFIG, pParent)
{
    // The members are a working copy: nothing reaches the settings until OK, so Cancel drops every
    // change made here.
    CSetting* s = CSetting::GetInstance();
    m_bFixGps = s->m_bFixGps;
    m_bTrackGps = s->m_bTrackGps;
    m_bWatermark = s->m_nWatermark;
    // The four text slots keep a fixed order, 0 I/O alarm, 1 acc, 2 driver, 3 plate, which
    // FillLists, StoreOsd and the setters below depend on.
    m_bIoAlarm = s->m_osd[0].m_bShow;
    m_nIoAlarmLeft = s->m_osd[0].m_nLeft;
    m_nIoAlarmTop = s->m_osd[0].m_nTop;
    m_bAcc = s->m_osd[1].m_bShow;
    m_nAccLeft = s->m_osd[1].m_nLeft;
    m_nAccTop = s->m_osd[1].m_nTop;
    m_bDriver = s->m_osd[2].m_bShow;
    m_nDriverLeft = s->m_osd[2].m_nLeft;
    m_nDriverTop = s->m_osd[2].m_nTop;
    m_bLicenseNum = s->m_osd[3].m_bShow;
    m_nLicenseNumLeft = s->m_osd[3].m_nLeft;
    m_nLicenseNumTop = s->m_osd[3].m_nTop;
    // The dialog's boxes ask "hide", the settings store "show", so both are inverted here and
    // again in OnOK.
    m_bHideMap = !s->IsShowMap();
    m_bHideCurve = !s->IsShowCurve();
    m_bShowBar = s->IsShowBar();
    m_bLoop = s->IsLoop();
    m_bMultiInstance = s->IsMultiInstance();
    m_bShowCorvessaWatermark = s->IsShowCorvessaWatermark();
}

void CConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONFIG_LANGUAGE, m_cmbLanguage);
    DDX_Control(pDX, IDC_CONFIG_WNDNUM, m_cmbWndNum);
    DDX_Control(pDX, IDC_CONFIG_SPEEDUNIT, m_cmbSpeedUnit);
    DDX_Control(pDX, IDC_CONFIG_MAPTYPE, m_cmbMapType);
    DDX_Control(pDX, IDC_CONFIG_IOALARM_POS, m_cmbIoAlarmPos);
    DDX_Control(pDX, IDC_CONFIG_ACC_POS, m_cmbAccPos);
    DDX_Control(pDX, IDC_CONFIG_DRIVER_POS, m_cmbDriverPos);
    DDX_Control(pDX, IDC_CONFIG_LICENSE_POS, m_cmbLicenseNumPos);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Check(pDX, IDC_CONFIG_MULTI, m_bMultiInstance);
    DDX_Check(pDX, IDC_CONFIG_FIXGPS, m_bFixGps);
    DDX_Check(pDX, IDC_CONFIG_TRACKGPS, m_bTrackGps);
    DDX_Check(pDX, IDC_CONFIG_HIDEMAP, m_bHideMap);
    DDX_Check(pDX, IDC_CONFIG_WATERMARK, m_bWatermark);
    DDX_Check(pDX, IDC_CONFIG_SHOWBAR, m_bShowBar);
    DDX_Check(pDX, IDC_CONFIG_HIDECURVE, m_bHideCurve);
    DDX_Check(pDX, IDC_CONFIG_LOOP, m_bLoop);
    DDX_Check(pDX, IDC_CONFIG_IOALARM, m_bIoAlarm);
    // These int fields fail the exchange when their text is not a number, which OnOK handles
    // before CheckOffsets sees the values.
    DDX_Text(pDX, IDC_CONFIG_IOALARM_LEFT, m_nIoAlarmLeft);
    DDX_Text(pDX, IDC_CONFIG_IOALARM_TOP, m_nIoAlarmTop);
    DDX_Check(pDX, IDC_CONFIG_ACC, m_bAcc);
    DDX_Text(pDX, IDC_CONFIG_ACC_LEFT, m_nAccLeft);
    DDX_Text(pDX, IDC_CONFIG_ACC_TOP, m_nAccTop);
    DDX_Check(pDX, IDC_CONFIG_DRIVER, m_bDriver);
    DDX_Text(pDX, IDC_CONFIG_DRIVER_LEFT, m_nDriverLeft);
    DDX_Text(pDX, IDC_CONFIG_DRIVER_TOP, m_nDriverTop);
    DDX_Check(pDX, IDC_CONFIG_LICENSE, m_bLicenseNum);
    DDX_Text(pDX, IDC_CONFIG_LICENSE_LEFT, m_nLicenseNumLeft);
    DDX_Text(pDX, IDC_CONFIG_LICENSE_TOP, m_nLicenseNumTop);
    DDX_Check(pDX, IDC_CONFIG_CORVESSA, m_bShowCorvessaWatermark);
}

BOOL CConfigDlg::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    InitTexts();
    FillLists();
    CSetting* s = CSetting::GetInstance();
    // The clear button only works while a password is stored, and OnClearPassword greys it again
    // once cleared.
    GetDlgItem(IDC_CONFIG_CLEAR_PASSWORD)->EnableWindow(s->m_bHasPassword ? TRUE : FALSE);
    GetDlgItem(IDC_CONFIG_CORVESSA)->ShowWindow(s->IsEnableCorvessa() ? SW_SHOW : SW_HIDE);
    // The first control, not the title bar's close button, takes the keys.
    GotoDlgCtrl(&m_cmbLanguage);
    // FALSE because GotoDlgCtrl already set the focus; TRUE would let the dialog move it to its
    // default control.
    return FALSE;
}

void CConfigDlg::InitTexts()
{
    SetWindowText(LangText(TextId::Settings));
    for (const LabelText& l : kLabels)
        SetDlgItemText(l.control, LangText(l.text));
    m_btnOK.SetImages(nullptr, nullptr);
    m_btnCancel.SetImages(nullptr, nullptr);
    m_btnOK.SetText(LangText(TextId::Ok));
    m_btnCancel.SetText(LangText(TextId::Cancel));
}

void CConfigDlg::FillLists()
{
    CSetting* s = CSetting::GetInstance();
    // The language list must be filled before m_nLangSel is read, and m_nLangSel before the map
    // captions, which are looked up by that index.
    s->FillLanguageCombo(&m_cmbLanguage);
    FillList(m_cmbWndNum, {10609, 10610, 10611}, s->m_nWndNum - 1);
    const int sel = m_cmbLanguage.GetCurSel();
    m_nLangSel = sel == CB_ERR ? -1 : sel;
    CComboBox* positions[] = {&m_cmbIoAlarmPos, &m_cmbAccPos, &m_cmbDriverPos, &m_cmbLicenseNumPos};
    // Position codes are stored zero-based, so m_nPos is the list index as it stands.
    for (int i = 0; i < 4; ++i)
        FillList(*positions[i], {10035, 10036}, s->m_osd[i].m_nPos);
    // Speed units are stored from 1, so unit 1 selects entry 0.
    FillList(m_cmbSpeedUnit, {11186, 11188, 11189}, s->GetSpeedUnit() - 1);
    // MapType.ini names each kind per language by the language's place in the language
    // list (Caption_0 for the first language).
    m_cmbMapType.ResetContent();
    for (int i = 0; i < s->GetMapTypeCount(); ++i)
        ComboAddItemData(&m_cmbMapType, s->GetMapTypeCaption(i, m_nLangSel), DWORD(s->GetMapTypeValue(i)));
    ComboSelectItemData(&m_cmbMapType, DWORD(s->m_nMapType), TRUE);
}

void CConfigDlg::OnSelChangeWndNum()
{
    // Applies at once, and Cancel keeps it: the video dialog stores the count itself.
    const int sel = m_cmbWndNum.GetCurSel();
    // Only indexes 0 to 2 map to counts 1 to 3; no selection (-1) or any other index is ignored.
    if (sel < 0 || sel > 2)
        return;
    // With the main window's services the new count also reaches the video panes; without them
    // only the stored value changes.
    if (CMainServices* main = GetMainServices())
        main->SetVideoWndNum(sel + 1);
    else
        CSetting::GetInstance()->SetWndNum(sel + 1);
}

void CConfigDlg::OnClearPassword()
{
    // The password is cleared at once; Cancel does not bring it back.
    CSetting::GetInstance()->ClearPassword();
    GetDlgItem(IDC_CONFIG_CLEAR_PASSWORD)->EnableWindow(FALSE);
}

void CConfigDlg::OnFileRelation()
{
    // Runs modally over this dialog and stores its own choices on its own OK.
    CDlgFileRelation dlg(nullptr);
    dlg.DoModal();
}

BOOL CConfigDlg::CheckOffsets()
{
    struct Offset
    {
        int value;
        int control;
        bool vertical;
    };
    // Every offset is checked: the driver and plate texts are placed by the same call
    // as the others, and a value far outside the picture puts them out of sight.
    const Offset offsets[] = {
        {m_nIoAlarmLeft, IDC_CONFIG_IOALARM_LEFT, false},
        {m_nIoAlarmTop, IDC_CONFIG_IOALARM_TOP, true},
        {m_nAccLeft, IDC_CONFIG_ACC_LEFT, false},
        {m_nAccTop, IDC_CONFIG_ACC_TOP, true},
        {m_nDriverLeft, IDC_CONFIG_DRIVER_LEFT, false},
        {m_nDriverTop, IDC_CONFIG_DRIVER_TOP, true},
        {m_nLicenseNumLeft, IDC_CONFIG_LICENSE_LEFT, false},
        {m_nLicenseNumTop, IDC_CONFIG_LICENSE_TOP, true},
    };
    for (const Offset& o : offsets) {
        // Both ends are allowed: a left offset of 720 passes, 721 fails.
        const int largest = o.vertical ? kMaxTop : kMaxLeft;
        if (o.value >= 0 && o.value <= largest)
            continue;
        CString message;
        // Both format arguments are the allowed range, so a left offset of 800 shows the text
        // filled with 0 and 720.
        message.Format(LangText(o.vertical ? TextId::VerticalOffsetRange : TextId::HorizontalOffsetRange), 0,
                       largest);
        AfxMessageBox(message, MB_OK);
        GetDlgItem(o.control)->SetFocus();
        // Stops at the first bad value, left before top and in slot order, so the user fixes one
        // field at a time and OK keeps the dialog open.
        return FALSE;
    }
    return TRUE;
}

void CConfigDlg::OnOK()
{
    if (!UpdateData(TRUE)) {
        // An empty offset field: the exchange has put the focus there; say what it takes.
        CWnd* focus = GetFocus();
        // Only the four top fields get the vertical message; any other control, or no focus, gets
        // the horizontal one.
        const int id = focus ? focus->GetDlgCtrlID() : 0;
        const bool vertical = id == IDC_CONFIG_IOALARM_TOP || id == IDC_CONFIG_ACC_TOP ||
                              id == IDC_CONFIG_DRIVER_TOP || id == IDC_CONFIG_LICENSE_TOP;
        CString message;
        message.Format(LangText(vertical ? TextId::VerticalOffsetRange : TextId::HorizontalOffsetRange), 0,
                       vertical ? kMaxTop : kMaxLeft);
        AfxMessageBox(message, MB_OK);
        if (focus)
            focus->SetFocus();
        return;
    }
    // Nothing is written until every offset is in range, so a rejected OK leaves the settings as
    // they were.
    if (!CheckOffsets())
        return;
    CSetting* s = CSetting::GetInstance();
    s->SetWatermark(m_bWatermark);
    StoreOsd();
    s->SetShowMap(!m_bHideMap);
    s->SetShowCurve(!m_bHideCurve);
    s->SetShowBar(m_bShowBar);
    s->SetLoop(m_bLoop);
    s->SetMultiInstance(m_bMultiInstance);
    // Stores the selected index plus one; with no selection the fallback is the stored unit minus
    // one, so the unit stays the same.
    s->SetSpeedUnit(SelectedOr(m_cmbSpeedUnit, s->GetSpeedUnit() - 1) + 1);
    // The switch is only shown when that watermark is enabled; the library is told only when the
    // value actually changes.
    if (s->IsEnableCorvessa() && m_bShowCorvessaWatermark != s->IsShowCorvessaWatermark()) {
        s->SetShowCorvessaWatermark(m_bShowCorvessaWatermark);
        STROVA_SetCorvessaWatermark(m_bShowCorvessaWatermark);
    }
    // Runs last so every other value is already stored when the restart flag and the close are
    // sent.
    StoreMapAndRestart();
    EndDialog(IDOK);
}

void CConfigDlg::StoreOsd()
{
    CSetting* s = CSetting::GetInstance();
    // A position list without a selection keeps the stored code.
    s->SetIoAlarmOsd(m_bIoAlarm);
    // Each call stores the offsets and the position code of one slot, with the same index order as
    // the constructor.
    s->SetIoAlarmOsdPos(m_nIoAlarmLeft, m_nIoAlarmTop, SelectedOr(m_cmbIoAlarmPos, s->m_osd[0].m_nPos));
    s->SetAccOsd(m_bAcc);
    s->SetAccOsdPos(m_nAccLeft, m_nAccTop, SelectedOr(m_cmbAccPos, s->m_osd[1].m_nPos));
    s->SetDriverOsd(m_bDriver);
    s->SetDriverOsdPos(m_nDriverLeft, m_nDriverTop, SelectedOr(m_cmbDriverPos, s->m_osd[2].m_nPos));
    s->SetLicenseNumOsd(m_bLicenseNum);
    s->SetLicenseNumOsdPos(m_nLicenseNumLeft, m_nLicenseNumTop,
                           SelectedOr(m_cmbLicenseNumPos, s->m_osd[3].m_nPos));
}

void CConfigDlg::StoreMapAndRestart()
{
    CSetting* s = CSetting::GetInstance();
    const int oldKind = s->m_nMapType;
    // No kind selected (the stored one is not in MapType.ini): keep it.
    const int newKind =
        m_cmbMapType.GetCurSel() == CB_ERR ? oldKind : int(ComboGetSelItemData(&m_cmbMapType));
    // The GPS switches are stored on every OK, whether or not anything asks for a restart.
    s->SetMapOptions(newKind, m_bTrackGps, m_bFixGps);
    // With no language selected the start-up index counts as the choice, so an empty list alone
    // never asks for a restart.
    const int langSel = m_cmbLanguage.GetCurSel() == CB_ERR ? m_nLangSel : m_cmbLanguage.GetCurSel();
    if (langSel == m_nLangSel && newKind == oldKind)
        return;
    // The stored language index starts at 1: list entry 2 is stored as 3; -1 stores no language,
    // though a new map kind still restarts.
    if (langSel >= 0)
        s->SetLanguageIndex(langSel + 1);
    AfxMessageBox(LangText(TextId::RestartToApply), MB_OK);
    // The main window closes without asking and the program starts itself again.
    s->m_bRestart = 1;
    if (CMainServices* main = GetMainServices())
        ::PostMessage(main->GetMainHwnd(), WM_CLOSE, 0, 0);
}

HBRUSH CConfigDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base brush is still returned for every class of control other than static ones.
    HBRUSH brush = CDlgPopupBase::OnCtlColor(pDC, pWnd, nCtlColor);
    // Labels and check boxes show the frame's own background through.
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        // The hollow stock brush paints nothing, and with the transparent mode the text is drawn
        // on whatever lies behind it.
        return reinterpret_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
    }
    return brush;
}
