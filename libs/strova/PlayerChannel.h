#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "libs/strova/DecoderVideo.h"
#include "libs/strova/DemuxReader.h"
#include "libs/strova/PlayerEntry.h"
#include "libs/strova/PacketTelemetry.h"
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

    // Group lock held by the caller for the following.
    // Starts the thread; it lands on the first picture as if asked to seek there with `first`.
    void Start(const SeekCommand& first);
    void PostSeek(const SeekCommand& cmd); // drops the queue and whatever was asked before
    void SetAutoKeys(bool on);
    void RequestStop();
    const std::deque<PlayerEntry>& Queue() const { return m_queue; }
    PlayerEntry PopFront();
    bool AtEnd() const { return m_eof && !m_cmd; } // nothing more for the current seek
    // The current seek ended on a read or decode failure, not at the end of the file.
    bool Failed() const { return m_failed && !m_cmd; }
    bool Busy() const { return m_cmd.has_value(); }
    void Wake() { m_wake.notify_all(); }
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

private:
    void Run();
    void Execute(const SeekCommand& cmd);
    void StepForward(bool keysOnly);
    void StepBackward();
    // Leaves the reader so that the next packet is the last key frame at or before `target`.
    bool SeekKeyAtOrBefore(std::int64_t target);
    bool WalkToKeyAtOrBefore(std::int64_t target);
    // Bare streams: the length is known only by walking them once.
    std::int64_t WalkLength();
    int NextPacket(AVPacket* pkt, PacketTelemetry& info);
    // Decodes the key frame alone: for stepping and backwards play.
    FramePtr DecodeAlone(AVPacket* pkt);
    bool Push(PlayerEntry entry); // false when a stop or a new seek cut the work short
    bool PushData(const PacketTelemetry& info);
    bool Interrupted();
    void DeliverFrame(AVFrame* frame, PlayerEntry& entry);
    // No more pictures for the current seek; `failure` is the error that stopped them, 0 at the end.
    void MarkEnd(int failure = 0);
    bool Full() const;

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

    // Worker thread only.
    AVPacket* m_stepPacket;
    AVFrame* m_stepFrame;
    std::int64_t m_offset = 0; // stamp minus stream time, refreshed by every stamped packet
    bool m_sawStamp = false;   // a packet carried a stamp of its own
    std::deque<std::pair<AVPacket*, PacketTelemetry>> m_pushBack;
    // Frames inside the decoder, by the pts their packet went in with; bHasStamp: the stamp is the
    // picture's own, not counted in decode order.
    std::map<std::int64_t, PacketTelemetry> m_inFlight;
    PlanarPicture m_planar;
    bool m_needKey = true;
    bool m_timesInOrder = false; // packets without presentation times: see DeliverFrame
    bool m_lastKeysOnly = false;
    std::int64_t m_cursor = 0; // backwards play: stamp of the last key frame shown
    std::uint64_t m_workGen = 0;
    std::int64_t m_decodeMean = 0;
    int m_decodeSamples = 0;

    // Group lock.
    std::deque<PlayerEntry> m_queue;
    int m_pictures = 0;
    std::optional<SeekCommand> m_cmd;
    std::uint64_t m_gen = 0;
    RunMode m_mode = RunMode::Forward;
    bool m_autoKeys = false;
    bool m_eof = false;
    bool m_failed = false;
    bool m_stop = false;
};
} // namespace strova
