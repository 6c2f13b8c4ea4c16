#pragma once

#include <vector>

#include "platform/afx/Static.h"

#include "uikit/CxOrvexButton.h"
#include "uikit/DlgPopupBase.h"

// A message box that answers itself: one of its buttons counts down in its caption
// and presses itself after 30 seconds (OK for a one-button box, otherwise Cancel or
// No). It takes a message-box type word with the usual button and icon bits.
class CDlgMsg : public CDlgPopupBase
{
public:
    static constexpr UINT_PTR kCountdownTimer = 1111;
    static constexpr int kCountdownSeconds = 30;

    explicit CDlgMsg(CWnd* pParent = nullptr);

    void SetType(UINT type) { m_nType = type; }
    void SetText(const wchar_t* text);
    static BOOL IsYesNo(UINT type);
    // The title text id and the picture file of a type's icon bits.
    static void GetIconOfType(UINT type, int* titleText, const wchar_t** file);
    // The text cut at every line break, empty pieces after a break dropped.
    static std::vector<CString> SplitLines(const CString& text);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnDestroy();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    void LayoutText();
    void LayoutButtons();
    void LoadIconPicture();

    CCxOrvexButton m_btnOK;
    CCxOrvexButton m_btnCancel;
    CStatic m_stcText;
    CStatic m_stcIcon;
    int m_nCountdown = kCountdownSeconds;
    CCxOrvexButton* m_pCountdownBtn = nullptr;
    CString m_strOK = L"OK";
    CString m_strCancel = L"Cancel";
    UINT m_nType = 0;
    CString m_strText;
    HBITMAP m_hBitmap = nullptr;
};
