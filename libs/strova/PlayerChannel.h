#pragma once

#include <atomic>
#include <climits>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "libs/strova/DecoderVideo.h"
#include "libs/strova/DemuxReader.h"
#include "libs/strova/PacketTelemetry.h"
#include "libs/strova/PlayerClock.h"
#include "libs/strova/PlayerEntry.h"
#include "libs/strova/PlayerPicture.h"

namespace strova
{
// One channel of an opened group: its container reader and decoder on a thread of their own,
// feeding a bounded queue of time points that the group's presenter takes from by the clock.
// Fields marked "group lock" are read and written only under GroupSync::mutex.
class PlayerChannel
{
public:
    PlayerChannel(int index, GroupSync& sync);
    ~PlayerChannel();
    PlayerChannel(const PlayerChannel&) = delete;
    PlayerChannel& operator=(const PlayerChannel&) = delete;

    // Opens the file and reads its first frame's telemetry; 0 or an AVERROR. A file without our
    // stamps has its first picture at `clockStart` (microseconds; 0: at its own media time).
    int Open(const std::string& path, AVIOContext* io, std::shared_ptr<void> keep, int videoOrdinal,
             int threads, std::int64_t clockStart = 0);
    void Join();

    // The group's clock, given before Start. A channel that falls behind it leaves out the frames it
    // cannot decode in time; without one (the default) it decodes every frame.
    void SetClock(const PlayerClock* clock) { m_clock = clock; }

    // Group lock held by the caller for the following.
    // Starts the thread; it lands on the first picture as if asked to seek there with `first`.
    void Start(const SeekCommand& first);
    void PostSeek(const SeekCommand& cmd); // drops the queue and whatever was asked before
    void RequestStop();
    const std::deque<PlayerEntry>& Queue() const { return m_queue; }
    PlayerEntry PopFront();
    bool AtEnd() const { return m_eof && !m_cmd; } // nothing more for the current seek
    // The current seek ended on a read or decode failure, not at the end of the file.
    bool Failed() const { return m_failed && !m_cmd; }
    bool Busy() const { return m_cmd.has_value(); }
    void Wake() { m_wake.notify_all(); }
    // Decoded pictures held ahead of the clock: at most kMaxPicturesAhead, which bounds the
    // memory of a group whatever the length of its files; an open for the first picture alone
    // holds one, so its decoder stops once that picture is made.
    static constexpr int kMaxPicturesAhead = 5;
    void SetPicturesAhead(int count);
    RunMode Mode() const { return m_mode; }

    // Set by Open, read-only afterwards.
    int Index() const { return m_index; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::int64_t FirstStamp() const { return m_firstStamp; }
    std::int64_t LastStamp() const { return m_lastStamp; }
    std::int64_t FrameDuration() const { return m_frameDuration; }
    int FrameRateMilli() const { return m_frameRateMilli; }
    bool HasAudio() const { return m_hasAudio; }
    const PacketTelemetry& FirstTelemetry() const { return m_firstTelemetry; }
    std::int64_t CreationTime() const { return m_creationTime; }
    // Wall microseconds one frame takes to decode, as measured lately; 0 before the first.
    std::int64_t DecodeMicros() const { return m_decodeMicros.load(); }

    // A picture may show this much wall time after the frame that follows it was due; later it is
    // left out, so that what shows is what the clock says.
    static constexpr std::int64_t kLateSlackWallMicros = 60000;

    // What a channel that runs late does with its next packet.
    enum class Plan
    {
        Decode,
        Skip,      // leave this frame out; nothing refers to it, or it is a key frame whose next is due
        SkipToKey, // leave out the rest of the run: the frames after it cannot be on time
    };
    struct Timing
    {
        std::int64_t lead = 0;          // stream microseconds until the frame is due (negative: late)
        std::int64_t cost = 0;          // stream microseconds one decode takes at the clock's speed
        std::int64_t frameDuration = 0; // stream microseconds
        int untilKey = 0;               // frames up to the next key frame; 0 when not known
        int gopFrames = 0;              // frames from key frame to key frame; 0 when not known
        bool key = false;
        bool disposable = false; // no other frame refers to it
    };
    static Plan PlanFor(const Timing& t);
    // Makes every decode take this many wall microseconds more, process-wide: a slow machine for
    // the tests of the above.
    static void SetExtraDecodeCost(std::int64_t micros);

private:
    void Run();
    void Execute(const SeekCommand& cmd);
    void StepForward(bool keysOnly);
    void StepBackward();
    // Leaves the reader so that the next packet is the last key frame at or before `target`.
    bool SeekKeyAtOrBefore(std::int64_t target);
    bool WalkToKeyAtOrBefore(std::int64_t target);
    // Bare streams, and AVIs that lost their index: the length is known only by walking them once.
    std::int64_t WalkLength();
    int NextPacket(AVPacket* pkt, PacketTelemetry& info);
    // Decodes the key frame alone: for stepping and backwards play.
    FramePtr DecodeAlone(AVPacket* pkt);
    bool Push(PlayerEntry entry); // false when a stop or a new seek cut the work short
    bool PushData(const PacketTelemetry& info);
    bool Interrupted();
    // True when the picture took the earliest time inside the decoder rather than its packet's own.
    bool DeliverFrame(AVFrame* frame, PlayerEntry& entry);
    // No more pictures for the current seek; `failure` is the error that stopped them, 0 at the end.
    void MarkEnd(int failure = 0);
    bool Full() const;
    // Whether the clock has run past the frame after this one: the picture would show late.
    bool Stale(std::int64_t stamp) const;
    Plan PlanPacket(const AVPacket* pkt, const PacketTelemetry& info);
    // Leaves the decoder empty, its pictures that are still on time queued, for a key frame next.
    void DropToKey();
    // Hands the packet to the decoder, its telemetry kept until its picture comes out.
    void SendPacket(AVPacket* pkt, PacketTelemetry&& info);
    // At the end of the file: decodes again from the last key frame at or before the last frame
    // left out, queueing the pictures still on time after the last one queued, and the file's
    // last picture in any case.
    void DecodeTail(std::int64_t lastLeftOut);
    void NoteDecodeCost(std::int64_t wallMicros);
    void CountRun(const AVPacket* pkt); // keeps the length of the key-frame runs

    const int m_index;
    std::string m_path; // for the log
    GroupSync& m_sync;
    DemuxReader m_reader;
    DecoderVideo m_decoder;
    std::thread m_thread;
    std::condition_variable m_wake;

    int m_width = 0;
    int m_height = 0;
    int m_threads = 1;
    int m_lengthSize = 0; // NAL length field size of MP4/Matroska streams; 0 for Annex B
    std::int64_t m_frameDuration = 40000;
    int m_frameRateMilli = 0;
    bool m_hasAudio = false;
    std::int64_t m_firstStamp = 0;
    std::int64_t m_lastStamp = 0;
    std::int64_t m_creationTime = 0;
    PacketTelemetry m_firstTelemetry;

    std::atomic<std::int64_t> m_decodeMicros{0};
    const PlayerClock* m_clock = nullptr;

    // Worker thread only.
    AVPacket* m_stepPacket;
    AVFrame* m_stepFrame;
    std::int64_t m_offset = 0; // stamp minus stream time, refreshed by every stamped packet
    bool m_sawStamp = false;   // a packet carried a stamp of its own
    std::deque<std::pair<AVPacket*, PacketTelemetry>> m_pushBack;
    // Frames inside the decoder, by the pts their packet went in with; bHasStamp: the stamp is the
    // picture's own, not counted in decode order. Packets that share a pts each keep their entry,
    // so that every picture still finds its own.
    std::multimap<std::int64_t, PacketTelemetry> m_inFlight;
    PlanarPicture m_planar;
    bool m_needKey = true;
    bool m_timesInOrder = false; // packets without presentation times: see DeliverFrame
    bool m_lastKeysOnly = false;
    std::int64_t m_cursor = 0; // backwards play: stamp of the last key frame shown
    std::uint64_t m_workGen = 0;
    // The last key frame left out, and the stamp of the last picture queued: a file whose last
    // key frames were all left out still ends on its last key frame's picture.
    AVPacket* m_skippedKey;
    std::int64_t m_skippedKeyStamp = 0;
    std::int64_t m_lastQueued = INT64_MIN;
    std::int64_t m_leftOut = INT64_MIN; // stamp of the last frame left out since the seek
    int m_sinceKey = 0;                 // packets read since the last key frame
    int m_gopFrames = 0; // packets from the last key frame to the one before; 0 before two were seen
    bool m_h264 = false;

    // Group lock.
    std::deque<PlayerEntry> m_queue;
    int m_pictures = 0;
    int m_picturesAhead = kMaxPicturesAhead;
    std::optional<SeekCommand> m_cmd;
    std::uint64_t m_gen = 0;
    RunMode m_mode = RunMode::Forward;
    bool m_eof = false;
    bool m_failed = false;
    bool m_stop = false;
};
} // namespace strova
