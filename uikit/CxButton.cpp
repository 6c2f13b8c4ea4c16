/*
 * Draws an owner-drawn push button from skin pictures, one per state, with text over it and an
 * alternative text shown while the button is hovered, pressed or latched. PreSubclassWindow adds
 * BS_OWNERDRAW so the system calls DrawItem. DrawItem picks a state through GetDrawState and hands
 * that state's picture, plus a text-drawing callback, to PaintSkinnedButton. Hover is tracked
 * through mouse capture: OnMouseMove captures the mouse when the pointer arrives and releases it
 * when the pointer leaves the client area, and HoldsCapture reads capture as the hover flag. The
 * button owns its picture objects and fonts and deletes them when destroyed.
 */
#include "uikit/SkinButtonPaint.h"
#include "uikit/CxButton.h"

#include <cwchar>

#include "common/ImgBase.h"
#include "platform/afx/Dc.h"
#include "uikit/DpiScale.h"
#include "uikit/GlobalFont.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

// Only the cursor and mouse moves are handled here; painting arrives through DrawItem.
BEGIN_MESSAGE_MAP(CCxButton, CButton)
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CCxButton::CCxButton()
{
    // Every slot gets an image object up front, so LoadSkin and the painting code use the slots
    // without null checks.
    for (CImgBase*& image : m_pImages)
        image = CImgBase::Create();
    const CPathManager& theme = SkinTheme();
    m_clrTextOver = theme.GetBtnOverTextColor();
    m_clrTextNormal = theme.GetBtnNormalTextColor();
}

CCxButton::~CCxButton()
{
    for (CImgBase*& image : m_pImages) {
        delete image;
        image = nullptr;
    }
    delete m_pFont;
    delete m_pAltFont;
}

void CCxButton::LoadSkin(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed,
                         const wchar_t* disabled)
{
    // Slot i receives files[i], so this order must follow the STATE_ index order.
    const wchar_t* files[STATE_COUNT] = {normal, hover, pressed, disabled};
    for (int i = 0; i < STATE_COUNT; ++i) {
        // A file that cannot be read leaves the state without a picture.
        m_pImages[i]->Release();
        // A null or empty name leaves the slot released.
        if (files[i] && *files[i])
            m_pImages[i]->Load(files[i]);
    }
}

void CCxButton::LoadDefaultSkin()
{
    const std::wstring folder = SkinTheme().GetThemePath();
    const std::wstring normal = folder + L"btn_bk.jpg";
    const std::wstring over = folder + L"btn_bk_over.jpg";
    const std::wstring disabled = folder + L"btn_bk_unenable.jpg";
    // The default skin has no pressed picture, so the hover picture serves for both.
    LoadSkin(normal.c_str(), over.c_str(), over.c_str(), disabled.c_str());
}

CCxButton* CCxButton::SetImages(const wchar_t* normal, const wchar_t* pressed, const wchar_t* hover,
                                const wchar_t* disabled)
{
    // SetImages takes (normal, pressed, hover, disabled), unlike LoadSkin. A missing hover falls
    // back to pressed and a missing disabled to normal; lacking normal or pressed loads the
    // theme's default skin.
    if (normal && pressed)
        LoadSkin(normal, hover ? hover : pressed, pressed, disabled ? disabled : normal);
    else
        LoadDefaultSkin();
    SizeToImage(FALSE);
    return this;
}

CCxButton* CCxButton::SetImagesDpi(const wchar_t* normal, const wchar_t* pressed, const wchar_t* hover,
                                   const wchar_t* disabled, BOOL bDpi)
{
    SetImages(normal, pressed, hover, disabled);
    // At base DPI SizeToImage(TRUE) would return at once, so this check only skips the call.
    if (bDpi && GetDpi() != CDpiScale::kBaseDpi)
        SizeToImage(TRUE);
    return this;
}

void CCxButton::SizeToImage(BOOL bDpi)
{
    if (bDpi && GetDpi() == CDpiScale::kBaseDpi)
        return;
    // Without a normal picture the button keeps its size rather than vanish at 0 x 0.
    if (IsImageEmpty(STATE_NORMAL) || !GetSafeHwnd())
        return;
    int width = static_cast<int>(m_pImages[STATE_NORMAL]->GetWidth());
    int height = static_cast<int>(m_pImages[STATE_NORMAL]->GetHeight());
    if (bDpi) {
        width = ScaleByDpi(width);
        height = ScaleByDpi(height);
    }
    CRect rect;
    GetWindowRect(&rect);
    // MoveWindow on a child takes the parent's client coordinates, so the screen rectangle is
    // converted; without a parent it stays in screen coordinates.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    MoveWindow(rect.left, rect.top, width, height, TRUE);
    Invalidate();
}

void CCxButton::SetText(const wchar_t* text)
{
    // Null is stored as a single space, which ApplyWindowText treats like empty text.
    m_strText = text ? text : L" ";
    ApplyWindowText();
}

void CCxButton::SetAltText(const wchar_t* text)
{
    m_strAltText = text ? text : L"";
    ApplyWindowText();
}

void CCxButton::ApplyWindowText()
{
    if (!GetSafeHwnd())
        return;
    // With no real main text, the alternative text becomes the window text.
    const bool plain = m_strText.empty() || m_strText == L" ";
    SetWindowText(plain ? m_strAltText.c_str() : m_strText.c_str());
    Invalidate(TRUE);
}

void CCxButton::SetLatched(BOOL bLatched)
{
    m_bLatched = bLatched;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// These setters only store a value and do not repaint; the change shows on the next DrawItem.
CCxButton* CCxButton::SetNormalTextColor(COLORREF color)
{
    m_clrTextNormal = color;
    return this;
}

CCxButton* CCxButton::SetOverTextColor(COLORREF color)
{
    m_clrTextOver = color;
    return this;
}

CCxButton* CCxButton::SetBoldFont(BOOL bBold)
{
    m_bBoldFont = bBold;
    return this;
}

CCxButton* CCxButton::SetTextX(int x)
{
    m_nTextX = x;
    return this;
}

CCxButton* CCxButton::SetTextY(int y)
{
    m_nTextY = y;
    return this;
}

void CCxButton::SetTextFont(BYTE charSet, int height, int weight, const wchar_t* face)
{
    // Created once; later calls rebuild the same CFont, which the destructor deletes.
    if (!m_pFont)
        m_pFont = new CFont;
    CGlobalFont::BuildFont(*m_pFont, charSet, height, weight, face);
}

void CCxButton::SetAltFont(BYTE charSet, int height, int weight, const wchar_t* face)
{
    if (!m_pAltFont)
        m_pAltFont = new CFont;
    CGlobalFont::BuildFont(*m_pAltFont, charSet, height, weight, face);
}

BOOL CCxButton::IsImageEmpty(int index) const
{
    auto empty = [this](int i) {
        const CImgBase* image = m_pImages[i];
        return !image || !image->IsValid() || image->GetWidth() == 0 || image->GetHeight() == 0;
    };
    // An index at or past STATE_COUNT counts as empty; a negative index asks whether every picture
    // is empty.
    if (index >= STATE_COUNT)
        return TRUE;
    if (index >= 0)
        return empty(index);
    for (int i = 0; i < STATE_COUNT; ++i)
        if (!empty(i))
            return FALSE;
    return TRUE;
}

BOOL CCxButton::HoldsCapture() const
{
    return GetSafeHwnd() && ::GetCapture() == m_hWnd;
}

int CCxButton::GetDrawState(UINT itemState) const
{
    const bool capture = HoldsCapture();
    // A latched button looks pressed, and shows the hover picture while the pointer is over it.
    if (m_bLatched)
        return capture ? STATE_HOVER : STATE_PRESSED;
    // A press outranks hover, and disabled is reached only when neither applies.
    if (itemState & ODS_SELECTED)
        return STATE_PRESSED;
    if (capture)
        return STATE_HOVER;
    return (itemState & ODS_DISABLED) ? STATE_DISABLED : STATE_NORMAL;
}

void CCxButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    ModifyStyle(0, BS_OWNERDRAW);
}

BOOL CCxButton::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == m_hWnd) {
        // A quick second click is a click, not a double click.
        if (pMsg->message == WM_LBUTTONDBLCLK)
            pMsg->message = WM_LBUTTONDOWN;
        // Both a real press and a converted double click take the focus.
        if (pMsg->message == WM_LBUTTONDOWN)
            SetFocus();
    }
    return CButton::PreTranslateMessage(pMsg);
}

std::wstring CCxButton::TextToDraw(int state) const
{
    // The alternative text shows only when non-empty; otherwise the main text, possibly a single
    // space, is drawn.
    if (!m_strAltText.empty() && (m_bLatched || state == STATE_HOVER || state == STATE_PRESSED))
        return m_strAltText;
    return m_strText;
}

void CCxButton::DrawTextAt(CDC& dc, const CRect& client, int state) const
{
    const std::wstring text = TextToDraw(state);
    if (text.empty())
        return;
    const CGlobalFont& fonts = CGlobalFont::GetInstance();
    // A bold setting wins over a custom font, which wins over the shared normal font.
    HFONT font =
        m_bBoldFont ? fonts.GetBoldFont() : (m_pFont ? static_cast<HFONT>(*m_pFont) : fonts.GetNormalFont());
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    // Hover and pressed both use the over color.
    COLORREF color = m_clrTextOver;
    if (state == STATE_NORMAL)
        color = m_clrTextNormal;
    else if (state == STATE_DISABLED)
        color = m_clrTextDisabled;
    dc.SetTextColor(color);
    dc.SetBkMode(TRANSPARENT);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // -1 centers the text: with a 100-pixel wide client and a 40-pixel wide text, x is 30.
    const int x = m_nTextX == -1 ? client.Width() / 2 - extent.cx / 2 : m_nTextX;
    // The text is drawn one pixel above the computed y, and the old font is restored afterwards.
    const int y = m_nTextY == -1 ? client.Height() / 2 - extent.cy / 2 : m_nTextY;
    ::TextOutW(dc, x, y - 1, text.c_str(), static_cast<int>(text.size()));
    ::SelectObject(dc, oldFont);
}

void CCxButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    // The state is computed once and captured by the callback, so picture and text color always
    // agree.
    const int state = GetDrawState(lpDrawItemStruct->itemState);
    PaintSkinnedButton(this, lpDrawItemStruct, m_pImages[state],
                       [&](CDC& dc, const CRect& client) { DrawTextAt(dc, client, state); });
}

BOOL CCxButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Default cursor handling runs only when SetSkinnedButtonCursor returns zero.
    return SetSkinnedButtonCursor(m_hCursor) || CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CCxButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    // While the left button is held the capture is left alone, so a drag changes no hover state.
    if (nFlags & MK_LBUTTON)
        return;
    // The first move over the button captures the mouse, so a later move outside is still reported
    // here. The button is then repainted in hover state before OnMouseEnter runs.
    if (!HoldsCapture()) {
        SetCapture();
        Invalidate(FALSE);
        UpdateWindow();
        OnMouseEnter();
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Moves inside the client area keep the hover state.
    if (client.PtInRect(point))
        return;
    // OnMouseLeave runs while capture is still held; then capture is released and the button
    // repainted without hover.
    OnMouseLeave();
    ::ReleaseCapture();
    Invalidate(FALSE);
    UpdateWindow();
}
