/*
 * Reads the theme settings once, at construction. UIStyle.ini in the program folder picks a style
 * number and its theme folder, and that folder's color_config.ini gives the colours, each falling
 * back to a built-in default. Style 2 and all other styles have separate default sets. Four solid
 * brushes are then made from the dialog colours and deleted with the object; the drawing methods
 * fill with those brushes and with the colour pairs.
 */
#include "uikit/PathManager.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <string>

#include "common/AppDirectory.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinUser.h"
#include "uikit/SkinDraw.h"

namespace
{
constexpr DWORD kValueChars = 259; // the readers' buffer of 260 characters

// A number token as the C library's atof reads it, truncated toward zero and cut to 8 bits.
BYTE ComponentOf(const std::wstring& token)
{
    // A character beyond ASCII becomes '?', which ends the number there.
    std::string narrow;
    for (wchar_t c : token)
        narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
    size_t start = 0;
    while (start < narrow.size() && std::isspace(static_cast<unsigned char>(narrow[start])))
        ++start;
    // from_chars takes neither leading spaces nor a plus, so both are skipped here; a token with
    // no number at all leaves value at 0.
    if (start < narrow.size() && narrow[start] == '+')
        ++start;
    double value = 0;
    std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), value);
    if (!std::isfinite(value))
        return 0;
    // Wraps into 0 to 255: 300 gives 44, -1 gives 255 and 12.9 gives 12. Infinity and NaN have
    // already given 0 above.
    double low = std::fmod(std::trunc(value), 256.0);
    if (low < 0)
        low += 256.0;
    return static_cast<BYTE>(static_cast<int>(low));
}

std::wstring FormatColor(COLORREF c)
{
    // Decimal R,G,B in the form ParseColor reads: RGB(15, 76, 139) becomes 15,76,139.
    return std::to_wstring(GetRValue(c)) + L"," + std::to_wstring(GetGValue(c)) + L"," +
           std::to_wstring(GetBValue(c));
}

void ResetBrush(HBRUSH* slot)
{
    if (*slot)
        ::DeleteObject(*slot);
    *slot = nullptr;
}
} // namespace

CPathManager::CPathManager() : CPathManager(GetAppPath())
{
}

CPathManager::CPathManager(const wchar_t* appDir)
{
    // The style must be read first, because ReadColors picks its defaults by the style and finds
    // color_config.ini under the theme folder set here. The brushes come last because they are
    // made from the colours just read.
    ReadUIStyle(appDir ? appDir : L"");
    ReadColors();
    ResetSolidBrush(&m_hBrDlgPopupBase, m_dwRGBDlgPopupBase);
    ResetSolidBrush(&m_hBrDlgPopupBaseBK, m_dwRGBDlgPopupBaseBK);
    ResetSolidBrush(&m_hBrDlgPopupBaseCtrlBK, m_dwRGBDlgPopupBaseCtrlBK);
    ResetSolidBrush(&m_hBrDlgPopupBaseCtrlText, m_dwRGBDlgPopupBaseCtrlText);
}

CPathManager::~CPathManager()
{
    ResetBrush(&m_hBrDlgPopupBase);
    ResetBrush(&m_hBrDlgPopupBaseBK);
    ResetBrush(&m_hBrDlgPopupBaseCtrlBK);
    ResetBrush(&m_hBrDlgPopupBaseCtrlText);
}

void CPathManager::ReadUIStyle(const std::wstring& appDir)
{
    // appDir is joined without a separator, so it must end with one.
    const std::wstring file = appDir + L"UIStyle.ini";
    m_nStyle = static_cast<int>(::GetPrivateProfileInt(L"CONFIG", L"UI_STYLE", 0, file.c_str()));
    const std::wstring section = L"STYLE" + std::to_wstring(m_nStyle);
    wchar_t folder[kValueChars + 1] = {};
    ::GetPrivateProfileString(section.c_str(), L"FOLDER", L"Default", folder, kValueChars, file.c_str());
    // With no UI_STYLE the section is STYLE0, and with no FOLDER the theme folder is
    // Theme/Default/.
    m_strThemePath = appDir + L"Theme/" + folder + L"/";
    m_strCommonPath = appDir + L"Theme/Common/";
    m_strLogoPath = appDir + L"Theme/Logo/";
    m_nButtonZoomSize =
        static_cast<int>(::GetPrivateProfileInt(L"CONFIG", L"ButtonZoomSize", 1, file.c_str()));
}

std::wstring CPathManager::ColorFile() const
{
    return m_strThemePath + L"color_config.ini";
}

void CPathManager::ReadColors()
{
    // Style 2 has its own defaults and reads no list colours; every other style reads the general
    // set.
    if (m_nStyle == 2)
        ReadStyle2Colors();
    else
        ReadGeneralColors();
    m_dwRGBBtnNormalText = ReadColor(L"m_dwRGBBtnNormalText", RGB(0, 0, 0));
    m_dwRGBBtnOverText = ReadColor(L"m_dwRGBBtnOverText", RGB(0, 0, 0));
    m_dwRGBCheckState = ReadColor(L"m_dwRGBCheckState", RGB(0, 170, 170));
    m_dwRGBTextColor = ReadColor(L"m_dwRGBTextColor", RGB(0, 0, 0));
    m_dwRGBGroupText = ReadColor(L"m_dwRGBGroupText", ::GetSysColor(COLOR_BTNTEXT));
    // The default travels as text, so only its three colour bytes survive: 0xFFFFFFFF reads back
    // as RGB(255, 255, 255).
    m_dwRGBBorder = ReadColor(L"m_dwRGBBorder", 0xFFFFFFFFu);
    m_dwRGBGroupBK = ReadColor(L"m_dwRGBGroupBK", ::GetSysColor(COLOR_BTNFACE));
    m_dwBroderStyle = ReadColorInt(L"m_dwBroderStyle", 1);
    m_dwRGBDlgLeft = ReadColor(L"m_dwRGBDlgLeft", RGB(222, 227, 233));
}

void CPathManager::ReadStyle2Colors()
{
    m_dwRGBWndPopoTitle[0] = ReadColor(L"m_dwRGBWndPopoTitle[0]", RGB(133, 181, 227));
    m_dwRGBWndPopoTitle[1] = ReadColor(L"m_dwRGBWndPopoTitle[1]", RGB(255, 255, 255));
    m_dwRGBWndPopoTitle[2] = ReadColor(L"m_dwRGBWndPopoTitle[2]", RGB(60, 60, 60));
    m_dwRGBWndPopoBottom[0] = ReadColor(L"m_dwRGBWndPopoBottom[0]", RGB(255, 255, 255));
    m_dwRGBWndPopoBottom[1] = ReadColor(L"m_dwRGBWndPopoBottom[1]", RGB(180, 180, 180));
    // Only the red byte counts: a missing key gives 1,0,0 and so 1, while 0,5,5 gives 0.
    m_nFlatDesign = static_cast<int>(ReadColor(L"m_nFlatDesign", RGB(1, 0, 0)) & 0xFF);
    m_dwRGBDlgPopupBase = ReadColor(L"m_dwRGBDlgPopupBase", RGB(15, 76, 139));
    m_dwRGBDlgPopupBaseBK = ReadColor(L"m_dwRGBDlgPopupBaseBK", RGB(255, 255, 255));
    m_dwRGBDlgPopupBaseCtrlBK = ReadColor(L"m_dwRGBDlgPopupBaseCtrlBK", RGB(255, 255, 255));
    m_dwRGBDlgPopupBaseCtrlText = ReadColor(L"m_dwRGBDlgPopupBaseCtrlText", RGB(0, 0, 0));
}

void CPathManager::ReadGeneralColors()
{
    m_dwRGBWndPopoTitle[0] = ReadColor(L"m_dwRGBWndPopoTitle[0]", RGB(180, 180, 180));
    m_dwRGBWndPopoTitle[1] = ReadColor(L"m_dwRGBWndPopoTitle[1]", RGB(255, 255, 255));
    m_dwRGBWndPopoTitle[2] = ReadColor(L"m_dwRGBWndPopoTitle[2]", RGB(60, 60, 60));
    m_dwRGBWndPopoBottom[0] = ReadColor(L"m_dwRGBWndPopoBottom[0]", RGB(255, 255, 255));
    m_dwRGBWndPopoBottom[1] = ReadColor(L"m_dwRGBWndPopoBottom[1]", RGB(180, 180, 180));
    m_nFlatDesign = static_cast<int>(ReadColor(L"m_nFlatDesign", RGB(1, 0, 0)) & 0xFF);
    m_dwRGBDlgPopupBase = ReadColor(L"m_dwRGBDlgPopupBase", RGB(127, 127, 127));
    m_dwRGBDlgPopupBaseBK = ReadColor(L"m_dwRGBDlgPopupBaseBK", RGB(255, 255, 255));
    m_dwRGBDlgPopupBaseCtrlBK = ReadColor(L"m_dwRGBDlgPopupBaseCtrlBK", RGB(255, 255, 255));
    m_dwRGBDlgPopupBaseCtrlText = ReadColor(L"m_dwRGBDlgPopupBaseCtrlText", RGB(0, 0, 0));
    m_dwRGBListItemBK[0] = ReadColor(L"m_dwRGBListItemBK[0]", RGB(255, 255, 255));
    m_dwRGBListItemBK[1] = ReadColor(L"m_dwRGBListItemBK[1]", RGB(255, 255, 255));
    m_dwRGBListHeadCtrlBK[0] = ReadColor(L"m_dwRGBListHeadCtrlBK[0]", RGB(255, 255, 255));
    m_dwRGBListHeadCtrlBK[1] = ReadColor(L"m_dwRGBListHeadCtrlBK[1]", RGB(255, 255, 255));
    m_dwRGBListItemBKFocus[0] = ReadColor(L"m_dwRGBListItemBKFocus[0]", RGB(255, 255, 255));
    m_dwRGBListItemBKFocus[1] = ReadColor(L"m_dwRGBListItemBKFocus[1]", RGB(255, 255, 255));
}

COLORREF CPathManager::ParseColor(const wchar_t* text)
{
    BYTE parts[3] = {0, 0, 0};
    int index = 0;
    const std::wstring value = text ? text : L"";
    size_t pos = 0;
    // Takes up to three comma-separated tokens in order, and a missing one stays 0. So 10,,20
    // gives RGB(10, 20, 0), and any text past the third token is ignored.
    while (index < 3 && pos <= value.size()) {
        size_t comma = value.find(L',', pos);
        if (comma == std::wstring::npos)
            comma = value.size();
        // Empty tokens between commas are skipped, as the C token splitter does.
        if (comma > pos)
            parts[index++] = ComponentOf(value.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return RGB(parts[0], parts[1], parts[2]);
}

COLORREF CPathManager::ReadColor(const wchar_t* key, COLORREF dwDefault) const
{
    // A missing key yields the default's text, which ParseColor turns back into the default.
    const std::wstring fallback = FormatColor(dwDefault);
    wchar_t text[kValueChars + 1] = {};
    ::GetPrivateProfileString(L"COLOR", key, fallback.c_str(), text, kValueChars, ColorFile().c_str());
    return ParseColor(text);
}

int CPathManager::ReadColorInt(const wchar_t* key, int nDefault) const
{
    return static_cast<int>(::GetPrivateProfileInt(L"COLOR", key, nDefault, ColorFile().c_str()));
}

void CPathManager::DrawTitleBk(HDC hdc, RECT rect, BOOL bBottom) const
{
    // bBottom picks the bottom band's colour pair; otherwise the first two title colours are used,
    // and the third title colour plays no part here.
    if (bBottom)
        FillGradientV(hdc, &rect, m_dwRGBWndPopoBottom[0], m_dwRGBWndPopoBottom[1]);
    else
        FillGradientV(hdc, &rect, m_dwRGBWndPopoTitle[0], m_dwRGBWndPopoTitle[1]);
}

// Fills the whole rectangle with the frame brush, then all but its outer pixel with the
// background. For 0,0,100,50 the background covers 1,1 to 99,49, leaving a 1-pixel frame.
void CPathManager::DrawDialogBk(HDC hdc, RECT rect) const
{
    ::FillRect(hdc, &rect, m_hBrDlgPopupBase);
    ::InflateRect(&rect, -1, -1);
    ::FillRect(hdc, &rect, m_hBrDlgPopupBaseBK);
}

// Forwards to the shared instance.
std::wstring GetThemePath()
{
    return CPathManager::GetInstance().GetThemePath();
}
