/*
 * Opens one recording for conversion and serves its packets. Open picks the channel's video stream
 * and the sound that goes with it, then reads the frame rate, the first time and the start and
 * length from the name or the container. It also wires the stop flag into the demuxer's interrupt
 * callback, so blocking reads break off. Read turns an end of file into a fault when the file has
 * shrunk since Open, or when the reader stopped short of the bytes found at Open. StampOf, PtsUs
 * and DtsUs then give each packet's SEI stamp and its times in microseconds, and they need a
 * successful Open first.
 */
#include "libs/strova/ConvertInput.h"

#include "libs/strova/DemuxReader.h"
#include "libs/strova/FailureLog.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

extern "C" {
#include <libavformat/avformat.h>
}

#include "libs/strova/CryptoIo.h"
#include "libs/strova/RecordingName.h"
#include "libs/strova/SeiCodec.h"
#include "libs/strova/strova_search.h"

namespace strova
{
namespace
{
constexpr AVRational kMicros = {1, 1000000};
// Our SEI comes before the first slice, so it lies near the packet's start.
constexpr std::size_t kSeiScanBytes = 4096;

// FFmpeg's interrupt callback: a nonzero return makes the blocking demuxer call under way give up,
// and a null flag never interrupts.
int InterruptCheck(void* opaque)
{
    const auto* stop = static_cast<const std::atomic<bool>*>(opaque);
    return stop && stop->load() ? 1 : 0;
}

std::string BaseName(const std::string& path)
{
    const auto at = path.rfind('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Position of `channel` among the channels of a multi-channel file's mask, or -1.
int RankInMask(unsigned mask, int channel)
{
    if (channel < 1 || channel > 16 || !(mask & (1u << (channel - 1))))
        return -1;
    // Counts the mask's set bits below the channel's own bit. Mask 0b1011 (channels 1, 2 and 4)
    // with channel 4 gives 2, the third video stream. Channel 3 gives -1 because its bit is clear.
    return std::popcount(mask & ((1u << (channel - 1)) - 1));
}
} // namespace

CConvertInput::~CConvertInput()
{
    Close();
}

void CConvertInput::Close()
{
    if (m_pFormat)
        avformat_close_input(&m_pFormat);
    CryptoIoClose(&m_pCryptoIo);
    m_nVideo = m_nAudio = -1;
}

int CConvertInput::Open(const std::string& path, int channel, const char* passwords, int passwordCount,
                        const std::atomic<bool>* stop)
{
    // Reopening releases the previous demuxer and decrypting reader first.
    Close();
    m_pStop = stop;
    m_strPath = path;
    std::error_code ec;
    // The size at open is the baseline ShrankSinceOpen compares against; a failed size query
    // leaves -1, which turns that check off.
    const auto bytes = std::filesystem::file_size(path, ec);
    m_llOpenBytes = ec ? -1 : static_cast<std::int64_t>(bytes);
    AVFormatContext* fc = avformat_alloc_context();
    if (!fc)
        return STROVA_ERR_FAILED;
    // Set before avformat_open_input, so the stop can break off the open and the stream probe too.
    fc->interrupt_callback.callback = InterruptCheck;
    fc->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
    if (IsProtectedFile(path)) {
        const int rc = CryptoIoOpen(path.c_str(), passwords, passwordCount, &m_pCryptoIo);
        if (rc != CRYPTO_IO_OK) {
            LogFailure(rc == CRYPTO_IO_PASSWORD ? "no password given fits the protected recording"
                                                : "cannot read the protected recording",
                       path);
            avformat_free_context(fc);
            return rc == CRYPTO_IO_PASSWORD ? STROVA_ERR_PASSWORD : STROVA_ERR_FAILED;
        }
        // The demuxer reads the decrypted payload through this context. The custom-I/O flag keeps
        // avformat_close_input from closing it, which is why Close releases the reader on its own.
        fc->pb = m_pCryptoIo;
        fc->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // On failure avformat_open_input frees the context itself, so only the reader is released
    // here.
    if (const int err = avformat_open_input(&fc, path.c_str(), nullptr, nullptr); err < 0) {
        LogFailure("cannot open recording for conversion", path, err);
        CryptoIoClose(&m_pCryptoIo);
        return STROVA_ERR_FAILED;
    }
    m_pFormat = fc;
    // For a protected file this is the size the decrypting reader reports, not the file's size; it
    // is the bound EndedEarly checks against.
    m_llReadableBytes = fc->pb ? avio_size(fc->pb) : -1;
    if (const int err = avformat_find_stream_info(fc, nullptr); err < 0) {
        LogFailure("cannot read the streams of", path, err);
        Close();
        return STROVA_ERR_FAILED;
    }

    RecordingName name;
    const bool named = ParseRecordingName(BaseName(path), name);
    int wantedRank = 0;
    // Only a name listing more than one channel picks by rank; any other file takes its first
    // video stream as rank 0.
    if (named && std::popcount(name.uChannelMask) > 1) {
        wantedRank = RankInMask(name.uChannelMask, channel);
        if (wantedRank < 0) {
            Close();
            return STROVA_ERR_FAILED;
        }
    }
    // Video streams in order, and the sounds after them: the k-th sound belongs to the k-th
    // picture; a file with a single sound gives it to its only (or first) channel.
    int videoRank = 0, audioRank = 0, audioCount = 0;
    for (unsigned i = 0; i < fc->nb_streams; ++i)
        audioCount += fc->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    for (unsigned i = 0; i < fc->nb_streams; ++i) {
        const AVCodecParameters* par = fc->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(fc->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if (videoRank++ == wantedRank)
                m_nVideo = static_cast<int>(i);
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            // A two-channel file with one sound gives that sound to rank 0 only; with two sounds,
            // rank 1 takes the second. A rank with no matching sound leaves m_nAudio at -1.
            if (audioRank++ == wantedRank && (audioCount > 1 || wantedRank == 0))
                m_nAudio = static_cast<int>(i);
        }
    }
    if (m_nVideo < 0) {
        LogFailureText("no picture stream for the channel in", path, "channel " + std::to_string(channel));
        Close();
        return STROVA_ERR_FAILED;
    }

    AVStream* v = Video();
    // avcC extradata begins with version 1, and the low two bits of its fifth byte hold the NAL
    // length size minus one. Other extradata leaves the size at 0.
    if (v->codecpar->codec_id == AV_CODEC_ID_H264 && v->codecpar->extradata_size > 4 &&
        v->codecpar->extradata[0] == 1)
        m_nNalLengthSize = (v->codecpar->extradata[4] & 3) + 1;
    // The stream's own rate: a copy's average counts the container's ticks (50 for 25 fps).
    const AVRational rate = StreamFrameRate(v);
    // Rates outside 1 to 240 fps are ignored and the 40 ms default stays; 25/1 gives 1000000 * 1 /
    // 25 = 40000 us.
    if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1.0 && av_q2d(rate) <= 240.0) {
        m_llFrameUs = av_rescale(1000000, rate.den, rate.num);
        m_frameRate = rate;
    }
    // The container's start_time is already in AV_TIME_BASE microseconds, so only the stream's
    // needs rescaling.
    m_llFirstPtsUs = v->start_time != AV_NOPTS_VALUE    ? av_rescale_q(v->start_time, v->time_base, kMicros)
                     : fc->start_time != AV_NOPTS_VALUE ? fc->start_time
                                                        : 0;
    // A recording name fixes both start and length. Unnamed files keep start -1 and take the
    // container's length only when it is known and positive.
    if (named) {
        m_llNameStartUs = static_cast<std::int64_t>(StampFromLocalTime(name.stStart));
        m_llDurationUs = static_cast<std::int64_t>(name.nDurationMs) * 1000;
    } else if (fc->duration != AV_NOPTS_VALUE && fc->duration > 0) {
        m_llDurationUs = fc->duration;
    }
    return 0;
}

AVStream* CConvertInput::Video() const
{
    return m_nVideo >= 0 ? m_pFormat->streams[m_nVideo] : nullptr;
}

AVStream* CConvertInput::Audio() const
{
    return m_nAudio >= 0 ? m_pFormat->streams[m_nAudio] : nullptr;
}

bool CConvertInput::CanSeek() const
{
    // A bare H.264 stream has no time base to seek by.
    return m_pFormat && m_pFormat->pb && (m_pFormat->pb->seekable & AVIO_SEEKABLE_NORMAL) &&
           std::strcmp(m_pFormat->iformat->name, "h264") != 0;
}

bool CConvertInput::SeekBefore(std::int64_t relUs)
{
    if (!CanSeek())
        return false;
    // Negative offsets clamp to the first packet. A maximum timestamp equal to the target, with
    // AVSEEK_FLAG_BACKWARD, lands at or before the target.
    const std::int64_t target = m_llFirstPtsUs + std::max<std::int64_t>(relUs, 0);
    return avformat_seek_file(m_pFormat, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD) >= 0;
}

int CConvertInput::Read(AVPacket* pkt)
{
    if (!m_pFormat)
        return AVERROR_EOF;
    const int err = av_read_frame(m_pFormat, pkt);
    if (err >= 0)
        return 0;
    // The result of ReadFailure is what this returns; only an end of file is examined further.
    const int failure = ReadFailure(m_pFormat, err);
    if (m_pStop && m_pStop->load())
        return failure; // a stop breaks off the read; it is no fault of the file
    if (failure != AVERROR_EOF) {
        LogFailure("reading the recording failed during its conversion", m_strPath, failure);
        return failure;
    }
    // Cut while it is read, or its reads ended before its bytes did (a mount that dropped): the
    // rest is missing, not absent.
    return ShrankSinceOpen() || EndedEarly() ? AVERROR(EIO) : AVERROR_EOF;
}

bool CConvertInput::ShrankSinceOpen() const
{
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(m_strPath, ec);
    // A size that could not be read, now or at open, counts as no shrink.
    if (ec || m_llOpenBytes < 0 || static_cast<std::int64_t>(bytes) >= m_llOpenBytes)
        return false;
    LogFailureText("the recording was cut short while it was converted", m_strPath,
                   std::to_string(bytes) + " of " + std::to_string(m_llOpenBytes) + " bytes left");
    return true;
}

bool CConvertInput::EndedEarly() const
{
    // The I/O layer's position is where its last read found the end; a demuxer that ends on its
    // own index (MP4, AVI) without reading to the file's end never marks an end there.
    const AVIOContext* pb = m_pFormat->pb;
    // A missing I/O context, an unknown readable size, no end flag, or a position at or past the
    // readable size each mean the end was genuine.
    if (!pb || m_llReadableBytes < 0 || !pb->eof_reached || pb->pos >= m_llReadableBytes)
        return false;
    LogFailureText("the recording ended early while it was converted", m_strPath,
                   "end of file at byte " + std::to_string(pb->pos) + " of " +
                       std::to_string(m_llReadableBytes));
    return true;
}

std::int64_t CConvertInput::StampOf(const AVPacket* pkt) const
{
    SeiTelemetry t;
    const auto size = static_cast<std::size_t>(pkt->size);
    bool found;
    // Length-prefixed packets are walked whole. Annex-B packets are scanned in their first 4096
    // bytes, and in full only when that finds nothing and the packet is longer.
    if (m_nNalLengthSize) {
        found = ScanLengthPrefixed(pkt->data, size, m_nNalLengthSize, t);
    } else {
        found = ScanAnnexB(pkt->data, std::min(size, kSeiScanBytes), t) ||
                (size > kSeiScanBytes && ScanAnnexB(pkt->data, size, t));
    }
    // An SEI found without a frame stamp counts as no stamp.
    return found && t.bHasFrame ? static_cast<std::int64_t>(t.ullStamp) : -1;
}

std::int64_t CConvertInput::PtsUs(const AVPacket* pkt) const
{
    // PtsUs prefers pts and DtsUs prefers dts, each falling back to the other. Both rescale from
    // the time base of the packet's own stream.
    const std::int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts == AV_NOPTS_VALUE)
        return kNoTimeUs;
    return av_rescale_q(ts, m_pFormat->streams[pkt->stream_index]->time_base, kMicros);
}

std::int64_t CConvertInput::DtsUs(const AVPacket* pkt) const
{
    const std::int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
    if (ts == AV_NOPTS_VALUE)
        return kNoTimeUs;
    return av_rescale_q(ts, m_pFormat->streams[pkt->stream_index]->time_base, kMicros);
}
} // namespace strova
