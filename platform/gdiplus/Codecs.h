#pragma once

// Inside the GDI+ layer: encoding pictures with the encoder a CLSID names.

#include <QByteArray>
#include <QImage>

#include "platform/gdiplus/GdiPlusTypes.h"

namespace Gdiplus::detail
{
Status Encode(const QImage& image, const CLSID* encoder, const EncoderParameters* params, QByteArray* out);
// The format GUID of what Qt read ("png", "jpeg", ...), zero for unknown.
GUID FormatOf(const QByteArray& qtFormat);
} // namespace Gdiplus::detail
