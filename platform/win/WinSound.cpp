// PlaySound on a QSoundEffect that lives on the UI thread.

#include "platform/win/WinSound.h"

#include <cstring>
#include <map>
#include <mutex>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "platform/win/MsgQueue.h"
#include "platform/win/WinUser.h"

namespace
{
// g_lock guards only g_resources, which RegisterSoundResource and FileOf may touch from any
// thread; g_effect is used only on the UI thread.
std::mutex g_lock;
std::map<UINT, std::wstring> g_resources;
// It is held by QPointer, so it reads as null once the effect, parented to the application object,
// is destroyed.
QPointer<QSoundEffect> g_effect;

// Assembles the value little-endian whatever the host byte order is, e.g. bytes 44 AC 00 00 give
// 44100.
uint32_t Le32(const char* p)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

uint16_t Le16(const char* p)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

// The length in milliseconds of a PCM WAV file, or -1 when it is not one the
// sound effect can play. Reads only the chunk heads.
qint64 WavLengthMs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    char head[12];
    if (file.read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return -1;
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    bool haveFormat = false;
    // Bounds the walk to 64 chunks before the data chunk must appear.
    for (int chunks = 0; chunks < 64; ++chunks) {
        char chunk[8];
        if (file.read(chunk, 8) != 8)
            return -1;
        const uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || file.read(fmt, 16) != 16)
                return -1;
            format = Le16(fmt);
            channels = Le16(fmt + 2);
            rate = Le32(fmt + 4);
            bits = Le16(fmt + 14);
            haveFormat = true;
            // Skips any fmt bytes beyond the 16 read plus the RIFF pad byte after an odd size;
            // e.g. size 17 skips 1 + 1 = 2.
            if (!file.seek(file.pos() + (size - 16) + (size & 1)))
                return -1;
            continue;
        }
        if (std::memcmp(chunk, "data", 4) == 0) {
            // 1 PCM, 3 float, 0xFFFE extensible.
            const bool playable = haveFormat && (format == 1 || format == 3 || format == 0xFFFE) &&
                                  channels >= 1 && channels <= 8 && rate >= 1000 && rate <= 384000 &&
                                  (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const qint64 available = file.size() - file.pos();
            if (!playable || size == 0 || available <= 0)
                return -1;
            // A data size larger than what remains is clamped, so a truncated file measures its
            // real bytes. For example, 88200 bytes of 16-bit stereo at 22050 Hz give 88200 * 1000
            // / 88200 = 1000 ms. The playable checks keep perSecond above zero.
            const qint64 bytes = std::min<qint64>(size, available);
            const qint64 perSecond = static_cast<qint64>(rate) * channels * (bits / 8);
            return bytes * 1000 / perSecond;
        }
        if (!file.seek(file.pos() + size + (size & 1)))
            return -1;
    }
    return -1;
}

bool HaveAudioOutput()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

void Stop()
{
    if (g_effect)
        g_effect->stop();
}

QString FileOf(LPCWSTR sound, DWORD flags)
{
    // Only integer ids registered through RegisterSoundResource resolve; any other resource name
    // gives an empty string and so FALSE.
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        if (!IS_INTRESOURCE(sound))
            return QString();
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_resources.find(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(sound)));
        return it == g_resources.end() ? QString() : QString::fromStdWString(it->second);
    }
    // Aliases, in-memory sounds and bare integer ids without SND_RESOURCE are not played.
    if ((flags & SND_ALIAS) || (flags & SND_MEMORY) || IS_INTRESOURCE(sound))
        return QString();
    return QString::fromWCharArray(sound);
}

// On the UI thread.
BOOL Play(const QString& file, qint64 lengthMs, DWORD flags)
{
    // With SND_NOSTOP, a sound already playing is left alone and this call fails.
    if ((flags & SND_NOSTOP) && g_effect && g_effect->isPlaying())
        return FALSE;
    if (!HaveAudioOutput())
        return FALSE;
    if (!g_effect)
        g_effect = new QSoundEffect(QCoreApplication::instance());
    QSoundEffect* effect = g_effect;
    effect->stop();
    // Endless looping is set only for asynchronous play; a synchronous call plays once.
    effect->setLoopCount((flags & SND_LOOP) && (flags & SND_ASYNC) ? QSoundEffect::Infinite : 1);
    effect->setSource(QUrl::fromLocalFile(file));
    effect->play(); // starts once loaded
    // Only an error reported at once is caught here; a later load failure shows up during the
    // wait, and is not seen at all for asynchronous play.
    if (effect->status() == QSoundEffect::Error)
        return FALSE;
    if (flags & SND_ASYNC)
        return TRUE;
    // Wait for the end, with room for a slow start; a device that never
    // starts must not hold the caller.
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    // The limit is the file's length plus 3 s; e.g. a 1000 ms sound is stopped after 4000 ms if it
    // has not finished.
    const qint64 limit = lengthMs + 3000;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Null and Loading count as still starting, so the loop does not quit before playback has
        // begun.
        const bool loading =
            effect->status() == QSoundEffect::Loading || effect->status() == QSoundEffect::Null;
        if (effect->status() == QSoundEffect::Error || (!loading && !effect->isPlaying()) ||
            clock.elapsed() > limit)
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    const bool failed = effect->status() == QSoundEffect::Error;
    if (clock.elapsed() > limit)
        effect->stop();
    return failed ? FALSE : TRUE;
}
} // namespace

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return FALSE;
    const bool onUi = QThread::currentThread() == app->thread();
    // A null sound or SND_PURGE stops whatever is playing and reports success even when nothing
    // was playing.
    if (!sound || (flags & SND_PURGE)) {
        if (onUi)
            Stop();
        else
            vantor::win::RunOnUiThread([] { Stop(); });
        return TRUE;
    }
    const QString file = FileOf(sound, flags);
    if (file.isEmpty())
        return FALSE;
    // The WAV header is checked on the calling thread, so an unplayable file fails before any hop
    // to the UI thread.
    const qint64 lengthMs = WavLengthMs(file);
    if (lengthMs < 0)
        return FALSE;
    if (onUi)
        return Play(file, lengthMs, flags);
    BOOL result = FALSE;
    vantor::win::RunOnUiThread([&] { result = Play(file, lengthMs, flags); });
    return result;
}

void RegisterSoundResource(UINT id, LPCWSTR wavFile)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A null file name removes the id's entry, so later plays of that id return FALSE.
    if (wavFile)
        g_resources[id] = wavFile;
    else
        g_resources.erase(id);
}
