#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "libs/strova/AudioDecoder.h"
#include "libs/strova/AudioOutput.h"

class QThread;

namespace strova
{
// What the group's clock says to the sound: where it stands and whether it may be heard (only
// while playing forwards at normal speed).
struct AudioClockState
{
    std::int64_t position = 0;
    bool audible = false;
};

// The sound of one opened group: one channel's audio at a time, decoded and played on a thread
// of its own that runs the output's events, kept to the group's clock by dropping late sound and
// padding with silence. It never waits on the caller: the calls only leave word for that thread.
class AudioPlayer
{
public:
    using ClockSource = std::function<AudioClockState()>;

    explicit AudioPlayer(ClockSource clock);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // The track to be heard; none for silence.
    void Select(std::optional<AudioTrack> track);
    // Percent: 0 silent, 100 (or more) as recorded.
    void SetVolume(int percent);
    // Ends the thread; the output is closed on it.
    void Stop();

    // How to go on when the next sound belongs at `next` and what is written now is heard at `due`.
    struct Plan
    {
        enum Kind
        {
            Play,
            Drop, // the sound is late: skip `micros` of it
            Pad,  // the sound is early: `micros` of silence first
            Seek, // the clock jumped: read from `due` again
        } kind = Play;
        std::int64_t micros = 0;
    };
    // `sought`: a seek was made and nothing played since, so a far gap is padded, not sought again.
    static Plan PlanNext(std::int64_t next, std::int64_t due, bool sought);
    static void ApplyVolume(std::uint8_t* pcm, std::size_t bytes, AudioSampleKind kind, int percent);

private:
    void Run();
    void Tick();
    void OpenSelected();
    void WriteSilence(std::int64_t bytes, std::int64_t stamp);
    void KeepSilentLead(std::int64_t free, std::int64_t due);
    // One more chunk into the queue; false when the sound has ended.
    bool Refill(std::int64_t due);
    // Up to `free` bytes of the queue's front, at the volume; the bytes written.
    std::int64_t WriteFront(std::int64_t free, std::int64_t stamp, int volume);
    std::int64_t FrontStamp() const;
    void DropFront(std::int64_t micros);

    ClockSource m_clock;
    QThread* m_thread = nullptr;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::optional<AudioTrack> m_track; // lock
    std::uint64_t m_trackGen = 0;      // lock
    std::atomic<int> m_volume{50};

    // Audio thread only.
    std::unique_ptr<IAudioOutput> m_output;
    AudioFormat m_format;
    std::unique_ptr<AudioDecoder> m_decoder;
    std::uint64_t m_openGen = 0;
    std::deque<AudioChunk> m_fifo;
    std::size_t m_frontUsed = 0; // bytes of the first chunk already taken
    std::int64_t m_endStamp = 0; // after the last decoded sound
    bool m_eof = false;
    bool m_sought = false;
    std::vector<std::uint8_t> m_scratch;
};
} // namespace strova
