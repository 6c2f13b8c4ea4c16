/*
 * Wraps one libavcodec video decoder. Open builds a context from the stream's parameters with
 * frame and slice threading. Send and Receive follow the send/receive API, and Drain sends a null
 * packet so held frames come out. UsableCores and DecoderThreadsFor choose the thread count passed
 * to Open.
 */
#include "libs/strova/DecoderVideo.h"

#include <algorithm>
#include <thread>

#include <sched.h>

namespace strova
{
DecoderVideo::~DecoderVideo()
{
    avcodec_free_context(&m_ctx);
}

int DecoderVideo::Open(const AVCodecParameters* par, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return AVERROR_DECODER_NOT_FOUND;
    m_ctx = avcodec_alloc_context3(codec);
    if (!m_ctx)
        return AVERROR(ENOMEM);
    int err = avcodec_parameters_to_context(m_ctx, par);
    if (err < 0)
        return err;
    m_ctx->thread_count = threads;
    m_ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    return avcodec_open2(m_ctx, codec, nullptr);
}

int DecoderVideo::Send(const AVPacket* pkt)
{
    const int err = avcodec_send_packet(m_ctx, pkt);
    // Corrupt input reports success, so the caller keeps sending.
    return err == AVERROR_INVALIDDATA ? 0 : err;
}

int DecoderVideo::Receive(AVFrame* frame)
{
    return avcodec_receive_frame(m_ctx, frame);
}

void DecoderVideo::Flush()
{
    avcodec_flush_buffers(m_ctx);
}

void DecoderVideo::Drain()
{
    avcodec_send_packet(m_ctx, nullptr);
}

int UsableCores()
{
    // As a pinned player or test sees them.
    cpu_set_t set;
    // Falls back to hardware_concurrency when the affinity query fails; that can be 0, hence the
    // floor of 1.
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0
                          ? CPU_COUNT(&set)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, cores);
}

int DecoderThreadsFor(int channels)
{
    // For example, 8 cores over 3 channels give 2 threads each, 16 cores over one channel are
    // capped at 4, and 2 cores over 4 channels still get 1.
    return std::clamp(UsableCores() / std::max(1, channels), 1, 4);
}
} // namespace strova
