#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace strova
{
// The video decoder of one channel (libavcodec), with its own threads.
class DecoderVideo
{
public:
    DecoderVideo() = default;
    ~DecoderVideo();
    DecoderVideo(const DecoderVideo&) = delete;
    DecoderVideo& operator=(const DecoderVideo&) = delete;

    // threads 0 lets libavcodec choose. Returns 0 or an AVERROR.
    int Open(const AVCodecParameters* par, int threads);
    // A corrupt packet is not an error for the caller: it is skipped and decoding goes on.
    int Send(const AVPacket* pkt);
    // 0 with a frame, AVERROR(EAGAIN) when it needs input, AVERROR_EOF once drained.
    int Receive(AVFrame* frame);
    // Forget every reference; the next packet must be a key frame.
    void Flush();
    // Signal the end of input so the frames still inside come out.
    void Drain();
    // Pictures the decoder holds back to put them in presentation order (B-frames); 0 without.
    int ReorderDelay() const { return m_ctx ? m_ctx->has_b_frames : 0; }

private:
    AVCodecContext* m_ctx = nullptr;
};

// Threads per channel decoder: what the cores give when shared by every channel of the group.
int DecoderThreadsFor(int channels);
// The cores this process may run on.
int UsableCores();
} // namespace strova
