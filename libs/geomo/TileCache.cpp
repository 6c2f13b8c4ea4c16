/*
 * Keeps tile pictures as files under a cache root, one folder per tile server, each a 48-byte
 * header (magic, little-endian length, SHA-256) before the encoded picture. Store writes through
 * QSaveFile, adds to a running byte total and trims when that total passes the bound. Load checks
 * and decodes a file, deleting it on any failure and refreshing its modification time on success.
 * Trim deletes the oldest-modified files first, and m_lock guards the total and the root it was
 * counted under.
 */
#include "libs/geomo/TileCache.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace geomo
{
namespace
{
namespace fs = std::filesystem;

// "VTILE1" and two zero bytes, the payload length (8 bytes, little-endian), its SHA-256.
constexpr char kMagic[8] = {'V', 'T', 'I', 'L', 'E', '1', 0, 0};
constexpr int kHeaderSize = 8 + 8 + 32;
constexpr std::int64_t kMaxTileBytes = 4 * 1024 * 1024;
// Tiles are 256 or 512 pixels.
constexpr int kMaxTileSide = 1024;

QByteArray Sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// The payload of a whole, undamaged file; null otherwise.
QByteArray Unwrap(const QByteArray& file)
{
    // A file shorter than the header, or with other first eight bytes, is refused before any
    // length or digest is read.
    if (file.size() < kHeaderSize || std::memcmp(file.constData(), kMagic, 8) != 0)
        return {};
    std::uint64_t length = 0;
    // Little-endian: the byte at offset 8 is the lowest, so bytes 00 10 00 00 00 00 00 00 give
    // 4096.
    for (int i = 0; i < 8; ++i)
        length |= static_cast<std::uint64_t>(static_cast<unsigned char>(file[8 + i])) << (8 * i);
    // The stored length must match the bytes actually present, so a truncated file or one with
    // trailing bytes fails here.
    if (length != static_cast<std::uint64_t>(file.size() - kHeaderSize))
        return {};
    QByteArray payload = file.mid(kHeaderSize);
    if (Sha256(payload) != file.mid(16, 32))
        return {};
    return payload;
}
} // namespace

QImage TileCache::Decode(const QByteArray& encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the image header, so an oversized picture is refused before any pixels
    // are allocated; a format the reader does not know gives an invalid size.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxTileSide || size.height() > kMaxTileSide)
        return {};
    return reader.read();
}

TileCache& TileCache::Instance()
{
    static TileCache cache;
    return cache;
}

QString TileCache::Root() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/vantor/tiles";
}

QString TileCache::PathOf(const QString& source, int z, int x, int y) const
{
    // One folder per server template, so a changed server never serves the old tiles.
    QString server = QString::fromLatin1(
        QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    // For example zoom 12, x 654, y 1583 gives Root/<16 hex digits>/12/654/1583.tile.
    return QStringLiteral("%1/%2/%3/%4/%5.tile").arg(Root(), server).arg(z).arg(x).arg(y);
}

QImage TileCache::Load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    // An oversized or unopenable file is removed without being read.
    if (file.size() > kMaxTileBytes + kHeaderSize || !file.open(QIODevice::ReadOnly)) {
        QFile::remove(path);
        return {};
    }
    QByteArray payload = Unwrap(file.readAll());
    file.close();
    const QImage image = payload.isEmpty() ? QImage() : Decode(payload);
    if (image.isNull()) {
        std::error_code ec;
        // The size is read before removal, and the total is lowered only when the size and the
        // removal both succeeded and the total has been counted; -1 means CountOnce will count
        // from scratch.
        std::int64_t size = static_cast<std::int64_t>(fs::file_size(path.toStdString(), ec));
        if (QFile::remove(path) && !ec) {
            std::lock_guard lk(m_lock);
            if (m_total >= 0)
                m_total -= size;
        }
        return {};
    }
    // Recently shown tiles are the last to go when the cache is trimmed.
    std::error_code ec;
    // Trim sorts by this time, so a tile just loaded sorts last; a failure here is ignored.
    fs::last_write_time(path.toStdString(), fs::file_time_type::clock::now(), ec);
    return image;
}

bool TileCache::Store(const QString& path, const QByteArray& encoded, std::int64_t boundBytes)
{
    if (encoded.isEmpty() || encoded.size() > kMaxTileBytes)
        return false;
    // Counted before the write, so that the new file is added once.
    CountOnce();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray header(kMagic, 8);
    std::uint64_t length = static_cast<std::uint64_t>(encoded.size());
    for (int i = 0; i < 8; ++i)
        header.append(static_cast<char>((length >> (8 * i)) & 0xFF));
    header.append(Sha256(encoded));
    // QSaveFile writes a temporary file beside the target and renames it on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(header);
    file.write(encoded);
    if (!file.commit())
        return false;
    bool over = false;
    {
        std::lock_guard lk(m_lock);
        // Each stored tile adds its header too: a 30000-byte picture adds 30048.
        m_total += kHeaderSize + encoded.size();
        over = m_total > boundBytes;
    }
    // Trim runs outside the lock because it walks the disk and takes the lock itself at the end.
    if (over)
        Trim(boundBytes);
    return true;
}

void TileCache::CountOnce()
{
    const QString root = Root();
    {
        std::lock_guard lk(m_lock);
        // Counting is skipped once done for the current root; a changed root forces a full walk,
        // which stops at the first iteration error.
        if (m_total >= 0 && m_countedRoot == root)
            return;
    }
    std::int64_t total = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root.toStdString(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec))
            total += static_cast<std::int64_t>(it->file_size(ec));
    }
    std::lock_guard lk(m_lock);
    m_total = total;
    m_countedRoot = root;
}

void TileCache::Trim(std::int64_t boundBytes)
{
    struct Entry
    {
        fs::path path;
        fs::file_time_type time;
        std::int64_t size;
    };
    std::vector<Entry> entries;
    std::int64_t total = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(Root().toStdString(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2))
            continue;
        Entry entry{it->path(), it->last_write_time(e2), static_cast<std::int64_t>(it->file_size(e2))};
        total += entry.size;
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    // Ninety percent of the bound, divided first: 268435456 gives 26843545, then 241591905.
    const std::int64_t target = boundBytes / 10 * 9;
    for (const Entry& e : entries) {
        if (total <= target)
            break;
        std::error_code e2;
        // A file that cannot be removed still counts toward the total.
        if (fs::remove(e.path, e2))
            total -= e.size;
    }
    std::lock_guard lk(m_lock);
    m_total = total;
    m_countedRoot = Root();
}
} // namespace geomo
