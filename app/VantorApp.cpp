#include "app/VantorApp.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/WinFile.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinSingleInstance.h"

#include "app/VantorDlg.h"
#include "playback/PlayCommands.h"
#include "common/ImgBase.h"
#include "common/Language.h"
#include "common/LogFile.h"
#include "common/SysUtil.h"
#include "common/TextIds.h"
#include "libs/strova/VideoSurface.h"
#include "libs/trakdump/trakdump.h"
#include "playback/StrovaPlayer.h"
#include "res/ResourceTables.h"
#include "shell/DlgMsgTip.h"
#include "shell/DlgRelation.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/GMap.h"

namespace
{
constexpr int kLogError = 3;
constexpr int kTextFolderMissing = 10510; // a Save As name in a folder that does not exist

const char* StartupReportPath()
{
    const char* path = std::getenv("VANTOR_STARTUP_REPORT");
    return path && *path ? path : nullptr;
}

// A video pane's sink that notes the first picture any pane receives.
class CMarkingSink : public IStrovaFrameSink
{
public:
    explicit CMarkingSink(std::shared_ptr<IStrovaFrameSink> inner) : m_inner(std::move(inner)) {}
    void OnPicture(const STROVA_PICTURE& picture) override
    {
        Mark();
        m_inner->OnPicture(picture);
    }
    bool OnPlanes(const STROVA_PLANES& planes) override
    {
        const bool taken = m_inner->OnPlanes(planes);
        if (taken)
            Mark();
        return taken;
    }
    void OnClosed(int channel) override { m_inner->OnClosed(channel); }

private:
    static void Mark()
    {
        static std::atomic<bool> s_marked{false};
        if (!s_marked.exchange(true))
            CVantorApp::NoteStartupMark("picture");
    }
    std::shared_ptr<IStrovaFrameSink> m_inner;
};

std::shared_ptr<IStrovaFrameSink> MakeMarkingSink(HWND hwnd, void* user)
{
    std::shared_ptr<IStrovaFrameSink> inner = strova::MakeVideoSink(hwnd, user);
    if (!inner)
        return inner;
    return std::make_shared<CMarkingSink>(std::move(inner));
}
} // namespace

void CVantorApp::NoteStartupMark(const char* what)
{
    const char* path = StartupReportPath();
    if (!path)
        return;
    // Called from the UI thread and from a library thread.
    static std::mutex s_lock;
    std::lock_guard<std::mutex> guard(s_lock);
    std::ofstream(path, std::ios::app) << what << ' ' << ::GetTickCount64() << '\n';
}

CVantorApp::CVantorApp() : CWinApp(L"vantor"), m_bOwnsLock(FALSE)
{
}

// The settings store lives as long as the application object.
CVantorApp::~CVantorApp()
{
    CSetting::ReleaseInstance();
}

CString CVantorApp::GetFullCommandLine() const
{
    wchar_t exe[MAX_PATH] = {0};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    CString line = vantor::win::QuoteArgument(exe).c_str();
    if (!m_strCmdLine.IsEmpty())
        line += L" " + m_strCmdLine;
    return line;
}

BOOL CVantorApp::ParseOpenArgument(LPCTSTR lpszCmdLine, int& nType, CString& strPath)
{
    const CCommandLine parsed = CCommandLine::Parse(lpszCmdLine);
    nType = parsed.GetType();
    strPath = parsed.GetPath();
    return nType != CCommandLine::PATH_NONE;
}

BOOL CVantorApp::HandOver(const CCommandLine& commandLine, int nTries)
{
    HWND running = nullptr;
    for (int i = 0; i < nTries && !running; ++i) {
        running = ::FindWindowW(VANTOR_MAIN_CLASS, nullptr);
        if (!running && i + 1 < nTries)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!running)
        return FALSE;
    BOOL hasPath = FALSE;
    if (commandLine.GetType() != CCommandLine::PATH_NONE) {
        hasPath = WriteHandoverFile(commandLine.GetType(), commandLine.GetPath());
        // The running copy still comes forward; the path is not lost without a word.
        if (!hasPath)
            CLogFile::GetInstance()->Log(kLogError,
                                         L"CVantorApp::HandOver---1 the path could not be queued: %s",
                                         commandLine.GetPath().GetString());
    }
    return ::PostMessage(running, WM_OPEN_HANDOVER, hasPath ? 1 : 0, 0);
}

BOOL CVantorApp::InitInstance()
{
    CLogFile::GetInstance()->SetModuleName(GetExeBaseName());
    InitGdiPlus();
    // Read once: the hand-over and the settings take the same result.
    wchar_t exe[MAX_PATH] = {0};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const CCommandLine commandLine = CCommandLine::Parse(GetFullCommandLine(), exe);

    // One running copy per user unless [CONFIG] Multi allows more: a second start
    // hands its path to the first and ends.
    CSetting* setting = CSetting::GetInstance();
    if (!setting->IsMultiInstance()) {
        const int lock = TrySingleInstanceLock(VANTOR_INSTANCE_LOCK);
        m_bOwnsLock = lock == INSTANCE_LOCK_TAKEN;
        if (lock == INSTANCE_LOCK_BUSY) {
            if (!HandOver(commandLine))
                CLogFile::GetInstance()->Log(
                    kLogError,
                    L"CVantorApp::InitInstance---1 another copy holds the lock but shows no window");
            UninitGdiPlus();
            return FALSE;
        }
        // Without a private folder nothing can tell whether another copy runs: this one
        // runs all the same.
        if (lock == INSTANCE_LOCK_UNUSABLE)
            CLogFile::GetInstance()->Log(kLogError, L"CVantorApp::InitInstance---2 no private folder for the "
                                                    L"single-instance lock; starting without the test");
    }

    wchar_t folder[MAX_PATH] = {0};
    ::GetModuleFileNameW(nullptr, folder, MAX_PATH);
    CString appFolder = folder;
    appFolder = appFolder.Left(appFolder.ReverseFind(L'/') + 1);
    vantor::res::RegisterResourceTables(appFolder);
    strova::RegisterVideoSurfaces();
    if (StartupReportPath())
        StrovaSetSinkFactory(&MakeMarkingSink, nullptr);
    CVantorDlg::RegisterWindowClass();

    Trakdump_Initialize();
    CStrovaPlayer::Initialize();
    CGMap::Initialize();

    CSetting::SetAssociationQuestion(&CDlgRelation::Ask);
    setting->Load(commandLine);
    SetAppName();
    SetDialogLanguage();
    CGMap::InitLangague(setting->GetLanguageFileName());

    RunMainDialog();

    Trakdump_UnInitialize();
    CStrovaPlayer::UnInitialize();
    CGMap::UnInitialize();
    CLanguage::ReleaseInstance();
    UninitGdiPlus();
    setting->SaveShield();
    return FALSE;
}

void CVantorApp::SetAppName()
{
    m_strAppName = LangText(TextId::AppName);
    m_pszAppName = m_strAppName;
}

void CVantorApp::SetDialogLanguage()
{
    // The toolkit's translations are named by locale; the language files by language.
    const CString file = CSetting::GetInstance()->GetLanguageFileName();
    AfxSetDialogLanguage(file.CompareNoCase(L"chinese") == 0 ? L"zh_CN" : L"");
    AfxSetFileDialogFolderMissingText(LangText(kTextFolderMissing));
}

void CVantorApp::RunMainDialog()
{
    CVantorDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
}

int CVantorApp::ExitInstance()
{
    m_strAppName.Empty();
    m_pszAppName = nullptr;
    RestartIfRequested();
    return CWinApp::ExitInstance();
}

// The new copy starts only after this one gave up its windows (the modal run is
// over) and its lock, so it does not hand over to the copy that is ending.
void CVantorApp::RestartIfRequested()
{
    CSetting* setting = CSetting::GetInstance();
    if (!setting->m_bRestart)
        return;
    setting->m_bRestart = 0;
    if (m_bOwnsLock) {
        ReleaseSingleInstanceLock();
        m_bOwnsLock = FALSE;
    }
    wchar_t exe[MAX_PATH] = {0};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    wchar_t longPath[MAX_PATH] = {0};
    if (::GetLongPathNameW(exe, longPath, MAX_PATH) == 0)
        wcsncpy(longPath, exe, MAX_PATH - 1);
    PROCESS_INFORMATION info{};
    if (vantor::win::StartProcessArgv(longPath, {longPath}, L"", &info)) {
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
    } else {
        CLogFile::GetInstance()->Log(1, L"RestartIfRequested: %s did not start", longPath);
    }
}

BOOL CVantorApp::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && m_pMainWnd != nullptr) {
        auto* main = static_cast<CVantorDlg*>(m_pMainWnd);
        // Esc and Space belong to the window they were typed into: another top-level window
        // (a dialog, the report page) answers them itself.
        const BOOL forMain = main->GetSafeHwnd() && ::GetAncestor(pMsg->hwnd, GA_ROOT) == main->GetSafeHwnd();
        switch (pMsg->wParam) {
        case VK_ESCAPE:
            if (forMain && main->OnKeyEscape())
                return TRUE;
            break;
        case VK_F1:
            return TRUE;
        case VK_F11:
            if (main->GetSafeHwnd() && main->IsWindowEnabled()) {
                if (main->IsVideoPageVisible())
                    main->ToggleFullScreen();
                return TRUE;
            }
            break;
        case VK_SPACE:
            if (forMain && main->IsWindowEnabled() && !IsTextInput(pMsg->hwnd)) {
                main->PostToVideoDlg(WM_CTRLBAR_COMMAND, IDC_CTRL_PLAY, 0);
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    return CWinApp::PreTranslateMessage(pMsg);
}

int CVantorApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    CDlgMsgTip box(nType);
    box.SetText(lpszPrompt, L"");
    return static_cast<int>(box.DoModal());
}
