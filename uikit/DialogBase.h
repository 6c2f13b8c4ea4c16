#pragma once

// The base of the program's dialogs: the dialog and its static controls take
// the theme's control colours.

#include "platform/afx/Dialog.h"

class CDialogBase : public CDialog
{
public:
    explicit CDialogBase(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialogBase() override;

protected:
    DECLARE_MESSAGE_MAP()
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
};
