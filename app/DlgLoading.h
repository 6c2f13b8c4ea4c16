#pragma once

// The busy card inside the main window, shown while a search runs and its lists fill: an
// animated picture above a short text, centred on the main window.

#include "platform/afx/Dialog.h"
#include "platform/afx/Static.h"
#include "platform/kits/PictureEx.h"

class CDlgLoading : public CDialog
{
public:
    enum
    {
        IDD = 168
    };

    explicit CDlgLoading(CWnd* pParent = nullptr);
    ~CDlgLoading() override;

    BOOL ShowLoading();
    void HideLoading();
    BOOL IsVisible() const;
    // Shown from the next creation on.
    void SetText(LPCTSTR lpszText);
    CPictureEx& GetPicture() { return m_gifLoading; }
    const CString& GetText() const { return m_strTip; }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnDestroy();
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);

private:
    void InitControls();
    void UpdateRegion();
    void DrawBackground(HDC hdc, const RECT& rc);

    CStatic m_staticTip;
    CPictureEx m_gifLoading;
    HBRUSH m_brBk;
    CString m_strTip;
    HFONT m_fontTip;
};
