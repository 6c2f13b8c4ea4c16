/*
 * Builds the search filter bar at run time. It holds a row of drive buttons ending in a folder
 * button, a row of period toggles headed by an all button, optional record-kind check boxes with
 * an alarm-type button, a query button and two hidden view buttons. OnInitDialog creates every
 * control at the origin. RecalcLayout then places them all using CalcLayout, which computes
 * rectangles from widths alone. The choices live in m_nCurDrive and m_strFolder, in m_nHourBits
 * (bit 0 for all, bit i for period i) and in m_bKindChecked (index 0 for all). They are read back
 * through GetHourMask, GetRecordKind and GetKindTypes. Drive changes are gathered by a timer that
 * rebuilds the drive row, and OnDestroy resets the choices.
 */
#include "search/DlgFileType.h"

#include <algorithm>

#include "platform/afx/Dc.h"
#include "platform/win/WinTime.h"
#include "common/DebugTrace.h"
#include "common/Language.h"
#include "common/SysUtil.h"
#include "res/Resource.h"
#include "shell/DrawUtil.h"
#include "shell/LocalDrives.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "telemetry/DlgAlarmType.h"

namespace
{
// WM_FILETYPE_NOTIFY codes to the file page.
constexpr WPARAM kNotifyView = 1022;
constexpr WPARAM kNotifyDrive = 1023;
// WM_FILEPANEL_COMMAND: filter the found records again.
constexpr WPARAM kCmdRefilter = 1032;
constexpr WPARAM kCmdFileOpen = 57601;

enum
{
    kTextAll = 11160,
    kTextNormal = 10161,
    kTextAlarm = 40000,
    kTextFolder = 10101,
    kTextAlarmType = 10018,
    kTextTimeLabel = 11184,
    kTextFolderLabel = 11182,
    kTextKindLabel = 10660,
    kTextQuery = 11120,
};

// Geometry, in client pixels.
constexpr int kLabelLeft = 10;
constexpr int kLabelRight = 90;
constexpr int kRowLeft = 94;
constexpr int kGap = 4;
constexpr int kRowHeight = 22;
constexpr int kFolderRowTop = 10;
constexpr int kTimeRowTop = 36;
constexpr int kDriveWidth = 40;
constexpr int kDriveMaxWidth = 120;
constexpr int kFolderWidth = 90;
constexpr int kHourWidth = 40;
constexpr int kAlarmTypeWidth = 80;
constexpr int kViewWidth = 70;
constexpr int kQueryWidth = 80;
constexpr int kQueryHeight = 38;
constexpr int kQueryRight = 20;
constexpr int kQueryTop = 20;
// A kind line wraps only while it lies beside the query button.
constexpr int kKindWrapMargin = 120;
constexpr int kKindWrapDepth = 58;
// A check box's caption plus its box and the gap between them.
constexpr int kKindBoxExtra = 24;
constexpr int kKindFontHeight = 14;
constexpr int kDriveFontHeight = 12;
constexpr int kDriveCaptionPadding = 16;
constexpr size_t kDriveCaptionChars = 12;

constexpr COLORREF kFrameColour = 0x7F7F7F;
constexpr COLORREF kCornerColour = 0xE6E6E6;
constexpr COLORREF kLabelColour = 0xFF6900;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kQueryActive = 0xFA2828;

RECT MakeRect(int x, int y, int width, int height)
{
    return RECT{x, y, x + width, y + height};
}

// Reports through pPosted whether the message was queued. It stays FALSE when there are no main
// services or no main window.
void PostToMain(UINT message, WPARAM wParam, LPARAM lParam, BOOL* pPosted = nullptr)
{
    BOOL posted = FALSE;
    CMainServices* services = GetMainServices();
    if (services && services->GetMainHwnd())
        posted = ::PostMessage(services->GetMainHwnd(), message, wParam, lParam);
    if (pPosted)
        *pPosted = posted;
}

// The text serves only the debug trace; unlisted events give null and are not traced.
const wchar_t* DeviceEventText(UINT event)
{
    switch (event) {
    case DBT_DEVNODES_CHANGED:
        return L" DBT_DEVNODES_CHANGED\n";
    case DBT_QUERYCHANGECONFIG:
        return L" DBT_QUERYCHANGECONFIG\n";
    case DBT_CONFIGCHANGED:
        return L" DBT_CONFIGCHANGED\n";
    case DBT_CONFIGCHANGECANCELED:
        return L" DBT_CONFIGCHANGECANCELED\n";
    case DBT_DEVICEARRIVAL:
        return L" system detected a new device\n";
    case DBT_DEVICEQUERYREMOVE:
        return L" wants to remove, may fail\n";
    case DBT_DEVICEQUERYREMOVEFAILED:
        return L" removal aborted\n";
    case DBT_DEVICEREMOVEPENDING:
        return L" about to remove, still avail\n";
    case DBT_DEVICEREMOVECOMPLETE:
        return L" device is gone\n";
    case DBT_DEVICETYPESPECIFIC:
        return L" type specific event\n";
    case DBT_CUSTOMEVENT:
        return L" DBT_CUSTOMEVENT\n";
    case DBT_USERDEFINED:
        return L" user-defined event\n";
    default:
        return nullptr;
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgFileType, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(BN_CLICKED, CDlgFileType::ID_DRIVE_FIRST, CDlgFileType::ID_DRIVE_LAST, OnDriveClicked)
    ON_BN_CLICKED(CDlgFileType::ID_FOLDER, OnFolderClicked)
    ON_CONTROL_RANGE(BN_CLICKED, CDlgFileType::ID_KIND_ALL, CDlgFileType::ID_KIND_ALARM, OnKindClicked)
    ON_CONTROL_RANGE(BN_CLICKED, CDlgFileType::ID_HOUR_FIRST, CDlgFileType::ID_HOUR_LAST, OnHourClicked)
    ON_BN_CLICKED(CDlgFileType::ID_HOUR_ALL, OnAllHoursClicked)
    ON_BN_CLICKED(CDlgFileType::ID_QUERY, OnQuery)
    ON_BN_CLICKED(CDlgFileType::ID_ALARM_TYPE, OnAlarmType)
    ON_CONTROL_RANGE(BN_CLICKED, CDlgFileType::ID_VIEW_PREVIEW, CDlgFileType::ID_VIEW_LIST, OnViewClicked)
END_MESSAGE_MAP()

CDlgFileType::CDlgFileType(CWnd* pParent) : CDialog(IDD, pParent), m_dwDeviceTick(::GetTickCount())
{
    // Registering the template on demand lets the dialog be created even when the start-up tables
    // have not been registered.
    if (AfxFindDialogTemplate(IDD) == nullptr)
        AfxRegisterDialogTemplate(&vantor::res::kDlgFileType);
}

CDlgFileType::~CDlgFileType()
{
    // This deletes what is left if OnDestroy never ran; OnDestroy clears these vectors after
    // deleting, so nothing is deleted twice.
    DestroyDriveRow();
    for (KIND_ITEM& item : m_vecKindItems)
        delete item.pCheck;
    for (CButtonSTEX* button : m_vecHourButtons)
        delete button;
    if (m_hKindFont)
        ::DeleteObject(m_hKindFont);
}

std::wstring CDlgFileType::DriveCaption(const std::wstring& root)
{
    std::wstring name = root;
    // Trailing slashes are removed first, and then only the last path part stays: "/media/usb/"
    // gives "usb", while "/" is kept whole. A name over 12 characters keeps 11 plus an ellipsis,
    // so "RecordingsArchive2" gives "RecordingsA…".
    while (name.size() > 1 && name.back() == L'/')
        name.pop_back();
    const size_t slash = name.rfind(L'/');
    if (slash != std::wstring::npos && name.size() > 1)
        name = name.substr(slash + 1);
    if (name.size() > kDriveCaptionChars)
        name = name.substr(0, kDriveCaptionChars - 1) + L"\u2026";
    return name;
}

// ---- layout

CDlgFileType::LAYOUT CDlgFileType::CalcLayout(const RECT& client, const std::vector<int>& driveWidths,
                                              int hourButtons, const std::vector<int>& kindWidths)
{
    LAYOUT out;
    const int left = client.left;
    const int top = client.top;
    // The query button is pinned to the top right, 20 pixels in from the right edge and 20 pixels
    // down from the top.
    out.rcQuery =
        MakeRect(client.right - kQueryWidth - kQueryRight, top + kQueryTop, kQueryWidth, kQueryHeight);
    // Rows end before the query button, so no button lies under it.
    const int rowLimit = out.rcQuery.left - kGap;

    out.rcFolderLabel =
        RECT{left + kLabelLeft, top + kFolderRowTop, left + kLabelRight, top + kFolderRowTop + kRowHeight};
    int x = left + kRowLeft;
    // Drive buttons keep their own widths and follow each other with kGap between them.
    for (int width : driveWidths) {
        out.drives.push_back(MakeRect(x, top + kFolderRowTop, width, kRowHeight));
        x += width + kGap;
    }

    out.rcTimeLabel =
        RECT{left + kLabelLeft, top + kTimeRowTop, left + kLabelRight, top + kTimeRowTop + kRowHeight};
    x = left + kRowLeft;
    int y = top + kTimeRowTop;
    for (int i = 0; i < hourButtons; ++i) {
        // A period button wraps when it would reach rowLimit, except the first. With a client
        // right edge of 600, rowLimit is 496: buttons 0 to 8 fit at x = 94 + 44 i, and button 9
        // starts a new line at y = 62.
        if (i > 0 && x + kHourWidth >= rowLimit) {
            x = left + kRowLeft;
            y += kRowHeight + kGap;
        }
        out.hours.push_back(MakeRect(x, y, kHourWidth, kRowHeight));
        x += kHourWidth + kGap;
    }
    // This is the bottom of the last period line, and it stays the bar's last bottom when there
    // are no kinds.
    int lastBottom = y + kRowHeight;

    if (!kindWidths.empty()) {
        y += kRowHeight + kGap;
        out.rcKindLabel = RECT{left + kLabelLeft, y, left + kLabelRight, y + kRowHeight};
        x = left + kRowLeft;
        for (int width : kindWidths) {
            // A kind wraps only when three things hold: it is not first on its line, it would come
            // within kKindWrapMargin of the right edge, and its line is still less than
            // kKindWrapDepth below the top. Deeper lines grow to the right instead.
            if (x > left + kRowLeft && client.right <= x + width + kKindWrapMargin &&
                y - top < kKindWrapDepth) {
                x = left + kRowLeft;
                y += kRowHeight + kGap;
            }
            out.kinds.push_back(MakeRect(x, y, width, kRowHeight));
            x += width + kGap;
        }
        // The alarm-type button follows the last kind on the same line.
        out.rcAlarmType = MakeRect(x, y, kAlarmTypeWidth, kRowHeight);
        lastBottom = y + kRowHeight;
    }

    // Both view buttons sit 64 pixels above the bottom, 4 pixels apart, anchored to the right
    // edge.
    out.rcViewList = MakeRect(client.right - 90, client.bottom - 64, kViewWidth, kRowHeight);
    out.rcViewPreview = MakeRect(client.right - 164, client.bottom - 64, kViewWidth, kRowHeight);
    // Tall enough for the query button and for every row, also when the periods wrap.
    out.nNeedHeight = std::max<int>(out.rcQuery.bottom, lastBottom) + kGap - top;
    // With the query button's bottom at 58 and kinds ending at 110, nNeedHeight is 114.
    return out;
}

void CDlgFileType::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    RECT client{};
    GetClientRect(&client);
    // An empty client area leaves every control where it is.
    if (client.right <= client.left || client.bottom <= client.top)
        return;
    std::vector<int> driveWidths;
    // Drive widths are read back from the buttons, so the widths set at creation by
    // DriveButtonWidth carry through.
    for (CCxOrvexButton* button : m_vecDriveButtons) {
        RECT rc{};
        button->GetWindowRect(&rc);
        driveWidths.push_back(rc.right - rc.left);
    }
    std::vector<int> kindWidths;
    for (const KIND_ITEM& item : m_vecKindItems)
        kindWidths.push_back(item.nWidth);
    const LAYOUT layout =
        CalcLayout(client, driveWidths, static_cast<int>(m_vecHourButtons.size()), kindWidths);

    // Controls missing from the template are skipped.
    auto place = [this](int id, const RECT& rc) {
        if (CWnd* wnd = GetDlgItem(id))
            wnd->MoveWindow(&rc, FALSE);
    };
    place(IDC_FILETYPE_FOLDER_LABEL, layout.rcFolderLabel);
    place(IDC_FILETYPE_TIME_LABEL, layout.rcTimeLabel);
    place(IDC_FILETYPE_KIND_LABEL, layout.rcKindLabel);
    // layout.drives, layout.hours and layout.kinds each have one entry per control, built from
    // these same vectors, so the indexes match.
    for (size_t i = 0; i < m_vecDriveButtons.size(); ++i)
        m_vecDriveButtons[i]->MoveWindow(&layout.drives[i], FALSE);
    for (size_t i = 0; i < m_vecHourButtons.size(); ++i)
        m_vecHourButtons[i]->MoveWindow(&layout.hours[i], FALSE);
    for (size_t i = 0; i < m_vecKindItems.size(); ++i)
        m_vecKindItems[i].pCheck->MoveWindow(&layout.kinds[i], FALSE);
    if (m_btnAlarmType.GetSafeHwnd())
        m_btnAlarmType.MoveWindow(&layout.rcAlarmType, FALSE);
    place(ID_VIEW_LIST, layout.rcViewList);
    place(ID_VIEW_PREVIEW, layout.rcViewPreview);
    if (m_btnQuery.GetSafeHwnd())
        m_btnQuery.MoveWindow(&layout.rcQuery, FALSE);

    m_nNeedHeight = layout.nNeedHeight;
    // MoveWindow above does not repaint. If the client is shorter than the need, allowing one
    // pixel, a posted WM_SIZE asks the parent to make room; otherwise the bar repaints itself.
    if (client.bottom - client.top < m_nNeedHeight - 1) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_SIZE, 0, 0);
    } else {
        Invalidate(TRUE);
    }
}

void CDlgFileType::SetEventTypes()
{
    // Only the layout is redone; the kind items stay as OnInitDialog made them.
    RecalcLayout();
}

// ---- creation

BOOL CDlgFileType::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tip.Create(this);
    m_vecDrives = GetLocalDrives();
    CSetting* setting = CSetting::GetInstance();
    const BOOL kinds = setting->IsShowAlarmType();
    // Kind items are measured before any control exists, because CreateKindRow sizes each check
    // box from nWidth.
    if (kinds) {
        CClientDC dc(this);
        // Types -1, 0 and 1 are paired with the all, normal and alarm texts; these types are what
        // GetKindTypes returns.
        for (auto [text, type] : {std::pair{kTextAll, -1}, {kTextNormal, 0}, {kTextAlarm, 1}}) {
            KIND_ITEM item;
            item.nType = type;
            item.strText = LangText(text);
            // The text is measured at kKindFontHeight, the height of the font that CreateKindRow
            // gives the boxes.
            item.nWidth = GetTextWidthForSize(dc.GetSafeHdc(), kKindFontHeight, item.strText.c_str(),
                                              static_cast<int>(item.strText.size()), nullptr) +
                          kKindBoxExtra;
            m_vecKindItems.push_back(item);
        }
    }
    CreateDriveRow();
    if (kinds)
        CreateKindRow();
    else if (CWnd* label = GetDlgItem(IDC_FILETYPE_KIND_LABEL))
        label->ShowWindow(SW_HIDE);
    CreateTimeRow();
    SetDlgItemText(IDC_FILETYPE_TIME_LABEL, LangText(kTextTimeLabel).GetString());
    SetDlgItemText(IDC_FILETYPE_FOLDER_LABEL, LangText(kTextFolderLabel).GetString());
    SetDlgItemText(IDC_FILETYPE_KIND_LABEL, LangText(kTextKindLabel).GetString());
    CreateQueryButton();
    for (int id : {ID_VIEW_PREVIEW, ID_VIEW_LIST})
        if (CWnd* view = GetDlgItem(id))
            view->ShowWindow(SW_HIDE);
    // Index 0 is the first drive, or the folder button when no drives are shown. Layout runs last,
    // once every control exists.
    ChooseDrive(0);
    RecalcLayout();
    return TRUE;
}

int CDlgFileType::DriveButtonWidth(const std::wstring& caption)
{
    CClientDC dc(this);
    const int text = GetTextWidthForSize(dc.GetSafeHdc(), kDriveFontHeight, caption.c_str(),
                                         static_cast<int>(caption.size()), nullptr);
    // The width is the text width plus padding, held between 40 and 120, so a 10-pixel caption
    // gets 40.
    return std::clamp(text + kDriveCaptionPadding, kDriveWidth, kDriveMaxWidth);
}

void CDlgFileType::CreateDriveRow()
{
    const CString folder = CSetting::GetInstance()->GetThemeRoot() + L"panel_file/";
    const CString normal = folder + L"btn_normal.jpg";
    // Drives that come during a search wait like the rest of the bar.
    const BOOL enabled = m_bControlsEnabled;
    if (CSetting::GetInstance()->IsShowDisk()) {
        // Drives beyond the id range get no button.
        for (size_t i = 0; i < m_vecDrives.size() && ID_DRIVE_FIRST + i <= ID_DRIVE_LAST; ++i) {
            const std::wstring caption = DriveCaption(m_vecDrives[i]);
            auto* button = new CCxOrvexButton;
            button->Create(L"", WS_CHILD | WS_VISIBLE, MakeRect(0, 0, DriveButtonWidth(caption), kRowHeight),
                           this, ID_DRIVE_FIRST + static_cast<UINT>(i));
            button->SetImages(normal, folder + L"btn_sel.jpg");
            button->SetTextColors(kBlack, kWhite);
            button->SetText(caption.c_str());
            button->EnableWindow(enabled);
            // The tip gives the full path, since the caption may be cut to its last part.
            m_tip.AddTool(button, m_vecDrives[i].c_str());
            m_vecDriveButtons.push_back(button);
        }
    }
    // The folder button is always last, which OnFolderClicked relies on when it chooses
    // GetDriveButtonCount() - 1.
    auto* button = new CCxOrvexButton;
    button->Create(L"", WS_CHILD | WS_VISIBLE | WS_BORDER, MakeRect(0, 0, kFolderWidth, kRowHeight), this,
                   ID_FOLDER);
    button->SetImages(normal, folder + L"btn_sel_large.jpg");
    button->SetTextColors(kBlack, kWhite);
    button->SetText(LangText(kTextFolder).GetString());
    button->EnableWindow(enabled);
    m_vecDriveButtons.push_back(button);
}

void CDlgFileType::DestroyDriveRow()
{
    for (CCxOrvexButton* button : m_vecDriveButtons) {
        m_tip.GetToolTip().RemoveTool(button);
        if (button->GetSafeHwnd())
            button->DestroyWindow();
        delete button;
    }
    m_vecDriveButtons.clear();
}

void CDlgFileType::CreateKindRow()
{
    m_hKindFont = CreateUiFont(kKindFontHeight, FW_NORMAL);
    for (size_t i = 0; i < m_vecKindItems.size(); ++i) {
        KIND_ITEM& item = m_vecKindItems[i];
        item.pCheck = new CButton;
        // The bar sets the check marks itself.
        item.pCheck->Create(item.strText.c_str(), WS_CHILD | WS_VISIBLE | BS_CHECKBOX,
                            MakeRect(0, 0, item.nWidth, kRowHeight), this,
                            ID_KIND_ALL + static_cast<UINT>(i));
        item.pCheck->SetFont(m_hKindFont);
    }
    const CString folder = CSetting::GetInstance()->GetThemeRoot() + L"panel_file/";
    m_btnAlarmType.Create(L"", WS_CHILD | WS_VISIBLE | WS_BORDER, MakeRect(0, 0, kAlarmTypeWidth, kRowHeight),
                          this, ID_ALARM_TYPE);
    m_btnAlarmType.SetImages(folder + L"btn_normal.jpg", folder + L"btn_sel_large.jpg");
    m_btnAlarmType.SetTextColors(kBlack, kWhite);
    m_btnAlarmType.SetText(LangText(kTextAlarmType).GetString());
    // With m_bKindChecked cleared, this checks every kind, so a new bar starts with all kinds
    // chosen.
    ToggleAllKinds();
}

void CDlgFileType::CreateTimeRow()
{
    const CString folder = CSetting::GetInstance()->GetThemeRoot() + L"panel_file/";
    const CString hover = folder + L"btn_hover.bmp";
    const CString normal = folder + L"btn_normal.bmp";
    const CString chosen = folder + L"btn_sel.bmp";
    for (int i = 0; i <= kPeriods; ++i) {
        auto* button = new CButtonSTEX;
        // A button's vector index equals nID - ID_HOUR_FIRST + 1, which OnHourClicked reverses;
        // index 0 is the all button.
        const UINT id = i == 0 ? ID_HOUR_ALL : ID_HOUR_FIRST + i - 1;
        button->Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, MakeRect(0, 0, kHourWidth, kRowHeight),
                       this, id);
        button->SetImageFiles(hover, normal, chosen, normal);
        CString caption;
        if (i == 0) {
            caption = LangText(kTextAll).GetString();
        } else {
            // Period i covers two hours: i = 3 gives the caption 4-6 and the tip
            // 04:00:00-05:59:59.
            const int first = 2 * (i - 1);
            caption.Format(L"%d-%d", first, first + 2);
            CString tip;
            tip.Format(L"%02d:00:00-%02d:59:59", first, first + 1);
            button->SetTipText(tip);
        }
        button->SetOverlayText(caption, 0, 0, 0, 0, kHourWidth, kRowHeight, kBlack, kBlack);
        m_vecHourButtons.push_back(button);
    }
    // With m_nHourBits at 0, as OnDestroy leaves it, this selects every period.
    OnAllHoursClicked();
}

void CDlgFileType::CreateQueryButton()
{
    const CString root = CSetting::GetInstance()->GetThemeRoot();
    m_btnQuery.Create(L"", WS_CHILD | WS_VISIBLE, MakeRect(0, 0, kQueryWidth, kQueryHeight), this, ID_QUERY);
    m_btnQuery.SetImages(root + L"btn_query.jpg", root + L"btn_query_sel.jpg");
    m_btnQuery.SetTextColors(kBlack, kQueryActive);
    m_btnQuery.SetText(LangText(kTextQuery).GetString());
}

// ---- queries

CCxOrvexButton* CDlgFileType::GetDriveButton(int i) const
{
    return i >= 0 && i < GetDriveButtonCount() ? m_vecDriveButtons[i] : nullptr;
}

CButtonSTEX* CDlgFileType::GetHourButton(int i) const
{
    return i >= 0 && i < static_cast<int>(m_vecHourButtons.size()) ? m_vecHourButtons[i] : nullptr;
}

const CDlgFileType::KIND_ITEM* CDlgFileType::GetKindItem(int i) const
{
    return i >= 0 && i < GetKindCount() ? &m_vecKindItems[i] : nullptr;
}

void CDlgFileType::GetRecordKind(int* normal, int* alarmMask) const
{
    int n = 0, mask = 0;
    // No kind row, or all checked, means normal recordings plus every alarm type; with nothing
    // checked, both outputs are 0.
    if (m_vecKindItems.empty() || m_bKindChecked[0]) {
        n = 1;
        mask = -1;
    } else if (m_bKindChecked[1]) {
        n = 1;
    } else if (m_bKindChecked[2]) {
        mask = -1;
    }
    if (normal)
        *normal = n;
    if (alarmMask)
        *alarmMask = mask;
}

int CDlgFileType::GetHourMask() const
{
    if (m_nHourBits & 1)
        return -1;
    // Each period bit i sets hours 2(i-1) and 2(i-1)+1, so periods 1 and 3 give 0x33, which is
    // hours 0, 1, 4 and 5. No period chosen reads as -1, the same as all.
    unsigned int mask = 0;
    for (int i = 1; i <= kPeriods; ++i)
        if (m_nHourBits & (1 << i))
            mask |= 3u << (2 * (i - 1));
    return mask == 0 ? -1 : static_cast<int>(mask);
}

std::vector<int> CDlgFileType::GetKindTypes() const
{
    std::vector<int> types;
    // Nothing checked also gives {-1}, the same as all. Otherwise the result holds the checked
    // items' types in order, skipping index 0.
    if (m_vecKindItems.empty() || m_bKindChecked[0])
        return {-1};
    for (size_t i = 1; i < m_vecKindItems.size(); ++i)
        if (m_bKindChecked[i])
            types.push_back(m_vecKindItems[i].nType);
    if (types.empty())
        types.push_back(-1);
    return types;
}

BOOL CDlgFileType::IsAlarmOnly() const
{
    // True only when alarm is checked alone.
    return m_vecKindItems.size() > 2 && m_bKindChecked[2] && !m_bKindChecked[0] && !m_bKindChecked[1];
}

// ---- enabling

void CDlgFileType::EnableControls(BOOL bEnable)
{
    // The state is remembered so drive buttons made later, after a device change, start in it.
    m_bControlsEnabled = bEnable ? TRUE : FALSE;
    for (CCxOrvexButton* button : m_vecDriveButtons)
        button->EnableWindow(bEnable);
    for (KIND_ITEM& item : m_vecKindItems)
        item.pCheck->EnableWindow(bEnable);
    for (CButtonSTEX* button : m_vecHourButtons)
        button->EnableWindow(bEnable);
    if (m_btnQuery.GetSafeHwnd())
        m_btnQuery.EnableWindow(bEnable);
    if (m_btnAlarmType.GetSafeHwnd())
        m_btnAlarmType.EnableWindow(bEnable);
}

// ---- commands

void CDlgFileType::ChooseDrive(int i)
{
    // Returns early on the current index, so callers detect a change by comparing m_nCurDrive
    // before and after. An index at or past m_vecDrives' size copies no path and keeps the
    // previous folder.
    if (i == m_nCurDrive || i < 0 || i >= GetDriveButtonCount())
        return;
    if (CCxOrvexButton* previous = GetDriveButton(m_nCurDrive))
        previous->SetChecked(FALSE);
    m_nCurDrive = i;
    m_vecDriveButtons[i]->SetChecked(TRUE);
    if (i < static_cast<int>(m_vecDrives.size()))
        m_strFolder = m_vecDrives[i];
}

void CDlgFileType::OnDriveClicked(UINT nID)
{
    const int i = static_cast<int>(nID) - ID_DRIVE_FIRST;
    const int old = m_nCurDrive;
    ChooseDrive(i);
    // The parent hears only of a real change to a drive with a path, and SendMessage has it
    // handled before returning.
    if (old == i || m_nCurDrive != i)
        return;
    if (!m_strFolder.empty())
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_FILETYPE_NOTIFY, kNotifyDrive, 0);
}

void CDlgFileType::OnFolderClicked()
{
    ChooseDrive(GetDriveButtonCount() - 1);
    // The folder button becomes chosen before the main window is asked to open a folder.
    PostToMain(WM_COMMAND, kCmdFileOpen, 0);
}

void CDlgFileType::SetKindChecked(int i, BOOL bChecked)
{
    if (i < 0 || i >= GetKindCount())
        return;
    m_bKindChecked[i] = bChecked ? 1 : 0;
    m_vecKindItems[i].pCheck->SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED);
    // The alarm types matter only while alarm recordings are chosen.
    if (i == 2 && m_btnAlarmType.GetSafeHwnd())
        m_btnAlarmType.ShowWindow(bChecked ? SW_SHOW : SW_HIDE);
}

void CDlgFileType::ToggleAllKinds()
{
    // Flips all kinds together, led by index 0: when all is checked every box is cleared,
    // otherwise every box is checked.
    const BOOL checked = m_bKindChecked[0] ? FALSE : TRUE;
    for (int i = 0; i < GetKindCount(); ++i)
        SetKindChecked(i, checked);
}

void CDlgFileType::OnKindClicked(UINT nID)
{
    const int k = static_cast<int>(nID) - ID_KIND_ALL;
    if (k >= GetKindCount())
        return;
    if (k == 0) {
        ToggleAllKinds();
        return;
    }
    // The all box follows the others: checking the last unchecked kind checks all, and unchecking
    // any kind clears it. For example, with all checked, unchecking normal leaves alarm checked
    // alone.
    const BOOL on = m_bKindChecked[k] ? FALSE : TRUE;
    SetKindChecked(k, on);
    if (on) {
        BOOL all = TRUE;
        for (int i = 1; i < GetKindCount(); ++i)
            all = all && m_bKindChecked[i];
        SetKindChecked(0, all);
    } else if (m_bKindChecked[0]) {
        SetKindChecked(0, FALSE);
    }
}

void CDlgFileType::OnAllHoursClicked()
{
    // Toggles on bit 0: if it is set, the bits become 0 with every button off; if clear, they
    // become -1 with every button on.
    const BOOL chosen = (m_nHourBits & 1) ? FALSE : TRUE;
    m_nHourBits = chosen ? -1 : 0;
    for (CButtonSTEX* button : m_vecHourButtons)
        button->SetSelected(chosen);
}

void CDlgFileType::OnHourClicked(UINT nID)
{
    const int i = static_cast<int>(nID) - ID_HOUR_FIRST + 1;
    if (i < 1 || i >= static_cast<int>(m_vecHourButtons.size()))
        return;
    // Flips the period's bit, then settles bit 0. With all chosen (-1), a click on period 2 clears
    // bit 2 and then bit 0, leaving the other periods chosen. Choosing every period one by one
    // turns the bits back into -1.
    m_nHourBits ^= 1 << i;
    m_vecHourButtons[i]->SetSelected((m_nHourBits & (1 << i)) ? TRUE : FALSE);
    if (m_nHourBits != -1) {
        BOOL every = TRUE;
        for (int p = 1; p < static_cast<int>(m_vecHourButtons.size()); ++p)
            every = every && (m_nHourBits & (1 << p));
        if (every)
            m_nHourBits = -1;
        else
            m_nHourBits &= ~1;
    }
    // The all button shows as selected only in the -1 state.
    m_vecHourButtons[0]->SetSelected(m_nHourBits == -1);
}

void CDlgFileType::OnQuery()
{
    EnableControls(FALSE);
    BOOL posted = FALSE;
    PostToMain(WM_FILEPANEL_COMMAND, kCmdRefilter, 0, &posted);
    // Only the main window's list fill enables the bar again; without one nothing would.
    if (!posted)
        EnableControls(TRUE);
}

INT_PTR CDlgFileType::RunAlarmTypeDialog(int* pMask)
{
    CDlgAlarmType dialog(this);
    dialog.SetAlarmMask(*pMask);
    const INT_PTR result = dialog.DoModal();
    // Only OK writes the mask back; cancelling leaves the caller's value.
    if (result == IDOK)
        *pMask = dialog.GetAlarmMask();
    return result;
}

void CDlgFileType::OnAlarmType()
{
    int mask = m_nAlarmMask;
    if (RunAlarmTypeDialog(&mask) == IDOK)
        m_nAlarmMask = mask;
}

void CDlgFileType::OnViewClicked(UINT nID)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_FILETYPE_NOTIFY, kNotifyView, static_cast<LPARAM>(nID));
}

// ---- drives that come and go

int CDlgFileType::OnDeviceChange(UINT nEventType, DEV_BROADCAST_HDR* pHeader)
{
    if (pHeader == nullptr)
        return 0;
    if (const wchar_t* text = DeviceEventText(nEventType))
        DebugTrace(L"%s", text);
    // Each arrival or removal restarts the quiet period, and SetTimer with the same id resets the
    // pending timer.
    if (nEventType == DBT_DEVICEARRIVAL || nEventType == DBT_DEVICEREMOVECOMPLETE) {
        m_dwDeviceTick = ::GetTickCount();
        if (GetSafeHwnd())
            SetTimer(TIMER_DEVICE, kDeviceTimerMs);
    }
    // Returns 1 for every event that comes with a header.
    return 1;
}

void CDlgFileType::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_DEVICE) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Further events within the quiet period postpone the rebuild.
    if (!IsTickTimeout(&m_dwDeviceTick, kDeviceQuietMs))
        return;
    // The timer stops once the quiet period has passed, so one rebuild follows a burst of events.
    KillTimer(TIMER_DEVICE);
    m_vecDrives = GetLocalDrives();
    DestroyDriveRow();
    CreateDriveRow();
    // Reset to -1 because ChooseDrive returns early on its current index, and the old index named
    // a destroyed button.
    m_nCurDrive = -1;
    ChooseDrive(0);
    RecalcLayout();
}

// ---- painting

void CDlgFileType::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    RecalcLayout();
}

BOOL CDlgFileType::OnEraseBkgnd(CDC* pDC)
{
    RECT client{};
    GetClientRect(&client);
    // The whole client is painted white here, and OnPaint draws the frame on top.
    FillSolidRect(pDC->GetSafeHdc(), &client, kWhite);
    return TRUE;
}

void CDlgFileType::OnPaint()
{
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    const HDC hdc = dc.GetSafeHdc();
    DrawRoundRectFrame(hdc, client.left, client.top, client.right, client.bottom, 8, 8, kFrameColour);
    DrawCornerMarks(hdc, client.left, client.top, client.right, client.bottom, kCornerColour, TRUE, TRUE,
                    TRUE, TRUE);
}

HBRUSH CDlgFileType::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const HBRUSH white = reinterpret_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
        // Statics whose ids lie between the folder and time label ids take the label colour, all
        // on white.
        if (id >= IDC_FILETYPE_FOLDER_LABEL && id <= IDC_FILETYPE_TIME_LABEL)
            pDC->SetTextColor(kLabelColour);
        return white;
    }
    if (nCtlColor == CTLCOLOR_BTN || nCtlColor == CTLCOLOR_DLG)
        return white;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CDlgFileType::PreTranslateMessage(MSG* pMsg)
{
    // Mouse messages must reach the tooltip control for the drive tips to show.
    m_tip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgFileType::OnDestroy()
{
    KillTimer(TIMER_DEVICE);
    // Child windows are destroyed before the dialog's own OnDestroy runs, and their objects are
    // deleted with them.
    DestroyDriveRow();
    for (KIND_ITEM& item : m_vecKindItems) {
        if (item.pCheck->GetSafeHwnd())
            item.pCheck->DestroyWindow();
        delete item.pCheck;
    }
    m_vecKindItems.clear();
    for (CButtonSTEX* button : m_vecHourButtons) {
        if (button->GetSafeHwnd())
            button->DestroyWindow();
        delete button;
    }
    m_vecHourButtons.clear();
    if (m_hKindFont) {
        ::DeleteObject(m_hKindFont);
        m_hKindFont = nullptr;
    }
    if (m_btnAlarmType.GetSafeHwnd())
        m_btnAlarmType.DestroyWindow();
    if (m_btnQuery.GetSafeHwnd())
        m_btnQuery.DestroyWindow();
    m_tip.GetToolTip().DestroyToolTipCtrl();
    // A window made again from this object starts as a new bar does.
    m_nCurDrive = -1;
    // Zero hour bits and cleared kind flags make CreateTimeRow and CreateKindRow choose everything
    // again.
    m_nHourBits = 0;
    std::fill(std::begin(m_bKindChecked), std::end(m_bKindChecked), BYTE{0});
    m_bControlsEnabled = TRUE;
    CDialog::OnDestroy();
}
