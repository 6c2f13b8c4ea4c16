#pragma once

// A picture read from a file or stream (JPEG, PNG, BMP, GIF's first frame).
// A picture that cannot be read still makes an object: its size is 0 x 0 and
// GetLastStatus tells why.

#include <memory>

#include "platform/gdiplus/GdiPlusTypes.h"

class QImage;

namespace Gdiplus
{
class Image
{
public:
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    Image* Clone() const;

    UINT GetWidth() const;
    UINT GetHeight() const;
    ImageType GetType() const;
    PixelFormat GetPixelFormat() const;
    Status GetRawFormat(GUID* format) const;
    // The status of the last call that failed, then Ok again.
    Status GetLastStatus() const;

    // Encoders come from GetImageEncoders; JPEG takes EncoderQuality (0-100).
    // A file is replaced only once the new one is complete.
    Status Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters* params = nullptr);
    Status Save(IStream* stream, const CLSID* encoder, const EncoderParameters* params = nullptr);

    // The pixels (premultiplied ARGB or RGB, 32 bits), null when nothing loaded. Platform use.
    QImage* Pixels() const;

protected:
    Image();
    Status SetStatus(Status status) const;
    void LoadBytes(const char* data, size_t size);
    void LoadFile(const WCHAR* filename);
    void LoadStream(IStream* stream);

    std::unique_ptr<QImage> m_image;
    GUID m_rawFormat{};
    mutable Status m_lastStatus = Ok;
};
} // namespace Gdiplus
