#pragma once

#include "platform/afx/Afx.h"
#include "platform/afx/WinApp.h"

#include "shell/CommandLine.h"

// The name of the per-user lock the first running copy holds.
#define VANTOR_INSTANCE_LOCK L"vantor.lock"
// The class of the main window; a second start finds the running copy by it.
#define VANTOR_MAIN_CLASS L"Quorlan"

// The application object: start-up and shut-down, the single running copy, the
// first look at every key and every message box of the program.
class CVantorApp : public CWinApp
{
public:
    CVantorApp();
    ~CVantorApp() override;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int ExitInstance() override;
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;

    // The path of a command line (program path first): type 0 none, 1 file, 2 folder.
    static BOOL ParseOpenArgument(LPCTSTR lpszCmdLine, int& nType, CString& strPath);
    // A second start: finds the running copy's window (it may not have made it yet),
    // writes the hand-over file and posts WM_OPEN_HANDOVER. FALSE when no window came.
    static BOOL HandOver(const CCommandLine& commandLine, int nTries = 50);
    static BOOL HandOver(LPCTSTR lpszCmdLine, int nTries = 50)
    {
        return HandOver(CCommandLine::Parse(lpszCmdLine), nTries);
    }

    // With VANTOR_STARTUP_REPORT naming a file, the start-up benchmark's marks go there, once
    // each: "painted <ms>" at the main window's first paint and "picture <ms>" when the first
    // picture of a record reaches a video pane, in milliseconds of the monotonic clock.
    static void NoteStartupMark(const char* what);

    void SetAppName();
    // The toolkit's own dialogs (file, print) speak the language the settings chose.
    static void SetDialogLanguage();
    void RunMainDialog();
    void RestartIfRequested();

private:
    // The whole command line, program path first.
    CString GetFullCommandLine() const;
    BOOL m_bOwnsLock;
};
