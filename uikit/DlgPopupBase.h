#pragma once

// The frameless themed popup every dialog of the program derives from: a
// 1-pixel frame, a flat background, the gradient title bar with the caption
// and a close button, rounded corners unless the theme is flat, and dragging
// by the dialog's own surface.

#include "platform/kits/WndShadow.h"
#include "uikit/DialogBase.h"

class CWndPopoTitle;

class CDlgPopupBase : public CDialogBase
{
public:
    static constexpr UINT kTitleBarId = 300;
    // Height of the bottom band DrawBottomBand fills.
    static constexpr int kBottomBandHeight = 41;

    explicit CDlgPopupBase(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDlgPopupBase() override;

    BOOL OnInitDialog() override;
    // Sets the caption and repaints the title bar with it.
    void SetWindowText(LPCTSTR lpszString);
    void ShowTitle(BOOL bShow);
    void SetTitleLogo(const wchar_t* file);
    void SetTitleColors(COLORREF top, COLORREF bottom);
    void SetBottomColors(COLORREF top, COLORREF bottom);
    BOOL IsTitleShown() const { return m_bShowTitle; }
    BOOL IsResizable() const { return m_bResizable; }
    void DrawBottomBand(int left, int top, int right, int bottom, HDC hdc);
    CWndPopoTitle* GetTitleBar() const { return m_pTitleBar; }

protected:
    virtual int OnCreateEx(LPCREATESTRUCT lpCreateStruct);
    // Called at the end of every paint with the off-screen surface.
    virtual void OnPaintEx(HDC hdc);
    virtual void OnSizeEx(UINT nType, int cx, int cy);
    virtual void MoveChild(int x, int y, CWnd* pChild);

    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    LRESULT OnNcHitTest(CPoint point);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

    void LayoutBars();

    CWndPopoTitle* m_pTitleBar = nullptr;
    CWnd* m_pBottomBar = nullptr;
    CWndShadow m_shadow;
    COLORREF m_clrTitle[2] = {RGB(180, 180, 180), RGB(255, 255, 255)};
    COLORREF m_clrBottom[2] = {RGB(255, 255, 255), RGB(224, 224, 224)};
    int m_nTitleHeight;
    BOOL m_bShowTitle = TRUE;
    BOOL m_bResizable = FALSE;
    int m_nBorderWidth[2] = {6, 6};
};
