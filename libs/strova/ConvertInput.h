#pragma once

// One input file of a conversion: its demuxer (through the decrypting reader for protected
// files), the video stream of the wanted channel with its sound, and the time of each video
// packet on the recording clock.

#include <atomic>
#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;

namespace strova
{
class CConvertInput
{
public:
    CConvertInput() = default;
    ~CConvertInput();
    CConvertInput(const CConvertInput&) = delete;
    CConvertInput& operator=(const CConvertInput&) = delete;

    // Opens `path` for channel number `channel` (a multi-channel file holds one video stream
    // per channel in ascending order; other files give their first video stream). Returns 0,
    // STROVA_ERR_PASSWORD or STROVA_ERR_FAILED. `stop` (may be null) aborts blocking reads.
    int Open(const std::string& path, int channel, const char* passwords, int passwordCount,
             const std::atomic<bool>* stop);
    void Close();
    const std::string& Path() const { return m_strPath; }

    AVStream* Video() const;
    AVStream* Audio() const; // null when the channel has no sound
    int VideoIndex() const { return m_nVideo; }
    int AudioIndex() const { return m_nAudio; }

    // Start on the recording clock (microseconds) from the file name, or -1 when the name
    // says nothing; the length from the name, else from the container (0 when unknown).
    std::int64_t NameStartUs() const { return m_llNameStartUs; }
    std::int64_t DurationUs() const { return m_llDurationUs; }
    // One frame's time at the stream's rate.
    std::int64_t FrameUs() const { return m_llFrameUs; }
    // Frames per second ({0, 1} when the stream does not say).
    AVRational FrameRate() const { return m_frameRate; }
    // Presentation time of the stream's first packet, in microseconds.
    std::int64_t FirstPtsUs() const { return m_llFirstPtsUs; }

    // Moves close before `relUs` (from the file's start); false when the file cannot seek.
    bool SeekBefore(std::int64_t relUs);
    bool CanSeek() const;
    // The next packet: 0, AVERROR_EOF at the end (a file cut before it was opened ends at its
    // cut), or the read fault. A file that lost bytes since it was opened is a fault too, and so
    // is an end of file met before the bytes it held at its open were read.
    int Read(AVPacket* pkt);

    // The telemetry stamp of a video packet, or -1 when it carries none.
    std::int64_t StampOf(const AVPacket* pkt) const;
    // Presentation (or, when missing, decoding) time of a packet in microseconds; -1 when none.
    // Packet times in microseconds of the file's clock (negative before its start with B-frames
    // or sound priming); kNoTimeUs when the packet carries none.
    std::int64_t PtsUs(const AVPacket* pkt) const;
    std::int64_t DtsUs(const AVPacket* pkt) const;
    static constexpr std::int64_t kNoTimeUs = INT64_MIN;
    // NAL length size of length-prefixed H.264 (as MP4 keeps it); 0 for Annex-B.
    int NalLengthSize() const { return m_nNalLengthSize; }

private:
    bool ShrankSinceOpen() const;
    bool EndedEarly() const;

    AVFormatContext* m_pFormat = nullptr;
    std::string m_strPath;
    std::int64_t m_llOpenBytes = -1; // the file's size when it was opened; -1 unknown
    // Bytes the demuxer reads to the end, as the open found them (a protected file's payload);
    // -1 unknown.
    std::int64_t m_llReadableBytes = -1;
    AVIOContext* m_pCryptoIo = nullptr;
    const std::atomic<bool>* m_pStop = nullptr;
    int m_nVideo = -1;
    int m_nAudio = -1;
    int m_nNalLengthSize = 0;
    std::int64_t m_llNameStartUs = -1;
    std::int64_t m_llDurationUs = 0;
    std::int64_t m_llFrameUs = 40000;
    AVRational m_frameRate{0, 1};
    std::int64_t m_llFirstPtsUs = 0;
};
} // namespace strova
