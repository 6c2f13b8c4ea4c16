#pragma once

// The image button of the program's own windows: a normal and an active
// picture, per-state text colours, its own caption font, and a check state
// that keeps it looking active.

#include <string>

#include "platform/afx/Button.h"
#include "platform/afx/GdiObject.h"

class CImgBase;

class CCxOrvexButton : public CButton
{
public:
    enum
    {
        STATE_NORMAL = 0,
        STATE_ACTIVE = 1,
        STATE_PRESSED = 2,
        STATE_DISABLED = 3,
        STATE_COUNT = 4
    };

    CCxOrvexButton();
    ~CCxOrvexButton() override;

    // The button keeps its size.
    void SetImages(const wchar_t* normal, const wchar_t* active);
    void SetTextColors(COLORREF normal, COLORREF active);
    void SetText(const wchar_t* text);
    std::wstring GetText() const { return m_strText; }
    void SetChecked(BOOL bChecked);
    BOOL IsChecked() const { return m_bChecked; }
    CCxOrvexButton* SetTextLeft(int x);
    CCxOrvexButton* SetTextTop(int y);
    void SetTextFont(int size, int weight);

    int GetDrawState(UINT itemState) const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);

private:
    void Repaint();
    void DrawCaption(CDC& dc, const CRect& client, int state);

    HCURSOR m_hCursor = nullptr;
    CImgBase* m_pImages[STATE_COUNT] = {};
    COLORREF m_clrText[STATE_COUNT] = {RGB(255, 255, 255), RGB(0, 0, 255), RGB(0, 0, 255),
                                       RGB(255, 255, 255)};
    std::wstring m_strText;
    CFont m_font;
    int m_nTextLeft = -1;
    int m_nTextTop = -1;
    BOOL m_bChecked = FALSE;
};
