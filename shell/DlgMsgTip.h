#pragma once

#include "platform/afx/Afx.h"
#include "uikit/CxTextButton.h"
#include "uikit/DlgPopupBase.h"

class CImgBase;

#define IDD_MSG_TIP 177

// The program's message box: a themed popup sized to its text, with one, two or
// three buttons by the message-box type and captions from the language texts.
class CDlgMsgTip : public CDlgPopupBase
{
public:
    explicit CDlgMsgTip(UINT nType, CWnd* pParent = nullptr);
    ~CDlgMsgTip() override;

    void SetText(const wchar_t* text, const wchar_t* caption);
    int GetTextCols() const { return m_nTextCols; }
    int GetTextRows() const { return m_nTextRows; }
    // The window size the text asks for, in pixels.
    SIZE GetBoxSize() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnNo();
    void OnDestroy();
    // The tip picture and the text, on the frame's off-screen surface.
    void OnPaintEx(HDC hdc) override;
    void LayoutButtons();

    CCxTextButton m_btnOK;
    CCxTextButton m_btnCancel;
    CCxTextButton m_btnNo;
    UINT m_nType;
    CImgBase* m_pImgTip = nullptr;
    CString m_strCaption;
    CString m_strText;
    int m_nTextCols = 30;
    int m_nTextRows = 3;
};
