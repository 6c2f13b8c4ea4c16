#pragma once

// The theme store: which visual style is active, where its skin images lie and
// which colours the themed dialogs, title bars and buttons use. Read once from
// UIStyle.ini in the application directory and color_config.ini in the style folder.

#include <string>

#include "platform/win/WinGdi.h"
#include "uikit/StaticObject.h"

class CPathManager : public CStaticObject<CPathManager>
{
public:
    // The theme of the application directory.
    CPathManager();
    // The theme of another directory (ending with '/').
    explicit CPathManager(const wchar_t* appDir);
    ~CPathManager() override;
    CPathManager(const CPathManager&) = delete;
    CPathManager& operator=(const CPathManager&) = delete;

    std::wstring GetThemePath() const { return m_strThemePath; }
    std::wstring GetCommonPath() const { return m_strCommonPath; }
    std::wstring GetLogoPath() const { return m_strLogoPath; }
    int GetStyle() const { return m_nStyle; }
    int GetButtonZoomSize() const { return m_nButtonZoomSize; }

    BOOL IsFlatDesign() const { return m_nFlatDesign != 0; }
    COLORREF GetTitleTextColor() const { return m_dwRGBWndPopoTitle[2]; }
    COLORREF GetTitleColor(int i) const { return m_dwRGBWndPopoTitle[i]; }
    COLORREF GetBottomColor(int i) const { return m_dwRGBWndPopoBottom[i]; }
    COLORREF GetFrameColor() const { return m_dwRGBDlgPopupBase; }
    COLORREF GetBkColor() const { return m_dwRGBDlgPopupBaseBK; }
    HBRUSH GetFrameBrush() const { return m_hBrDlgPopupBase; }
    HBRUSH GetBkBrush() const { return m_hBrDlgPopupBaseBK; }
    COLORREF GetCtrlBkColor() const { return m_dwRGBDlgPopupBaseCtrlBK; }
    COLORREF GetCtrlTextColor() const { return m_dwRGBDlgPopupBaseCtrlText; }
    HBRUSH GetCtrlBkBrush() const { return m_hBrDlgPopupBaseCtrlBK; }
    COLORREF GetBtnNormalTextColor() const { return m_dwRGBBtnNormalText; }
    COLORREF GetBtnOverTextColor() const { return m_dwRGBBtnOverText; }

    // Values kept for theme authors; no window draws with them.
    COLORREF GetListItemBkColor(int i) const { return m_dwRGBListItemBK[i]; }
    COLORREF GetListHeadBkColor(int i) const { return m_dwRGBListHeadCtrlBK[i]; }
    COLORREF GetListFocusBkColor(int i) const { return m_dwRGBListItemBKFocus[i]; }
    COLORREF GetCheckStateColor() const { return m_dwRGBCheckState; }
    COLORREF GetTextColor() const { return m_dwRGBTextColor; }
    COLORREF GetGroupTextColor() const { return m_dwRGBGroupText; }
    COLORREF GetBorderColor() const { return m_dwRGBBorder; }
    COLORREF GetGroupBkColor() const { return m_dwRGBGroupBK; }
    int GetBorderStyle() const { return m_dwBroderStyle; }
    COLORREF GetLeftColor() const { return m_dwRGBDlgLeft; }

    // The title-bar gradient, or with bBottom the bottom-bar gradient.
    void DrawTitleBk(HDC hdc, RECT rect, BOOL bBottom) const;
    // A 1-pixel frame in the frame colour around the background colour.
    void DrawDialogBk(HDC hdc, RECT rect) const;

    // Reads "R,G,B" of key in [COLOR] of color_config.ini.
    COLORREF ReadColor(const wchar_t* key, COLORREF dwDefault) const;
    int ReadColorInt(const wchar_t* key, int nDefault) const;
    // "R,G,B" text as the colour reader takes it: tokens split at commas, each a
    // decimal number truncated toward zero, a component its low 8 bits.
    static COLORREF ParseColor(const wchar_t* text);

private:
    void ReadUIStyle(const std::wstring& appDir);
    void ReadColors();
    void ReadStyle2Colors();
    void ReadGeneralColors();
    std::wstring ColorFile() const;

    std::wstring m_strThemePath;
    std::wstring m_strCommonPath;
    std::wstring m_strLogoPath;
    int m_nStyle = 0;
    COLORREF m_dwRGBWndPopoTitle[3] = {};
    COLORREF m_dwRGBWndPopoBottom[2] = {};
    COLORREF m_dwRGBDlgPopupBase = 0;
    HBRUSH m_hBrDlgPopupBase = nullptr;
    COLORREF m_dwRGBDlgPopupBaseBK = 0;
    HBRUSH m_hBrDlgPopupBaseBK = nullptr;
    COLORREF m_dwRGBDlgPopupBaseCtrlBK = 0;
    HBRUSH m_hBrDlgPopupBaseCtrlBK = nullptr;
    COLORREF m_dwRGBDlgPopupBaseCtrlText = 0;
    HBRUSH m_hBrDlgPopupBaseCtrlText = nullptr;
    COLORREF m_dwRGBDlgLeft = 0;
    int m_nFlatDesign = 1;
    COLORREF m_dwRGBListItemBK[2] = {};
    COLORREF m_dwRGBListHeadCtrlBK[2] = {};
    COLORREF m_dwRGBListItemBKFocus[2] = {};
    COLORREF m_dwRGBBtnNormalText = 0;
    COLORREF m_dwRGBBtnOverText = 0;
    COLORREF m_dwRGBCheckState = 0;
    COLORREF m_dwRGBTextColor = 0;
    COLORREF m_dwRGBGroupText = 0;
    COLORREF m_dwRGBBorder = 0;
    COLORREF m_dwRGBGroupBK = 0;
    int m_dwBroderStyle = 0;
    int m_nButtonZoomSize = 1;
};

// The style folder of the active theme.
std::wstring GetThemePath();
