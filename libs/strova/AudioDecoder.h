#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libs/strova/AudioOutput.h"

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

namespace strova
{
// Which sound to play: the audio stream that belongs to the n-th video stream of a file.
struct AudioTrack
{
    std::string path;
    int ordinal = 0;
    std::int64_t firstStamp = 0; // group time of the channel's first picture
    std::vector<char> passwords; // 40-byte entries, for protected recordings
    int passwordCount = 0;
};

// PCM in the output's format, with the group time of its first frame.
struct AudioChunk
{
    std::int64_t stamp = 0;
    std::vector<std::uint8_t> pcm;
};

// Reads one channel's audio stream, decodes it and converts it to the output's format.
class AudioDecoder
{
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // 0, or an AVERROR (AVERROR_STREAM_NOT_FOUND when the channel has no sound).
    int Open(const AudioTrack& track, const AudioFormat& out);
    // The next converted chunk; false at the end of the stream or on a read fault.
    bool Next(AudioChunk& chunk);
    // Moves so that the next chunks start at or before `stamp`; false when the stream cannot.
    bool Seek(std::int64_t stamp);

private:
    void Close();
    bool Convert(AVFrame* frame, AudioChunk& chunk);

    AudioFormat m_out;
    AVFormatContext* m_fmt = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_swr = nullptr;
    AVPacket* m_pkt = nullptr;
    AVFrame* m_frame = nullptr;
    std::shared_ptr<void> m_keep;
    int m_stream = -1;
    std::int64_t m_offset = 0;    // group time minus stream microseconds
    std::int64_t m_nextStamp = 0; // for frames without a time
    bool m_drained = false;
};
} // namespace strova
