#include "platform/gdiplus/Image.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <list>
#include <mutex>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/gdiplus/Codecs.h"

namespace Gdiplus
{
namespace
{
// Pictures are kept 32-bit: premultiplied when they carry alpha, opaque RGB otherwise.
QImage Normalised(QImage image)
{
    if (image.isNull())
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}
// Decoded pictures of small files by path, as the skin loads the same button and background
// pictures many times over. An entry counts only while the file's identity, size and
// modification time are what they were; the pictures are shared until one is drawn into.
class DecodedFiles
{
public:
    struct Entry
    {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        QImage image;
        GUID format{};
    };
    static constexpr off_t kMaxFileBytes = 256 * 1024;
    static constexpr std::size_t kMaxEntries = 256;

    static bool Identity(const std::string& path, Entry& out)
    {
        struct stat st
        {
        };
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes)
            return false;
        out.path = path;
        out.device = st.st_dev;
        out.inode = st.st_ino;
        out.size = st.st_size;
        out.modified = st.st_mtim;
        return true;
    }
    bool Find(Entry& key)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->path != key.path)
                continue;
            if (it->device == key.device && it->inode == key.inode && it->size == key.size &&
                it->modified.tv_sec == key.modified.tv_sec && it->modified.tv_nsec == key.modified.tv_nsec) {
                key.image = it->image;
                key.format = it->format;
                m_entries.splice(m_entries.begin(), m_entries, it);
                return true;
            }
            m_entries.erase(it);
            return false;
        }
        return false;
    }
    void Keep(const Entry& entry)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_front(entry);
        if (m_entries.size() > kMaxEntries)
            m_entries.pop_back();
    }

private:
    std::mutex m_lock;
    std::list<Entry> m_entries; // most recently used first
};

DecodedFiles& Decoded()
{
    static DecodedFiles files;
    return files;
}
} // namespace

Image::Image() : m_image(std::make_unique<QImage>())
{
}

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
    auto* copy = new Image();
    *copy->m_image = m_image->copy();
    copy->m_rawFormat = m_rawFormat;
    return copy;
}

void Image::LoadBytes(const char* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(data, static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QByteArray format = reader.format(); // known before reading, not after
    QImage image = reader.read();
    if (image.isNull()) {
        // Neither a known format nor readable data: report it, keep nothing.
        *m_image = QImage();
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
    DecodedFiles::Entry known;
    const bool small = DecodedFiles::Identity(QFile::encodeName(file.fileName()).toStdString(), known);
    if (small && Decoded().Find(known)) {
        *m_image = known.image;
        m_rawFormat = known.format;
        return;
    }
    if (!file.exists()) {
        SetStatus(FileNotFound);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        SetStatus(AccessDenied);
        return;
    }
    QByteArray bytes = file.readAll();
    LoadBytes(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Kept only when the bytes read are the file that was looked at.
    if (small && !m_image->isNull() && bytes.size() == known.size) {
        known.image = *m_image;
        known.format = m_rawFormat;
        Decoded().Keep(known);
    }
}

void Image::LoadStream(IStream* stream)
{
    if (!stream) {
        SetStatus(InvalidParameter);
        return;
    }
    std::vector<char> bytes;
    char chunk[64 * 1024];
    for (;;) {
        ULONG read = 0;
        HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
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
    if (FAILED(stream->Write(bytes.constData(), static_cast<ULONG>(bytes.size()), &written)) ||
        written != static_cast<ULONG>(bytes.size()))
        return SetStatus(Win32Error);
    return Ok;
}
} // namespace Gdiplus
