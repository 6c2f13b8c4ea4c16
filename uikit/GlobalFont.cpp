/*
 * Builds the shared normal, bold and large fonts from the system's icon-title font with the Tahoma
 * face, and points every tooltip at the normal one. Only the normal font can be rebuilt later,
 * which DPI scaling does.
 */
#include "uikit/GlobalFont.h"

#include <cwchar>

#include "platform/kits/ToolTip.h"
#include "platform/win/WinUser.h"

namespace
{
// Handed over as a function rather than a handle, so it returns whatever normal font is current
// when it is called, including one rebuilt later.
HFONT NormalFontForTips()
{
    return CGlobalFont::GetInstance().GetNormalFont();
}
} // namespace

LOGFONTW CGlobalFont::BaseLogFont()
{
    LOGFONTW lf{};
    ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfHeight = kNormalHeight;
    std::wcsncpy(lf.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return lf;
}

CGlobalFont::CGlobalFont()
{
    LOGFONTW lf = BaseLogFont();
    m_fontNormal.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lf);
    // The weight stays bold from the line above, so the large font is bold too.
    lf.lfHeight = kLargeHeight;
    m_fontLarge.CreateFontIndirect(&lf);
    // Every tip of the program, whoever shows it, is drawn in the normal font.
    CPPToolTip::SetProgramFont(&NormalFontForTips);
}

CGlobalFont::~CGlobalFont() = default;

void CGlobalFont::RecreateNormalFont(BYTE charSet, int height, int weight, const wchar_t* face)
{
    BuildFont(m_fontNormal, charSet, height, weight, face);
}

void CGlobalFont::BuildFont(CFont& font, BYTE charSet, int height, int weight, const wchar_t* face)
{
    LOGFONTW lf{};
    ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    lf.lfCharSet = charSet;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    if (face) {
        std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
}
