/*
 * An owner-drawn push button that paints its own background, border, bitmap or icon images,
 * caption or overlay text and focus frame, and adds hover tracking, check-box toggling, a
 * drop-down menu, a link, sounds, a hover cursor and a tooltip. Creation or subclassing records
 * the original button type in members and switches the window to BS_OWNERDRAW, so every paint
 * arrives in DrawItem. DrawItem reads the state flags, paints the parent's captured background or
 * a solid fill, then the border, image, text and focus frame. Setters store options in members and
 * repaint on request; image setters take ownership of the handles passed in and free them on every
 * failure path. Hover is kept only for flat buttons and is cleared by EndHover on leave, focus
 * loss, cancel mode, deactivation and disabling.
 */
#include "uikit/ButtonSTEX.h"

#include <algorithm>
#include <cwchar>

#include "platform/afx/Dc.h"

#include "common/Language.h"

// BN_CLICKED is reflected back so the button handles its own click, and BM_GETCHECK, BM_SETCHECK
// and BM_SETSTYLE are intercepted because the real owner-draw style no longer carries the check
// state or the default flag.
IMPLEMENT_DYNAMIC(CButtonSTEX, CButton)

BEGIN_MESSAGE_MAP(CButtonSTEX, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KILLFOCUS()
    ON_WM_CANCELMODE()
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_GETDLGCODE()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace
{
// Low bits of the button style that hold its type; they are replaced by BS_OWNERDRAW while the
// type lives on in members.
constexpr UINT kTypeMask = 0x1F;
// The tooltip balloon style bit, set by UseBalloonTip and read only when the tip is created.
constexpr DWORD kBalloonStyle = 0x40;
constexpr LPARAM kPrintClient = 0x04; // PRF_CLIENT
// Substitute for a grey pixel that would otherwise equal a nonzero transparent key.
constexpr COLORREF kGreyOfTransparent = RGB(0x82, 0x82, 0x82);
} // namespace

CButtonSTEX::CButtonSTEX()
{
    // Colours start from system colours without painting, since no window exists yet.
    ResetColors(FALSE);
}

CButtonSTEX::~CButtonSTEX()
{
    // Frees everything the button owns: bitmaps, icons, the loaded drop menu, the cached parent
    // background and the tooltip.
    ReleaseImages();
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
    DropBackground();
    m_tip.DestroyToolTipCtrl();
}

// BS_DEFPUSHBUTTON is stored as a plain push button with m_bDefault set, and any type with bit 1
// set, such as BS_CHECKBOX (2) or BS_AUTOCHECKBOX (3), turns on check-box mode. Example: style
// 0x10001 gives type 1, so m_nType is BS_PUSHBUTTON and m_bDefault is TRUE.
void CButtonSTEX::TakeType(UINT style)
{
    const UINT type = style & kTypeMask;
    m_nType = type == BS_DEFPUSHBUTTON ? BS_PUSHBUTTON : type;
    m_bCheckBox = (type & 0x2) != 0;
    m_bDefault = type == BS_DEFPUSHBUTTON;
}

BOOL CButtonSTEX::PreCreateWindow(CREATESTRUCT& cs)
{
    // Created by the owner: the window is owner-drawn from the start.
    TakeType(cs.style);
    // The type bits are swapped for BS_OWNERDRAW so the system sends WM_DRAWITEM and DrawItem
    // paints every state.
    cs.style = (cs.style & ~static_cast<DWORD>(kTypeMask)) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void CButtonSTEX::PreSubclassWindow()
{
    // A dialog's button taken over after its creation.
    const UINT style = GetStyle();
    // An owner-draw style carries no type to learn; otherwise the type is recorded before it is
    // overwritten, and SWP_FRAMECHANGED makes the new style take effect at once.
    if ((style & kTypeMask) != BS_OWNERDRAW) {
        TakeType(style);
        ModifyStyle(kTypeMask, BS_OWNERDRAW, SWP_FRAMECHANGED);
    }
    CButton::PreSubclassWindow();
}

// ---- images

SIZE CButtonSTEX::GetImageSize(int entry) const
{
    // An entry without a bitmap reports 0 by 0.
    if (!HasImage(entry))
        return SIZE{0, 0};
    return SIZE{m_images[entry].width, m_images[entry].height};
}

SIZE CButtonSTEX::GetIconSize(BOOL bOut) const
{
    // Slot 0 holds the in icon, slot 1 the out icon.
    const IconSlot& slot = m_icons[bOut ? 1 : 0];
    return SIZE{slot.width, slot.height};
}

void CButtonSTEX::ReleaseImages()
{
    // Each image setter starts here, so a button ends up with only what the last setter stored;
    // every slot is reset so HasImage and the icon checks see nothing afterwards.
    for (Image& img : m_images) {
        if (img.hBitmap)
            ::DeleteObject(img.hBitmap);
        img = Image{};
    }
    for (IconSlot& icon : m_icons) {
        if (icon.hIcon)
            ::DestroyIcon(icon.hIcon);
        icon = IconSlot{};
    }
}

// Builds a same-size copy pixel by pixel: pixels equal to the key stay unchanged, the others turn
// to weighted grey when grey is set, or else are darkened by darken. Returns null for a missing or
// empty source or a failed allocation; the caller owns the result.
HBITMAP CButtonSTEX::CopyPixels(HBITMAP hSource, COLORREF transparent, bool grey, double darken)
{
    BITMAP info{};
    if (!hSource || !::GetObject(hSource, sizeof(info), &info) || info.bmWidth < 1 || info.bmHeight < 1)
        return nullptr;
    HDC src = ::CreateCompatibleDC(nullptr);
    HDC dst = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = ::SelectObject(src, hSource);
    // Created while the source is selected, so the copy takes the source's colour format rather
    // than that of a fresh memory DC.
    HBITMAP copy = ::CreateCompatibleBitmap(src, info.bmWidth, info.bmHeight);
    if (!copy) {
        ::SelectObject(src, oldSrc);
        ::DeleteDC(src);
        ::DeleteDC(dst);
        return nullptr;
    }
    HGDIOBJ oldDst = ::SelectObject(dst, copy);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            // Only the RGB bytes are compared with the key.
            const COLORREF c = ::GetPixel(src, x, y) & 0xFFFFFF;
            COLORREF out = c;
            if (c == transparent)
                out = c; // stays see-through when drawn
            else if (grey) {
                // RGB(200,100,50) gives 59.8 + 58.7 + 5.7 = 124.2, stored as RGB(124,124,124).
                const int level =
                    static_cast<int>(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c));
                out = RGB(level, level, level);
                // A non-transparent pixel must not turn into the transparent colour.
                if (out == transparent)
                    out = transparent == 0 ? RGB(1, 1, 1) : kGreyOfTransparent;
            } else if (darken > 0.0)
                out = DarkenColor(c, darken);
            ::SetPixel(dst, x, y, out);
        }
    ::SelectObject(src, oldSrc);
    ::SelectObject(dst, oldDst);
    ::DeleteDC(src);
    ::DeleteDC(dst);
    return copy;
}

// Takes hBitmap into an entry together with its size and key; fails, storing nothing, when the
// handle does not describe a bitmap.
BOOL CButtonSTEX::StoreImage(int entry, HBITMAP hBitmap, COLORREF transparent)
{
    BITMAP info{};
    if (!::GetObject(hBitmap, sizeof(info), &info))
        return FALSE;
    m_images[entry] = Image{hBitmap, info.bmWidth, info.bmHeight, transparent};
    return TRUE;
}

// Hover is required; normal may be the kDarker or kGrey marker to derive it from hover; pressed
// and disabled are optional, and a missing disabled image is replaced by a grey copy of hover.
// Every handle passed ends up stored or deleted, and on a failure result no images remain.
int CButtonSTEX::SetStateBitmaps(HBITMAP hHover, COLORREF crHover, HBITMAP hNormal, COLORREF crNormal,
                                 HBITMAP hPressed, COLORREF crPressed, HBITMAP hDisabled, COLORREF crDisabled)
{
    ReleaseImages();
    // The markers are not real bitmaps and must never be deleted.
    const bool normalMade = hNormal == kDarker || hNormal == kGrey;
    // Whatever happens below, every bitmap handed in ends up owned or deleted.
    auto dropRest = [&](int from) {
        // rest follows the argument order hover, normal, pressed, disabled; from is the first one
        // not yet stored or freed.
        HBITMAP rest[] = {hHover, normalMade ? nullptr : hNormal, hPressed, hDisabled};
        for (int i = from; i < 4; ++i)
            if (rest[i])
                ::DeleteObject(rest[i]);
    };
    // No hover image clears the button: the other bitmaps are freed and the call still succeeds.
    if (!hHover) {
        dropRest(1);
        return kOk;
    }
    if (!StoreImage(kImgHover, hHover, crHover)) {
        dropRest(0);
        ReleaseImages();
        return kMissingImage;
    }
    if (normalMade) {
        // Darker uses factor 0.25, so a channel of 200 becomes 150; if the copy fails, hNormal is
        // null and the normal state falls back to hover.
        hNormal = CopyPixels(hHover, crHover, hNormal == kGrey, hNormal == kDarker ? 0.25 : 0.0);
        crNormal = crHover;
    }
    // given[i] goes to entry kImgNormal + i, so the normal, pressed and disabled entries must
    // follow one another in that order.
    const HBITMAP given[3] = {hNormal, hPressed, hDisabled};
    const COLORREF keys[3] = {crNormal, crPressed, crDisabled};
    for (int i = 0; i < 3; ++i) {
        if (!given[i])
            continue;
        // given[i] is argument i+1, so dropRest(i+2) frees only the later arguments, and
        // ReleaseImages frees the ones already stored.
        if (!StoreImage(kImgNormal + i, given[i], keys[i])) {
            ::DeleteObject(given[i]);
            dropRest(i + 2);
            ReleaseImages();
            return kMissingImage;
        }
    }
    // DrawBitmapImage checks this flag to show the grey copy.
    m_bGreyDisabled = hDisabled == nullptr;
    if (m_bGreyDisabled) {
        HBITMAP grey = CopyPixels(hHover, crHover, true, 0.0);
        if (!grey) {
            ReleaseImages();
            return kMaskFailed;
        }
        // The grey copy keeps hover's key, since key pixels are copied unchanged.
        StoreImage(kImgGrey, grey, crHover);
    }
    Invalidate();
    return kOk;
}

// Id 0 leaves a state empty, and the normal id may be kAutoDarker or kAutoGrey to derive it from
// hover. If any load fails, every loaded bitmap is freed and no images remain.
int CButtonSTEX::SetStateBitmaps(int nHover, COLORREF crHover, int nNormal, COLORREF crNormal, int nPressed,
                                 COLORREF crPressed, int nDisabled, COLORREF crDisabled)
{
    HBITMAP loaded[4] = {};
    const int ids[4] = {nHover, nNormal, nPressed, nDisabled};
    bool missing = false;
    for (int i = 0; i < 4; ++i) {
        if (ids[i] == 0 || (i == 1 && (ids[i] == kAutoDarker || ids[i] == kAutoGrey)))
            continue;
        loaded[i] = ::LoadBitmap(nullptr, MAKEINTRESOURCE(ids[i]));
        missing = missing || !loaded[i];
    }
    if (missing) {
        for (HBITMAP b : loaded)
            if (b)
                ::DeleteObject(b);
        ReleaseImages();
        return kMissingImage;
    }
    // Maps the automatic ids onto the marker handles the handle overload understands.
    HBITMAP normal = nNormal == kAutoDarker ? kDarker : nNormal == kAutoGrey ? kGrey : loaded[1];
    return SetStateBitmaps(loaded[0], crHover, normal, crNormal, loaded[2], crPressed, loaded[3], crDisabled);
}

// Fails without storing for a null or unreadable icon.
BOOL CButtonSTEX::StoreIcon(int slot, HICON hIcon)
{
    ICONINFO info{};
    if (!hIcon || !::GetIconInfo(hIcon, &info))
        return FALSE;
    // Twice the hot spot: an icon's hot spot is its centre.
    m_icons[slot] = IconSlot{hIcon, static_cast<int>(info.xHotspot * 2), static_cast<int>(info.yHotspot * 2)};
    // GetIconInfo returns new bitmaps owned by the caller; only the size was needed.
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    return TRUE;
}

// The out icon is shown when the mouse is elsewhere and the button is up; it may be kDarkerIcon or
// kGreyIcon to derive it from the in icon. Both icons become owned, and any earlier bitmaps are
// released.
int CButtonSTEX::SetIcons(HICON hIconIn, HICON hIconOut)
{
    ReleaseImages();
    // Marker values are not icons and must not be destroyed.
    const bool made = hIconOut == kDarkerIcon || hIconOut == kGreyIcon;
    // A null in icon leaves the button without an image and frees a real out icon.
    if (!hIconIn) {
        if (hIconOut && !made)
            ::DestroyIcon(hIconOut);
        Repaint(TRUE);
        return kOk;
    }
    if (!StoreIcon(0, hIconIn)) {
        ::DestroyIcon(hIconIn);
        if (hIconOut && !made)
            ::DestroyIcon(hIconOut);
        return kMissingImage;
    }
    // If the copy fails, hIconOut becomes null and only the in icon is shown.
    if (made)
        hIconOut = hIconOut == kDarkerIcon ? MakeDarkIcon(hIconIn) : MakeGreyIcon(hIconIn);
    if (hIconOut && !StoreIcon(1, hIconOut)) {
        ::DestroyIcon(hIconOut);
        ReleaseImages();
        return kMissingImage;
    }
    Repaint(TRUE);
    return kOk;
}

// Zero sizes make LoadImage use each icon resource's own size.
int CButtonSTEX::SetIcons(int nIconIn, int nIconOut)
{
    return SetIcons(nIconIn, 0, 0, nIconOut, 0, 0);
}

// A non-positive in id means no icon; the out id may also be kAutoDarker or kAutoGrey.
int CButtonSTEX::SetIcons(int nIconIn, int cxIn, int cyIn, int nIconOut, int cxOut, int cyOut)
{
    auto load = [](int id, int cx, int cy) -> HICON {
        if (id <= 0)
            return nullptr;
        return static_cast<HICON>(::LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_ICON, cx, cy, 0));
    };
    HICON in = load(nIconIn, cxIn, cyIn);
    if (nIconIn > 0 && !in) {
        ReleaseImages();
        return kMissingImage;
    }
    HICON out = nIconOut == kAutoDarker ? kDarkerIcon
                : nIconOut == kAutoGrey ? kGreyIcon
                                        : load(nIconOut, cxOut, cyOut);
    // The in icon was never handed to SetIcons, so it is freed here.
    if (nIconOut > 0 && !out) {
        if (in)
            ::DestroyIcon(in);
        ReleaseImages();
        return kMissingImage;
    }
    return SetIcons(in, out);
}

// Makes a new icon with the same mask and a darkened or grey colour bitmap; returns null when no
// colour bitmap can be copied. The caller owns the result.
HICON CButtonSTEX::MakeIconCopy(HICON hIcon, bool grey)
{
    ICONINFO info{};
    if (!hIcon || !::GetIconInfo(hIcon, &info))
        return nullptr;
    // Black is the colour under the mask: it stays black.
    HBITMAP colour = CopyPixels(info.hbmColor, 0, grey, grey ? 0.0 : 0.25);
    HICON made = nullptr;
    if (colour) {
        ICONINFO copy{TRUE, 0, 0, info.hbmMask, colour};
        // CreateIconIndirect copies the bitmaps, so the temporary colour copy and both bitmaps
        // from GetIconInfo are deleted afterwards.
        made = ::CreateIconIndirect(&copy);
        ::DeleteObject(colour);
    }
    ::DeleteObject(info.hbmMask);
    ::DeleteObject(info.hbmColor);
    return made;
}

HICON CButtonSTEX::MakeGreyIcon(HICON hIcon)
{
    return MakeIconCopy(hIcon, true);
}

HICON CButtonSTEX::MakeDarkIcon(HICON hIcon)
{
    return MakeIconCopy(hIcon, false);
}

// A null name leaves that state empty, and a null hover name clears the button through
// SetStateBitmaps.
int CButtonSTEX::SetImageFiles(LPCTSTR lpszHover, LPCTSTR lpszNormal, LPCTSTR lpszPressed,
                               LPCTSTR lpszDisabled)
{
    auto load = [](LPCTSTR name) -> HBITMAP {
        if (!name)
            return nullptr;
        return static_cast<HBITMAP>(::LoadImage(nullptr, name, IMAGE_BITMAP, 0, 0,
                                                LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION));
    };
    // Black pixels of the skin show the background.
    return SetStateBitmaps(load(lpszHover), 0, load(lpszNormal), 0, load(lpszPressed), 0, load(lpszDisabled),
                           0);
}

// Sizes the window, without moving or redrawing it, to the in icon or else the hover bitmap; with
// neither, nothing changes. The origin returns to 0,0 so images placed beside a title sit at the
// edge.
void CButtonSTEX::FitToImage()
{
    if (!GetSafeHwnd())
        return;
    SIZE size{0, 0};
    if (m_icons[0].hIcon)
        size = SIZE{m_icons[0].width, m_icons[0].height};
    else if (HasImage(kImgHover))
        size = SIZE{m_images[kImgHover].width, m_images[kImgHover].height};
    else
        return;
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    m_ptOrigin = POINT{0, 0};
}

// ---- options and colours

void CButtonSTEX::Repaint(BOOL bRepaint)
{
    // Paints only when asked and once a window exists.
    if (bRepaint && GetSafeHwnd())
        Invalidate();
}

void CButtonSTEX::SetSelected(BOOL bSelected)
{
    // In ChooseImage the selected look overrides the mouse and enable states.
    m_bSelected = bSelected;
    if (GetSafeHwnd())
        Invalidate();
}

void CButtonSTEX::SetFlatLook(BOOL bFlat, BOOL bRepaint)
{
    m_bFlat = bFlat;
    Repaint(bRepaint);
}

// Alignment 0 puts the image left of the title, 1 above it and 2 to its right; 3 draws it at the
// item's top-left corner; larger values are refused.
int CButtonSTEX::SetImageAlign(BYTE align, BOOL bRepaint)
{
    if (align > 3)
        return kBadAlign;
    m_nAlign = align;
    Repaint(bRepaint);
    return kOk;
}

int CButtonSTEX::SetPressedShift(BYTE style, BOOL bRepaint)
{
    if (style > 2)
        return kBadPressedStyle;
    // Style 1 moves the pressed image and caption 2 pixels down; 0 and 2 leave them in place.
    m_ptPressedShift = style == 1 ? POINT{0, 2} : POINT{0, 0};
    Repaint(bRepaint);
    return kOk;
}

int CButtonSTEX::SetStateColor(BYTE index, COLORREF color, BOOL bRepaint)
{
    if (index >= kColorCount)
        return kBadColorIndex;
    m_colors[index] = color;
    Repaint(bRepaint);
    return kOk;
}

int CButtonSTEX::GetStateColor(BYTE index, COLORREF* pColor) const
{
    if (index >= kColorCount)
        return kBadColorIndex;
    if (pColor)
        *pColor = m_colors[index];
    return kOk;
}

// Adds one amount to all three channels, limited so that none clips and all move equally. Example:
// RGB(250,100,0) with shade 20 gives s = 5 and RGB(255,105,5); with shade -20 it gives s = 0 and
// stays unchanged.
int CButtonSTEX::ShiftStateColor(BYTE index, short shade, BOOL bRepaint)
{
    if (index >= kColorCount)
        return kBadColorIndex;
    if (shade < -255 || shade > 255)
        return kBadArgument;
    const COLORREF c = m_colors[index];
    const int channels[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    int s = shade;
    // One amount for all channels, limited so that none leaves 0..255.
    for (int v : channels)
        s = shade > 0 ? std::min(s, 255 - v) : std::max(s, -v);
    m_colors[index] = RGB(channels[0] + s, channels[1] + s, channels[2] + s);
    Repaint(bRepaint);
    return kOk;
}

void CButtonSTEX::ResetColors(BOOL bRepaint)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Values go in the order of the colour index constants; three take the system button face.
    m_colors = {face, 0xEFDECF, face, 0xFFFFFF, face, 0xFFFFFF, 0xEFDECF, 0xFFFFFF};
    Repaint(bRepaint);
}

void CButtonSTEX::SetAllBackColors(COLORREF color, BOOL bRepaint)
{
    m_colors[kBackHover] = m_colors[kBackNormal] = m_colors[kBackFocus] = color;
    Repaint(bRepaint);
}

// No repaint: the colours show at the next paint.
void CButtonSTEX::SetOverlayTextColors(COLORREF crNormal, COLORREF crHover)
{
    m_colors[kTextNormal] = crNormal;
    m_colors[kTextHover] = crHover;
}

void CButtonSTEX::SetCaptionHighlight(BOOL bHighlight)
{
    m_bCaptionHighlight = bHighlight;
    Repaint(TRUE);
}

void CButtonSTEX::SetBorderOnHover(BOOL bBorder, BOOL bRepaint)
{
    m_bBorderOnHover = bBorder;
    Repaint(bRepaint);
}

void CButtonSTEX::SetFocusFrameWhenFlat(BOOL bFrame, BOOL bRepaint)
{
    m_bFocusFrameFlat = bFrame;
    Repaint(bRepaint);
}

int CButtonSTEX::SetChecked(int nCheck, BOOL bRepaint)
{
    // Ignored outside check-box mode; any nonzero value checks.
    if (m_bCheckBox) {
        m_nCheck = nCheck != 0 ? 1 : 0;
        Repaint(bRepaint);
    }
    return kOk;
}

// Lowers each channel by the fraction f for f in (0,1]; any other f returns the colour unchanged.
// Example: f 0.25 turns 200 into 150.
COLORREF CButtonSTEX::DarkenColor(COLORREF color, double f)
{
    if (!(f > 0.0 && f <= 1.0))
        return color;
    auto dim = [f](int c) { return static_cast<int>(c - f * c); };
    return RGB(dim(GetRValue(color)), dim(GetGValue(color)), dim(GetBValue(color)));
}

void CButtonSTEX::CreateTip()
{
    // The style bit is read only here, and PreTranslateMessage creates the tip on the first
    // message, so UseBalloonTip must be called before then.
    if (m_tip.IsCreated() || !GetSafeHwnd())
        return;
    // Created inactive; the first text activates it.
    m_tip.Create(this, (m_dwTipStyle & kBalloonStyle) != 0);
    m_bTipActive = FALSE;
}

int CButtonSTEX::SetTipText(LPCTSTR lpszText, BOOL bActivate)
{
    // Null or empty text, or no window yet, does nothing and still returns kOk.
    if (!lpszText || !*lpszText || !GetSafeHwnd())
        return kOk;
    CreateTip();
    m_tip.AddTool(this, lpszText);
    ShowTip(bActivate);
    return kOk;
}

int CButtonSTEX::SetTipText(UINT nTextId, BOOL bActivate)
{
    CLanguage* language = CLanguage::GetInstance();
    // Without a language instance the text is empty and nothing happens.
    const std::wstring text = language ? language->GetText(static_cast<int>(nTextId)) : std::wstring();
    return SetTipText(text.c_str(), bActivate);
}

void CButtonSTEX::ShowTip(BOOL bActivate)
{
    // Nothing changes until a tool is registered; switching off also hides a tip already showing.
    if (!m_tip.IsCreated() || !m_tip.HasTool(this))
        return;
    m_bTipActive = bActivate;
    if (!bActivate)
        m_tip.Pop();
}

void CButtonSTEX::UseBalloonTip()
{
    m_dwTipStyle |= kBalloonStyle;
}

CString CButtonSTEX::GetTipText() const
{
    return m_tip.IsCreated() ? m_tip.GetTipText(const_cast<CButtonSTEX*>(this)) : CString(L"");
}

// ---- overlay text

void CButtonSTEX::SetOverlayText(LPCTSTR lpszText, BOOL bCentreX, BOOL bCentreY, int x, int y, int, int,
                                 COLORREF crNormal, COLORREF crHover)
{
    // The font is the icon-title font at a fixed height; the text comes from the argument or, when
    // null, from the window text. The overlay is switched off when there is no window or the font
    // fails.
    m_fontOverlay.DeleteObject();
    LOGFONTW lf{};
    ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    // A negative height asks for that character height in logical units.
    lf.lfHeight = -12;
    CDC* dc = GetSafeHwnd() ? GetDC() : nullptr;
    if (!m_fontOverlay.CreateFontIndirect(&lf) || !dc) {
        if (dc)
            ReleaseDC(dc);
        m_bOverlay = FALSE;
        return;
    }
    CFont* oldFont = dc->SelectObject(&m_fontOverlay);
    CString text;
    if (lpszText)
        text = lpszText;
    else
        GetWindowText(text);
    m_strOverlay = text;
    // An empty window text makes hasTitle false in DrawItem, so the overlay replaces the caption
    // and images are placed as if untitled.
    SetWindowText(L"");
    MeasureOverlayText(dc, m_strOverlay, bCentreX, bCentreY, x, y, &m_rcOverlay);
    if (oldFont)
        dc->SelectObject(oldFont);
    ReleaseDC(dc);
    m_colors[kTextNormal] = crNormal;
    m_colors[kTextHover] = crHover;
    m_bOverlay = TRUE;
    Invalidate();
}

// Uses the DC's current font. Example: a client 100 wide and text 40 wide, centred, gives left 30
// and right 70.
void CButtonSTEX::MeasureOverlayText(CDC* pDC, LPCTSTR lpszText, BOOL bCentreX, BOOL bCentreY, int x, int y,
                                     RECT* pOut)
{
    const CSize extent = pDC->GetTextExtent(CString(lpszText));
    CRect client;
    GetClientRect(&client);
    int left = x;
    int top = y;
    if (bCentreX)
        left = (client.Width() - extent.cx) / 2;
    if (bCentreY)
        top = (client.Height() - extent.cy) / 2;
    *pOut = RECT{left, top, left + extent.cx, top + extent.cy};
}

// ---- drawing

int CButtonSTEX::ChooseImage(BOOL bPressed, BOOL bDisabled) const
{
    // A missing entry falls back to hover. Check-box mode always uses hover; its checked look
    // comes from the pressed background and border.
    auto orHover = [this](int entry) { return HasImage(entry) ? entry : static_cast<int>(kImgHover); };
    // The owner's selected look wins over every mouse and enable state.
    if (m_bSelected)
        return orHover(kImgPressed);
    if (m_bCheckBox)
        return kImgHover;
    if (bDisabled)
        return orHover(kImgDisabled);
    if (m_bHover)
        return bPressed ? orHover(kImgPressed) : static_cast<int>(kImgHover);
    return orHover(kImgNormal);
}

// Moves the title rectangle out of the image's way; pressed images shift by the pressed offset
// except in check-box mode. Example: align 0 without a title, an item 100 wide and an image 32
// wide give left 34.
void CButtonSTEX::PlaceImage(BOOL bHasTitle, const RECT* pItem, RECT* pTitle, BOOL bPressed, int width,
                             int height, RECT* pOut) const
{
    RECT r = *pItem;
    const int itemW = pItem->right - pItem->left;
    const int itemH = pItem->bottom - pItem->top;
    auto centreX = [&] { r.left = pItem->left + (itemW - width) / 2; };
    auto centreY = [&] { r.top = pItem->top + (itemH - height) / 2; };
    switch (m_nAlign) {
    case 0:
        if (bHasTitle) {
            r.left = pItem->left + m_ptOrigin.x;
            if (pTitle)
                pTitle->left += width + m_ptOrigin.x;
        } else
            centreX();
        centreY();
        break;
    case 1:
        centreX();
        if (bHasTitle) {
            r.top = m_ptOrigin.y;
            if (pTitle)
                pTitle->top += height;
        } else
            centreY();
        break;
    case 2:
        if (bHasTitle) {
            // Example: item 100 wide, origin x 4, image 32 wide: left 64, and a title spanning
            // 0..100 becomes 4..64.
            r.left = itemW - m_ptOrigin.x - width;
            if (pTitle) {
                const LONG oldLeft = pTitle->left;
                pTitle->left = m_ptOrigin.x;
                pTitle->right -= m_ptOrigin.x + oldLeft + width;
            }
            centreY();
        } else
            centreX();
        break;
    default:
        break;
    }
    // Align 3 keeps the whole item rectangle, so the image starts at its top-left corner.
    if (m_nAlign != 3) {
        r.right = r.left + width;
        r.bottom = r.top + height;
    }
    if (bPressed && !m_bCheckBox)
        ::OffsetRect(&r, m_ptPressedShift.x, m_ptPressedShift.y);
    *pOut = r;
}

void CButtonSTEX::DrawBackground(CDC* pDC, RECT* pItem)
{
    // pItem shrinks by one pixel, so the fill, border and focus frame in DrawItem lie inside the
    // black frame.
    if (!m_bFlat && (m_bFocused || m_bDefault)) {
        HBRUSH black = reinterpret_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        ::FrameRect(pDC->GetSafeHdc(), pItem, black);
        ::InflateRect(pItem, -1, -1);
    }
    const COLORREF back = (m_bHover || m_bPressed) ? m_colors[kBackHover]
                          : m_bFocused             ? m_colors[kBackFocus]
                                                   : m_colors[kBackNormal];
    pDC->FillSolidRect(pItem, back);
}

// Pressed: a sunken edge for flat buttons with hover border, a shadow frame for 3D ones. Up: 3D
// buttons get a two-ring raised edge, flat ones a raised edge only while hovered with hover border
// on.
void CButtonSTEX::DrawBorder(CDC* pDC, RECT* pItem)
{
    const COLORREF hi = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (m_bPressed) {
        if (m_bFlat && m_bBorderOnHover)
            pDC->Draw3dRect(pItem, shadow, hi);
        else if (!m_bFlat) {
            HBRUSH b = ::CreateSolidBrush(shadow);
            ::FrameRect(pDC->GetSafeHdc(), pItem, b);
            ::DeleteObject(b);
        }
        return;
    }
    if (!m_bFlat) {
        RECT r = *pItem;
        pDC->Draw3dRect(&r, hi, ::GetSysColor(COLOR_3DDKSHADOW));
        ::InflateRect(&r, -1, -1);
        pDC->Draw3dRect(&r, ::GetSysColor(COLOR_3DLIGHT), shadow);
    } else if (m_bBorderOnHover && m_bHover)
        pDC->Draw3dRect(pItem, hi, shadow);
}

void CButtonSTEX::DrawBitmapImage(CDC* pDC, BOOL bHasTitle, const RECT* pItem, RECT* pTitle, BOOL bPressed,
                                  BOOL bDisabled)
{
    // Placement uses the chosen entry's size; TransparentBlt then leaves key-coloured pixels
    // showing the background.
    const int entry = ChooseImage(bPressed, bDisabled);
    const Image& img = m_images[entry];
    if (!img.hBitmap)
        return;
    RECT at{};
    PlaceImage(bHasTitle, pItem, pTitle, bPressed, img.width, img.height, &at);
    // The grey copy stands in for a disabled button that was given no disabled image.
    const Image& shown =
        (bDisabled && m_bGreyDisabled && !m_bSelected && HasImage(kImgGrey)) ? m_images[kImgGrey] : img;
    HDC mem = ::CreateCompatibleDC(pDC->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(mem, shown.hBitmap);
    ::TransparentBlt(pDC->GetSafeHdc(), at.left, at.top, shown.width, shown.height, mem, 0, 0, shown.width,
                     shown.height, shown.transparent);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

void CButtonSTEX::DrawIconImage(CDC* pDC, BOOL bHasTitle, const RECT* pItem, RECT* pTitle, BOOL bPressed,
                                BOOL)
{
    // The out icon while the mouse is elsewhere (always in check-box mode) and the button is up.
    const bool useOut = m_icons[1].hIcon && !bPressed && (m_bCheckBox || !m_bHover);
    // The chosen icon is drawn with DrawState at the placed point.
    const IconSlot& icon = m_icons[useOut ? 1 : 0];
    RECT at{};
    PlaceImage(bHasTitle, pItem, pTitle, bPressed, icon.width, icon.height, &at);
    ::DrawState(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon.hIcon), 0, at.left, at.top,
                pItem->right - at.left, pItem->bottom - at.top, DST_ICON | DSS_NORMAL);
}

void CButtonSTEX::DropBackground()
{
    // The original bitmap is put back before the DC is deleted; all three handles become null so
    // the next paint captures again.
    if (m_hdcBackground) {
        ::SelectObject(m_hdcBackground, m_hOldBackground);
        ::DeleteDC(m_hdcBackground);
    }
    if (m_hbmBackground)
        ::DeleteObject(m_hbmBackground);
    m_hdcBackground = nullptr;
    m_hbmBackground = nullptr;
    m_hOldBackground = nullptr;
}

// Copies the part of pParentDC under the button's client area into a private memory bitmap kept
// for later paints. Needs parent background on and a parent; on failure nothing is kept.
int CButtonSTEX::CaptureParentBackground(CDC* pParentDC)
{
    if (!m_bParentBackground || !pParentDC || !GetSafeHwnd() || !GetParent())
        return kBadArgument;
    CRect client;
    GetClientRect(&client);
    CRect inParent = client;
    // Converts the client rectangle to parent client coordinates, the source position in the
    // parent DC.
    MapWindowPoints(GetParent(), &inParent);
    DropBackground();
    m_hdcBackground = ::CreateCompatibleDC(pParentDC->GetSafeHdc());
    m_hbmBackground = ::CreateCompatibleBitmap(pParentDC->GetSafeHdc(), client.Width(), client.Height());
    if (!m_hdcBackground || !m_hbmBackground) {
        DropBackground();
        return kBadArgument;
    }
    m_hOldBackground = ::SelectObject(m_hdcBackground, m_hbmBackground);
    ::BitBlt(m_hdcBackground, 0, 0, client.Width(), client.Height(), pParentDC->GetSafeHdc(), inParent.left,
             inParent.top, SRCCOPY);
    return kOk;
}

void CButtonSTEX::PaintParentBackground(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // On first use the parent is rendered into an offscreen bitmap of its client size and
    // captured; later paints only blit the cache.
    if (!m_hdcBackground) {
        // The parent's background and, when it answers WM_PRINTCLIENT, its painting.
        CWnd* parent = GetParent();
        if (!parent)
            return;
        CRect parentClient;
        parent->GetClientRect(&parentClient);
        HDC screen = ::GetDC(nullptr);
        HDC whole = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, parentClient.Width(), parentClient.Height());
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(whole, bitmap);
        // The background goes first, then the parent's own client painting on top.
        parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(whole), 0);
        parent->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(whole), kPrintClient);
        CDC* wholeDc = CDC::FromHandle(whole);
        CaptureParentBackground(wholeDc);
        ::SelectObject(whole, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(whole);
    }
    if (m_hdcBackground)
        ::BitBlt(pDC->GetSafeHdc(), 0, 0, client.Width(), client.Height(), m_hdcBackground, 0, 0, SRCCOPY);
}

void CButtonSTEX::EnableParentBackground(BOOL bRepaint)
{
    m_bParentBackground = TRUE;
    // The next paint takes a fresh capture.
    DropBackground();
    Repaint(bRepaint);
}

// Point sizes are in tenths, so 120 is 12 points. Disabled text is embossed: a highlight copy one
// pixel down and right, then the shadow colour on top; otherwise the first of highlight, hover or
// pressed, alternate, focus and normal picks the colour.
void CButtonSTEX::DrawCaption(CDC* pDC, LPCTSTR lpszCaption, RECT* pRect, BOOL bHighlight, BOOL bLarge,
                              BOOL bAlternate)
{
    RECT r = *pRect;
    if (m_bPressed && !m_bCheckBox)
        ::OffsetRect(&r, m_ptPressedShift.x, m_ptPressedShift.y);
    CFont font;
    font.CreatePointFont(bLarge ? 120 : 110, L"MS Sans Serif", pDC);
    CFont* oldFont = pDC->SelectObject(&font);
    // DT_CALCRECT measures the wrapped text; the offset then centres it, so r spanning 0..100 and
    // text 60 wide move it to 20..80.
    RECT measured = r;
    ::DrawText(pDC->GetSafeHdc(), lpszCaption, -1, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    ::OffsetRect(&measured,
                 ((r.right - r.left) - (measured.right - measured.left)) / 2 + r.left - measured.left,
                 ((r.bottom - r.top) - (measured.bottom - measured.top)) / 2 + r.top - measured.top);
    pDC->SetBkMode(TRANSPARENT);
    if (m_bDisabled) {
        RECT shifted = measured;
        ::OffsetRect(&shifted, 1, 1);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::DrawText(pDC->GetSafeHdc(), lpszCaption, -1, &shifted, DT_WORDBREAK | DT_CENTER);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
    } else if (bHighlight)
        pDC->SetTextColor(m_colors[kTextHighlight]);
    else if (m_bHover || m_bPressed)
        pDC->SetTextColor(m_colors[kTextHover]);
    else if (bAlternate)
        pDC->SetTextColor(m_colors[kTextAlternate]);
    else if (m_bFocused)
        pDC->SetTextColor(m_colors[kTextFocus]);
    else
        pDC->SetTextColor(m_colors[kTextNormal]);
    ::DrawText(pDC->GetSafeHdc(), lpszCaption, -1, &measured, DT_WORDBREAK | DT_CENTER);
    if (oldFont)
        pDC->SelectObject(oldFont);
}

void CButtonSTEX::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS || !lpDIS->hDC)
        return;
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    // The pressed look also covers a checked check-box and an open drop menu.
    m_bPressed =
        (lpDIS->itemState & ODS_SELECTED) != 0 || (m_bCheckBox && m_nCheck) || (m_hMenu && m_bMenuShown);
    m_bFocused = (lpDIS->itemState & ODS_FOCUS) != 0;
    m_bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    RECT item = lpDIS->rcItem;
    dc->SetBkMode(TRANSPARENT);
    // With the parent background the item is not shrunk for the default frame.
    if (m_bParentBackground)
        PaintParentBackground(dc);
    else
        DrawBackground(dc, &item);
    DrawBorder(dc, &item);

    CString title;
    GetWindowText(title);
    RECT titleRect = lpDIS->rcItem;
    const BOOL hasTitle = !title.IsEmpty();
    // Each placement moves titleRect away from the image before the caption is drawn.
    if (m_icons[0].hIcon)
        DrawIconImage(dc, hasTitle, &lpDIS->rcItem, &titleRect, m_bPressed, m_bDisabled);
    if (HasImage(kImgHover))
        DrawBitmapImage(dc, hasTitle, &lpDIS->rcItem, &titleRect, m_bPressed, m_bDisabled);

    // The overlay is centred on one line over the whole item.
    if (m_bOverlay && !m_strOverlay.IsEmpty()) {
        CFont* oldFont = dc->SelectObject(&m_fontOverlay);
        // The overlay follows the state colours the owner gave with it.
        dc->SetTextColor((m_bHover || m_bPressed) ? m_colors[kTextHover] : m_colors[kTextNormal]);
        RECT all = lpDIS->rcItem;
        ::DrawText(dc->GetSafeHdc(), m_strOverlay, -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldFont)
            dc->SelectObject(oldFont);
    } else if (hasTitle)
        DrawCaption(dc, title, &titleRect, m_bCaptionHighlight, FALSE, FALSE);

    // Three pixels inside the item, which may already have lost a pixel to the default frame.
    if (m_bFocused && (!m_bFlat || m_bFocusFrameFlat)) {
        RECT focus = item;
        ::InflateRect(&focus, -3, -3);
        dc->DrawFocusRect(&focus);
    }
}

// ---- input

void CButtonSTEX::EndHover()
{
    // Hover exists only for flat buttons; clearing it repaints once.
    if (m_bFlat && m_bHover) {
        m_bHover = FALSE;
        Invalidate();
    }
}

void CButtonSTEX::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    if (!m_bFlat)
        return;
    // Dragging in with the left button down does not start a hover, but keeping the button down
    // while hovered keeps it.
    if ((nFlags & MK_LBUTTON) && !m_bHover)
        return;
    CRect client;
    GetClientRect(&client);
    // Unless m_bHoverAnyWindow is set, the calling thread must own the active window.
    const BOOL over = client.PtInRect(point) && (m_bHoverAnyWindow || CWnd::GetActiveWindow() != nullptr);
    if (over && !m_bHover) {
        m_bHover = TRUE;
        Invalidate();
        PlayButtonSound(m_soundHover);
        // One WM_MOUSELEAVE is requested, which ends the hover when the pointer leaves without
        // another move here.
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    } else if (!over)
        EndHover();
}

void CButtonSTEX::OnMouseLeave()
{
    EndHover();
    CButton::OnMouseLeave();
}

void CButtonSTEX::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    EndHover();
}

void CButtonSTEX::OnCancelMode()
{
    CButton::OnCancelMode();
    EndHover();
}

void CButtonSTEX::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        EndHover();
}

void CButtonSTEX::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    if (bEnable)
        return;
    // A disabled button cannot keep the focus: it goes on to the next tab item.
    CWnd* parent = GetParent();
    // Falls back to the parent when there is no other tab item.
    if (parent && GetFocus() == this) {
        CWnd* next = parent->GetNextDlgTabItem(this);
        (next && next != this ? next : parent)->SetFocus();
    }
    EndHover();
}

// The real style is owner-draw, so the dialog manager learns from m_bDefault whether this is the
// default button.
UINT CButtonSTEX::OnGetDlgCode()
{
    UINT code = CButton::OnGetDlgCode();
    code &= ~static_cast<UINT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

BOOL CButtonSTEX::OnClicked()
{
    // Check toggling comes first, then the drop menu, then the link.
    SetFocus();
    PlayButtonSound(m_soundClick);
    if (m_bCheckBox) {
        m_nCheck = m_nCheck ? 0 : 1;
        Invalidate();
    } else if (m_hMenu)
        ShowDropMenu();
    else if (m_szUrl[0])
        OpenLink();
    // The parent hears of the click as well.
    return FALSE;
}

void CButtonSTEX::ShowDropMenu()
{
    // Sub-menu 0 opens below the button while it shows pressed; the notify window gets the
    // sub-menu handle just before.
    HMENU sub = ::GetSubMenu(m_hMenu, 0);
    m_bMenuShown = TRUE;
    Invalidate();
    // Paints the pressed look before the modal menu loop starts.
    UpdateWindow();
    if (m_hNotifyWnd)
        ::SendMessage(m_hNotifyWnd, m_nNotifyMsg, reinterpret_cast<WPARAM>(sub), m_lNotifyParam);
    CRect rc;
    GetWindowRect(&rc);
    // The menu is kept clear of the button's own rectangle.
    TPMPARAMS keepClear{sizeof(TPMPARAMS), rc};
    // TPM_RETURNCMD returns the choice instead of sending it; zero means the menu was dismissed.
    const UINT command = sub ? static_cast<UINT>(::TrackPopupMenuEx(
                                   sub, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                   rc.left, rc.bottom, m_hMenuOwner, &keepClear))
                             : 0;
    // The button may have been destroyed by what ran while the menu was open.
    if (!::IsWindow(m_hWnd))
        return;
    m_bMenuShown = FALSE;
    Invalidate();
    if (command)
        ::PostMessage(m_hMenuOwner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void CButtonSTEX::OpenLink()
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // SEE_MASK_FLAG_NO_UI keeps the shell from showing error dialogs.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = m_hWnd;
    info.lpVerb = L"open";
    info.lpFile = m_szUrl;
    info.nShow = SW_SHOWMAXIMIZED;
    ::ShellExecuteExW(&info);
}

void CButtonSTEX::PlayButtonSound(const Sound& sound)
{
    // A null name means no sound is set.
    if (sound.name)
        ::PlaySound(sound.name, sound.module, sound.flags);
}

// Id 0 removes the menu; a menu that fails to load leaves none.
int CButtonSTEX::SetDropMenu(UINT nMenuId, HWND hOwner, BOOL bRepaint)
{
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    m_hMenuOwner = nullptr;
    m_bMenuShown = FALSE;
    if (nMenuId) {
        CMenu menu;
        if (!menu.LoadMenu(nMenuId)) {
            Repaint(bRepaint);
            return kMissingImage;
        }
        // Detach keeps the CMenu destructor from destroying the menu; the button now owns it.
        m_hMenu = menu.Detach();
        m_hMenuOwner = hOwner;
    }
    Repaint(bRepaint);
    return kOk;
}

void CButtonSTEX::SetDropMenuNotify(HWND hWnd, UINT nMessage, LPARAM lParam)
{
    m_hNotifyWnd = hWnd;
    m_nNotifyMsg = nMessage;
    m_lNotifyParam = lParam;
}

int CButtonSTEX::SetLinkUrl(LPCTSTR lpszUrl)
{
    // Empty or null text removes the link.
    if (!lpszUrl || !*lpszUrl) {
        m_szUrl[0] = L'\0';
        return kOk;
    }
    // A cut address would open some other page.
    if (std::wcslen(lpszUrl) >= static_cast<size_t>(kUrlSize))
        return kBadArgument;
    std::wcscpy(m_szUrl, lpszUrl);
    return kOk;
}

int CButtonSTEX::SetButtonSound(LPCTSTR lpszSound, HMODULE hModule, BOOL bOnClick, BOOL bAsync)
{
    // A resource id keeps its value as the name and a file name is copied; a module selects
    // resource playback, otherwise playback by file name, and SND_NODEFAULT plays nothing when the
    // sound is missing.
    Sound& slot = bOnClick ? m_soundClick : m_soundHover;
    if (!lpszSound) {
        slot = Sound{};
        return kOk;
    }
    Sound sound;
    sound.module = hModule;
    if (IS_INTRESOURCE(lpszSound))
        sound.name = lpszSound;
    else {
        // A cut file name would name another file.
        if (std::wcslen(lpszSound) >= static_cast<size_t>(kUrlSize))
            return kBadArgument;
        std::wcscpy(sound.file, lpszSound);
        sound.name = sound.file;
    }
    sound.flags =
        (hModule ? SND_RESOURCE : SND_FILENAME) | SND_NODEFAULT | SND_NOWAIT | (bAsync ? SND_ASYNC : 0);
    slot = sound;
    // slot.name still points into the local sound; it is aimed at slot's own copy before sound
    // goes out of scope.
    if (slot.name == sound.file)
        slot.name = slot.file;
    return kOk;
}

int CButtonSTEX::SetHoverCursor(UINT nCursorId, BOOL bRepaint)
{
    // Cursors from LoadCursor are shared: dropping the handle is enough.
    m_hCursor = nullptr;
    if (nCursorId) {
        // With no module only predefined system cursor ids load; a failed load leaves no custom
        // cursor.
        m_hCursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(nCursorId));
        if (!m_hCursor) {
            Repaint(bRepaint);
            return kMissingImage;
        }
    }
    Repaint(bRepaint);
    return kOk;
}

BOOL CButtonSTEX::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        // TRUE stops default handling from setting the cursor back.
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

LRESULT CButtonSTEX::OnSysColorChange(WPARAM, LPARAM)
{
    DropBackground();
    // Owner-set colours are lost; all come back from the new system colours.
    ResetColors(TRUE);
    return 0;
}

HBRUSH CButtonSTEX::CtlColor(CDC*, UINT)
{
    // The hollow stock brush keeps any background fill from being painted.
    return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CButtonSTEX::OnGetCheck(WPARAM, LPARAM)
{
    // The owner-draw style holds no check state, so the stored one answers.
    return m_nCheck;
}

LRESULT CButtonSTEX::OnSetCheck(WPARAM wParam, LPARAM)
{
    if (m_bCheckBox) {
        // Indeterminate counts as checked; only two states are kept.
        m_nCheck = (wParam == BST_CHECKED || wParam == BST_INDETERMINATE) ? 1 : 0;
        Invalidate();
    }
    return 0;
}

LRESULT CButtonSTEX::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    const UINT type = static_cast<UINT>(wParam) & kTypeMask;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
        m_bDefault = type == BS_DEFPUSHBUTTON;
    // The dialog manager moves the default between buttons with BM_SETSTYLE; only a push type is
    // recorded, and the real style stays owner-draw so painting still comes here.
    return DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(kTypeMask)) | BS_OWNERDRAW, lParam);
}

BOOL CButtonSTEX::PreTranslateMessage(MSG* pMsg)
{
    // Makes sure the tip exists, then feeds it mouse messages while active.
    CreateTip();
    if (m_bTipActive)
        m_tip.RelayEvent(pMsg);
    // A quick second click counts as a second click.
    if (pMsg->message == WM_LBUTTONDBLCLK && pMsg->hwnd == m_hWnd)
        pMsg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(pMsg);
}
