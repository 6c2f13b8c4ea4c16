#pragma once

// CButtonSTEX: an owner-drawn push button drawn from per-state images or
// icons and colours, with hover tracking in the flat look, a check-box mode, a
// drop-down menu, a link, hover and click sounds, a hover cursor, a tooltip, a
// selected look the owner switches and an overlay text centred over the images.

#include <array>

#include "platform/afx/Button.h"
#include "platform/afx/GdiObject.h"
#include "platform/afx/Menu.h"
#include "platform/kits/ToolTip.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinIcon.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinShell.h"
#include "platform/win/WinSound.h"

class CButtonSTEX : public CButton
{
    DECLARE_DYNAMIC(CButtonSTEX)
public:
    enum Result
    {
        kOk = 0,
        kMissingImage = 1,
        kMaskFailed = 2,
        kBadColorIndex = 3,
        kBadAlign = 4,
        kBadArgument = 5,
        kBadPressedStyle = 6,
    };
    enum ColorIndex
    {
        kBackHover = 0,
        kTextHover = 1,
        kBackNormal = 2,
        kTextNormal = 3,
        kBackFocus = 4,
        kTextFocus = 5,
        kTextHighlight = 6,
        kTextAlternate = 7,
        kColorCount = 8,
    };
    enum ImageEntry
    {
        kImgHover = 0,
        kImgNormal = 1,
        kImgPressed = 2,
        kImgDisabled = 3,
        kImgGrey = 4,
    };
    // A normal bitmap given as one of these is made from the hover bitmap.
    static inline const HBITMAP kDarker = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(-3));
    static inline const HBITMAP kGrey = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(-2));
    // An out icon given as one of these is made from the in icon.
    static inline const HICON kDarkerIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(-3));
    static inline const HICON kGreyIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(-2));
    // The same for resource ids.
    static constexpr int kAutoDarker = -3;
    static constexpr int kAutoGrey = -2;
    static constexpr int kUrlSize = 260;

    CButtonSTEX();
    ~CButtonSTEX() override;

    // The filter bar's three operations.
    int SetImageFiles(LPCTSTR lpszHover, LPCTSTR lpszNormal, LPCTSTR lpszPressed, LPCTSTR lpszDisabled);
    void SetSelected(BOOL bSelected);
    BOOL IsSelected() const { return m_bSelected; }
    void SetOverlayText(LPCTSTR lpszText, BOOL bCentreX, BOOL bCentreY, int x, int y, int, int,
                        COLORREF crNormal, COLORREF crHover);
    CString GetOverlayText() const { return m_strOverlay; }
    BOOL IsOverlayEnabled() const { return m_bOverlay; }
    RECT GetOverlayRect() const { return m_rcOverlay; }

    // Takes ownership of the bitmaps it is given, also when it fails.
    int SetStateBitmaps(HBITMAP hHover, COLORREF crHover, HBITMAP hNormal, COLORREF crNormal,
                        HBITMAP hPressed, COLORREF crPressed, HBITMAP hDisabled, COLORREF crDisabled);
    // Bitmap resource ids; 0 is none, a normal image of kAutoDarker or kAutoGrey is made.
    int SetStateBitmaps(int nHover, COLORREF crHover, int nNormal, COLORREF crNormal, int nPressed,
                        COLORREF crPressed, int nDisabled, COLORREF crDisabled);
    // Takes ownership of the icons. Each icon's size is twice its hot spot.
    int SetIcons(HICON hIconIn, HICON hIconOut = nullptr);
    // Icon resource ids (0 is none), at the resources' own size or at the sizes given.
    int SetIcons(int nIconIn, int nIconOut);
    int SetIcons(int nIconIn, int cxIn, int cyIn, int nIconOut, int cxOut, int cyOut);
    BOOL HasIcon(BOOL bOut) const { return m_icons[bOut ? 1 : 0].hIcon != nullptr; }
    SIZE GetIconSize(BOOL bOut) const;
    // Frees bitmaps and icons.
    void ReleaseImages();
    BOOL HasImage(int entry) const { return entry >= 0 && entry < 5 && m_images[entry].hBitmap != nullptr; }
    SIZE GetImageSize(int entry) const;

    void SetFlatLook(BOOL bFlat, BOOL bRepaint = TRUE);
    int SetImageAlign(BYTE align, BOOL bRepaint = TRUE);
    int SetPressedShift(BYTE style, BOOL bRepaint = TRUE);
    int SetStateColor(BYTE index, COLORREF color, BOOL bRepaint = TRUE);
    int GetStateColor(BYTE index, COLORREF* pColor) const;
    int ShiftStateColor(BYTE index, short shade, BOOL bRepaint = TRUE);
    void ResetColors(BOOL bRepaint = TRUE);
    void SetAllBackColors(COLORREF color, BOOL bRepaint = TRUE);
    void SetOverlayTextColors(COLORREF crNormal, COLORREF crHover);
    void SetCaptionHighlight(BOOL bHighlight);
    void SetBorderOnHover(BOOL bBorder, BOOL bRepaint = TRUE);
    void SetFocusFrameWhenFlat(BOOL bFrame, BOOL bRepaint = TRUE);
    void SetHoverAnyWindow(BOOL bAny) { m_bHoverAnyWindow = bAny; }
    int SetChecked(int nCheck, BOOL bRepaint = TRUE);
    int GetChecked() const { return m_nCheck; }
    BOOL IsCheckBox() const { return m_bCheckBox; }
    BOOL IsDefaultButton() const { return m_bDefault; }
    BOOL IsHovering() const { return m_bHover; }
    int SetTipText(LPCTSTR lpszText, BOOL bActivate = TRUE);
    int SetTipText(UINT nTextId, BOOL bActivate = TRUE); // a language text
    CString GetTipText() const;
    CString GetShownTipText() const { return m_tip.GetShownText(); }
    void ShowTip(BOOL bActivate);
    BOOL IsTipActive() const { return m_bTipActive; }
    void UseBalloonTip();
    void FitToImage();

    // Replaces the menu; 0 is none. The first submenu drops down on click and a
    // chosen command is posted to the owner as WM_COMMAND.
    int SetDropMenu(UINT nMenuId, HWND hOwner, BOOL bRepaint = TRUE);
    // Sent (submenu in wParam, lParam as given) just before the menu opens.
    void SetDropMenuNotify(HWND hWnd, UINT nMessage, LPARAM lParam);
    BOOL HasDropMenu() const { return m_hMenu != nullptr; }
    BOOL IsMenuShown() const { return m_bMenuShown; }
    // Opened with the shell on click; null or empty clears it. Longer than 259 characters is refused.
    int SetLinkUrl(LPCTSTR lpszUrl);
    CString GetLinkUrl() const { return CString(m_szUrl); }
    // A file (no module) or a resource of the module, played on click or on hover.
    int SetButtonSound(LPCTSTR lpszSound, HMODULE hModule = nullptr, BOOL bOnClick = TRUE,
                       BOOL bAsync = TRUE);
    // A cursor resource id shown while the mouse is over the button; 0 is none.
    int SetHoverCursor(UINT nCursorId, BOOL bRepaint = TRUE);
    HCURSOR GetHoverCursor() const { return m_hCursor; }

    // Paint the parent's pixels behind the button instead of a colour.
    void EnableParentBackground(BOOL bRepaint = TRUE);
    int CaptureParentBackground(CDC* pParentDC);

    static COLORREF DarkenColor(COLORREF color, double f);
    // New icons with the same mask: the colours greyed or darkened; black stays black.
    static HICON MakeGreyIcon(HICON hIcon);
    static HICON MakeDarkIcon(HICON hIcon);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    virtual void DrawBackground(CDC* pDC, RECT* pItem);
    virtual void DrawBorder(CDC* pDC, RECT* pItem);
    virtual void DrawBitmapImage(CDC* pDC, BOOL bHasTitle, const RECT* pItem, RECT* pTitle, BOOL bPressed,
                                 BOOL bDisabled);
    virtual void DrawIconImage(CDC* pDC, BOOL bHasTitle, const RECT* pItem, RECT* pTitle, BOOL bPressed,
                               BOOL bDisabled);
    virtual void PaintParentBackground(CDC* pDC);
    virtual void DrawCaption(CDC* pDC, LPCTSTR lpszCaption, RECT* pRect, BOOL bHighlight, BOOL bLarge,
                             BOOL bAlternate);

    // Where an image of the given size goes in the item rectangle; moves the title beside it.
    void PlaceImage(BOOL bHasTitle, const RECT* pItem, RECT* pTitle, BOOL bPressed, int width, int height,
                    RECT* pOut) const;
    // The image entry the current state shows.
    int ChooseImage(BOOL bPressed, BOOL bDisabled) const;

protected:
    DECLARE_MESSAGE_MAP()
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnKillFocus(CWnd* pNewWnd);
    void OnCancelMode();
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnEnable(BOOL bEnable);
    UINT OnGetDlgCode();
    BOOL OnClicked();
    LRESULT OnGetCheck(WPARAM, LPARAM);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM);
    LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    LRESULT OnSysColorChange(WPARAM, LPARAM);
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

private:
    struct IconSlot
    {
        HICON hIcon = nullptr;
        int width = 0;
        int height = 0;
    };
    struct Sound
    {
        wchar_t file[kUrlSize] = {};
        LPCWSTR name = nullptr; // the file buffer or a resource id
        HMODULE module = nullptr;
        DWORD flags = 0;
    };

    struct Image
    {
        HBITMAP hBitmap = nullptr;
        int width = 0;
        int height = 0;
        COLORREF transparent = 0;
    };

    void EndHover();
    void PlayButtonSound(const Sound& sound);
    void ShowDropMenu();
    void OpenLink();
    void CreateTip();
    void DropBackground();
    BOOL StoreIcon(int slot, HICON hIcon);
    static HICON MakeIconCopy(HICON hIcon, bool grey);
    void TakeType(UINT style);
    void Repaint(BOOL bRepaint);
    void MeasureOverlayText(CDC* pDC, LPCTSTR lpszText, BOOL bCentreX, BOOL bCentreY, int x, int y,
                            RECT* pOut);
    static HBITMAP CopyPixels(HBITMAP hSource, COLORREF transparent, bool grey, double darken);
    BOOL StoreImage(int entry, HBITMAP hBitmap, COLORREF transparent);

    POINT m_ptOrigin{3, 3};
    POINT m_ptPressedShift{0, 0};
    BOOL m_bFlat = TRUE;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bFocused = FALSE;
    BOOL m_bDisabled = FALSE;
    BOOL m_bDefault = FALSE;
    BOOL m_bCheckBox = FALSE;
    BYTE m_nAlign = 0;
    BOOL m_bBorderOnHover = TRUE;
    BOOL m_bFocusFrameFlat = FALSE;
    std::array<COLORREF, kColorCount> m_colors{};
    CPPToolTip m_tip;
    BOOL m_bHoverAnyWindow = TRUE;
    int m_nCheck = 0;
    UINT m_nType = BS_PUSHBUTTON;
    std::array<Image, 5> m_images{};
    BOOL m_bGreyDisabled = TRUE;
    BOOL m_bCaptionHighlight = FALSE;
    CFont m_fontOverlay;
    RECT m_rcOverlay{0, 0, 0, 0};
    BOOL m_bOverlay = FALSE;
    CString m_strOverlay;
    BOOL m_bSelected = FALSE;

    std::array<IconSlot, 2> m_icons{}; // in, out
    HMENU m_hMenu = nullptr;
    HWND m_hMenuOwner = nullptr;
    BOOL m_bMenuShown = FALSE;
    HWND m_hNotifyWnd = nullptr;
    UINT m_nNotifyMsg = 0;
    LPARAM m_lNotifyParam = 0;
    wchar_t m_szUrl[kUrlSize] = {};
    Sound m_soundHover;
    Sound m_soundClick;
    HCURSOR m_hCursor = nullptr;
    BOOL m_bTipActive = FALSE;
    DWORD m_dwTipStyle = 0;
    BOOL m_bParentBackground = FALSE;
    // The parent's pixels behind the button, captured once.
    HDC m_hdcBackground = nullptr;
    HBITMAP m_hbmBackground = nullptr;
    HGDIOBJ m_hOldBackground = nullptr;
};
