#pragma once

// How DrawImage samples beyond the picture's edges.

#include "platform/gdiplus/GdiPlusTypes.h"

namespace Gdiplus
{
class ImageAttributes
{
public:
    // Tile and flip modes keep edge pixels as they are when scaling; the clamp
    // mode blends the edges with the border colour.
    Status SetWrapMode(WrapMode wrap, const Color& color = Color(), BOOL clamp = FALSE)
    {
        m_wrap = wrap;
        m_border = color;
        m_clamp = clamp;
        return Ok;
    }
    WrapMode GetWrapMode() const { return m_wrap; }
    const Color& GetBorderColor() const { return m_border; }

private:
    WrapMode m_wrap = WrapModeClamp;
    Color m_border{Color::Transparent};
    BOOL m_clamp = FALSE;
};
} // namespace Gdiplus
