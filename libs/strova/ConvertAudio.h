#pragma once

// Sound that the output container cannot take as it is (PCM or G.711 of plain video files into
// MP4, for instance): decoded, resampled and encoded again, as AAC for MP4 and MP2 for AVI.

#include <cstdint>
#include <functional>
#include <vector>

struct AVAudioFifo;
struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace strova
{
// One MP2 frame of silence that fits a stream of these parameters, and its length in
// microseconds; false for other codecs. AVI keeps no times for its sound: holes are filled.
bool MakeSilenceFrame(const AVCodecParameters* par, std::vector<std::uint8_t>& frame,
                      std::int64_t& durationUs);

class CConvertAudio
{
public:
    CConvertAudio() = default;
    ~CConvertAudio();
    CConvertAudio(const CConvertAudio&) = delete;
    CConvertAudio& operator=(const CConvertAudio&) = delete;

    // False when the sound cannot be decoded or the encoder is missing.
    bool Open(const AVCodecParameters* in, bool mp4);
    // The parameters of the encoded stream, for the output's stream.
    bool CopyParameters(AVCodecParameters* out) const;
    // Feeds one packet (times in microseconds of the output); `write` gets each encoded packet
    // with its times in microseconds. 0 or a negative FFmpeg error.
    int Feed(AVPacket* pkt, std::int64_t ptsUs, const std::function<int(AVPacket*)>& write);
    // Encodes what is left.
    int Flush(const std::function<int(AVPacket*)>& write);

private:
    int EncodeFrames(bool flush, const std::function<int(AVPacket*)>& write);
    int Drain(const std::function<int(AVPacket*)>& write);

    AVCodecContext* m_pDecoder = nullptr;
    AVCodecContext* m_pEncoder = nullptr;
    SwrContext* m_pResampler = nullptr;
    AVAudioFifo* m_pFifo = nullptr;
    AVFrame* m_pFrame = nullptr;
    std::int64_t m_llStartUs = -1; // output time of the first sample
    std::int64_t m_llSamples = 0;  // samples handed to the encoder
};
} // namespace strova
