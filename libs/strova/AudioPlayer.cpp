/*
 * Runs one thread per player that makes and opens the output, then calls Tick and runs the
 * thread's Qt events every 10 ms or on a track change. Tick reopens the decoder after Select,
 * works out the group time at which the next written byte will be heard (clock position plus what
 * is already queued in the output), then loops. Each pass refills the chunk queue from the decoder
 * and, as PlanNext decides, plays the front, drops late sound, pads early sound with silence or
 * seeks after a jump. While the clock is not audible or there is no decoder, only a short silent
 * lead is kept. Select and Stop reach the thread through the mutex, SetVolume through an atomic.
 */
#include "libs/strova/AudioPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <QAbstractEventDispatcher>
#include <QThread>

namespace strova
{
namespace
{
// The sound is corrected when it is this far off the pictures, so it stays well within 100 ms.
constexpr std::int64_t kToleranceMicros = 60000;
// A larger difference is a jump of the clock (a seek): read from there instead of decoding up to it.
constexpr std::int64_t kJumpMicros = 1000000;
// Silence kept queued while nothing is heard, so little stands ahead of the sound when it comes
// back.
constexpr std::int64_t kSilentLeadMicros = 30000;
constexpr auto kTick = std::chrono::milliseconds(10);
// Caps one Tick's steps, so a long run of drops or seeks cannot keep the thread from its events
// and the stop flag.
constexpr int kStepsPerTick = 4000;

// Samples are copied through memcpy as the bytes carry no alignment for T; integers are rounded,
// and since the gain is below 1 the result fits back into T.
template <typename T> void Scale(std::uint8_t* pcm, std::size_t bytes, double gain)
{
    const std::size_t n = bytes / sizeof(T);
    for (std::size_t i = 0; i < n; ++i) {
        T v;
        std::memcpy(&v, pcm + i * sizeof(T), sizeof(T));
        if constexpr (std::is_floating_point_v<T>)
            v = static_cast<T>(v * gain);
        else
            v = static_cast<T>(std::lround(static_cast<double>(v) * gain));
        std::memcpy(pcm + i * sizeof(T), &v, sizeof(T));
    }
}
} // namespace

AudioPlayer::AudioPlayer(ClockSource clock) : m_clock(std::move(clock))
{
    // The thread uses `this`, so the destructor's Stop must join it before the members go.
    m_thread = QThread::create([this] { Run(); });
    m_thread->setObjectName(QStringLiteral("strova-audio"));
    m_thread->start();
}

AudioPlayer::~AudioPlayer()
{
    Stop();
}

void AudioPlayer::Stop()
{
    {
        std::lock_guard lk(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    // A second Stop finds no thread and only sets the flag again.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void AudioPlayer::Select(std::optional<AudioTrack> track)
{
    {
        std::lock_guard lk(m_lock);
        m_track = std::move(track);
        // The new generation both ends Run's wait and makes OpenSelected reopen, even when the
        // same track is selected again.
        ++m_trackGen;
    }
    m_wake.notify_all();
}

void AudioPlayer::SetVolume(int percent)
{
    m_volume = std::clamp(percent, 0, 100);
}

AudioPlayer::Plan AudioPlayer::PlanNext(std::int64_t next, std::int64_t due, bool sought)
{
    // For next 1000000 and due 1050000, d is -50000 and plays; due 1100000 gives Drop of 100000;
    // next two seconds ahead gives Seek, or Pad if a seek was just made.
    const std::int64_t d = next - due;
    if (!sought && (d < -kJumpMicros || d > kJumpMicros))
        return {Plan::Seek, 0};
    if (d < -kToleranceMicros)
        return {Plan::Drop, -d};
    if (d > kToleranceMicros)
        return {Plan::Pad, d};
    return {Plan::Play, 0};
}

void AudioPlayer::ApplyVolume(std::uint8_t* pcm, std::size_t bytes, AudioSampleKind kind, int percent)
{
    // 100 or more leaves the samples as recorded.
    if (percent >= 100)
        return;
    const double gain = std::max(0, percent) / 100.0;
    switch (kind) {
    case AudioSampleKind::U8:
        for (std::size_t i = 0; i < bytes; ++i)
            pcm[i] = static_cast<std::uint8_t>(128 + std::lround((pcm[i] - 128) * gain));
        break;
    case AudioSampleKind::S16:
        Scale<std::int16_t>(pcm, bytes, gain);
        break;
    case AudioSampleKind::S32:
        Scale<std::int32_t>(pcm, bytes, gain);
        break;
    case AudioSampleKind::Float:
        Scale<float>(pcm, bytes, gain);
        break;
    }
}

void AudioPlayer::Run()
{
    m_output = MakeAudioOutput();
    // Opened here because the output lives and is used on this thread only.
    if (m_output && !m_output->Open(m_format))
        m_output.reset(); // no device: the group plays on without sound
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance(QThread::currentThread());
    std::unique_lock lk(m_lock);
    while (!m_stop) {
        lk.unlock();
        Tick();
        if (events)
            events->processEvents(QEventLoop::AllEvents);
        lk.lock();
        // Wakes early on stop or on a selection not yet opened; otherwise ticks every 10 ms.
        m_wake.wait_for(lk, kTick, [this] { return m_stop || m_trackGen != m_openGen; });
    }
    lk.unlock();
    // Decoder and output are released on this thread before it ends.
    m_decoder.reset();
    m_output.reset();
}

void AudioPlayer::OpenSelected()
{
    std::optional<AudioTrack> track;
    {
        std::lock_guard lk(m_lock);
        // Nothing selected since the last open, so the current decoder stays.
        if (m_trackGen == m_openGen)
            return;
        m_openGen = m_trackGen;
        track = m_track;
    }
    // Queue and positions belong to the old track and are cleared even when the new selection is
    // none.
    m_decoder.reset();
    m_fifo.clear();
    m_frontUsed = 0;
    m_eof = false;
    m_sought = false;
    // Without an output no decoder is opened.
    if (!track || !m_output)
        return;
    auto decoder = std::make_unique<AudioDecoder>();
    if (decoder->Open(*track, m_format) == 0)
        m_decoder = std::move(decoder); // a channel without sound stays silent
}

std::int64_t AudioPlayer::FrontStamp() const
{
    // The front chunk's time plus what was already taken of it: 9600 bytes at 48 kHz stereo S16
    // add 50000 µs.
    return m_fifo.front().stamp + m_format.MicrosOfBytes(static_cast<std::int64_t>(m_frontUsed));
}

void AudioPlayer::DropFront(std::int64_t micros)
{
    const std::size_t left = m_fifo.front().pcm.size() - m_frontUsed;
    const auto bytes = static_cast<std::size_t>(
        std::max<std::int64_t>(m_format.BytesPerFrame(), m_format.BytesOfMicros(micros)));
    // A drop longer than the rest of the chunk removes only this chunk; the next chunk is still
    // late and is dropped in later steps.
    if (bytes >= left) {
        m_fifo.pop_front();
        m_frontUsed = 0;
    } else {
        m_frontUsed += bytes;
    }
}

void AudioPlayer::WriteSilence(std::int64_t bytes, std::int64_t stamp)
{
    if (bytes <= 0)
        return;
    // Unsigned 8-bit silence is the midpoint 0x80; the signed and float kinds are silent at zero.
    const std::uint8_t zero = m_format.kind == AudioSampleKind::U8 ? 0x80 : 0;
    m_scratch.assign(static_cast<std::size_t>(bytes), zero);
    m_output->Write(m_scratch.data(), m_scratch.size(), stamp);
}

void AudioPlayer::KeepSilentLead(std::int64_t free, std::int64_t due)
{
    // Only a little silence ahead, so the sound starts close to the picture when it comes back.
    const std::int64_t frame = m_format.BytesPerFrame();
    const std::int64_t queued = m_output->QueuedBytes();
    const std::int64_t lead = m_format.BytesOfMicros(kSilentLeadMicros);
    if (queued < lead)
        WriteSilence(std::min(free, (lead - queued) / frame * frame), due);
}

bool AudioPlayer::Refill(std::int64_t due)
{
    // After the end, a clock more than the tolerance before the last sound's end means it went
    // back, so the decoder reads from there again.
    if (m_eof && due < m_endStamp - kToleranceMicros) {
        // The clock went back after the sound had ended.
        m_decoder->Seek(due);
        m_eof = false;
        m_sought = true;
    }
    if (m_eof)
        return false;
    AudioChunk chunk;
    if (!m_decoder->Next(chunk)) {
        m_eof = true;
        // True keeps the loop going; the next pass finds the queue empty and this call then
        // returns false, leading to silence.
        return true; // the next round writes silence, or reads again after a jump back
    }
    m_endStamp = chunk.stamp + m_format.MicrosOfBytes(static_cast<std::int64_t>(chunk.pcm.size()));
    m_fifo.push_back(std::move(chunk));
    // Refill runs only on an empty queue, so the new chunk is the front and none of it is taken
    // yet.
    m_frontUsed = 0;
    return true;
}

std::int64_t AudioPlayer::WriteFront(std::int64_t free, std::int64_t stamp, int volume)
{
    const AudioChunk& c = m_fifo.front();
    // `free` is whole frames and the chunk holds whole frames, so whole frames are written.
    const auto bytes = std::min<std::size_t>(static_cast<std::size_t>(free), c.pcm.size() - m_frontUsed);
    m_scratch.assign(c.pcm.begin() + static_cast<std::ptrdiff_t>(m_frontUsed),
                     c.pcm.begin() + static_cast<std::ptrdiff_t>(m_frontUsed + bytes));
    ApplyVolume(m_scratch.data(), m_scratch.size(), m_format.kind, volume);
    m_output->Write(m_scratch.data(), m_scratch.size(), stamp);
    m_frontUsed += bytes;
    if (m_frontUsed >= c.pcm.size()) {
        m_fifo.pop_front();
        m_frontUsed = 0;
    }
    return static_cast<std::int64_t>(bytes);
}

void AudioPlayer::Tick()
{
    OpenSelected();
    if (!m_output || !m_output->Healthy())
        return;
    const std::int64_t frame = m_format.BytesPerFrame();
    // Rounded down to whole frames, as Write takes only whole frames.
    std::int64_t free = m_output->FreeBytes() / frame * frame;
    if (free <= 0)
        return;
    const AudioClockState clock = m_clock();
    // Clock position 5000000 with 9600 bytes queued at 48 kHz stereo S16 gives due 5050000, when
    // the next byte will be heard.
    std::int64_t due = clock.position + m_format.MicrosOfBytes(m_output->QueuedBytes());
    if (!clock.audible || !m_decoder) {
        KeepSilentLead(free, due);
        return;
    }
    // Read once so the whole tick plays at one volume.
    const int volume = m_volume;
    for (int guard = 0; free >= frame && guard < kStepsPerTick; ++guard) {
        if (m_fifo.empty()) {
            if (!Refill(due)) {
                KeepSilentLead(free, due);
                return;
            }
            continue;
        }
        const std::int64_t next = FrontStamp();
        const Plan plan = PlanNext(next, due, m_sought);
        switch (plan.kind) {
        case Plan::Seek:
            // With `sought` set, a decoder that still lands far from `due` is padded next time
            // instead of sought again.
            m_decoder->Seek(due);
            m_fifo.clear();
            m_frontUsed = 0;
            m_eof = false;
            m_sought = true;
            break;
        case Plan::Drop:
            DropFront(plan.micros);
            break;
        case Plan::Pad: {
            // At least a frame so the step makes progress, at most what the output can take now.
            const std::int64_t bytes = std::min(free, std::max(frame, m_format.BytesOfMicros(plan.micros)));
            WriteSilence(bytes, due);
            due += m_format.MicrosOfBytes(bytes);
            free -= bytes;
            break;
        }
        case Plan::Play: {
            // Stamped with the sound's own time, which is within the tolerance of `due`.
            const std::int64_t bytes = WriteFront(free, next, volume);
            due += m_format.MicrosOfBytes(bytes);
            free -= bytes;
            // Once sound has played, a later far gap is a new jump and may seek again.
            m_sought = false;
            break;
        }
        }
    }
}
} // namespace strova
