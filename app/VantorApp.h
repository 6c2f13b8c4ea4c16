#pragma once

#include "platform/afx/Afx.h"
#include "platform/afx/WinApp.h"

// The application object: it carries every message box of the program to the
// themed box.
class CVantorApp : public CWinApp
{
public:
    CVantorApp();
    ~CVantorApp() override;
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
};
