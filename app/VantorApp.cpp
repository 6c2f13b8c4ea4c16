#include "app/VantorApp.h"

#include "shell/DlgMsgTip.h"
#include "shell/Setting.h"

CVantorApp::CVantorApp() : CWinApp(L"vantor")
{
}

// The settings store lives as long as the application object.
CVantorApp::~CVantorApp()
{
    CSetting::ReleaseInstance();
}

int CVantorApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    CDlgMsgTip box(nType);
    box.SetText(lpszPrompt, L"");
    return static_cast<int>(box.DoModal());
}
