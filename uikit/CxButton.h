#pragma once

// The toolkit's image button: four state pictures (normal, hover, pressed,
// disabled) stretched over the button, theme-coloured text, hover tracked by
// holding the mouse capture, with enter and leave hooks for subclasses.

#include <string>

#include "platform/afx/Button.h"
#include "platform/afx/GdiObject.h"

class CImgBase;

class CCxButton : public CButton
{
public:
    enum
    {
        STATE_NORMAL = 0,
        STATE_HOVER = 1,
        STATE_PRESSED = 2,
        STATE_DISABLED = 3,
        STATE_COUNT = 4
    };

    CCxButton();
    ~CCxButton() override;

    // Full paths; without both normal and pressed the style folder's default skin is used.
    virtual CCxButton* SetImages(const wchar_t* normal, const wchar_t* pressed,
                                 const wchar_t* hover = nullptr, const wchar_t* disabled = nullptr);
    CCxButton* SetImagesDpi(const wchar_t* normal, const wchar_t* pressed, const wchar_t* hover,
                            const wchar_t* disabled, BOOL bDpi);
    void SizeToImage(BOOL bDpi);

    void SetText(const wchar_t* text);
    void SetAltText(const wchar_t* text);
    const std::wstring& GetText() const { return m_strText; }
    void SetLatched(BOOL bLatched);
    BOOL IsLatched() const { return m_bLatched; }
    CCxButton* SetNormalTextColor(COLORREF color);
    CCxButton* SetOverTextColor(COLORREF color);
    CCxButton* SetBoldFont(BOOL bBold);
    CCxButton* SetTextX(int x);
    CCxButton* SetTextY(int y);
    void SetTextFont(BYTE charSet, int height, int weight, const wchar_t* face);
    void SetAltFont(BYTE charSet, int height, int weight, const wchar_t* face);
    // A negative index asks whether every state picture is missing.
    BOOL IsImageEmpty(int index) const;

    // The state the item state and the hover capture select.
    int GetDrawState(UINT itemState) const;

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    // The text DrawItem shows in this state; empty draws none.
    virtual std::wstring TextToDraw(int state) const;
    // Loads the style folder's default skin for when normal or pressed is missing.
    virtual void LoadDefaultSkin();
    void LoadSkin(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed,
                  const wchar_t* disabled);
    BOOL HoldsCapture() const;

    DECLARE_MESSAGE_MAP()
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);

private:
    void ApplyWindowText();
    void DrawTextAt(CDC& dc, const CRect& client, int state) const;

    HCURSOR m_hCursor = nullptr;
    CImgBase* m_pImages[STATE_COUNT] = {};
    std::wstring m_strText;
    std::wstring m_strAltText;
    int m_nTextX = -1;
    int m_nTextY = -1;
    BOOL m_bLatched = FALSE;
    COLORREF m_clrTextOver = 0;
    COLORREF m_clrTextNormal = 0;
    COLORREF m_clrTextDisabled = RGB(127, 127, 127);
    BOOL m_bBoldFont = FALSE;
    CFont* m_pFont = nullptr;
    CFont* m_pAltFont = nullptr;
};
