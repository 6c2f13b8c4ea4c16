/*
 * Holds the fixed encoder table, the start-up and encoder-listing calls, and encoding with Qt's
 * image writer. Codecs returns a static table pairing each public ImageCodecInfo with the Qt
 * format name used to write it; GetImageEncodersSize and GetImageEncoders copy out the info parts,
 * and Encode finds an entry by CLSID. GdiplusStartup only checks its input and hands out a token,
 * and GdiplusShutdown does nothing.
 */
#include "platform/gdiplus/Codecs.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <atomic>

#include "platform/gdiplus/GdiPlus.h"

namespace Gdiplus
{
// Well-known identifiers of the formats, encoders and the quality parameter.
const GUID EncoderQuality = {0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};
const GUID ImageFormatBMP = {0xb96b3cab, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const GUID ImageFormatJPEG = {0xb96b3cae, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
// GIF has a format identifier for FormatOf but no encoder in the table.
const GUID ImageFormatGIF = {0xb96b3cb0, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const GUID ImageFormatPNG = {0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

namespace
{
// The public description of an encoder together with the Qt writer format that does the work.
struct Codec
{
    ImageCodecInfo info;
    const char* qtFormat;
};

// Encoder CLSIDs share every field but the first, which is a common base plus this offset; the
// table uses offsets 0, 1 and 6.
constexpr GUID EncoderClsid(DWORD last)
{
    return GUID{0x557cf400u + last, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}

const Codec* Codecs(UINT* count)
{
    // Built once on first use; its order, BMP, JPEG then PNG, is the order GetImageEncoders
    // reports.
    static const Codec codecs[] = {
        {{EncoderClsid(0), ImageFormatBMP, L"Built-in BMP Codec", nullptr, L"BMP", L"*.BMP;*.DIB;*.RLE",
          L"image/bmp", 0, 1, 0, 0, nullptr, nullptr},
         "bmp"},
        {{EncoderClsid(1), ImageFormatJPEG, L"Built-in JPEG Codec", nullptr, L"JPEG",
          L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg", 0, 1, 0, 0, nullptr, nullptr},
         "jpeg"},
        {{EncoderClsid(6), ImageFormatPNG, L"Built-in PNG Codec", nullptr, L"PNG", L"*.PNG", L"image/png", 0,
          1, 0, 0, nullptr, nullptr},
         "png"},
    };
    *count = static_cast<UINT>(std::size(codecs));
    return codecs;
}

// Starts at 1 and is atomic, so concurrent start-ups get distinct nonzero tokens.
std::atomic<ULONG_PTR> g_nextToken{1};
} // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input)
        return InvalidParameter;
    // Versions 1 to 3 are accepted and treated alike.
    if (input->GdiplusVersion != 1 && input->GdiplusVersion != 2 && input->GdiplusVersion != 3)
        return UnsupportedGdiplusVersion;
    if (output)
        *output = GdiplusStartupOutput{};
    *token = g_nextToken++;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR)
{
}

Status GetImageEncodersSize(UINT* count, UINT* bytes)
{
    if (!count || !bytes)
        return InvalidParameter;
    // Codecs writes the entry count straight into the caller's count.
    Codecs(count);
    *bytes = *count * static_cast<UINT>(sizeof(ImageCodecInfo));
    return Ok;
}

Status GetImageEncoders(UINT count, UINT bytes, ImageCodecInfo* encoders)
{
    UINT have = 0;
    const Codec* codecs = Codecs(&have);
    // The count must match exactly, while the buffer may be larger than needed.
    if (!encoders || count != have || bytes < have * sizeof(ImageCodecInfo))
        return GenericError;
    for (UINT i = 0; i < have; ++i)
        encoders[i] = codecs[i].info;
    return Ok;
}

namespace detail
{
GUID FormatOf(const QByteArray& qtFormat)
{
    // Matching is case-insensitive, and "dib" and "jpg" are aliases; anything else gives the zero
    // GUID.
    QByteArray f = qtFormat.toLower();
    if (f == "bmp" || f == "dib")
        return ImageFormatBMP;
    if (f == "jpeg" || f == "jpg")
        return ImageFormatJPEG;
    if (f == "png")
        return ImageFormatPNG;
    if (f == "gif")
        return ImageFormatGIF;
    return GUID{};
}

Status Encode(const QImage& image, const CLSID* encoder, const EncoderParameters* params, QByteArray* out)
{
    if (image.isNull() || !encoder || !out)
        return InvalidParameter;
    UINT count = 0;
    const Codec* codecs = Codecs(&count);
    const Codec* codec = nullptr;
    // Compares with every entry, so with duplicate CLSIDs the last one would win.
    for (UINT i = 0; i < count; ++i)
        if (codecs[i].info.Clsid == *encoder)
            codec = &codecs[i];
    if (!codec)
        return FileNotFound; // no such encoder
    // Used when no valid quality parameter is given.
    int quality = 75;
    if (params)
        for (UINT i = 0; i < params->Count; ++i) {
            const EncoderParameter& p = params->Parameter[i];
            // Only a Long quality parameter with a value pointer counts; other parameters are
            // skipped, and a later quality overrides an earlier one.
            if (p.Guid == EncoderQuality && p.NumberOfValues >= 1 &&
                p.Type == EncoderParameterValueTypeLong && p.Value)
                quality = static_cast<int>(std::min<ULONG>(*static_cast<const ULONG*>(p.Value), 100));
        }
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, codec->qtFormat);
    // Only JPEG takes a quality; BMP and PNG ignore it.
    if (std::string_view(codec->qtFormat) == "jpeg")
        writer.setQuality(quality);
    QImage picture = image;
    // BMP and JPEG get straight, not premultiplied, alpha; PNG gets the picture as it is.
    if (std::string_view(codec->qtFormat) != "png" && image.hasAlphaChannel())
        picture = image.convertToFormat(QImage::Format_ARGB32);
    // Any writer failure is reported as Win32Error, and out may already hold partial bytes.
    if (!writer.write(picture))
        return Win32Error;
    return Ok;
}
} // namespace detail
} // namespace Gdiplus
