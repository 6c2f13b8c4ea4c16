#include "libs/geomo/TileLoader.h"

#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include "libs/geomo/TileCache.h"

namespace geomo
{
namespace
{
// Tiles of about 256 KB each once decoded: a few screens' worth.
constexpr int kMemoryTiles = 160;
// A tile that could not be had is asked for again after this long.
constexpr std::int64_t kRetryMs = 30000;
// A reply that sends nothing for this long is given up.
constexpr int kTransferTimeoutMs = 8000;
// A tile not had this long after it was asked for is given up, however it trickles, so
// that a slow server cannot hold the connections that the other tiles wait for.
constexpr int kTileDeadlineMs = 12000;
// By then a reply must have brought this much, or have ended: one byte a second has not.
constexpr int kRateCheckMs = 3000;
constexpr qint64 kMinBytesAtRateCheck = 2048;
// A tile is a few tens of KB; a reply past this is cut off as it arrives.
constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
// Requests open at once per map: as many as connections to one server, so that a
// request's clock starts when it is sent, not while it waits for a connection.
constexpr int kMaxInFlight = 6;

QThreadPool& DiskPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

std::int64_t NowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

std::uint64_t Key(int z, int x, int y)
{
    return (static_cast<std::uint64_t>(z) << 48) | (static_cast<std::uint64_t>(x) << 24) |
           static_cast<std::uint64_t>(y);
}

void Unpack(std::uint64_t key, int* z, int* x, int* y)
{
    *z = static_cast<int>(key >> 48);
    *x = static_cast<int>((key >> 24) & 0xFFFFFF);
    *y = static_cast<int>(key & 0xFFFFFF);
}

// Runs `work` on the disk pool and hands its picture to `done` on the window thread,
// unless the loader went in between.
void OnDisk(TileLoader* loader, std::function<QImage()> work, std::function<void(TileLoader*, QImage)> done)
{
    QPointer<TileLoader> weak(loader);
    DiskPool().start([weak = std::move(weak), work = std::move(work), done = std::move(done)]() mutable {
        QImage image = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = std::move(weak), done = std::move(done), image = std::move(image)] {
                if (weak)
                    done(weak.data(), image);
            },
            Qt::QueuedConnection);
    });
}
} // namespace

TileLoader::TileLoader(const QString& urlTemplate, std::int64_t cacheBound, std::function<void()> changed,
                       QObject* parent)
    : QObject(parent), m_urlTemplate(urlTemplate), m_cacheBound(cacheBound), m_changed(std::move(changed)),
      m_memory(kMemoryTiles)
{
}

TileLoader::~TileLoader()
{
    m_bClosing = true;
    if (m_net) {
        // Replies still running are aborted with their manager.
        for (QNetworkReply* reply : m_net->findChildren<QNetworkReply*>())
            reply->abort();
    }
}

void TileLoader::WaitForDiskWork()
{
    DiskPool().waitForDone();
}

QString TileLoader::UrlOf(int z, int x, int y) const
{
    QString url = m_urlTemplate;
    url.replace("{z}", QString::number(z))
        .replace("{x}", QString::number(x))
        .replace("{y}", QString::number(y));
    return url;
}

const QImage* TileLoader::Tile(int z, int x, int y)
{
    const int n = 1 << z;
    if (y < 0 || y >= n)
        return nullptr;
    x = ((x % n) + n) % n;
    const std::uint64_t key = Key(z, x, y);
    if (const QImage* image = m_memory.object(key))
        return image;
    if (m_pending.contains(key))
        return nullptr;
    auto failed = m_failedUntil.constFind(key);
    if (failed != m_failedUntil.cend() && *failed > NowMs())
        return nullptr;
    m_pending.insert(key, true);
    QString path = TileCache::Instance().PathOf(m_urlTemplate, z, x, y);
    OnDisk(
        this, [path] { return TileCache::Instance().Load(path); },
        [key](TileLoader* self, const QImage& image) { self->OnDiskResult(key, image); });
    return nullptr;
}

void TileLoader::OnDiskResult(std::uint64_t key, const QImage& image)
{
    if (!image.isNull()) {
        Settle(key, &image);
        return;
    }
    Fetch(key);
}

void TileLoader::Fetch(std::uint64_t key)
{
    m_queue.push_back(key);
    StartFetches();
}

void TileLoader::StartFetches()
{
    while (!m_bClosing && m_nInFlight < kMaxInFlight && !m_queue.isEmpty())
        Send(m_queue.takeFirst());
}

void TileLoader::Send(std::uint64_t key)
{
    if (!m_net)
        m_net = new QNetworkAccessManager(this);
    ++m_nInFlight;
    int z, x, y;
    Unpack(key, &z, &x, &y);
    QNetworkRequest request{QUrl(UrlOf(z, x, y))};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("vantor-map/1.0"));
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = m_net->get(request);
    // Never much more than the bound held for one reply, whatever the server sends; the
    // slack lets the count pass the bound, so the reply is cut rather than stalled.
    reply->setReadBufferSize(kMaxReplyBytes + 256 * 1024);
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { OnReply(key, reply); });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > kMaxReplyBytes)
            reply->abort();
    });
    auto received = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, received](qint64 got, qint64) {
        *received = got;
        if (got > kMaxReplyBytes)
            reply->abort();
    });
    QTimer::singleShot(kRateCheckMs, reply, [reply, received] {
        if (reply->isRunning() && *received < kMinBytesAtRateCheck)
            reply->abort();
    });
    QTimer::singleShot(kTileDeadlineMs, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
}

void TileLoader::OnReply(std::uint64_t key, QNetworkReply* reply)
{
    reply->deleteLater();
    --m_nInFlight;
    if (m_bClosing)
        return;
    StartFetches();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply ends with an error: a cut tile is never decoded or kept.
    if (reply->error() != QNetworkReply::NoError || status != 200 ||
        reply->bytesAvailable() > kMaxReplyBytes) {
        Settle(key, nullptr);
        return;
    }
    QByteArray bytes = reply->readAll();
    int z, x, y;
    Unpack(key, &z, &x, &y);
    QString path = TileCache::Instance().PathOf(m_urlTemplate, z, x, y);
    const std::int64_t bound = m_cacheBound;
    OnDisk(
        this,
        [bytes, path, bound] {
            QImage image = TileCache::Decode(bytes);
            // Only a picture that decodes goes into the cache.
            if (!image.isNull())
                TileCache::Instance().Store(path, bytes, bound);
            return image;
        },
        [key](TileLoader* self, const QImage& image) { self->OnFetched(key, image); });
}

void TileLoader::OnFetched(std::uint64_t key, const QImage& image)
{
    Settle(key, image.isNull() ? nullptr : &image);
}

void TileLoader::Settle(std::uint64_t key, const QImage* image)
{
    m_pending.remove(key);
    if (image) {
        m_failedUntil.remove(key);
        m_memory.insert(key, new QImage(image->convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    } else {
        m_failedUntil.insert(key, NowMs() + kRetryMs);
    }
    if (m_changed)
        m_changed();
}
} // namespace geomo
