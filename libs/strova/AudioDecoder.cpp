/*
 * Decodes one audio stream of a recording into PCM chunks in the caller's sample format, stamped
 * in microseconds on the track's timeline. Open must succeed before Next or Seek. It opens the
 * file (through the protected input's I/O when it supplies one), keeps only the audio stream
 * matching the track's ordinal, and sets up the decoder and resampler. Next pulls packets until a
 * converted chunk is ready, and Seek repositions and resets both. Close releases everything and
 * runs first in Open and in the destructor.
 */
#include "libs/strova/AudioDecoder.h"

#include <algorithm>
#include <cctype>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "libs/strova/DemuxProtected.h"
#include "libs/strova/TextUtil.h"

namespace strova
{
namespace
{
AVSampleFormat AvFormatOf(AudioSampleKind kind)
{
    switch (kind) {
    case AudioSampleKind::U8:
        return AV_SAMPLE_FMT_U8;
    case AudioSampleKind::S16:
        return AV_SAMPLE_FMT_S16;
    case AudioSampleKind::S32:
        return AV_SAMPLE_FMT_S32;
    case AudioSampleKind::Float:
        return AV_SAMPLE_FMT_FLT;
    }
    return AV_SAMPLE_FMT_S16;
}

std::int64_t StreamMicros(const AVStream* st, std::int64_t ts)
{
    // Stream ticks to microseconds: with time base 1/90000, 90000 becomes 1000000.
    return av_rescale_q(ts, st->time_base, AVRational{1, 1000000});
}
} // namespace

AudioDecoder::AudioDecoder() = default;

AudioDecoder::~AudioDecoder()
{
    Close();
}

void AudioDecoder::Close()
{
    // These free calls also null their pointers, so Close may run repeatedly.
    av_packet_free(&m_pkt);
    av_frame_free(&m_frame);
    swr_free(&m_swr);
    avcodec_free_context(&m_codec);
    if (m_fmt)
        avformat_close_input(&m_fmt);
    m_keep.reset();
    m_stream = -1;
}

int AudioDecoder::Open(const AudioTrack& track, const AudioFormat& out)
{
    Close();
    m_out = out;
    const std::string ext = LowerExtension(track.path);
    if (ext == "264")
        return AVERROR_STREAM_NOT_FOUND; // a bare video stream has no sound
    ProtectedInput input;
    // Empty passwords pass a null pointer; any non-zero result is reported as EACCES.
    if (OpenProtectedInput(track.path, track.passwords.empty() ? nullptr : track.passwords.data(),
                           track.passwordCount, input) != 0)
        return AVERROR(EACCES);
    m_keep = input.keep;
    m_fmt = avformat_alloc_context();
    if (!m_fmt)
        return AVERROR(ENOMEM);
    if (input.io) {
        m_fmt->pb = input.io;
        m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    m_fmt->flags |= AVFMT_FLAG_DISCARD_CORRUPT;
    const AVInputFormat* container =
        (ext == "mdv" || ext == "mdvx") ? av_find_input_format("mpegts") : nullptr;
    int err = avformat_open_input(&m_fmt, input.io ? nullptr : track.path.c_str(), container, nullptr);
    if (err < 0) {
        // avformat_open_input frees the context on failure, so the pointer is cleared before Close
        // could free it again.
        m_fmt = nullptr;
        return err;
    }
    if ((err = avformat_find_stream_info(m_fmt, nullptr)) < 0)
        return err;

    // Each video stream's sound follows the video streams in the same order.
    const AVStream* video = nullptr;
    int videoSeen = 0;
    int audioSeen = 0;
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
        AVStream* st = m_fmt->streams[i];
        st->discard = AVDISCARD_ALL;
        // Ordinal 1 picks the second video stream and the second audio stream; every stream starts
        // discarded and only the chosen audio one is re-enabled below.
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && videoSeen++ == track.ordinal)
            video = st;
        else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audioSeen++ == track.ordinal)
            m_stream = static_cast<int>(i);
    }
    if (m_stream < 0)
        return AVERROR_STREAM_NOT_FOUND;
    AVStream* st = m_fmt->streams[m_stream];
    st->discard = AVDISCARD_DEFAULT;

    std::int64_t videoStart = 0;
    // Both branches yield microseconds: the video stream's start is rescaled, while the
    // container's start_time is already in that unit.
    if (video && video->start_time != AV_NOPTS_VALUE)
        videoStart = StreamMicros(video, video->start_time);
    else if (m_fmt->start_time != AV_NOPTS_VALUE)
        videoStart = m_fmt->start_time;
    // Maps file time onto the track: firstStamp 5000000 and a video start of 1400000 give an
    // offset of 3600000.
    m_offset = track.firstStamp - videoStart;
    m_nextStamp = track.firstStamp;

    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return AVERROR_DECODER_NOT_FOUND;
    m_codec = avcodec_alloc_context3(codec);
    if (!m_codec)
        return AVERROR(ENOMEM);
    if ((err = avcodec_parameters_to_context(m_codec, st->codecpar)) < 0)
        return err;
    m_codec->pkt_timebase = st->time_base;
    if ((err = avcodec_open2(m_codec, codec, nullptr)) < 0)
        return err;
    // A zero rate would divide by zero in Convert's stamp step.
    if (m_codec->sample_rate <= 0 || m_codec->ch_layout.nb_channels <= 0)
        return AVERROR_INVALIDDATA;

    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, out.channels);
    err = swr_alloc_set_opts2(&m_swr, &outLayout, AvFormatOf(out.kind), out.sampleRate, &m_codec->ch_layout,
                              m_codec->sample_fmt, m_codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (err < 0 || (err = swr_init(m_swr)) < 0)
        return err;
    m_pkt = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_pkt || !m_frame)
        return AVERROR(ENOMEM);
    m_drained = false;
    return 0;
}

bool AudioDecoder::Convert(AVFrame* frame, AudioChunk& chunk)
{
    const AVStream* st = m_fmt->streams[m_stream];
    const std::int64_t ts = frame->best_effort_timestamp;
    // A frame without a timestamp continues from the previous chunk's end.
    chunk.stamp = ts != AV_NOPTS_VALUE ? StreamMicros(st, ts) + m_offset : m_nextStamp;
    // Upper bound on output samples, including any the resampler still holds.
    const int room = swr_get_out_samples(m_swr, frame->nb_samples);
    if (room < 0)
        return false;
    chunk.pcm.resize(static_cast<std::size_t>(room) * static_cast<std::size_t>(m_out.BytesPerFrame()));
    std::uint8_t* dst = chunk.pcm.data();
    const int got = swr_convert(m_swr, &dst, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got < 0)
        return false;
    chunk.pcm.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(m_out.BytesPerFrame()));
    // 1024 samples at 48000 Hz advance the stamp by 21333 microseconds.
    m_nextStamp = chunk.stamp + std::int64_t(frame->nb_samples) * 1000000 / m_codec->sample_rate;
    return true;
}

bool AudioDecoder::Next(AudioChunk& chunk)
{
    if (!m_codec)
        return false;
    for (;;) {
        const int rc = avcodec_receive_frame(m_codec, m_frame);
        if (rc == 0) {
            const bool ok = Convert(m_frame, chunk);
            av_frame_unref(m_frame);
            if (!ok)
                return false;
            // An empty chunk means the resampler kept the samples; decoding continues.
            if (!chunk.pcm.empty())
                return true;
            continue;
        }
        // EAGAIN means the decoder wants input; end of stream, an error, or EAGAIN after draining
        // ends the output.
        if (rc != AVERROR(EAGAIN) || m_drained)
            return false;
        const int rd = av_read_frame(m_fmt, m_pkt);
        if (rd < 0) {
            // A read failure is treated as the end: a null packet flushes the decoder's remaining
            // frames.
            m_drained = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (m_pkt->stream_index == m_stream)
            avcodec_send_packet(m_codec, m_pkt); // a damaged packet is skipped, the next one decodes
        av_packet_unref(m_pkt);
    }
}

bool AudioDecoder::Seek(std::int64_t stamp)
{
    if (!m_codec)
        return false;
    const AVStream* st = m_fmt->streams[m_stream];
    // Undoes the offset and converts to stream ticks; the BACKWARD flag lands on a seek point at
    // or before the stamp.
    const std::int64_t ts = av_rescale_q(stamp - m_offset, AVRational{1, 1000000}, st->time_base);
    bool ok = av_seek_frame(m_fmt, m_stream, ts, AVSEEK_FLAG_BACKWARD) >= 0;
    if (!ok) // from the start, dropping what comes before
        ok = av_seek_frame(m_fmt, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
    // Flushing the decoder and reinitialising the resampler keep samples from before the seek out
    // of the next chunk.
    avcodec_flush_buffers(m_codec);
    swr_close(m_swr);
    swr_init(m_swr);
    m_drained = false;
    return ok;
}
} // namespace strova
