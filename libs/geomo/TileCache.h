#pragma once

// The tiles kept on disk under $XDG_CACHE_HOME/vantor/tiles, one folder per tile server.
// Each file holds a small header with the picture's length and SHA-256, so a file cut short
// or damaged is recognised, dropped and fetched again, never shown half. Files are written
// to a temporary name and renamed into place. The whole cache is kept under a size bound by
// dropping the least recently used files. Any thread.

#include <cstdint>
#include <mutex>

#include <QByteArray>
#include <QImage>
#include <QString>

namespace geomo
{
class TileCache
{
public:
    static TileCache& Instance();

    // $XDG_CACHE_HOME/vantor/tiles (~/.cache when it is not set), read at each call.
    QString Root() const;
    // The file of one tile of the server whose URL template is `source`.
    QString PathOf(const QString& source, int z, int x, int y) const;

    // The picture of a tile's encoded bytes; null when they are no picture, or one larger
    // than a tile can be (a small file can hold a picture of gigabytes).
    static QImage Decode(const QByteArray& encoded);
    // The tile's picture; a null image when there is none. A damaged file is deleted.
    QImage Load(const QString& path);
    // Writes the encoded picture; false when it could not be written. Trims the cache to
    // `boundBytes` afterwards when it grew past it.
    bool Store(const QString& path, const QByteArray& encoded, std::int64_t boundBytes);
    // Drops the least recently used files until the cache holds at most 90% of the bound.
    void Trim(std::int64_t boundBytes);

private:
    TileCache() = default;
    void CountOnce();

    mutable std::mutex m_lock;
    std::int64_t m_total = -1; // bytes on disk under m_countedRoot; -1 until counted
    QString m_countedRoot;
};
} // namespace geomo
