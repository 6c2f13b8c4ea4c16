#pragma once

// A tile server for map tests on 127.0.0.1 only: answers "GET /z/x/y.png" with a PNG tile
// drawn like a small town (streets, blocks, parks and a river that run on across tile
// edges), counts the requests per path, and can be told to fail or to answer as a hostile
// server does (a body without end, a huge one, one byte a second, redirects). Runs on the
// test's event loop, so the test pumps events while the map fetches. Bodies are written
// only as fast as the client reads them, so the server itself holds little memory.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vantor::test
{
class TestTileServer : public QObject
{
public:
    TestTileServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRead(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool Listening() const { return m_server.isListening(); }
    // The map's tile URL template for this server.
    std::wstring UrlTemplate() const
    {
        return L"http://127.0.0.1:" + std::to_wstring(m_server.serverPort()) + L"/{z}/{x}/{y}.png";
    }
    int Requests() const { return m_nRequests; }
    int RequestsFor(const std::string& path) const
    {
        auto it = m_perPath.find(path);
        return it == m_perPath.end() ? 0 : it->second;
    }
    enum class Answer
    {
        Tile,         // the tile
        NotFound,     // 404
        Endless,      // 200 without a length, then bytes without end
        Huge,         // 200 with a length of 50 MB, sent in full as far as the client reads
        Trickle,      // 200 with a length of 100 KB, one byte a second
        Redirect,     // 302 to the same tile under /moved/, which answers the tile
        RedirectLoop, // 302 to itself, without end
        BigPicture,   // a small PNG that decodes to 16000 x 16000 pixels
    };
    // How every request is answered from now on; the first `count` requests from now
    // get `answer` and the rest `then` when count is given.
    void SetAnswer(Answer answer, int count = -1, Answer then = Answer::Tile)
    {
        m_answer = answer;
        m_nAnswerLeft = count;
        m_then = then;
    }
    // Every request answered 404 when set.
    void SetFailing(bool failing) { SetAnswer(failing ? Answer::NotFound : Answer::Tile); }
    // Answers still being sent: requests whose connection the client has not closed yet
    // (a client that gave up closes its own). Idle connections without a request do not count.
    int OpenAnswers() const
    {
        int open = 0;
        for (const QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
            open += socket->property("answering").toBool() &&
                    socket->state() != QAbstractSocket::UnconnectedState;
        return open;
    }
    // Tiles drawn as noise: large PNGs for the cache bound.
    void SetNoise(bool noise) { m_bNoise = noise; }

    static QImage DrawTile(int z, int x, int y);

private:
    Answer NextAnswer()
    {
        const Answer answer = m_answer;
        if (m_nAnswerLeft > 0 && --m_nAnswerLeft == 0)
            m_answer = m_then;
        return answer;
    }

    void OnRead(QTcpSocket* socket)
    {
        QByteArray& buffer = m_pending[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> line = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_pending.erase(socket);
        socket->setProperty("answering", true);
        std::string path = line.size() > 1 ? line[1].toStdString() : std::string();
        ++m_nRequests;
        ++m_perPath[path];
        const bool moved = path.rfind("/moved/", 0) == 0;
        const Answer answer = moved ? Answer::Tile : NextAnswer();
        if (moved)
            path = path.substr(6);
        int z = 0, x = 0, y = 0;
        const bool isTile = std::sscanf(path.c_str(), "/%d/%d/%d.png", &z, &x, &y) == 3;
        switch (answer) {
        case Answer::Tile:
        case Answer::NotFound:
        case Answer::BigPicture:
            break;
        case Answer::Endless:
            Stream(socket, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n", -1);
            return;
        case Answer::Huge:
            Stream(socket,
                   "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                       QByteArray::number(kHugeBytes) + "\r\n\r\n",
                   kHugeBytes);
            return;
        case Answer::Trickle:
            Trickle(socket);
            return;
        case Answer::Redirect:
        case Answer::RedirectLoop: {
            const QByteArray to = answer == Answer::Redirect ? "/moved" + QByteArray::fromStdString(path)
                                                             : QByteArray::fromStdString(path);
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + to +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        }
        QByteArray body;
        if (answer != Answer::NotFound && isTile) {
            QBuffer out(&body);
            out.open(QIODevice::WriteOnly);
            if (answer == Answer::BigPicture) {
                static const QByteArray big = [] {
                    QByteArray bytes;
                    QBuffer png(&bytes);
                    png.open(QIODevice::WriteOnly);
                    QImage image(16000, 16000, QImage::Format_Mono);
                    image.fill(0);
                    image.save(&png, "PNG");
                    return bytes;
                }();
                out.write(big);
            } else {
                QImage tile = m_bNoise ? Noise(x * 7919 + y) : DrawTile(z, x, y);
                tile.save(&out, "PNG");
            }
        }
        QByteArray head = body.isEmpty() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n";
        head += "Content-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n";
        socket->write(head + body);
        socket->disconnectFromHost();
    }

    // Writes the head, then filler in 64 KB pieces whenever the client has taken the
    // last ones; `total` < 0 never ends.
    void Stream(QTcpSocket* socket, const QByteArray& head, qint64 total)
    {
        socket->write(head);
        auto sent = std::make_shared<qint64>(0);
        auto more = [socket, sent, total] {
            static const QByteArray piece(64 * 1024, 'x');
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 256 * 1024 && (total < 0 || *sent < total)) {
                const qint64 n = total < 0 ? piece.size() : std::min<qint64>(piece.size(), total - *sent);
                socket->write(piece.constData(), n);
                *sent += n;
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    void Trickle(QTcpSocket* socket)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                      "100000\r\n\r\n");
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("x", 1);
        });
        timer->start(1000);
    }

    static QImage Noise(int seed)
    {
        QImage image(256, 256, QImage::Format_RGB32);
        std::uint32_t s = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
        for (int yy = 0; yy < 256; ++yy) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(yy));
            for (int xx = 0; xx < 256; ++xx) {
                s ^= s << 13;
                s ^= s >> 17;
                s ^= s << 5;
                row[xx] = 0xFF000000u | (s & 0xFFFFFF);
            }
        }
        return image;
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, QByteArray> m_pending;
    std::map<std::string, int> m_perPath;
    int m_nRequests = 0;
    Answer m_answer = Answer::Tile;
    int m_nAnswerLeft = -1;
    Answer m_then = Answer::Tile;
    bool m_bNoise = false;
    static constexpr qint64 kHugeBytes = 50ll * 1024 * 1024;
};

inline QImage TestTileServer::DrawTile(int z, int x, int y)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(242, 239, 233));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Streets every `block` world pixels; drawn in world coordinates so they meet at edges.
    const double block = 96.0 * std::ldexp(1.0, z - 16);
    if (block < 8) {
        p.end();
        return image;
    }
    const double ox = x * 256.0, oy = y * 256.0;
    const long long bx0 = static_cast<long long>(std::floor(ox / block)) - 1;
    const long long by0 = static_cast<long long>(std::floor(oy / block)) - 1;
    const int count = static_cast<int>(256 / block) + 3;
    auto hash = [](long long a, long long b) {
        std::uint64_t h = static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull ^
                          static_cast<std::uint64_t>(b) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return static_cast<int>(h % 100);
    };
    for (long long i = bx0; i < bx0 + count; ++i) {
        for (long long j = by0; j < by0 + count; ++j) {
            const QRectF cell(i * block - ox + block * 0.12, j * block - oy + block * 0.12, block * 0.76,
                              block * 0.76);
            const int h = hash(i, j);
            QColor fill = h < 18 ? QColor(200, 228, 186) : QColor(224, 218, 208);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(cell, block * 0.04, block * 0.04);
            if (h >= 18 && block >= 48) {
                // Houses inside the block.
                p.setBrush(QColor(212, 204, 192));
                const double s = cell.width() / 3;
                for (int k = 0; k < 4; ++k) {
                    if (hash(i * 4 + k, j) < 60)
                        p.drawRect(QRectF(cell.left() + (k % 2) * s * 1.6 + s * 0.2,
                                          cell.top() + (k / 2) * s * 1.6 + s * 0.2, s, s));
                }
            }
        }
    }
    // A river on a gentle curve, the same in world pixels at every tile.
    QPainterPath river;
    const double world = 256.0 * std::ldexp(1.0, z);
    for (int k = 0; k <= 64; ++k) {
        const double wx = ox - 64 + k * 6;
        const double wy =
            world * 0.32812 + 180 * std::ldexp(1.0, z - 16) * std::sin(wx / (900 * std::ldexp(1.0, z - 16)));
        if (k == 0)
            river.moveTo(wx - ox, wy - oy);
        else
            river.lineTo(wx - ox, wy - oy);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(170, 211, 223), std::max(4.0, block * 0.5), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(river);
    // Main streets every fourth line, in yellow.
    for (long long i = bx0; i < bx0 + count; ++i) {
        const bool main = i % 4 == 0;
        p.setPen(QPen(main ? QColor(252, 214, 138) : Qt::white, main ? block * 0.16 : block * 0.1));
        p.drawLine(QPointF(i * block - ox, 0), QPointF(i * block - ox, 256));
    }
    for (long long j = by0; j < by0 + count; ++j) {
        const bool main = j % 4 == 0;
        p.setPen(QPen(main ? QColor(252, 214, 138) : Qt::white, main ? block * 0.16 : block * 0.1));
        p.drawLine(QPointF(0, j * block - oy), QPointF(256, j * block - oy));
    }
    p.end();
    return image;
}
} // namespace vantor::test
