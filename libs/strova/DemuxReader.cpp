#include "libs/strova/DemuxReader.h"

#include "libs/strova/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/parseutils.h>
}

namespace strova
{
namespace
{
// The extension decides the container where probing could guess wrong (bare H.264, TS).
const AVInputFormat* FormatOfPath(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    if (ext == "mdv" || ext == "mdvx")
        return av_find_input_format("mpegts");
    if (ext == "264")
        return av_find_input_format("h264");
    return nullptr;
}

constexpr AVRational kMicros{1, 1000000};

} // namespace

AVRational StreamFrameRate(const AVStream* st)
{
    const AVRational avg = st->avg_frame_rate;
    const AVRational real = st->r_frame_rate;
    const bool hasAvg = avg.num > 0 && avg.den > 0;
    const bool hasReal = real.num > 0 && real.den > 0;
    if (!hasAvg)
        return hasReal ? real : AVRational{0, 1};
    // A copy into a container with a finer tick (TS into AVI) keeps one packet every few ticks,
    // and the average counts the ticks: it is a whole multiple of the real rate then.
    if (hasReal && av_cmp_q(real, avg) < 0) {
        const double ratio = av_q2d(avg) / av_q2d(real);
        if (ratio > 1.5 && std::abs(ratio - std::round(ratio)) < 0.01)
            return real;
    }
    return avg;
}

DemuxReader::~DemuxReader()
{
    DropAhead();
    if (m_fmt)
        avformat_close_input(&m_fmt);
}

int DemuxReader::Open(const std::string& path, AVIOContext* io, std::shared_ptr<void> keep, int videoOrdinal)
{
    m_keep = std::move(keep);
    m_fmt = avformat_alloc_context();
    if (!m_fmt)
        return AVERROR(ENOMEM);
    if (io) {
        m_fmt->pb = io;
        m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    m_fmt->flags |= AVFMT_FLAG_DISCARD_CORRUPT;
    int err = avformat_open_input(&m_fmt, io ? nullptr : path.c_str(), FormatOfPath(path), nullptr);
    if (err < 0) {
        m_fmt = nullptr; // freed by the failed open
        return err;
    }
    // An AVI reads its index at open. One cut before it (a recorder that lost its power) has none,
    // and the length it states is a guess from the part read first: seeks past it would stop
    // there. Its length is found by walking it.
    m_avi = std::strcmp(m_fmt->iformat->name, "avi") == 0;
    if (m_avi) {
        m_lengthKnown = false;
        for (unsigned i = 0; i < m_fmt->nb_streams; ++i)
            m_lengthKnown = m_lengthKnown || avformat_index_get_entries_count(m_fmt->streams[i]) > 0;
    }
    err = avformat_find_stream_info(m_fmt, nullptr);
    if (err < 0)
        return err;
    int seen = 0;
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
        AVStream* st = m_fmt->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            m_hasAudio = true;
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
            st->discard = AVDISCARD_ALL;
            continue;
        }
        if (seen++ == videoOrdinal && m_stream < 0)
            m_stream = static_cast<int>(i);
        else
            st->discard = AVDISCARD_ALL;
    }
    if (m_stream < 0)
        return AVERROR_STREAM_NOT_FOUND;
    const AVCodecParameters* par = CodecParams();
    if (par->width <= 0 || par->height <= 0)
        return AVERROR_INVALIDDATA;
    ReadAhead();
    LearnFrameSteps();
    return 0;
}

void DemuxReader::ReadAhead()
{
    // Enough packets to see past a reordering of B-frames.
    constexpr int kAhead = 12;
    std::int64_t last = AV_NOPTS_VALUE;
    for (int i = 0; i < kAhead; ++i) {
        AVPacket* pkt = av_packet_alloc();
        if (!pkt || ReadFromFile(pkt) < 0) {
            av_packet_free(&pkt);
            break;
        }
        if (pkt->dts != AV_NOPTS_VALUE) {
            if (last != AV_NOPTS_VALUE && pkt->dts > last &&
                (m_packetStep == 0 || pkt->dts - last < m_packetStep))
                m_packetStep = pkt->dts - last;
            last = pkt->dts;
        }
        m_ahead.push_back(pkt);
    }
}

void DemuxReader::LearnFrameSteps()
{
    // Other containers keep their times as they were made; an AVI rounds each to its tick, so
    // the frame times of a rate its tick does not divide (29.97 in milliseconds) come a tick
    // early or late, unlike the frame times FFmpeg's tools give. When the first packets sit on
    // consecutive steps of the rate FFmpeg guessed, each rounded to the tick the same way, the
    // file is taken to keep it.
    if (!m_avi)
        return;
    AVStream* st = m_fmt->streams[m_stream];
    const AVRational rate = av_guess_frame_rate(m_fmt, st, nullptr);
    const AVRational tb = st->time_base;
    if (rate.num <= 0 || rate.den <= 0 || tb.num <= 0 || tb.den <= 0)
        return;
    const AVRational step = av_inv_q(av_mul_q(rate, tb));
    // Frames closer than a tick cannot be told apart by their times.
    if (step.num <= 0 || step.den <= 0 || av_cmp_q(step, AVRational{1, 1}) < 0)
        return;
    // Step n lies at floor((n * step.num + phase) / step.den) ticks from the first packet; the
    // phase (0 to step.den - 1) is how the writer rounded. These are the phases every packet so
    // far fits.
    std::int64_t low = 0;
    std::int64_t high = step.den - 1;
    std::int64_t first = AV_NOPTS_VALUE;
    std::int64_t slot = 0;
    for (const AVPacket* pkt : m_ahead) {
        // Its packets carry decode times only.
        if (pkt->dts == AV_NOPTS_VALUE || pkt->pts != AV_NOPTS_VALUE)
            return;
        if (first == AV_NOPTS_VALUE)
            first = pkt->dts;
        const std::int64_t ticks = pkt->dts - first;
        if (ticks < 0 || ticks > INT32_MAX)
            return;
        low = std::max(low, ticks * step.den - slot * step.num);
        high = std::min(high, (ticks + 1) * step.den - 1 - slot * step.num);
        if (low > high)
            return;
        ++slot;
    }
    if (slot < 2)
        return;
    m_onSteps = true;
    m_firstTicks = first;
    m_stepTicks = step;
    m_stepRate = rate;
    // Writers round to the nearest tick, halves up: that phase where the first packets allow it,
    // else the middle of those they leave.
    const std::int64_t half = step.den / 2;
    m_stepPhase = half >= low && half <= high ? half : low + (high - low) / 2;
}

std::int64_t DemuxReader::StepOfTicks(std::int64_t ticks) const
{
    const std::int64_t num = m_stepTicks.num;
    const std::int64_t den = m_stepTicks.den;
    if (ticks < 0 || ticks > (INT64_MAX - num) / den)
        return -1;
    // The only step that can round to `ticks`: a step is at least a tick long.
    const std::int64_t slot = std::max<std::int64_t>(0, (ticks * den - m_stepPhase + num - 1) / num);
    return (slot * num + m_stepPhase) / den == ticks ? slot : -1;
}

void DemuxReader::DropAhead()
{
    for (AVPacket* pkt : m_ahead)
        av_packet_free(&pkt);
    m_ahead.clear();
}

const AVCodecParameters* DemuxReader::CodecParams() const
{
    return m_fmt->streams[m_stream]->codecpar;
}

int DemuxReader::ReadPacket(AVPacket* pkt)
{
    if (!m_ahead.empty()) {
        AVPacket* held = m_ahead.front();
        m_ahead.pop_front();
        av_packet_move_ref(pkt, held);
        av_packet_free(&held);
        return 0;
    }
    return ReadFromFile(pkt);
}

int ReadFailure(const AVFormatContext* fmt, int err)
{
    // The I/O layer marks a failed read as the end of the input too; its own error tells.
    if (fmt->pb && fmt->pb->error < 0 && fmt->pb->error != AVERROR_EOF)
        return fmt->pb->error;
    return err == AVERROR_EOF || avio_feof(fmt->pb) ? AVERROR_EOF : err;
}

int DemuxReader::ReadFromFile(AVPacket* pkt)
{
    for (;;) {
        const int err = av_read_frame(m_fmt, pkt);
        if (err < 0)
            return ReadFailure(m_fmt, err);
        if (pkt->stream_index == m_stream && pkt->size > 0)
            break;
        av_packet_unref(pkt);
    }
    if (m_seeked) {
        m_seeked = false;
        m_drift = SeekDrift(pkt);
    }
    if (m_drift != 0) {
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts += m_drift;
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts += m_drift;
    }
    return 0;
}

std::int64_t DemuxReader::SeekDrift(const AVPacket* pkt) const
{
    // FFmpeg's AVI reader counts a tick for every chunk of the stream, empty ones too (its muxer
    // writes one for each tick without a frame). A seek sets the count to the index's time of the
    // packet it aims at, but starts reading at the chunk of another stream that goes with it,
    // often some way before: the empty chunks in between are counted again, and every time after
    // the seek runs that many ticks late. The index holds each chunk's time as a straight read
    // counts it (taken from the file's index, or counted as the chunks were first read), by where
    // the chunk starts: its 8 bytes of header come before the packet's data.
    AVStream* st = m_fmt->streams[m_stream];
    if (pkt->dts == AV_NOPTS_VALUE || pkt->pos < 8)
        return 0;
    const std::int64_t chunk = pkt->pos - 8;
    // The entries of one stream lie in the file in the order of their times.
    int low = 0;
    int high = avformat_index_get_entries_count(st);
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (avformat_index_get_entry(st, mid)->pos < chunk)
            low = mid + 1;
        else
            high = mid;
    }
    const AVIndexEntry* e =
        low < avformat_index_get_entries_count(st) ? avformat_index_get_entry(st, low) : nullptr;
    return e && e->pos == chunk ? e->timestamp - pkt->dts : 0;
}

std::int64_t DemuxReader::ToMicros(std::int64_t ts) const
{
    const AVRational tb = m_fmt->streams[m_stream]->time_base;
    if (m_onSteps) {
        // A packet off the steps (late, or the rate changed) keeps its own time. One tick holds
        // at most one step, so no two times end up as one.
        const std::int64_t slot = StepOfTicks(ts - m_firstTicks);
        if (slot >= 0)
            return av_rescale_q(m_firstTicks, tb, kMicros) +
                   av_rescale_q(slot, av_mul_q(m_stepTicks, tb), kMicros);
    }
    return av_rescale_q(ts, tb, kMicros);
}

std::int64_t DemuxReader::PacketMicros(const AVPacket* pkt)
{
    std::int64_t us;
    if (!m_sawPacket) {
        m_sawPacket = true;
        m_timed = pkt->pts != AV_NOPTS_VALUE || pkt->dts != AV_NOPTS_VALUE;
    }
    if (!m_timed)
        us = m_lastMicros == AV_NOPTS_VALUE ? 0 : m_lastMicros + FrameDurationMicros();
    else if (pkt->pts != AV_NOPTS_VALUE)
        us = ToMicros(pkt->pts);
    else if (pkt->dts != AV_NOPTS_VALUE)
        us = ToMicros(pkt->dts);
    else
        us = m_lastMicros == AV_NOPTS_VALUE ? 0 : m_lastMicros + FrameDurationMicros();
    m_lastMicros = us;
    return us;
}

std::int64_t DemuxReader::FrameMicros(const AVFrame* frame) const
{
    const std::int64_t ts =
        frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    return ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : ToMicros(ts);
}

std::int64_t DemuxReader::FromMicros(std::int64_t micros) const
{
    return av_rescale_q(micros, kMicros, m_fmt->streams[m_stream]->time_base);
}

bool DemuxReader::SeekBefore(std::int64_t micros)
{
    if (!m_timed)
        return false;
    DropAhead();
    m_lastMicros = AV_NOPTS_VALUE;
    m_seeked = m_avi;
    const std::int64_t ts = av_rescale_q(micros, kMicros, m_fmt->streams[m_stream]->time_base);
    return av_seek_frame(m_fmt, m_stream, ts, AVSEEK_FLAG_BACKWARD) >= 0;
}

bool DemuxReader::Rewind()
{
    DropAhead();
    m_lastMicros = AV_NOPTS_VALUE;
    m_seeked = m_avi;
    // Only bare streams and transport streams read their times from the bytes they stand on.
    // Other readers (AVI) count their packets from the index entry they stand at, which a byte
    // seek leaves where it was: the times would go on from there. They go back by time.
    if (m_timed && std::strcmp(m_fmt->iformat->name, "mpegts") != 0) {
        const AVStream* st = m_fmt->streams[m_stream];
        const std::int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        if (av_seek_frame(m_fmt, m_stream, start, AVSEEK_FLAG_BACKWARD) >= 0)
            return true;
    }
    if (av_seek_frame(m_fmt, -1, 0, AVSEEK_FLAG_BYTE) >= 0)
        return true;
    return avformat_seek_file(m_fmt, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0) >= 0;
}

bool DemuxReader::SeekToByte(std::int64_t pos, std::int64_t micros)
{
    DropAhead();
    m_seeked = m_avi;
    if (pos < 0 || av_seek_frame(m_fmt, -1, pos, AVSEEK_FLAG_BYTE) < 0)
        return false;
    m_lastMicros = micros - FrameDurationMicros();
    return true;
}

std::int64_t DemuxReader::DurationMicros() const
{
    if (!m_lengthKnown)
        return 0;
    const AVStream* st = m_fmt->streams[m_stream];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return av_rescale_q(st->duration, st->time_base, kMicros);
    return m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0 ? m_fmt->duration : 0;
}

AVRational DemuxReader::FrameRate() const
{
    if (m_onSteps)
        return m_stepRate;
    const AVStream* st = m_fmt->streams[m_stream];
    const AVRational rate = StreamFrameRate(st);
    if (m_packetStep <= 0 || m_packetStep > INT32_MAX || rate.num <= 0)
        return rate;
    // A container that counts in ticks finer than its pictures (an AVI copied from a transport
    // stream with B-frames) reports the tick rate: the packets step over whole ticks.
    const AVRational stepped =
        av_inv_q(av_mul_q(st->time_base, AVRational{static_cast<int>(m_packetStep), 1}));
    const double ratio = av_q2d(rate) / av_q2d(stepped);
    if (ratio > 1.5 && std::abs(ratio - std::round(ratio)) < 0.01)
        return stepped;
    return rate;
}

std::int64_t DemuxReader::FrameDurationMicros() const
{
    const AVRational rate = FrameRate();
    if (rate.num <= 0 || rate.den <= 0)
        return 40000;
    return std::max<std::int64_t>(1000, av_rescale(1000000, rate.den, rate.num));
}

int DemuxReader::FrameRateMilli() const
{
    const AVRational rate = FrameRate();
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    return static_cast<int>(av_rescale_rnd(rate.num, 1000, rate.den, AV_ROUND_NEAR_INF));
}

std::int64_t DemuxReader::StartMicros() const
{
    const AVStream* st = m_fmt->streams[m_stream];
    if (st->start_time != AV_NOPTS_VALUE)
        return ToMicros(st->start_time);
    return 0;
}

std::int64_t DemuxReader::CreationTime() const
{
    const AVDictionaryEntry* e = av_dict_get(m_fmt->metadata, "creation_time", nullptr, 0);
    if (!e)
        return 0;
    std::int64_t us = 0;
    if (av_parse_time(&us, e->value, 0) < 0)
        return 0;
    return us / 1000000;
}
} // namespace strova
