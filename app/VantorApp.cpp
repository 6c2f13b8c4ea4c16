#include "app/VantorApp.h"

#include "app/DlgMsgTip.h"

CVantorApp::CVantorApp() : CWinApp(L"vantor")
{
}

int CVantorApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    CDlgMsgTip box(nType);
    box.SetText(lpszPrompt, L"");
    return static_cast<int>(box.DoModal());
}
