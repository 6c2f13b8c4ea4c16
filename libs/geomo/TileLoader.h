#pragma once

// The tiles of one map: kept in memory while shown, read from the disk cache on a worker
// thread, fetched from the tile server asynchronously on the window thread's event loop
// when the cache has none. Only a map whose kind names a tile server has a loader, so
// without one no request ever leaves the machine. Window thread.

#include <cstdint>
#include <functional>

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace geomo
{
class TileLoader : public QObject
{
public:
    TileLoader(const QString& urlTemplate, std::int64_t cacheBound, std::function<void()> changed,
               QObject* parent);
    ~TileLoader() override;

    // The tile's picture when it is at hand; otherwise null, and it is asked for.
    // x wraps around the world; a y outside it has no tile.
    const QImage* Tile(int z, int x, int y);
    // Tiles asked for and not yet settled.
    int Pending() const { return static_cast<int>(m_pending.size()); }
    QString UrlOf(int z, int x, int y) const;

    // Waits for the disk work of every loader (the library's shutdown).
    static void WaitForDiskWork();

private:
    void OnDiskResult(std::uint64_t key, const QImage& image);
    // Queues the tile for the server; StartFetches sends what the open requests allow.
    void Fetch(std::uint64_t key);
    void StartFetches();
    void Send(std::uint64_t key);
    void OnReply(std::uint64_t key, QNetworkReply* reply);
    void OnFetched(std::uint64_t key, const QImage& image);
    void Settle(std::uint64_t key, const QImage* image);

    QString m_urlTemplate;
    std::int64_t m_cacheBound;
    std::function<void()> m_changed;
    QCache<std::uint64_t, QImage> m_memory;
    QHash<std::uint64_t, bool> m_pending;
    QHash<std::uint64_t, std::int64_t> m_failedUntil; // ms of the monotonic clock
    QNetworkAccessManager* m_net = nullptr;
    QList<std::uint64_t> m_queue; // tiles waiting to be sent
    int m_nInFlight = 0;
    bool m_bClosing = false;
};
} // namespace geomo
