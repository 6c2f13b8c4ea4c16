/*
 * A brush gives Graphics the single colour it fills with through FillColor; SolidBrush stores that
 * colour and lets it be read and replaced.
 */
#pragma once

// Brushes for filling: a solid colour.

#include "platform/gdiplus/GdiPlusTypes.h"

namespace Gdiplus
{
class Brush
{
public:
    virtual ~Brush() = default;
    // FillRectangle reads only this, so every brush fills flat.
    virtual Color FillColor() const = 0;
};

class SolidBrush : public Brush
{
public:
    explicit SolidBrush(const Color& color) : m_color(color) {}
    Status GetColor(Color* color) const
    {
        if (!color)
            return InvalidParameter;
        *color = m_color;
        return Ok;
    }
    Status SetColor(const Color& color)
    {
        m_color = color;
        return Ok;
    }
    Color FillColor() const override { return m_color; }

private:
    Color m_color;
};
} // namespace Gdiplus
