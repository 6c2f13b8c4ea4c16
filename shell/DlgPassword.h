#pragma once

// The prompt for the password of a protected recording. It does not test the password:
// it makes the typed one the remembered password, which the open that follows hands to
// the playback library, and stores the keep-passwords switch. A wrong password makes the
// library ask again, so the caller shows a fresh prompt.

#include "platform/afx/Afx.h"

#include "shell/Setting.h"
#include "uikit/CxTextButton.h"
#include "uikit/DlgPopupBase.h"

class CDlgPassword : public CDlgPopupBase
{
public:
    // What the edit takes, and what of its ANSI form the library gets.
    static constexpr int kMaxChars = 32;
    static constexpr int kMaxBytes = 36;

    explicit CDlgPassword(CWnd* pParent = nullptr);
    ~CDlgPassword() override;

    BOOL OnInitDialog() override;

    // The typed text as the library's entry: ANSI, cut to kMaxBytes at a character
    // boundary, NUL-padded.
    static PASSWORD_ENTRY MakeEntry(const wchar_t* password);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CCxTextButton m_btnOK;
    CCxTextButton m_btnCancel;
    CString m_strPassword;
    int m_bSave;
};
