/*
 * The program's main window: it hosts the top bar, the file page and the video page, lays them
 * out, switches between them and owns the map. OnInitDialog creates the children, starts the map
 * and acts on the command-line file or folder held by the settings. Later starts arrive as
 * WM_OPEN_HANDOVER, whose entries DrainHandovers reads one by one under m_lockHandover. Frame
 * records from the playback library arrive on the library's thread in FrameDataCallback, which
 * posts heap copies; the OnFrame handlers take them on the UI thread and feed the charts, the
 * panes' on-screen text and the map. Closing passes OnCancel's questions and sets m_bClosing, and
 * OnDestroy stops the search, playback and map before the child windows go.
 */
#include "app/VantorDlg.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/afx/Dc.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WndEnum.h"

#include "app/DlgLoading.h"
#include "app/VantorApp.h"
#include "common/CharsetConv.h"
#include "common/ImgBase.h"
#include "common/Language.h"
#include "common/LogFile.h"
#include "common/SysUtil.h"
#include "common/TextIds.h"
#include "playback/PlayCommands.h"
#include "playback/StrovaPlayer.h"
#include "playback/WndVideo.h"
#include "shell/DrawUtil.h"
#include "shell/FrameData.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "uikit/MemDCEx.h"

namespace
{
constexpr COLORREF kBackground = 0x7F7F7F;
// Interval of the TIMER_MAP_LOAD poll; OnTimer kills the timer once the map reports its load
// complete, so until then it keeps firing.
constexpr UINT kMapLoadPollMs = 200;
// Passed as the creation flags of CreateProcessW in RunProgram.
constexpr DWORD kCreateDefaultErrorMode = 0x04000000;
constexpr int kTextPathMissing = 10508; // a path on the command line names nothing

// Only one close question at a time, whatever asked for it.
BOOL s_bAskingClose = FALSE;

// A sample travels to the UI thread as a heap copy with its time stamp.
struct FrameSample
{
    // The frame's time stamp, joined from the callback's two 32-bit halves.
    ULONGLONG stamp;
    // Sized for GPS_DATA: PostSample copies size bytes in, so any record posted through it must be
    // no larger than GPS_DATA.
    BYTE record[sizeof(GPS_DATA)];
};

// Posts the sample's pointer as WPARAM; once posted, the message's handler owns and frees it. With
// no window or a refused post it is deleted here and FALSE returned.
BOOL PostSample(HWND hwnd, UINT message, const void* record, size_t size, ULONGLONG stamp)
{
    // Zero-filled, so the bytes past size stay zero when a smaller record is copied in.
    auto* sample = new FrameSample{stamp, {}};
    std::memcpy(sample->record, record, size);
    // A null hwnd (the main window already destroyed) skips the post.
    if (hwnd && ::PostMessage(hwnd, message, reinterpret_cast<WPARAM>(sample), 0))
        return TRUE;
    delete sample; // nobody will take it
    return FALSE;
}
} // namespace

// The entries between the search-road markers route the file search, file list, calendar, record
// menu, dropped files and drive changes; the rest serve layout, painting, hand-over and frame
// data.
BEGIN_MESSAGE_MAP(CVantorDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_HELPINFO()
    ON_WM_TIMER()
    ON_MESSAGE(WM_SWITCH_PAGE, OnSwitchPage)
    ON_MESSAGE(WM_OPEN_HANDOVER, OnOpenHandover)
    ON_MESSAGE(WM_FRAME_GPS, OnFrameGps)
    ON_MESSAGE(WM_FRAME_STATUS, OnFrameStatus)
    ON_MESSAGE(WM_FRAME_GSENSOR, OnFrameGSensor)
    ON_MESSAGE(WM_STATUS_SETUP_CHANGED, OnStatusSetupChanged)
    ON_MESSAGE(WM_SETTINGS_CHANGED, OnSettingsChanged)
    // The search road
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FIND_FILE, OnFindFile)
    ON_WM_DROPFILES()
    ON_WM_DEVICECHANGE()
    ON_MESSAGE(WM_FILELIST_ITEM, OnFileListItem)
    ON_MESSAGE(WM_FILEPANEL_COMMAND, OnFilePanelCommand)
    ON_MESSAGE(WM_CALENDAR_DATE, OnCalendarDate)
    ON_MESSAGE(WM_PREVIEW_PLAY, OnPreviewPlay)
    ON_MESSAGE(WM_PICKER_PLAY, OnPickerPlay)
    ON_MESSAGE(WM_SEARCH_DONE, OnSearchDone)
    ON_MESSAGE(WM_LIST_STOP, OnListStop)
    ON_MESSAGE(WM_SEARCH_EVENTS, OnSearchEvents)
    ON_MESSAGE(WM_LISTS_READY, OnListsReady)
    ON_MESSAGE(WM_FOLDER_SCANNED, OnFolderScanned)
    ON_MESSAGE(CFolderSearch::WM_SEARCH_FAILED, OnSearchFailed)
    ON_MESSAGE(WM_VIDEOPANEL_REFRESH, OnVideoPanelRefresh)
    ON_MESSAGE(WM_VIDEOPANEL_UPDATE, OnVideoPanelUpdate)
    ON_MESSAGE(WM_RECORD_MENU, OnRecordMenu)
    ON_MESSAGE(WM_RECORD_DELETE_CHANNEL, OnRecordDeleteChannel)
    ON_MESSAGE(WM_RECORD_COPY_CHANNEL, OnRecordCopyChannel)
    ON_COMMAND(CRecordMenu::ID_RECORD_DELETE_ALL, OnDeleteRecordFiles)
    ON_COMMAND(CRecordMenu::ID_RECORD_REMOVE, OnRemoveRecord)
    ON_COMMAND_RANGE(CRecordMenu::ID_RECORD_DELETE_FILE,
                     CRecordMenu::ID_RECORD_DELETE_FILE + CRecordMenu::kMenuChannels - 1, OnDeleteChannelFile)
    ON_COMMAND_RANGE(CRecordMenu::ID_RECORD_SAVE_FILE,
                     CRecordMenu::ID_RECORD_SAVE_FILE + CRecordMenu::kMenuChannels - 1, OnSaveChannelFileAs)
    // End of the search road
END_MESSAGE_MAP()

void CVantorDlg::RegisterWindowClass()
{
    // Copies the standard dialog class and registers it under VANTOR_MAIN_CLASS, so a second start
    // can find this window by class; if the class info can't be read nothing is registered.
    WNDCLASS wc{};
    if (!::GetClassInfo(AfxGetInstanceHandle(), L"#32770", &wc))
        return;
    wc.lpszClassName = VANTOR_MAIN_CLASS;
    AfxRegisterClass(&wc);
}

CVantorDlg::CVantorDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_dlgFile(this), m_dlgVideo(this), m_dlgTop(this), m_pLoading(nullptr),
      m_pVideoBk(CImgBase::Create()), m_hIcon(::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(128))),
      m_hMainHwnd(nullptr), m_bFullScreen(FALSE), m_bMaximized(TRUE), m_nPage(PAGE_FILE),
      m_dwLastMapTick(::GetTickCount()), m_nSpeed(0), m_nSpeedUnit(0),
      m_nMapMoves(0), m_curGps{}, m_nGValues{}, m_curStatus{},
      m_strSearchPath(CSetting::GetInstance()->GetLastFolder()), m_nCheckStates{}, m_nHandoverDepth(0),
      m_nHandovers(0), m_nHandoversTaken(0), m_bPainted(FALSE),
      m_recordMenu(&m_search, this, &m_dlgFile, &m_dlgVideo), m_bFolderMode(TRUE)
{
    // Names 0 to 7 read "I/O_1" to "I/O_8": the shown number is the index plus one.
    for (int i = 0; i < 8; ++i)
        m_strIONames[i].Format(L"I/O_%d", i + 1);
    // Slots 8 to 11 take the four alarm names in this order.
    const int alarmTexts[4] = {TextId::EmergencyAlarm, TextId::OverspeedAlarm, TextId::LowVoltageAlarm,
                               TextId::CollisionAlarm};
    for (int i = 0; i < 4; ++i)
        m_strIONames[8 + i] = LangText(alarmTexts[i]);
    LoadCheckStates();
    // The idle video panes draw this picture; CreateChildren hands them this window to reach it.
    m_pVideoBk->Load(CSetting::GetInstance()->GetThemeRoot() + L"video_bk.jpg");
    // Only this field is set; the whole record is replaced at the first WM_FRAME_STATUS.
    m_curStatus.byAcc = 255; // no status yet
}

CVantorDlg::~CVantorDlg()
{
    // The picture came from CImgBase::Create in the constructor.
    delete m_pVideoBk;
    // Cleared only while it still points here, so a newer owner is left in place.
    if (GetMainServices() == this)
        SetMainServices(nullptr);
}

BOOL CVantorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // FrameDataCallback posts to this handle; it is set here and cleared in OnDestroy, which
    // bounds when frame samples can arrive.
    m_hMainHwnd = m_hWnd;
    // From here MapTypeCallback can reach this window through GetMainServices.
    SetMainServices(this);
    SendMessage(WM_SETICON, 1 /* big */, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, 0 /* small */, reinterpret_cast<LPARAM>(m_hIcon));
    // Children come before StartMap, which needs the video page's map frame, and before
    // RecalcLayout, which lays out nothing until the top bar exists.
    CreateChildren();
    ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    StartMap();
    ShowWindow(SW_MAXIMIZE);
    m_bMaximized = TRUE;
    RecalcLayout();

    CSetting* setting = CSetting::GetInstance();
    // Only the first non-empty of file, folder and bare path counts: a file is opened, a folder
    // searched, and a path that named nothing is shown in a box.
    if (!setting->GetCmdLineFile().IsEmpty())
        OpenFile(setting->GetCmdLineFile());
    else if (!setting->GetCmdLineFolder().IsEmpty())
        StartSearch(setting->GetCmdLineFolder(), TRUE);
    else if (!setting->GetCmdLinePath().IsEmpty())
        AfxMessageBox(LangText(kTextPathMissing) + L"\n" + setting->GetCmdLinePath(), MB_OK);

    // A recording being opened shows the video page at once: the file page would be drawn only to be
    // replaced when its first picture comes.
    m_dlgTop.PostMessage(WM_COMMAND, m_strOpenFile.IsEmpty() ? CDlgTop::IDC_BTN_FILE : CDlgTop::IDC_BTN_VIDEO,
                         0);
    DragAcceptFiles(TRUE);
    // Any name still empty after the constructor becomes "IO_" with its index from 0, e.g. "IO_0"
    // for the first.
    InitIONames();
    SYSTEMTIME today{};
    ::GetLocalTime(&today);
    // The sensor chart starts on today's local date.
    m_dlgVideo.GetCurve().GetSensorChart().SetShowDate(&today);
    return TRUE;
}

void CVantorDlg::CreateChildren()
{
    // The file page is created hidden and the video page shown; the page command posted at the end
    // of OnInitDialog picks the one that stays.
    m_dlgFile.Create(CDlgPanelFile::IDD, this);
    m_dlgFile.ShowWindow(SW_HIDE);
    m_dlgVideo.Create(CDlgPanelVideo::IDD, this);
    m_dlgVideo.ShowWindow(SW_SHOW);
    CDlgVideo& video = m_dlgVideo.GetVideoDlg();
    // The video dialog calls into m_convertHooks, a member of this window.
    video.SetHooks(&m_convertHooks);
    // The idle panes draw the main window's background picture.
    for (int i = 0; i < 9; ++i) {
        // Up to nine panes; an index with no pane is skipped.
        if (CWndVideo* pane = video.GetVideoWnd(i))
            pane->SetMainDlg(this);
    }
    m_dlgTop.Create(CDlgTop::IDD, this);
    m_dlgTop.ShowWindow(SW_SHOW);
    // Heap-owned; OnDestroy stops its picture, destroys the window and deletes it.
    m_pLoading = new CDlgLoading(this);
    m_pLoading->Create(CDlgLoading::IDD, this);
}

// The map fills the video page's map frame; a map that fails to start leaves the program without one.
void CVantorDlg::StartMap()
{
    // Start values handed to GetMapParam by pointer with the strings.
    int type = 0;
    int zoom = 16;
    CString page, longitude, latitude;
    CSetting::GetInstance()->GetMapParam(&type, &page, &longitude, &latitude, &zoom);
    const HWND host = m_dlgVideo.GetMapFrame().GetChildHwnd();
    // Without a host window or with a failed InitMap no skin, callback or timer is set, and the
    // later map calls here all check HasMap first.
    if (!host || !m_map.InitMap(type, host, longitude, latitude, zoom))
        return;
    m_map.LoadSkin(page);
    m_map.SetMapMarkerCB(this, &CVantorDlg::MapTypeCallback);
    // The toolbar can be shown only once the map has loaded; OnTimer polls for it.
    SetTimer(TIMER_MAP_LOAD, kMapLoadPollMs, nullptr);
}

void CVantorDlg::RecalcLayout()
{
    // WM_SIZE can arrive before the children exist; nothing is laid out then.
    if (!m_dlgTop.GetSafeHwnd())
        return;
    CRect r;
    GetClientRect(&r);
    // A one-pixel margin inside the client area; an empty result (e.g. a minimized window) leaves
    // the layout as it was.
    r.DeflateRect(1, 1);
    if (r.IsRectEmpty())
        return;
    // Full screen: the bar hides and the video page fills the whole inner rectangle, with no round
    // region set.
    if (m_bFullScreen) {
        ShowTopBar(FALSE);
        m_dlgVideo.SetFullScreen(TRUE);
        m_dlgVideo.MoveWindow(&r, TRUE);
        return;
    }
    ShowTopBar(TRUE);
    m_dlgVideo.SetFullScreen(FALSE);
    // The bar has a fixed height; both pages share the area below it and ShowPage decides which
    // one shows.
    m_dlgTop.MoveWindow(r.left, r.top, r.Width(), CDlgTop::HEIGHT, TRUE);
    const CRect page(r.left, CDlgTop::HEIGHT, r.right, r.bottom);
    m_dlgFile.MoveWindow(&page, TRUE);
    m_dlgVideo.MoveWindow(&page, TRUE);
    // The map window follows its frame inside the video page.
    if (m_map.HasMap())
        m_map.MoveWnd();
    CRect client;
    GetClientRect(&client);
    // Rounds the window's corners with a 6-by-6 corner ellipse, in windowed mode only.
    SetWindowRoundRgn(m_hWnd, client.left, client.top, client.right + 1, client.bottom + 1, 6, 6);
}

void CVantorDlg::ShowTopBar(BOOL bShow)
{
    m_dlgTop.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CVantorDlg::ToggleFullScreen()
{
    // RecalcLayout does all the work; Esc in OnKeyEscape also leaves full screen.
    m_bFullScreen = !m_bFullScreen;
    RecalcLayout();
}

BOOL CVantorDlg::OnKeyEscape()
{
    // Esc leaves full screen first and goes no further.
    if (m_bFullScreen) {
        m_bFullScreen = FALSE;
        RecalcLayout();
        return TRUE;
    }
    // A disabled window means a modal box is up; Esc then returns FALSE and normal handling goes
    // on.
    if (IsWindowEnabled()) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

BOOL CVantorDlg::IsVideoPageVisible() const
{
    return m_dlgVideo.GetSafeHwnd() && ::IsWindowVisible(m_dlgVideo.GetSafeHwnd());
}

BOOL CVantorDlg::GetPageTabRects(RECT* pFileTab, RECT* pVideoTab) const
{
    // While the bar is hidden (full screen) there are no tabs and FALSE is returned.
    const HWND bar = m_dlgTop.GetSafeHwnd();
    if (!bar || !::IsWindowVisible(bar))
        return FALSE;
    const HWND file = ::GetDlgItem(bar, CDlgTop::IDC_BTN_FILE);
    const HWND video = ::GetDlgItem(bar, CDlgTop::IDC_BTN_VIDEO);
    // The video rect is written only after the file rect was read.
    return file && video && ::GetWindowRect(file, pFileTab) && ::GetWindowRect(video, pVideoTab);
}

void CVantorDlg::ShowPage(int nPage)
{
    m_nPage = nPage;
    m_dlgFile.ShowWindow(nPage == PAGE_FILE ? SW_SHOW : SW_HIDE);
    m_dlgVideo.ShowWindow(nPage == PAGE_VIDEO ? SW_SHOW : SW_HIDE);
    // Every road to a page (the file list's double-click too) latches its title-bar button.
    if (m_dlgTop.GetSafeHwnd() && (nPage == PAGE_FILE || nPage == PAGE_VIDEO))
        m_dlgTop.SetPageButton(nPage);
}

LRESULT CVantorDlg::OnSwitchPage(WPARAM wParam, LPARAM)
{
    // wParam is a top-bar button id; any other value is ignored.
    if (wParam != CDlgTop::IDC_BTN_FILE && wParam != CDlgTop::IDC_BTN_VIDEO)
        return 0;
    const int page = wParam == CDlgTop::IDC_BTN_FILE ? PAGE_FILE : PAGE_VIDEO;
    // A page already shown alone is not drawn again: redrawing the whole window is slow.
    const HWND showWnd = page == PAGE_FILE ? m_dlgFile.GetSafeHwnd() : m_dlgVideo.GetSafeHwnd();
    const HWND hideWnd = page == PAGE_FILE ? m_dlgVideo.GetSafeHwnd() : m_dlgFile.GetSafeHwnd();
    // E.g. choosing the video page while it shows and the file page is hidden gives TRUE, and the
    // whole-window redraw is skipped.
    const BOOL shown = showWnd && ::IsWindowVisible(showWnd) && !(hideWnd && ::IsWindowVisible(hideWnd));
    ShowPage(page);
    m_dlgTop.SetPageButton(page);
    if (!shown)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 0;
}

BOOL CVantorDlg::IsConverting()
{
    // Without the video dialog window nothing can be converting.
    return m_dlgVideo.GetVideoDlg().GetSafeHwnd() && m_dlgVideo.GetVideoDlg().IsConverting();
}

void CVantorDlg::OnCancel()
{
    // A close asked while a close question is open is dropped.
    if (s_bAskingClose)
        return;
    // Accepted once already (a close from the desktop inside a box's loop): no second question.
    if (m_bClosing) {
        CDialog::OnCancel();
        return;
    }
    // A running conversion asks first; Cancel keeps the window.
    if (IsConverting()) {
        s_bAskingClose = TRUE;
        const int answer = AfxMessageBox(LangText(TextId::ConversionRunningClose), MB_OKCANCEL);
        s_bAskingClose = FALSE;
        if (answer != IDOK)
            return;
    }
    CSetting* setting = CSetting::GetInstance();
    // No question when a hand-over or a restart asked for the close, or while the window is
    // minimized.
    if (!setting->m_bHandover && !setting->m_bRestart && !IsIconic()) {
        s_bAskingClose = TRUE;
        const int answer = AfxMessageBox(LangText(TextId::ClosePlayerQuestion), MB_OKCANCEL);
        s_bAskingClose = FALSE;
        if (answer != IDOK)
            return;
    }
    // Marks the close accepted, so a later close inside a box's loop and DrainHandovers stop at
    // once.
    m_bClosing = TRUE;
    CDialog::OnCancel();
}

BOOL CVantorDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_ESCAPE:
            return OnKeyEscape();
        // Enter skips CDialog's dialog-key handling and is dispatched to the focused control as a
        // plain key, so it doesn't press a default button.
        case VK_RETURN:
            return FALSE;
        // F1 is swallowed; OnHelpInfo returns FALSE as well.
        case VK_F1:
            return TRUE;
        case VK_F11:
            ToggleFullScreen();
            return TRUE;
        default:
            break;
        }
    }
    // A click on the title bar leaves the focus there; while the video page shows, its play
    // keys still play it.
    if (m_nPage == PAGE_VIDEO && IsVideoPageVisible() &&
        ::TranslatePlayKey(pMsg, m_dlgVideo.GetVideoDlg().GetSafeHwnd()))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CVantorDlg::OnDestroy()
{
    // Set first: a box whose loop this destruction runs in must start nothing when it returns.
    m_bClosing = TRUE;
    // Nothing that posts here may outlive the windows.
    StopSearch();
    // From now FrameDataCallback finds no window and PostSample deletes its copies instead of
    // posting.
    m_hMainHwnd = nullptr;
    KillTimer(TIMER_MAP_LOAD);
    // Playback stops before the map it drives is freed.
    if (m_dlgVideo.GetVideoDlg().GetSafeHwnd())
        m_dlgVideo.GetVideoDlg().Stop();
    if (m_map.HasMap())
        m_map.FreeMap();
    // The map centre is written when playback stops and here, not at every update.
    if (!m_strMapLongitude.IsEmpty())
        CSetting::GetInstance()->SetMapCenter(m_strMapLongitude, m_strMapLatitude);
    // The twelve check states go back to the settings.
    SaveCheckStates();
    if (m_pLoading) {
        m_pLoading->GetPicture().Stop();
        m_pLoading->DestroyWindow();
        delete m_pLoading;
        m_pLoading = nullptr;
    }
    // The children are destroyed here explicitly, before the base handler.
    m_dlgTop.DestroyWindow();
    m_dlgFile.DestroyWindow();
    m_dlgVideo.DestroyWindow();
    if (GetMainServices() == this)
        SetMainServices(nullptr);
    CDialog::OnDestroy();
}

void CVantorDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can come while the window is being created or destroyed.
    if (!m_hWnd)
        return;
    // Minimizing leaves m_bMaximized as it was.
    if (nType == SIZE_MAXIMIZED)
        m_bMaximized = TRUE;
    else if (nType == SIZE_RESTORED)
        m_bMaximized = FALSE;
    RecalcLayout();
    // Restoring invalidates the bar and the curve window so they redraw at the new size.
    if (nType == SIZE_RESTORED && m_dlgTop.GetSafeHwnd()) {
        m_dlgTop.Invalidate();
        if (m_dlgVideo.GetCurve().GetSafeHwnd())
            m_dlgVideo.GetCurve().Invalidate();
    }
}

void CVantorDlg::FillBackground(HDC hdc, const RECT* rc)
{
    FillSolidRect(hdc, rc, kBackground);
}

void CVantorDlg::OnPaint()
{
    // A solid background cannot flicker: it is filled straight onto the window, the part that
    // needs it only.
    CPaintDC dc(this);
    RECT area = dc.m_ps.rcPaint;
    // An empty paint rectangle falls back to the whole client area.
    if (::IsRectEmpty(&area))
        GetClientRect(&area);
    FillBackground(dc.GetSafeHdc(), &area);
    // Only the first paint notes the start-up mark.
    if (!m_bPainted) {
        m_bPainted = TRUE;
        CVantorApp::NoteStartupMark("painted");
    }
}

BOOL CVantorDlg::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers everything
}

// Any uncovered part of the window drags it.
LRESULT CVantorDlg::OnNcHitTest(CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    ClientToScreen(&rc);
    // Children answer their own hit tests, so only points no child covers reach here and drag the
    // window as a caption would.
    if (rc.PtInRect(point))
        return HTCAPTION;
    return CDialog::OnNcHitTest(point);
}

BOOL CVantorDlg::OnHelpInfo(HELPINFO*)
{
    // No help is offered; F1 is also swallowed in PreTranslateMessage.
    return FALSE;
}

void CVantorDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Once the map has loaded, the toolbar shows unless the language is English and the timer
    // stops.
    if (nIDEvent == TIMER_MAP_LOAD && m_map.HasMap() && m_map.IsLoadComplete()) {
        if (!CSetting::GetInstance()->IsEnglish())
            m_map.ShowToolbar();
        KillTimer(TIMER_MAP_LOAD);
    }
    CDialog::OnTimer(nIDEvent);
}

// The map library calls this on the UI thread from its event loop; the user pointer is the
// map wrapper, so the main window is reached as the services' owner.
void CVantorDlg::MapTypeCallback(int, const wchar_t* text, int, int, void*)
{
    // The callback's own user pointer is not this window; a null or non-dialog services owner is
    // ignored.
    if (auto* self = dynamic_cast<CVantorDlg*>(GetMainServices()))
        self->OnMapTypeChanged(text);
}

void CVantorDlg::OnMapTypeChanged(const wchar_t* text)
{
    // The leading digits; none reads as 0.
    int type = 0;
    // E.g. "23km" gives 23, and null or "x1" gives 0.
    for (const wchar_t* p = text; p && *p >= L'0' && *p <= L'9'; ++p) {
        // Stops once the value passes 100000, so at most one more digit is added and int cannot
        // overflow.
        if (type > 100000)
            break;
        type = type * 10 + (*p - L'0');
    }
    CSetting* setting = CSetting::GetInstance();
    // Choosing the type already set does nothing.
    if (type == setting->m_nMapType)
        return;
    // The track and fix flags are kept as they are.
    setting->SetMapOptions(type, setting->m_bTrackGps, setting->m_bFixGps);
    AfxMessageBox(LangText(TextId::RestartToApply), MB_OK);
    // With this flag set OnCancel asks no close question.
    setting->m_bRestart = TRUE;
    PostMessage(WM_CLOSE, 0, 0);
}

LRESULT CVantorDlg::OnStatusSetupChanged(WPARAM, LPARAM)
{
    if (m_dlgVideo.GetCurve().GetSafeHwnd())
        m_dlgVideo.GetCurve().GetTree().Rebuild();
    return 0;
}

BOOL CVantorDlg::RunProgram(LPCTSTR application, LPCTSTR commandLine, LPCTSTR currentDirectory)
{
    // Inheritable handle attributes for the new process and thread, though bInheritHandles is
    // FALSE.
    SECURITY_ATTRIBUTES process{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    SECURITY_ATTRIBUTES thread{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // The call may write into the command line.
    std::wstring line = commandLine ? commandLine : L"";
    if (!::CreateProcessW(application, line.data(), &process, &thread, FALSE, kCreateDefaultErrorMode,
                          nullptr, currentDirectory, &startup, &info))
        return FALSE;
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return TRUE;
}

// Every start that handed over queued its own message before it posted this one; a
// message that arrives while a hand-over is acted on (inside a nested loop) leaves its
// entry to the drain that runs already.
LRESULT CVantorDlg::OnOpenHandover(WPARAM wParam, LPARAM)
{
    // Counts every message; m_nHandoversTaken counts the entries actually read.
    ++m_nHandovers;
    // A minimized window is restored before a file or folder opens in it.
    if (IsIconic())
        ShowWindow(SW_RESTORE);
    // wParam 0 only restores and brings the window forward.
    if (wParam != 0) {
        // Inside a drain the running loop reads this entry too. E.g. the first message drains and
        // opens a file whose box runs a loop; a second message arrives there, sets depth 2 and
        // returns; the loop then reads the second entry and resets depth to 0.
        if (m_nHandoverDepth >= 1)
            m_nHandoverDepth = 2;
        else
            DrainHandovers();
    }
    BringActiveForward();
    return 0;
}

void CVantorDlg::DrainHandovers()
{
    m_nHandoverDepth = 1;
    // A box of an earlier entry may have let the window close: the rest stay unread.
    while (!m_bClosing) {
        int type = 0;
        CString path;
        BOOL read = FALSE;
        {
            std::lock_guard<std::mutex> lock(m_lockHandover);
            // One entry per read, under m_lockHandover; FALSE (none left) ends the loop.
            read = ReadHandoverFile(&type, &path);
        }
        if (!read)
            break;
        ++m_nHandoversTaken;
        CLogFile::GetInstance()->Log(2, L"CVantorDlg::OnOpenHandover---1 type %d path %s", type,
                                     path.GetString());
        // Type 1 is a file and 2 a folder, as ParseOpenArgument gives them; other types are
        // counted and dropped.
        if (type == 1) {
            // A running search is stopped before the new file or folder takes over.
            StopSearch();
            OpenFile(path);
        } else if (type == 2) {
            StopSearch();
            StartSearch(path, TRUE);
        }
    }
    m_nHandoverDepth = 0;
}

// The window the user was working in comes forward: a pending modal box (the main
// window is disabled under it) rather than the main window, so it stays on top and
// answers.
void CVantorDlg::BringActiveForward()
{
    // An enabled main window has no modal box over it.
    if (IsWindowEnabled()) {
        ShowWindow(SW_SHOW);
        return;
    }
    HWND top = nullptr;
    // Creation order: the last enabled window shown is the newest modal box.
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            // Every visible, enabled top-level window overwrites top, so the last one enumerated
            // wins.
            if (::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd))
                *reinterpret_cast<HWND*>(param) = hwnd;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&top));
    if (top)
        ::SetForegroundWindow(top);
}

void CVantorDlg::LoadCheckStates()
{
    // Settings keep the twelve states under indexes 1 to 12.
    for (int i = 0; i < 12; ++i)
        m_nCheckStates[i] = CSetting::GetInstance()->GetCheckState(i + 1);
}

void CVantorDlg::SaveCheckStates()
{
    for (int i = 0; i < 12; ++i)
        CSetting::GetInstance()->SetCheckState(i + 1, m_nCheckStates[i]);
}

void CVantorDlg::InitIONames()
{
    for (int i = 0; i < 12; ++i)
        if (m_strIONames[i].IsEmpty())
            m_strIONames[i].Format(L"IO_%d", i);
}

BOOL CVantorDlg::IsLoadingVisible() const
{
    return m_pLoading != nullptr && m_pLoading->IsVisible();
}

void CVantorDlg::ShowLoading()
{
    if (m_pLoading)
        m_pLoading->ShowLoading();
}

void CVantorDlg::HideLoading()
{
    if (m_pLoading)
        m_pLoading->HideLoading();
}

void CVantorDlg::PostToVideoDlg(UINT message, WPARAM wParam, LPARAM lParam)
{
    CDlgVideo& video = m_dlgVideo.GetVideoDlg();
    // Without the video dialog window the message is dropped.
    if (video.GetSafeHwnd())
        video.PostMessage(message, wParam, lParam);
}

void CVantorDlg::PlayVideoFromTime(LONGLONG time)
{
    // Posted, so the play starts after the current message is handled.
    PostToVideoDlg(WM_CHANNEL_RECORD_PLAY, CHANNEL_PLAY_FROM_TIME,
                   static_cast<LPARAM>(static_cast<int>(time)));
}

void CVantorDlg::SetPlayFileInfo(const FILE_INFO* pInfo)
{
    // Opening a record switches to the video page through the top bar's own button handler.
    if (!IsVideoPageVisible() || m_nPage != PAGE_VIDEO)
        m_dlgTop.OnBtnVideo();
    // Without info or the curve window the charts are left as they were.
    if (!pInfo || !m_dlgVideo.GetCurve().GetSafeHwnd())
        return;
    CDlgCurve& curve = m_dlgVideo.GetCurve();
    // The duration is set before SetFileInfo reads the info into the chart.
    curve.GetSensorChart().m_nDurationMs = pInfo->nDurationMs;
    curve.GetSensorChart().SetFileInfo(pInfo, 0);
    curve.GetSpeedChart().Clear();
    curve.GetSpeedChart().SetFileInfo(pInfo);
    curve.GetSpeedChart().UpdateTimeLabels();
    curve.GetTemplateChart().SetStartTime(&pInfo->stStart);
    curve.GetIoChart().Clear();
    curve.GetIoChart().SetFileInfo(pInfo);
    curve.GetIoChart().ResetTimeRange();
}

void CVantorDlg::CenterMapOnFirstGps(CStrovaPlayer* pPlayer)
{
    if (!pPlayer || !m_map.HasMap())
        return;
    GPS_DATA gps{};
    CString longitude, latitude;
    // The map is centred only when a first GPS record is read and formats to a position.
    if (pPlayer->ReadFirstGPSInfo(0, &gps) && FormatGpsPosition(&gps, &longitude, &latitude))
        m_map.SetCenter(longitude, latitude);
}

void CVantorDlg::ClearMapVehicle()
{
    // Playback stopped: the last position seen is where the next start opens the map.
    if (!m_strMapLongitude.IsEmpty())
        CSetting::GetInstance()->SetMapCenter(m_strMapLongitude, m_strMapLatitude);
    if (m_map.HasMap()) {
        // Vehicle 0 is the one UpdateMapVehicle draws.
        m_map.DeleteVehicle(0);
        m_map.TKDeleteTrack();
    }
    if (m_dlgVideo.GetVideoDlg().GetSafeHwnd())
        m_dlgVideo.GetVideoDlg().ResetVideoWnds();
}

// The video dialog switches its layout and stores the count itself.
void CVantorDlg::SetVideoWndNum(int nWndNum)
{
    // Only 1 to 3 are taken; 1, 2 and 3 call SetWnd1, SetWnd4 and SetWnd9.
    if (nWndNum < 1 || nWndNum > 3)
        return;
    CDlgVideo& video = m_dlgVideo.GetVideoDlg();
    // Before the video dialog exists the count is only stored in the settings.
    if (!video.GetSafeHwnd()) {
        CSetting::GetInstance()->SetWndNum(nWndNum);
        return;
    }
    if (nWndNum == 1)
        video.SetWnd1();
    else if (nWndNum == 2)
        video.SetWnd4();
    else
        video.SetWnd9();
}

// Options OK and the pane menu's view switches: everything that shows a setting
// takes it again.
LRESULT CVantorDlg::OnSettingsChanged(WPARAM, LPARAM)
{
    // Layout first, then the on-screen text and speed unit take the new settings.
    if (m_dlgVideo.GetSafeHwnd())
        m_dlgVideo.UpdateLayout();
    RecalcLayout();
    CDlgVideo& video = m_dlgVideo.GetVideoDlg();
    if (video.GetSafeHwnd()) {
        video.ShowDriverOSD();
        video.ShowLicenseNumOSD();
    }
    if (m_dlgVideo.GetCurve().GetSafeHwnd())
        m_dlgVideo.GetCurve().GetSpeedChart().SetSpeedUnit(CSetting::GetInstance()->GetSpeedUnit());
    return 0;
}

STROVA_FRAMEDATA_CALLBACK CVantorDlg::GetFrameDataCallback()
{
    return &CVantorDlg::FrameDataCallback;
}

// On the library's thread: each record goes to the UI thread as a posted copy.
void CALLBACK CVantorDlg::FrameDataCallback(STROVA_HPLAYER, const FRAME_DATA* data, int length,
                                            DWORD stampLow, DWORD stampHigh, void* user)
{
    // The user pointer is this dialog, given where the callback was registered.
    auto* self = static_cast<CVantorDlg*>(user);
    if (!self || !data)
        return;
    const HWND hwnd = self->GetMainHwnd();
    // E.g. high 1 and low 5 give 4294967301.
    const ULONGLONG stamp = (static_cast<ULONGLONG>(stampHigh) << 32) | stampLow;
    FRAME_PARTS parts{};
    // A frame that doesn't split into parts posts nothing.
    if (!SplitFrameData(reinterpret_cast<const BYTE*>(data), length, &parts))
        return;
    GPS_DATA gps{};
    // GPS goes only when valid and the G-sensor only with a non-zero divisor; status goes whenever
    // present.
    if (GetFrameGps(parts, &gps) && gps.nValid != 0)
        PostSample(hwnd, WM_FRAME_GPS, &gps, sizeof(gps), stamp);
    GSENSOR_DATA sensor{};
    if (GetFrameGSensor(parts, &sensor) && sensor.nDivisor != 0)
        PostSample(hwnd, WM_FRAME_GSENSOR, &sensor, sizeof(sensor), stamp);
    STATUS_DATA status{};
    if (GetFrameStatus(parts, &status))
        PostSample(hwnd, WM_FRAME_STATUS, &status, sizeof(status), stamp);
}

LRESULT CVantorDlg::OnFrameGps(WPARAM wParam, LPARAM)
{
    // Owns the posted copy; it is freed on every return.
    std::unique_ptr<FrameSample> sample(reinterpret_cast<FrameSample*>(wParam));
    if (!sample)
        return 0;
    std::memcpy(&m_curGps, sample->record, sizeof(m_curGps));
    // Hundredths of km/h; 32 bits hold any speed the record can carry.
    const double kmh = SpeedToKmh(m_curGps.wSpeed, m_curGps.nSpeedUnit);
    CDlgCurve& curve = m_dlgVideo.GetCurve();
    if (curve.GetSafeHwnd())
        curve.GetSpeedChart().AddPoint(sample->stamp, static_cast<unsigned>(kmh / 100.0));
    m_nSpeed = static_cast<int>(kmh);
    m_nSpeedUnit = 1;
    CDlgVideo& video = m_dlgVideo.GetVideoDlg();
    video.SetSpeed(m_nSpeed);
    video.SetSpeedUnit(m_nSpeedUnit);
    // The map moves only when IsTickTimeout reports this many ticks passed since the last move,
    // which restamps the tick.
    const DWORD timeout = static_cast<DWORD>(CSetting::GetInstance()->m_nCarTimeout);
    if (IsTickTimeout(&m_dwLastMapTick, timeout)) {
        m_dwLastMapTick = ::GetTickCount();
        UpdateMapPosition(m_curGps);
    }
    return 0;
}

void CVantorDlg::UpdateMapPosition(const GPS_DATA& gps)
{
    CString longitude, latitude;
    // A position that doesn't format leaves the map and m_nMapMoves as they were.
    if (!FormatGpsPosition(&gps, &longitude, &latitude))
        return;
    ++m_nMapMoves;
    UpdateMapVehicle(longitude, latitude, gps);
    SetMapCenter(longitude, latitude);
}

void CVantorDlg::UpdateMapVehicle(const CString& longitude, const CString& latitude, const GPS_DATA& gps)
{
    // One sector serves both the pane's direction sign and the map marker.
    const int sector = HeadingToSector(gps.wAngle);
    CDlgVideo& video = m_dlgVideo.GetVideoDlg();
    video.SetDirection(sector);
    if (!m_map.HasMap())
        return;
    // The track setting is read at every update, so turning it off deletes the track at the next
    // one.
    if (CSetting::GetInstance()->m_bTrackGps)
        m_map.TKInsertTrack();
    else
        m_map.TKDeleteTrack();
    TERMINAL_INFO terminal{};
    video.GetTerminalInfo(&terminal);
    // The vehicle's name is its plate, or the first name when the plate is empty.
    const std::wstring plate = Acsii2UnicodeStr(terminal.szPlateNumber, sizeof(terminal.szPlateNumber));
    const std::wstring name =
        plate.empty() ? Acsii2UnicodeStr(terminal.szName0, sizeof(terminal.szName0)) : plate;
    const std::wstring driver = Acsii2UnicodeStr(terminal.szDriverNumber, sizeof(terminal.szDriverNumber));
    // The vehicle's time: the record's start plus the whole seconds played.
    FILE_INFO info{};
    video.GetFileInfo(&info);
    // E.g. a start of 10:00:00 and 65400 ms played gives 10:01:05.
    SYSTEMTIME start = info.stStart;
    start.wDayOfWeek = 0;
    start.wMilliseconds = 0;
    SYSTEMTIME when{};
    SystemTimeAddSeconds(&when, &start, video.GetPlayTime() / 1000);
    const CString speed = FormatSpeedText(m_nSpeed, m_nSpeedUnit);
    m_map.UpdateVehicleTrack(0, name.c_str(), longitude, latitude, speed, sector, &gps, &m_curStatus, &when,
                             driver.c_str());
}

void CVantorDlg::SetMapCenter(const CString& longitude, const CString& latitude)
{
    // Kept here and written to the settings when playback stops and when the window closes.
    m_strMapLongitude = longitude;
    m_strMapLatitude = latitude;
    // The centre is kept even without a map, so it is saved at stop and close.
    if (m_map.HasMap())
        m_map.SetCenter(longitude, latitude);
}

LRESULT CVantorDlg::OnFrameStatus(WPARAM wParam, LPARAM)
{
    std::unique_ptr<FrameSample> sample(reinterpret_cast<FrameSample*>(wParam));
    if (!sample)
        return 0;
    // The whole record replaces the last, the no-status marker included.
    std::memcpy(&m_curStatus, sample->record, sizeof(m_curStatus));
    CDlgVideo& video = m_dlgVideo.GetVideoDlg();
    if (video.GetSafeHwnd()) {
        video.ShowIOAlarmOSD(&m_curStatus);
        video.ShowAccOSD(&m_curStatus);
    }
    if (m_dlgVideo.GetCurve().GetSafeHwnd())
        m_dlgVideo.GetCurve().GetIoChart().AddSample(sample->stamp, m_curStatus.byIoInputs, 0);
    return 0;
}

LRESULT CVantorDlg::OnFrameGSensor(WPARAM wParam, LPARAM)
{
    std::unique_ptr<FrameSample> sample(reinterpret_cast<FrameSample*>(wParam));
    if (!sample)
        return 0;
    GSENSOR_DATA raw{};
    std::memcpy(&raw, sample->record, sizeof(raw));
    // Values in 1/1024 g; a record without a divisor carries none.
    if (raw.nDivisor == 0)
        return 0;
    // E.g. nX 512 with divisor 256 gives 2048, that is 2 g.
    m_nGValues[0] = raw.nX * 1024 / raw.nDivisor;
    m_nGValues[1] = raw.nY * 1024 / raw.nDivisor;
    m_nGValues[2] = raw.nZ * 1024 / raw.nDivisor;
    if (m_dlgVideo.GetCurve().GetSafeHwnd())
        m_dlgVideo.GetCurve().GetSensorChart().AddSample(sample->stamp, m_nGValues[0], m_nGValues[1],
                                                         m_nGValues[2]);
    return 0;
}
