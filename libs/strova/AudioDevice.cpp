/*
 * Plays interleaved PCM on the desktop's default output through a Qt audio sink written to in push
 * mode. Open takes the device's preferred format when its sample format maps to one of the four
 * kinds, otherwise asks for 48 kHz stereo 16-bit; it then sizes the sink's buffer to 200 ms,
 * starts it and hands the format back through the reference. FreeBytes, QueuedBytes and Write all
 * check Healthy first, so after a failed Open or a sink error they report zero and drop the data.
 * PrepareAudioDevices touches the device list on the application's thread.
 */
#include "libs/strova/AudioDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

namespace strova
{
namespace
{
// Enough to ride out a busy moment, small enough to keep the sound close to the pictures.
constexpr std::int64_t kBufferMicros = 200000;

// Only these four Qt sample formats have a kind; false for any other, and Open then replaces the
// whole requested format.
bool KindOf(QAudioFormat::SampleFormat f, AudioSampleKind& kind)
{
    switch (f) {
    case QAudioFormat::UInt8:
        kind = AudioSampleKind::U8;
        return true;
    case QAudioFormat::Int16:
        kind = AudioSampleKind::S16;
        return true;
    case QAudioFormat::Int32:
        kind = AudioSampleKind::S32;
        return true;
    case QAudioFormat::Float:
        kind = AudioSampleKind::Float;
        return true;
    default:
        return false;
    }
}
} // namespace

// Does nothing off the application's thread or without an application object.
void PrepareAudioDevices()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        (void)QMediaDevices::defaultAudioOutput();
}

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice()
{
    // Stops playback before the member's destructor deletes the sink.
    if (m_sink)
        m_sink->stop();
}

bool AudioDevice::Open(AudioFormat& format)
{
    // The media backend needs the application object; a library used without one plays silent.
    if (!QCoreApplication::instance())
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat qf = device.preferredFormat();
    AudioFormat f;
    // An invalid preferred format, or one with a sample format outside the four kinds, is replaced
    // by 48 kHz stereo S16 so that `f` and `qf` agree.
    if (!qf.isValid() || !KindOf(qf.sampleFormat(), f.kind)) {
        qf.setSampleRate(48000);
        qf.setChannelCount(2);
        qf.setSampleFormat(QAudioFormat::Int16);
        f.kind = AudioSampleKind::S16;
    }
    f.sampleRate = qf.sampleRate();
    f.channels = qf.channelCount();
    if (f.sampleRate <= 0 || f.channels <= 0)
        return false;
    m_sink = std::make_unique<QAudioSink>(device, qf);
    // At 48 kHz stereo S16 the 200 ms come to 9600 frames, 38400 bytes.
    m_sink->setBufferSize(static_cast<qsizetype>(f.BytesOfMicros(kBufferMicros)));
    m_io = m_sink->start();
    // A failed start leaves no sink and no device, so Healthy stays false and the group goes on
    // silent.
    if (!m_io || m_sink->error() != QAudio::NoError) {
        m_sink.reset();
        m_io = nullptr;
        return false;
    }
    format = f;
    return true;
}

std::int64_t AudioDevice::FreeBytes()
{
    return Healthy() ? m_sink->bytesFree() : 0;
}

std::int64_t AudioDevice::QueuedBytes()
{
    if (!Healthy())
        return 0;
    // Buffer size minus free space is what still waits to be played, clamped so it never goes
    // negative.
    return std::max<std::int64_t>(0, m_sink->bufferSize() - m_sink->bytesFree());
}

void AudioDevice::Write(const std::uint8_t* data, std::size_t bytes, std::int64_t stamp)
{
    (void)stamp;
    if (Healthy())
        m_io->write(reinterpret_cast<const char*>(data), static_cast<qint64>(bytes));
}

bool AudioDevice::Healthy()
{
    if (!m_sink || !m_io)
        return false;
    const QAudio::Error e = m_sink->error();
    // An underrun only means the buffer ran dry, so writing goes on.
    return e == QAudio::NoError || e == QAudio::UnderrunError;
}
} // namespace strova
