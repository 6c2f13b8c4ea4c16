#pragma once

// CRichEditCtrl: the rich edit control, as the program uses it: multi-line
// plain text with the edit's line and selection operations.

#include "platform/afx/Edit.h"

class CRichEditCtrl : public CEdit
{
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    using CEdit::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
};

// Rich edit needs no library of its own here; TRUE.
BOOL AfxInitRichEdit2();
BOOL AfxInitRichEdit5();
