#include "platform/afx/WinApp.h"

#include <clocale>
#include <memory>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "platform/afx/Wnd.h"
#include "platform/win/MsgQueue.h"
#include "platform/win/ProcessHeap.h"
#include "platform/win/WinProcess.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace
{
CWinApp* g_app = nullptr;
// The translation of the toolkit's dialogs that is installed, if any.
std::unique_ptr<QTranslator> g_dialogTranslator;

// Quoted so that the command-line split gives the argument back unchanged: backslashes
// before a quote (or before the closing quote) are doubled.
CString QuoteArgument(const CString& arg)
{
    return CString(vantor::win::QuoteArgument(std::wstring(arg.GetString())));
}
} // namespace

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    return 0;
}

int CWinThread::Run()
{
    const int code = QApplication::instance() ? QApplication::exec() : 0;
    const int exitCode = ExitInstance();
    return exitCode ? exitCode : code;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::WalkPreTranslateTree(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, pMsg);
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName)
        m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName.GetString();
    g_app = this;
    AfxInstallWindowHooks();
    if (QCoreApplication* qapp = QCoreApplication::instance()) {
        const QStringList args = qapp->arguments();
        for (qsizetype i = 1; i < args.size(); ++i) {
            if (!m_strCmdLine.IsEmpty())
                m_strCmdLine += L' ';
            m_strCmdLine += QuoteArgument(CString(args[i].toStdWString()));
        }
    }
    m_lpCmdLine = m_strCmdLine.GetBuffer();
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::ExitInstance()
{
    return 0;
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    HWND owner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    return ::MessageBox(owner, lpszPrompt, m_strAppName.GetString(), nType);
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return g_app ? g_app->m_hInstance : nullptr;
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (g_app)
        return g_app->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBox(nullptr, lpszText, L"", nType);
}

BOOL AfxSetDialogLanguage(LPCTSTR lpszLocale)
{
    if (!QCoreApplication::instance())
        return FALSE;
    if (g_dialogTranslator) {
        QCoreApplication::removeTranslator(g_dialogTranslator.get());
        g_dialogTranslator.reset();
    }
    const QString name = lpszLocale ? QString::fromWCharArray(lpszLocale) : QString();
    if (name.isEmpty())
        return TRUE;
    // "qt" is the catalogue that names the module catalogues (qtbase_...) it takes in.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(name), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return FALSE;
    QCoreApplication::installTranslator(translator.get());
    g_dialogTranslator = std::move(translator);
    return TRUE;
}

int AfxWinMain(int argc, char** argv, void (*buildObjects)(), void (*releaseObjects)())
{
    vantor::win::KeepFreedMemoryForReuse();
    // A Qt application made here lives for the run; one that exists already is used.
    std::unique_ptr<QApplication> ownApp;
    if (!QApplication::instance()) {
        // The toolkit scales windows by whole factors only; the rest of the screen's DPI
        // reaches the program as LOGPIXELSX, whose own scaling grows its fonts and sizes.
        // A fractional factor would hand it a smaller screen at 96 DPI and blur every
        // picture it paints.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
        ownApp = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // Number formatting follows the "C" locale whatever Qt set.
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    AfxInstallWindowHooks();
    if (buildObjects)
        buildObjects();
    int code = -1;
    if (CWinApp* app = AfxGetApp()) {
        if (app->m_strCmdLine.IsEmpty() && argc > 1) {
            for (int i = 1; i < argc; ++i) {
                if (!app->m_strCmdLine.IsEmpty())
                    app->m_strCmdLine += L' ';
                app->m_strCmdLine += QuoteArgument(CString(argv[i]));
            }
            app->m_lpCmdLine = app->m_strCmdLine.GetBuffer();
        }
        if (!app->InitInstance())
            code = app->ExitInstance();
        else
            code = app->Run();
    }
    if (ownApp)
        vantor::win::SetShuttingDown(true);
    if (releaseObjects)
        releaseObjects();
    return code;
}
