#pragma once

// CEdit: a single-line edit (read-only, password, digits only, length limit),
// or with ES_MULTILINE a multi-line one.

#include "platform/afx/Wnd.h"
#include "platform/win/WinEditLines.h"

class CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)
public:
    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetPasswordChar(TCHAR ch);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);

    // Lines as a multi-line edit shows them (wrapped lines count one each).
    int GetLineCount() const;
    // Copies at most nMaxLength characters of the line, without a NUL; the count copied.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int LineFromChar(int nIndex = -1) const;
};
