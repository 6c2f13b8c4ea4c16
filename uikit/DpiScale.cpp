/*
 * Holds one DPI value per instance and scales pixel sizes by it; the free functions at the end
 * forward to one shared instance. Building that instance reads the screen's DPI and, above 96,
 * rebuilds the shared normal font to match.
 */
#include "uikit/DpiScale.h"

#include <cstdint>

#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"
#include "uikit/GlobalFont.h"

CDpiScale::CDpiScale() : m_nDpi(ReadScreenDpi())
{
    Apply(&CGlobalFont::GetInstance());
}

CDpiScale::CDpiScale(int nDpi, CGlobalFont* pFonts) : m_nDpi(nDpi)
{
    Apply(pFonts);
}

CDpiScale& CDpiScale::GetInstance()
{
    static CDpiScale instance;
    return instance;
}

int CDpiScale::ReadScreenDpi()
{
    HWND desktop = ::GetDesktopWindow();
    if (HDC dc = ::GetWindowDC(desktop)) {
        const int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
        ::ReleaseDC(desktop, dc);
        return dpi;
    }
    // Without a desktop window, a memory DC made for the screen reports its resolution.
    HDC screen = ::CreateCompatibleDC(nullptr);
    // A result of 0 leaves every scale and the font unchanged, since 0 is not above 96.
    if (!screen)
        return 0;
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::DeleteDC(screen);
    return dpi;
}

// At 120 DPI the normal height becomes 120 * -11 / 96 = -13 after truncation toward zero, a
// character 13 pixels high.
void CDpiScale::Apply(CGlobalFont* pFonts)
{
    // Only the normal font follows the screen; bold and large keep their sizes.
    if (pFonts && m_nDpi > kBaseDpi)
        pFonts->RecreateNormalFont(ANSI_CHARSET, m_nDpi * CGlobalFont::kNormalHeight / kBaseDpi, FW_BOLD,
                                   L"Tahoma");
}

int CDpiScale::ScaleByDpi(int n) const
{
    if (m_nDpi <= kBaseDpi)
        return n;
    // At 144 DPI, 10 becomes 15; the 64-bit product keeps a large n from overflowing.
    return static_cast<int>(static_cast<std::int64_t>(n) * m_nDpi / kBaseDpi);
}

int CDpiScale::HalfScaleByDpi(int n) const
{
    if (m_nDpi <= kBaseDpi)
        return n;
    // At 144 DPI, 10 gives (10 + 15) / 2 = 12, the division dropping the half.
    return static_cast<int>((n + static_cast<std::int64_t>(n) * m_nDpi / kBaseDpi) / 2);
}

int GetDpi()
{
    return CDpiScale::GetInstance().GetDpi();
}

int ScaleByDpi(int n)
{
    return CDpiScale::GetInstance().ScaleByDpi(n);
}

int HalfScaleByDpi(int n)
{
    return CDpiScale::GetInstance().HalfScaleByDpi(n);
}
