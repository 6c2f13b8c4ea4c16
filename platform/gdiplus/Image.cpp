/*
 * Loads pictures from files, streams or byte buffers into a 32-bit QImage, records the format they
 * were decoded from, and encodes them back out through Save. Small files pass through a
 * process-wide cache keyed by path: the file's stamp is taken before the read, and a decoded
 * picture is stored only if the stamp is unchanged after it. Every failure is recorded through
 * SetStatus, and GetLastStatus hands back the last one once, then resets it to Ok. Save builds the
 * whole encoded byte array before it touches the file or the stream.
 */
#include "platform/gdiplus/Image.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdiplus/Codecs.h"
#include "platform/win/FileStamp.h"

namespace Gdiplus
{
namespace
{
// Pictures are kept 32-bit: premultiplied when they carry alpha, opaque RGB otherwise.
QImage Normalised(QImage image)
{
    if (image.isNull())
        return image;
    // Example: a PNG with an alpha channel becomes ARGB32_Premultiplied, while a JPEG becomes
    // RGB32.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}
// Decoded pictures of small files by path, as the skin loads the same button and background
// pictures many times over. An entry is used while the file's stamp is unchanged and settled
// (as the settings files are kept); the pictures are shared until one is drawn into.
class DecodedFiles
{
public:
    // Files larger than 256 KiB never enter the cache, so a few large pictures cannot crowd out
    // the many small skin pictures.
    static constexpr off_t kMaxFileBytes = 256 * 1024;
    static constexpr std::size_t kMaxEntries = 256;

    bool Find(const std::string& path, const vantor::win::FileStamp& stamp, QImage* image, GUID* format)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_entries.find(path);
        // A hit needs the same stamp as the stored entry, and that stamp must be settled by the
        // time recorded before the stored read.
        if (it == m_entries.end() || !(it->second.stamp == stamp) || !stamp.SettledBy(it->second.readAt))
            return false;
        // The counter grows on every Find hit and Keep, so the smallest lastUse marks the entry
        // used longest ago.
        it->second.lastUse = ++m_uses;
        *image = it->second.image;
        *format = it->second.format;
        return true;
    }
    void Keep(const std::string& path, const vantor::win::FileStamp& stamp, std::int64_t readAt,
              const QImage& image, const GUID& format)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Keeping a path that is already stored replaces its entry instead of adding a second one.
        m_entries[path] = Entry{stamp, readAt, ++m_uses, image, format};
        // The cache holds at most 256 entries; the 257th evicts the least recently used one, found
        // by a linear scan.
        if (m_entries.size() > kMaxEntries)
            m_entries.erase(
                std::min_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
                    return a.second.lastUse < b.second.lastUse;
                }));
    }

private:
    struct Entry
    {
        vantor::win::FileStamp stamp;
        std::int64_t readAt = 0; // taken before the read
        std::uint64_t lastUse = 0;
        QImage image;
        GUID format{};
    };
    std::mutex m_lock;
    std::uint64_t m_uses = 0;
    std::map<std::string, Entry> m_entries;
};

// A function-local static is built once, on first use, and C++ makes that first construction
// thread-safe.
DecodedFiles& Decoded()
{
    static DecodedFiles files;
    return files;
}
} // namespace

Image::Image() : m_image(std::make_unique<QImage>())
{
}

// The colour-management flag is accepted but not used.
Image::Image(const WCHAR* filename, BOOL) : Image()
{
    LoadFile(filename);
}

Image::Image(IStream* stream, BOOL) : Image()
{
    LoadStream(stream);
}

Image::~Image() = default;

Image* Image::FromFile(const WCHAR* filename, BOOL icm)
{
    return new Image(filename, icm);
}

Image* Image::FromStream(IStream* stream, BOOL icm)
{
    return new Image(stream, icm);
}

Image* Image::Clone() const
{
    // copy() makes a deep copy, so drawing into the clone cannot change the cached or original
    // pixels; the last status is not carried over.
    auto* copy = new Image();
    *copy->m_image = m_image->copy();
    copy->m_rawFormat = m_rawFormat;
    return copy;
}

void Image::LoadBytes(const char* data, size_t size)
{
    // fromRawData does not copy, so the caller's bytes must stay alive until the read below has
    // finished, which they do.
    QByteArray bytes = QByteArray::fromRawData(data, static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QByteArray format = reader.format(); // known before reading, not after
    QImage image = reader.read();
    if (image.isNull()) {
        // Neither a known format nor readable data: report it, keep nothing.
        *m_image = QImage();
        // Any read error other than an unknown format is reported as OutOfMemory.
        SetStatus(reader.error() == QImageReader::UnsupportedFormatError ? UnknownImageFormat : OutOfMemory);
        return;
    }
    m_rawFormat = detail::FormatOf(format);
    *m_image = Normalised(std::move(image));
}

void Image::LoadFile(const WCHAR* filename)
{
    if (!filename) {
        SetStatus(InvalidParameter);
        return;
    }
    QFile file(QString::fromWCharArray(filename));
    const std::string path = QFile::encodeName(file.fileName()).toStdString();
    // The time is taken before the stamp and the read, so the cache's settledness check is
    // measured from a moment no later than the bytes themselves.
    const std::int64_t readAt = vantor::win::NowNs();
    const vantor::win::FileStamp stamp = vantor::win::FileStamp::OfPath(path);
    const bool small = stamp.exists && stamp.size <= DecodedFiles::kMaxFileBytes;
    // On a hit, the pixels and the raw format come straight from the cache and the status is left
    // unchanged.
    if (small && Decoded().Find(path, stamp, m_image.get(), &m_rawFormat))
        return;
    if (!file.exists()) {
        SetStatus(FileNotFound);
        return;
    }
    // Every failure to open is reported as AccessDenied, whatever its cause.
    if (!file.open(QIODevice::ReadOnly)) {
        SetStatus(AccessDenied);
        return;
    }
    QByteArray bytes = file.readAll();
    LoadBytes(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Kept only when the bytes read are the version that was looked at.
    if (small && !m_image->isNull() && vantor::win::FileStamp::OfPath(path) == stamp)
        Decoded().Keep(path, stamp, readAt, *m_image, m_rawFormat);
}

void Image::LoadStream(IStream* stream)
{
    if (!stream) {
        SetStatus(InvalidParameter);
        return;
    }
    std::vector<char> bytes;
    char chunk[64 * 1024];
    // Reads 64 KiB chunks until a short read or a failure. Example: a 100 KiB stream takes one 64
    // KiB read and one 36 KiB read; an exact 128 KiB stream needs a third read that returns 0.
    for (;;) {
        ULONG read = 0;
        HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
        // Bytes from a failing read are still kept if the stream reported them as read.
        bytes.insert(bytes.end(), chunk, chunk + read);
        if (FAILED(hr) || read < sizeof chunk)
            break;
    }
    LoadBytes(bytes.data(), bytes.size());
}

QImage* Image::Pixels() const
{
    return m_image->isNull() ? nullptr : m_image.get();
}

UINT Image::GetWidth() const
{
    return static_cast<UINT>(m_image->width() > 0 ? m_image->width() : 0);
}

UINT Image::GetHeight() const
{
    return static_cast<UINT>(m_image->height() > 0 ? m_image->height() : 0);
}

ImageType Image::GetType() const
{
    return m_image->isNull() ? ImageTypeUnknown : ImageTypeBitmap;
}

PixelFormat Image::GetPixelFormat() const
{
    if (m_image->isNull())
        return 0;
    return m_image->hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat32bppRGB;
}

Status Image::GetRawFormat(GUID* format) const
{
    if (!format)
        return SetStatus(InvalidParameter);
    *format = m_rawFormat;
    return Ok;
}

Status Image::SetStatus(Status status) const
{
    // Ok never overwrites a stored failure, so the failure survives later successful calls until
    // GetLastStatus collects it.
    if (status != Ok)
        m_lastStatus = status;
    return status;
}

Status Image::GetLastStatus() const
{
    Status s = m_lastStatus;
    m_lastStatus = Ok;
    return s;
}

Status Image::Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters* params)
{
    if (!filename || m_image->isNull())
        return SetStatus(InvalidParameter);
    QByteArray bytes;
    Status s = detail::Encode(*m_image, encoder, params, &bytes);
    if (s != Ok)
        return SetStatus(s);
    QSaveFile file(QString::fromWCharArray(filename));
    // A short write or a failed commit is reported as Win32Error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return SetStatus(Win32Error);
    return Ok;
}

Status Image::Save(IStream* stream, const CLSID* encoder, const EncoderParameters* params)
{
    if (!stream || m_image->isNull())
        return SetStatus(InvalidParameter);
    QByteArray bytes;
    Status s = detail::Encode(*m_image, encoder, params, &bytes);
    if (s != Ok)
        return SetStatus(s);
    ULONG written = 0;
    // A write that reports fewer bytes than asked also counts as a failure.
    if (FAILED(stream->Write(bytes.constData(), static_cast<ULONG>(bytes.size()), &written)) ||
        written != static_cast<ULONG>(bytes.size()))
        return SetStatus(Win32Error);
    return Ok;
}
} // namespace Gdiplus
