/*
 * Re-encodes a recording's sound for export. Open sets up a decoder, an encoder (AAC for MP4, MP2
 * otherwise), a resampler between them and a sample FIFO; Feed decodes a packet, resamples it into
 * the FIFO and encodes whole encoder frames, while Flush encodes the rest padded with silence and
 * drains the encoder. Output packets get times in microseconds counted from the first fed packet's
 * time and go to the caller's write callback, and a negative result from it stops the work.
 * MakeSilenceFrame separately encodes one silent MP2 frame matching given parameters and reports
 * its length.
 */
#include "libs/strova/ConvertAudio.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace strova
{
namespace
{
// The supported rate nearest to `rate` (any rate when the encoder lists none).
int NearestRate(const AVCodec* codec, int rate)
{
    if (!codec->supported_samplerates)
        return rate;
    // For supported rates 44100 and 48000 and a wish of 32000, 44100 is nearer (12100 against
    // 16000); on a tie the earlier listed rate stays.
    int best = codec->supported_samplerates[0];
    // The encoder's list ends with a zero.
    for (const int* r = codec->supported_samplerates; *r; ++r)
        if (std::abs(*r - rate) < std::abs(best - rate))
            best = *r;
    return best;
}
} // namespace

bool MakeSilenceFrame(const AVCodecParameters* par, std::vector<std::uint8_t>& frame,
                      std::int64_t& durationUs)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    // Only MP2 streams with one or two channels get a silence frame.
    if (par->codec_id != AV_CODEC_ID_MP2 || !codec || par->sample_rate <= 0 ||
        par->ch_layout.nb_channels < 1 || par->ch_layout.nb_channels > 2)
        return false;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVFrame* f = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    bool ok = false;
    if (ctx && f && pkt) {
        ctx->sample_rate = par->sample_rate;
        av_channel_layout_default(&ctx->ch_layout, par->ch_layout.nb_channels);
        ctx->sample_fmt = AV_SAMPLE_FMT_S16;
        // 128 kbit/s when the stream gives no bit rate.
        ctx->bit_rate = par->bit_rate > 0 ? par->bit_rate : 128000;
        if (avcodec_open2(ctx, codec, nullptr) >= 0) {
            f->nb_samples = ctx->frame_size;
            f->format = ctx->sample_fmt;
            f->sample_rate = ctx->sample_rate;
            av_channel_layout_copy(&f->ch_layout, &ctx->ch_layout);
            if (av_frame_get_buffer(f, 0) >= 0) {
                av_samples_set_silence(f->data, 0, f->nb_samples, f->ch_layout.nb_channels, ctx->sample_fmt);
                if (avcodec_send_frame(ctx, f) >= 0 && avcodec_receive_packet(ctx, pkt) >= 0) {
                    frame.assign(pkt->data, pkt->data + pkt->size);
                    // An MP2 frame of 1152 samples at 48000 Hz lasts 24000 µs.
                    durationUs = av_rescale(ctx->frame_size, 1000000, ctx->sample_rate);
                    ok = true;
                }
            }
        }
    }
    // The free calls take null pointers, so one cleanup path serves every failure above.
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&ctx);
    return ok;
}

CConvertAudio::~CConvertAudio()
{
    avcodec_free_context(&m_pDecoder);
    avcodec_free_context(&m_pEncoder);
    swr_free(&m_pResampler);
    if (m_pFifo)
        av_audio_fifo_free(m_pFifo);
    av_frame_free(&m_pFrame);
}

bool CConvertAudio::Open(const AVCodecParameters* in, bool mp4)
{
    const AVCodec* dec = avcodec_find_decoder(in->codec_id);
    const AVCodec* enc = avcodec_find_encoder(mp4 ? AV_CODEC_ID_AAC : AV_CODEC_ID_MP2);
    if (!dec || !enc)
        return false;
    m_pDecoder = avcodec_alloc_context3(dec);
    if (!m_pDecoder || avcodec_parameters_to_context(m_pDecoder, in) < 0 ||
        avcodec_open2(m_pDecoder, dec, nullptr) < 0)
        return false;
    if (m_pDecoder->ch_layout.nb_channels < 1 || m_pDecoder->sample_rate <= 0)
        return false;

    m_pEncoder = avcodec_alloc_context3(enc);
    if (!m_pEncoder)
        return false;
    // More than two input channels are encoded as stereo.
    av_channel_layout_default(&m_pEncoder->ch_layout, m_pDecoder->ch_layout.nb_channels > 1 ? 2 : 1);
    m_pEncoder->sample_rate = NearestRate(enc, m_pDecoder->sample_rate);
    // The encoder's first listed sample format, planar float when it lists none.
    m_pEncoder->sample_fmt = enc->sample_fmts ? enc->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // Low rates (telephone sound at 8 kHz) cannot carry 64 kbit/s per channel.
    m_pEncoder->bit_rate =
        std::min<std::int64_t>(64000, m_pEncoder->sample_rate * 4LL) * m_pEncoder->ch_layout.nb_channels;
    // One tick per sample, so frame times count samples.
    m_pEncoder->time_base = {1, m_pEncoder->sample_rate};
    if (mp4)
        m_pEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_pEncoder, enc, nullptr) < 0)
        return false;

    if (swr_alloc_set_opts2(&m_pResampler, &m_pEncoder->ch_layout, m_pEncoder->sample_fmt,
                            m_pEncoder->sample_rate, &m_pDecoder->ch_layout, m_pDecoder->sample_fmt,
                            m_pDecoder->sample_rate, 0, nullptr) < 0 ||
        swr_init(m_pResampler) < 0)
        return false;
    // Room for 4096 samples at first; av_audio_fifo_write grows the FIFO as needed.
    m_pFifo = av_audio_fifo_alloc(m_pEncoder->sample_fmt, m_pEncoder->ch_layout.nb_channels, 4096);
    m_pFrame = av_frame_alloc();
    return m_pFifo && m_pFrame;
}

bool CConvertAudio::CopyParameters(AVCodecParameters* out) const
{
    return m_pEncoder && avcodec_parameters_from_context(out, m_pEncoder) >= 0;
}

int CConvertAudio::Feed(AVPacket* pkt, std::int64_t ptsUs, const std::function<int(AVPacket*)>& write)
{
    // The first fed packet's time is the origin of every output time.
    if (m_llStartUs < 0)
        m_llStartUs = ptsUs;
    // A packet the decoder refuses is skipped and 0 keeps the conversion going.
    if (avcodec_send_packet(m_pDecoder, pkt) < 0)
        return 0; // a damaged packet costs its own sound only
    while (avcodec_receive_frame(m_pDecoder, m_pFrame) >= 0) {
        // An upper bound that includes samples held back inside the resampler.
        const int outMax = swr_get_out_samples(m_pResampler, m_pFrame->nb_samples);
        uint8_t** buf = nullptr;
        if (av_samples_alloc_array_and_samples(&buf, nullptr, m_pEncoder->ch_layout.nb_channels, outMax,
                                               m_pEncoder->sample_fmt, 0) < 0)
            return AVERROR(ENOMEM);
        const int n = swr_convert(m_pResampler, buf, outMax,
                                  const_cast<const uint8_t**>(m_pFrame->extended_data), m_pFrame->nb_samples);
        if (n > 0)
            av_audio_fifo_write(m_pFifo, reinterpret_cast<void**>(buf), n);
        // Frees the sample buffer first, then the array of channel pointers.
        av_freep(&buf[0]);
        av_freep(&buf);
        av_frame_unref(m_pFrame);
    }
    return EncodeFrames(false, write);
}

int CConvertAudio::Flush(const std::function<int(AVPacket*)>& write)
{
    // Nothing was fed, so there is nothing to encode or drain.
    if (!m_pEncoder || m_llStartUs < 0)
        return 0;
    const int rc = EncodeFrames(true, write);
    if (rc < 0)
        return rc;
    // The null frame puts the encoder into draining, so Drain collects its last packets.
    avcodec_send_frame(m_pEncoder, nullptr);
    return Drain(write);
}

int CConvertAudio::EncodeFrames(bool flush, const std::function<int(AVPacket*)>& write)
{
    // An encoder that reports no fixed frame size is fed 1024 samples at a time.
    const int frameSize = m_pEncoder->frame_size > 0 ? m_pEncoder->frame_size : 1024;
    while (av_audio_fifo_size(m_pFifo) >= frameSize || (flush && av_audio_fifo_size(m_pFifo) > 0)) {
        AVFrame* f = av_frame_alloc();
        const int n = std::min(frameSize, av_audio_fifo_size(m_pFifo));
        // The frame always holds frameSize samples, even when fewer are read, which the silence
        // fills.
        f->nb_samples = frameSize;
        f->format = m_pEncoder->sample_fmt;
        f->sample_rate = m_pEncoder->sample_rate;
        av_channel_layout_copy(&f->ch_layout, &m_pEncoder->ch_layout);
        if (av_frame_get_buffer(f, 0) < 0) {
            av_frame_free(&f);
            return AVERROR(ENOMEM);
        }
        // The last frame of a flush is padded with silence to the encoder's frame size.
        av_samples_set_silence(f->data, 0, frameSize, f->ch_layout.nb_channels, m_pEncoder->sample_fmt);
        av_audio_fifo_read(m_pFifo, reinterpret_cast<void**>(f->data), n);
        // Times in samples: with 1024-sample frames they run 0, 1024, 2048.
        f->pts = m_llSamples;
        m_llSamples += frameSize;
        const int rc = avcodec_send_frame(m_pEncoder, f);
        av_frame_free(&f);
        if (rc < 0)
            return rc;
        if (const int d = Drain(write); d < 0)
            return d;
    }
    return 0;
}

int CConvertAudio::Drain(const std::function<int(AVPacket*)>& write)
{
    AVPacket* out = av_packet_alloc();
    int rc = 0;
    while (avcodec_receive_packet(m_pEncoder, out) >= 0) {
        // Times on the output's clock: the first sample's time plus the samples before.
        const AVRational us = {1, 1000000};
        // Start 2000000 µs and a packet at sample 48000 of a 48 kHz encoder give 3000000 µs.
        out->pts = m_llStartUs + av_rescale_q(out->pts, m_pEncoder->time_base, us);
        out->dts = m_llStartUs + av_rescale_q(out->dts, m_pEncoder->time_base, us);
        out->duration = av_rescale_q(out->duration, m_pEncoder->time_base, us);
        rc = write(out);
        av_packet_unref(out);
        // The first error from the callback ends draining and is returned.
        if (rc < 0)
            break;
    }
    av_packet_free(&out);
    return rc;
}
} // namespace strova
