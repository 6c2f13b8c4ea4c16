#pragma once

// The packets of one channel over its files, cut to a range and laid on the output's time
// line. The cut starts at the key frame at or before the range's start; a jump of the
// recording clock larger than the gap (or backwards) is closed to one frame, smaller holes
// are kept as they are. Sound follows the picture of its own file.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "libs/strova/ConvertInput.h"

struct AVCodecParameters;

namespace strova
{
// A file of a channel and where it starts on the recording clock (microseconds).
struct ConvertFile
{
    std::string path;
    int channel = 0;
    std::int64_t llStartUs = 0;
    std::int64_t llDurationUs = 0;
};

// A packet ready for the output, its times in microseconds of the output's time line.
struct ConvertPacket
{
    AVPacket* pkt = nullptr; // owned
    bool bVideo = true;
    std::int64_t llDtsUs = 0;
    std::int64_t llPtsUs = 0;
    std::int64_t llDurationUs = 0;
};

struct ConvertRange
{
    std::int64_t llStartUs = 0; // on the recording clock
    std::int64_t llEndUs = 0;
    std::int64_t llGapUs = 0; // 0: only jumps beyond two frames break
};

class CConvertSource
{
public:
    CConvertSource(std::vector<ConvertFile> files, bool withAudio, const char* passwords, int passwordCount,
                   const std::atomic<bool>* stop);
    ~CConvertSource();

    // Reads up to the range's start. 0 with *firstUs = time of the first packet it will give
    // (the cut's key frame); STROVA_ERR_NOTHING when the range holds nothing of this channel; an
    // error else (a stop, or Failure()).
    int Prime(const ConvertRange& range, std::int64_t* firstUs);
    // The output time line's zero on the recording clock, shared by every channel.
    void SetBase(std::int64_t baseUs) { m_llBaseUs = baseUs; }
    // The next packet in file order; false at the end or on a failure. The caller frees out.pkt.
    bool Next(ConvertPacket& out);
    // Why the channel's files could not be read to their end (0: they could): a read fault (a
    // file cut shorter or ending early since its open among them), or a file that no longer
    // opens. Either leaves the output short of what the range holds.
    int Failure() const { return m_nFailure; }
    // The file that failed, as the plan names it (empty while Failure() is 0).
    const std::string& FailedPath() const { return m_strFailedPath; }

    // The stream parameters of the first file that opened (valid after Prime).
    const AVCodecParameters* VideoParameters() const;
    const AVCodecParameters* AudioParameters() const;
    std::int64_t FrameUs() const { return m_llFrameUs; }
    // Frames per second: the stream's, else one frame's time (AVI counts frames, so it needs one).
    AVRational FrameRate() const
    {
        return m_frameRate.num > 0 ? m_frameRate : AVRational{1000000, static_cast<int>(m_llFrameUs)};
    }
    int NalLengthSize() const { return m_nNalLengthSize; }
    // How long the sound kept before the first picture leads it (after Prime, before Next).
    std::int64_t LeadUs() const;
    // Recording-clock time of the last picture given, for progress.
    std::int64_t PositionUs() const { return m_llPrevAbsUs; }

private:
    struct Held
    {
        AVPacket* pkt;
        bool video;
        std::int64_t absUs, ptsUs, dtsUs;
    };

    bool OpenNextFile();
    bool ReadOne();
    void OnVideo(AVPacket* pkt);
    void OnAudio(AVPacket* pkt);
    void FlushHeld();
    void DropPrerollBefore(std::int64_t ptsUs);
    std::int64_t AudioLimitUs() const;
    void EndVideo();
    void EmitVideo(const Held& h);
    void EmitAudio(AVPacket* pkt, std::int64_t ptsUs, std::int64_t dtsUs);
    void ClearHeld(std::vector<Held>& list);

    std::vector<ConvertFile> m_files;
    std::size_t m_nNextFile = 0;
    bool m_bWithAudio;
    const char* m_pPasswords;
    int m_nPasswordCount;
    const std::atomic<bool>* m_pStop;
    std::unique_ptr<CConvertInput> m_input;
    AVCodecParameters* m_pVideoPar = nullptr;
    AVCodecParameters* m_pAudioPar = nullptr;
    int m_nNalLengthSize = 0;
    ConvertRange m_range;

    // State of the current file.
    std::int64_t m_llFileStartUs = 0;
    bool m_bFileHasKey = false;
    bool m_bFileTimed = false;        // its picture-to-output offset is known
    std::int64_t m_llOutOffsetUs = 0; // output time minus presentation time, this file
    std::int64_t m_llAbsOffsetUs = 0; // recording clock minus presentation time, this file
    std::int64_t m_llLastPtsUs = 0;
    bool m_bHaveLastPts = false;
    bool m_bSeekedFile = false; // read from a seek, not from its beginning
    bool m_bNoSeekOnce = false;
    bool m_bFilePictureSeen = false;
    std::vector<Held> m_fileAudio; // sound read before the file's first picture

    // State of the whole run.
    bool m_bStarted = false;   // the range's start was reached
    bool m_bFlushed = false;   // the packets before it were handed on
    bool m_bVideoDone = false; // the range's end was reached
    bool m_bDone = false;
    int m_nFailure = 0;
    std::string m_strFailedPath;
    std::int64_t m_llTailUs = 0; // sound is taken up to this clock time after the end
    std::vector<Held> m_held;    // pictures from the cut's key frame to the range's start
    std::vector<Held> m_preroll; // sound read before the range's start
    // The cut's key frame is its file's first picture: the sound the file starts with before it
    // belongs to the cut too, and the pictures start that much later in the output.
    bool m_bKeepLead = false;
    std::deque<ConvertPacket> m_ready;
    std::int64_t m_llBaseUs = 0;
    bool m_bHaveOut = false;
    std::int64_t m_llPrevAbsUs = 0;
    std::int64_t m_llPrevAbsDtsUs = 0; // recording clock of the last picture given, in decode order
    std::int64_t m_llPrevOutDtsUs = 0;
    std::int64_t m_llLastAudioDtsUs = INT64_MIN;
    std::int64_t m_llLastVideoDtsUs = INT64_MIN;
    std::int64_t m_llFrameUs = 40000;
    AVRational m_frameRate{0, 1};
};
} // namespace strova
