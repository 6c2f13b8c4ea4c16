#pragma once

// The application object. main() hands control to AfxWinMain, which makes the
// Qt application, builds the process-wide objects (the application object among
// them) in the order the program gives, runs InitInstance, the message loop
// and ExitInstance, and releases the objects in reverse.

#include "platform/afx/CmdTarget.h"
#include "platform/afx/String.h"
#include "platform/win/WinUser.h"

class CWnd;

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop; returns the exit code.
    virtual int Run();
    // The first look at every input and posted message: the base offers it to
    // the target window and its ancestors up to the main window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    CString m_strAppName;
    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // The command line after the program's name, arguments separated by spaces
    // and quoted where they hold one.
    CString m_strCmdLine;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    int ExitInstance() override;
    // Every message box of the program passes here.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

// The language of the toolkit's own dialogs and buttons (file and print dialogs, the
// standard buttons of its boxes), as a locale name such as "zh_CN"; an empty name gives
// them back their English. FALSE when no translation for that language is installed.
BOOL AfxSetDialogLanguage(LPCTSTR lpszLocale);

// Runs the program: buildObjects makes the process-wide objects right after the
// Qt application exists; releaseObjects frees them after ExitInstance.
int AfxWinMain(int argc, char** argv, void (*buildObjects)(), void (*releaseObjects)());
