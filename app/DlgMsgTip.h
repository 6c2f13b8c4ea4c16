#pragma once

#include "platform/afx/Afx.h"
#include "platform/afx/Button.h"
#include "platform/afx/Dialog.h"

namespace Gdiplus
{
class Image;
}

#define IDD_MSG_TIP 177

// The program's message box: a themed popup sized to its text, with one, two or
// three buttons by the message-box type and captions from the language texts.
class CDlgMsgTip : public CDialog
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
    void OnPaint();
    void OnNo();
    void OnDestroy();
    // The box's own drawing on top of the frame.
    virtual void OnPaintEx(CDC* pDC);
    void DrawFrame(CDC* pDC, const CRect& client);
    void LayoutButtons();

    CButton m_btnOK;
    CButton m_btnCancel;
    CButton m_btnNo;
    UINT m_nType;
    Gdiplus::Image* m_pImgTip = nullptr;
    CString m_strCaption;
    CString m_strText;
    int m_nTextCols = 30;
    int m_nTextRows = 3;
};
