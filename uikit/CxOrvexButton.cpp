/*
 * Draws an owner-drawn button from two pictures spread over four state slots, with a text colour
 * per state and a font of its own. GetDrawState picks the slot: checked, pressed or holding the
 * capture gives active, then disabled, then normal. DrawItem hands that slot's picture and a
 * caption callback to PaintSkinnedButton. Hover is tracked by holding the mouse capture:
 * OnMouseMove takes it when the pointer arrives and releases it when the pointer leaves,
 * repainting each time. Setters repaint only once a window exists, so they can be called before
 * creation.
 */
#include "uikit/SkinButtonPaint.h"
#include "uikit/CxOrvexButton.h"

#include "common/ImgBase.h"
#include "platform/afx/Dc.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

BEGIN_MESSAGE_MAP(CCxOrvexButton, CButton)
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CCxOrvexButton::CCxOrvexButton()
{
    // Every slot gets an image object here, so SetImages and DrawItem index m_pImages without
    // checking for null.
    for (CImgBase*& image : m_pImages)
        image = CImgBase::Create();
    LOGFONTW lf{};
    ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    // Starts from the system icon-title font but forces a 12-pixel character height; SetTextFont
    // later keeps this face and changes only size and weight.
    lf.lfHeight = -12;
    m_font.CreateFontIndirect(&lf);
}

CCxOrvexButton::~CCxOrvexButton()
{
    for (CImgBase*& image : m_pImages) {
        delete image;
        image = nullptr;
    }
}

void CCxOrvexButton::Repaint()
{
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CCxOrvexButton::SetImages(const wchar_t* normal, const wchar_t* active)
{
    // Slots follow the state enum: normal and disabled take the normal picture, active and pressed
    // take the active one.
    const wchar_t* files[STATE_COUNT] = {normal, active, active, normal};
    for (int i = 0; i < STATE_COUNT; ++i) {
        m_pImages[i]->Release();
        // Each slot is released first and loaded again only from a non-empty path, so a null or
        // empty path leaves that slot released.
        if (files[i] && *files[i])
            m_pImages[i]->Load(files[i]);
    }
    Repaint();
}

void CCxOrvexButton::SetTextColors(COLORREF normal, COLORREF active)
{
    m_clrText[STATE_NORMAL] = m_clrText[STATE_DISABLED] = normal;
    m_clrText[STATE_ACTIVE] = m_clrText[STATE_PRESSED] = active;
    Repaint();
}

void CCxOrvexButton::SetText(const wchar_t* text)
{
    // Null becomes empty, and DrawCaption draws nothing for empty text.
    m_strText = text ? text : L"";
    Repaint();
}

void CCxOrvexButton::SetChecked(BOOL bChecked)
{
    m_bChecked = bChecked;
    // Unlike Repaint, this paints at once, so the checked look shows before the caller goes on.
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

CCxOrvexButton* CCxOrvexButton::SetTextLeft(int x)
{
    // Returns this for chaining and does not repaint; the new offset shows at the next paint.
    m_nTextLeft = x;
    return this;
}

CCxOrvexButton* CCxOrvexButton::SetTextTop(int y)
{
    m_nTextTop = y;
    return this;
}

void CCxOrvexButton::SetTextFont(int size, int weight)
{
    LOGFONTW lf{};
    m_font.GetLogFont(&lf);
    // A size of 12 becomes lfHeight -12, a character height rather than a cell height.
    lf.lfHeight = -size;
    lf.lfWeight = weight;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    // The font change is visible only through the caption, so an empty caption needs no repaint.
    if (!m_strText.empty())
        Repaint();
}

int CCxOrvexButton::GetDrawState(UINT itemState) const
{
    // Holding the capture means the pointer is over the button, so hover counts as active.
    const bool capture = GetSafeHwnd() && ::GetCapture() == m_hWnd;
    if (m_bChecked || (itemState & ODS_SELECTED) || capture)
        return STATE_ACTIVE;
    return (itemState & ODS_DISABLED) ? STATE_DISABLED : STATE_NORMAL;
}

BOOL CCxOrvexButton::PreCreateWindow(CREATESTRUCT& cs)
{
    // Owner draw is what makes the button call DrawItem.
    cs.style |= BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void CCxOrvexButton::DrawCaption(CDC& dc, const CRect& client, int state)
{
    if (m_strText.empty())
        return;
    CFont* oldFont = dc.SelectObject(&m_font);
    dc.SetTextColor(m_clrText[state]);
    dc.SetBkMode(TRANSPARENT);
    CRect box = client;
    UINT format = DT_VCENTER | DT_SINGLELINE;
    // With m_nTextLeft left at -1 the text is centred; SetTextLeft(8) with the top still -1 gives
    // the box (8, 0, right, bottom), still vertically centred by DT_VCENTER.
    if (m_nTextLeft == -1)
        format |= DT_CENTER;
    else
        box = CRect(m_nTextLeft, m_nTextTop < 1 ? 0 : m_nTextTop, client.right, client.bottom);
    ::DrawTextW(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &box, format);
    dc.SelectObject(oldFont);
}

void CCxOrvexButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    const int state = GetDrawState(lpDrawItemStruct->itemState);
    // The disabled state shows the normal picture, faded so that it reads as disabled.
    PaintSkinnedButton(
        this, lpDrawItemStruct, m_pImages[state],
        [&](CDC& dc, const CRect& client) { DrawCaption(dc, client, state); }, state == STATE_DISABLED);
}

BOOL CCxOrvexButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    return SetSkinnedButtonCursor(m_hCursor) || CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CCxOrvexButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    // While the left button is down the capture serves the press, so hover tracking leaves it
    // alone.
    if (nFlags & MK_LBUTTON)
        return;
    const bool capture = ::GetCapture() == m_hWnd;
    CRect client;
    GetClientRect(&client);
    // Still captured and still inside: nothing changed.
    if (capture && client.PtInRect(point))
        return;
    // Captured but outside means the pointer left, so the capture is released; uncaptured means it
    // just arrived, so the capture is taken to see it leave.
    if (capture)
        ::ReleaseCapture();
    else
        SetCapture();
    // Repaints now, so the hover look follows the pointer without waiting.
    Invalidate(FALSE);
    UpdateWindow();
}

void CCxOrvexButton::OnSize(UINT nType, int cx, int cy)
{
    CButton::OnSize(nType, cx, cy);
}
