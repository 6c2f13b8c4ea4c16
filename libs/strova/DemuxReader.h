#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace strova
{
// The rate the stream's pictures really come at; {0, 1} when the container does not say.
AVRational StreamFrameRate(const AVStream* st);

// What a failed av_read_frame of `fmt` means: AVERROR_EOF at the end of the input, else the read
// fault (the I/O layer reports a failed read as an end too, and keeps the fault apart).
int ReadFailure(const AVFormatContext* fmt, int err);

// The container reader of one channel: opens a recording file through FFmpeg (or through a
// custom I/O context, as protected recordings are), picks its video stream and hands out that
// stream's packets with times in microseconds.
class DemuxReader
{
public:
    DemuxReader() = default;
    ~DemuxReader();
    DemuxReader(const DemuxReader&) = delete;
    DemuxReader& operator=(const DemuxReader&) = delete;

    // `io` (may be null) is kept alive by `keep` for the reader's life. `videoOrdinal` picks the
    // n-th video stream of a file that carries several channels. Returns 0 or an AVERROR.
    int Open(const std::string& path, AVIOContext* io, std::shared_ptr<void> keep, int videoOrdinal);

    const AVCodecParameters* CodecParams() const;
    // Next packet of the video stream; 0, AVERROR_EOF at the end, another AVERROR on a read fault.
    int ReadPacket(AVPacket* pkt);
    // Packet time in microseconds of the stream's clock; pts, else dts, else counted frames.
    std::int64_t PacketMicros(const AVPacket* pkt);
    std::int64_t FrameMicros(const AVFrame* frame) const;
    std::int64_t FromMicros(std::int64_t micros) const;
    // A time of the stream in microseconds; on whole frame steps where the file keeps to them.
    std::int64_t ToMicros(std::int64_t ts) const;
    // Moves to a key frame at or before `micros`; false when the container cannot seek there.
    bool SeekBefore(std::int64_t micros);
    // Back to the first byte; works wherever the input can seek at all.
    bool Rewind();
    // To a packet start found before (AVPacket::pos) whose time was `micros`: bare streams have no
    // times of their own, so the count goes on from there.
    bool SeekToByte(std::int64_t pos, std::int64_t micros);
    // False for bare streams, whose packets carry no times: they cannot seek by time.
    bool HasTimes() const { return m_timed; }
    // 0 when the container does not know it, or only guessed it.
    std::int64_t DurationMicros() const;
    std::int64_t FrameDurationMicros() const;
    // Frames per 1000 seconds, rounded to the nearest; 0 when the container does not say.
    int FrameRateMilli() const;
    // The file carries a sound stream.
    bool HasAudio() const { return m_hasAudio; }
    std::int64_t StartMicros() const;
    std::int64_t CreationTime() const; // seconds since 1970 from the container's tags, 0 unknown

private:
    int ReadFromFile(AVPacket* pkt);
    // Ticks to add to FFmpeg's count after a seek in an AVI to give the time of a straight read.
    std::int64_t SeekDrift(const AVPacket* pkt) const;
    // Reads the first packets ahead to learn the step between their times.
    void ReadAhead();
    void DropAhead();
    AVRational FrameRate() const;
    // Decides from the packets read ahead whether their times go on whole frame steps.
    void LearnFrameSteps();
    // The frame step whose rounded time is `ticks` from the first packet; -1 when none is.
    std::int64_t StepOfTicks(std::int64_t ticks) const;

    AVFormatContext* m_fmt = nullptr;
    std::deque<AVPacket*> m_ahead; // read at open, handed out first
    std::int64_t m_packetStep = 0; // smallest step between the first packets' times, stream ticks
    bool m_lengthKnown = true;     // false for an AVI that lost its index: its length is a guess
    bool m_avi = false;
    // After a seek FFmpeg's AVI reader counts the times of its packets afresh: the first packet
    // read measures how far off the count is, and the ones after it move with it.
    bool m_seeked = false;
    std::int64_t m_drift = 0; // stream ticks
    // AVI counts its times in whole ticks, each a rounded frame time: a time that is a whole
    // number of frame steps from the first packet, rounded as the first packets were, is put on
    // that step.
    bool m_onSteps = false;
    std::int64_t m_firstTicks = 0;
    AVRational m_stepTicks{0, 1}; // one frame step in stream ticks
    std::int64_t m_stepPhase = 0; // how the writer rounded: see LearnFrameSteps
    AVRational m_stepRate{0, 1};  // the frame rate of those steps
    std::shared_ptr<void> m_keep;
    int m_stream = -1;
    std::int64_t m_lastMicros = AV_NOPTS_VALUE;
    bool m_timed = true;
    bool m_sawPacket = false;
    bool m_hasAudio = false;
};
} // namespace strova
