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

    // Stores the text and measures it in the normal font, as the box will draw it.
    void SetText(const wchar_t* text, const wchar_t* caption);
    // The window size the text asks for, in pixels: never below 300 x 174 nor beyond the
    // screen's work area.
    SIZE GetBoxSize() const;
    // The text's format when drawn; measured with DT_CALCRECT added.
    static constexpr UINT kTextFormat =
        DT_VCENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL;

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
    // The rectangle the text is drawn in, in client coordinates of a box of that size.
    static RECT TextRectOf(SIZE box);

    CCxTextButton m_btnOK;
    CCxTextButton m_btnCancel;
    CCxTextButton m_btnNo;
    UINT m_nType;
    CImgBase* m_pImgTip = nullptr;
    CString m_strCaption;
    CString m_strText;
    // The text as the normal font draws it: its widest line (wrapped lines counted at the
    // widest a box allows) by the height of all its lines.
    SIZE m_sizeText{0, 0};
};
