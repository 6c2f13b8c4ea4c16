#pragma once

// The title bar of the themed dialogs: a gradient with the dialog's caption on
// the left and a skinned close button on the right. Dragging it moves the dialog.

#include <string>

#include "uikit/CxButton.h"
#include "uikit/WndChildBase.h"

class CWndPopoTitle : public CWndChildBase
{
public:
    static constexpr UINT kCloseId = 2000;
    static constexpr UINT kSecondId = 2003;

    CWndPopoTitle();
    ~CWndPopoTitle() override;

    void SetHeight(int nHeight) { m_nHeight = nHeight; }
    int GetHeight() const { return m_nHeight; }
    void SetBottomMode(BOOL bBottom) { m_bBottomMode = bBottom; }
    BOOL IsBottomMode() const { return m_bBottomMode; }
    void SetColors(COLORREF top, COLORREF bottom);
    void SetLogo(const wchar_t* file) { m_strLogo = file ? file : L""; }
    const std::wstring& GetLogo() const { return m_strLogo; }
    CCxButton& GetCloseButton() { return m_btnClose; }

    // The rectangle the caption is drawn in for a bar's client rectangle.
    static CRect CaptionRect(const RECT& bar);

    int m_nHeight;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void OnDestroy();
    void OnCloseCommand();
    void OnSecond() {}

    void DrawCaption(const RECT& rect, HDC hdc);

private:
    CCxButton m_btnClose;
    CCxButton m_btnSecond;
    BOOL m_bBottomMode = FALSE;
    COLORREF m_clrBar[2] = {RGB(180, 180, 180), RGB(255, 255, 255)};
    std::wstring m_strLogo = L"logo.png";
};
