#pragma once

// The three shared fonts of the skinned windows. Windows select the handles and
// never delete them.

#include "platform/afx/GdiObject.h"
#include "uikit/StaticObject.h"

class CGlobalFont : public CStaticObject<CGlobalFont>
{
public:
    // Heights in logical units: a negative height is the character height in pixels.
    static constexpr int kNormalHeight = -11;
    static constexpr int kLargeHeight = -18;

    CGlobalFont();
    ~CGlobalFont() override;

    HFONT GetNormalFont() const { return m_fontNormal; }
    HFONT GetBoldFont() const { return m_fontBold; }
    HFONT GetLargeFont() const { return m_fontLarge; }

    // Builds the normal font again from the icon-title font with these values.
    void RecreateNormalFont(BYTE charSet, int height, int weight, const wchar_t* face);
    // Builds `font` again from the icon-title font with these values; a null face keeps its face.
    static void BuildFont(CFont& font, BYTE charSet, int height, int weight, const wchar_t* face);

    // The icon-title font with the toolkit's face and character set.
    static LOGFONTW BaseLogFont();

private:
    CFont m_fontNormal;
    CFont m_fontBold;
    CFont m_fontLarge;
};
