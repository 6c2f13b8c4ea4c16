/*
 * Writes one converted file through an MP4 or AVI muxer. Create opens a hidden temporary file
 * beside the target, AddVideo and AddAudio add streams, and SetCreationTime sets metadata before
 * Begin writes the header. Write then takes packets timed in output microseconds and Finish
 * completes the file. Each stream keeps one entry in m_filters, m_silence, m_encoders and
 * m_lastDts, indexed by its stream index. A packet passes through an audio encoder, a silence
 * filler or a bitstream filter, then WriteOne rescales it to the stream's time base. Finish
 * renames the temporary file to the target without replacing anything, and Abort (also run by the
 * destructor) frees the muxer and deletes the temporary file.
 */
#include "libs/strova/ConvertWriter.h"

#include "libs/strova/FailureLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
}

#include "libs/strova/strova_convert.h"

namespace strova
{
namespace
{
constexpr AVRational kMicros = {1, 1000000};

// FFmpeg polls this during blocking I/O, and a nonzero return makes that I/O give up; a null flag
// never interrupts.
int InterruptCheck(void* opaque)
{
    const auto* stop = static_cast<const std::atomic<bool>*>(opaque);
    return stop && stop->load() ? 1 : 0;
}

// lstat also counts a dangling symbolic link as an existing name.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}
} // namespace

// avformat_query_codec gives 1 only when the muxer is known to store the codec, so an unknown
// answer counts as no.
bool ContainerTakes(bool mp4, int codecId)
{
    const AVOutputFormat* fmt = av_guess_format(mp4 ? "mp4" : "avi", nullptr, nullptr);
    return fmt && avformat_query_codec(fmt, static_cast<AVCodecID>(codecId), FF_COMPLIANCE_NORMAL) == 1;
}

// Tries three ways, each refusing to overwrite, and gives STROVA_ERR_CONVERT_EXISTS when the
// target name is taken.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno == EEXIST)
        return STROVA_ERR_CONVERT_EXISTS;
    // Only a file system that lacks the flag moves on to the other ways; any other error is a
    // failure.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return STROVA_ERR_FAILED;
    // A file system without an atomic no-replace rename: a hard link does not replace either.
    if (link(from.c_str(), to.c_str()) == 0) {
        // Once the link exists the file has both names, and removing the temporary one leaves only
        // the target.
        unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return STROVA_ERR_CONVERT_EXISTS;
    // Nor links (FAT cards): look, then rename.
    if (Exists(to))
        return STROVA_ERR_CONVERT_EXISTS;
    // std::rename would replace a target, so the Exists check above is what keeps one from being
    // overwritten here.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : STROVA_ERR_FAILED;
}

CConvertWriter::~CConvertWriter()
{
    Abort();
}

int CConvertWriter::Create(const std::string& path, bool mp4, const std::atomic<bool>* stop)
{
    m_strPath = path;
    m_bMp4 = mp4;
    // A path ending in '/' names a directory, not a file.
    if (path.empty() || path.back() == '/')
        return STROVA_ERR_FAILED;
    if (Exists(path))
        return STROVA_ERR_CONVERT_EXISTS;
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Hidden and with a suffix of its own, so no search lists a half-written file.
    std::string pattern = dir + "." + base + ".XXXXXX.part";
    // The suffix length 5 keeps ".part" while XXXXXX is replaced, so "/v/a.mp4" gives something
    // like "/v/.a.mp4.Q3kz9P.part".
    const int fd = mkstemps(pattern.data(), 5);
    if (fd < 0) {
        LogFailure("cannot create the conversion's file in", dir.empty() ? "." : dir, AVERROR(errno));
        return STROVA_ERR_FAILED;
    }
    // mkstemps creates the file readable by its owner only.
    fchmod(fd, 0644);
    // The descriptor only reserves the name; avio_open2 reopens the file by that name.
    close(fd);
    m_strTemp = pattern;

    if (const int err =
            avformat_alloc_output_context2(&m_pFormat, nullptr, mp4 ? "mp4" : "avi", m_strTemp.c_str());
        err < 0) {
        LogFailure("cannot set up the conversion's container for", path, err);
        // m_strTemp is already set, so Abort deletes the empty temporary file.
        Abort();
        return STROVA_ERR_FAILED;
    }
    m_pFormat->interrupt_callback.callback = InterruptCheck;
    // The callback only reads the flag.
    m_pFormat->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
    if (const int err = avio_open2(&m_pFormat->pb, m_strTemp.c_str(), AVIO_FLAG_WRITE,
                                   &m_pFormat->interrupt_callback, nullptr);
        err < 0) {
        LogFailure("cannot write the conversion's file", m_strTemp, err);
        Abort();
        return STROVA_ERR_FAILED;
    }
    return 0;
}

// Returns the new stream's index, or -1 when the container cannot hold the codec or the filter
// cannot be set up.
int CConvertWriter::AddVideo(const AVCodecParameters* par, int nalLengthSize, AVRational frameRate)
{
    if (!m_pFormat || !ContainerTakes(m_bMp4, par->codec_id))
        return -1;
    AVStream* st = avformat_new_stream(m_pFormat, nullptr);
    if (!st || avcodec_parameters_copy(st->codecpar, par) < 0)
        return -1;
    // A zero tag lets the muxer choose the tag its container uses.
    st->codecpar->codec_tag = 0;
    AVBSFContext* bsf = nullptr;
    // A NAL length size above zero marks length-prefixed input, which needs this filter.
    if (!m_bMp4 && nalLengthSize > 0 && par->codec_id == AV_CODEC_ID_H264) {
        // AVI players expect H.264 as a byte stream with its parameter sets in band.
        const AVBitStreamFilter* filter = av_bsf_get_by_name("h264_mp4toannexb");
        if (!filter || av_bsf_alloc(filter, &bsf) < 0)
            return -1;
        avcodec_parameters_copy(bsf->par_in, par);
        bsf->time_base_in = kMicros;
        if (av_bsf_init(bsf) < 0) {
            av_bsf_free(&bsf);
            return -1;
        }
        // The filter's output parameters carry the extradata rewritten for the byte stream.
        avcodec_parameters_copy(st->codecpar, bsf->par_out);
        st->codecpar->codec_tag = 0;
    }
    const bool rateKnown = frameRate.num > 0 && frameRate.den > 0;
    if (rateKnown) {
        st->avg_frame_rate = frameRate;
        st->r_frame_rate = frameRate;
    }
    // AVI counts frames; MP4 keeps the clock of the recordings.
    st->time_base = !m_bMp4 && rateKnown ? av_inv_q(frameRate) : AVRational{1, 90000};
    m_filters.push_back(bsf);
    m_silence.resize(m_filters.size());
    m_encoders.resize(m_filters.size());
    m_lastDts.push_back(INT64_MIN);
    return st->index;
}

// A codec the container cannot hold is re-encoded by CConvertAudio; otherwise the parameters are
// copied unchanged.
int CConvertWriter::AddAudio(const AVCodecParameters* par)
{
    if (!m_pFormat)
        return -1;
    std::unique_ptr<CConvertAudio> encoder;
    if (!ContainerTakes(m_bMp4, par->codec_id)) {
        encoder = std::make_unique<CConvertAudio>();
        if (!encoder->Open(par, m_bMp4))
            return -1;
    }
    AVStream* st = avformat_new_stream(m_pFormat, nullptr);
    if (!st)
        return -1;
    if (encoder ? !encoder->CopyParameters(st->codecpar) : avcodec_parameters_copy(st->codecpar, par) < 0)
        return -1;
    st->codecpar->codec_tag = 0;
    par = st->codecpar;
    // At 48000 Hz one tick is one sample, so 1 ms is 48 ticks.
    st->time_base = par->sample_rate > 0 ? AVRational{1, par->sample_rate} : AVRational{1, 90000};
    m_filters.push_back(nullptr);
    m_silence.resize(m_filters.size());
    // The output's time line starts at 0, so sound that starts later is preceded by silence.
    if (!m_bMp4 && !encoder && MakeSilenceFrame(par, m_silence.back().frame, m_silence.back().llFrameUs))
        m_silence.back().llNextUs = 0;
    m_encoders.resize(m_filters.size());
    m_encoders.back() = std::move(encoder);
    m_lastDts.push_back(INT64_MIN);
    return st->index;
}

// localEpochUs holds local wall-clock time counted as if it were UTC.
void CConvertWriter::SetCreationTime(std::int64_t localEpochUs)
{
    if (!m_pFormat || localEpochUs <= 0)
        return;
    // The local wall-clock fields, then the real instant they name in this time zone.
    const time_t local = static_cast<time_t>(localEpochUs / 1000000);
    struct tm t;
    // gmtime_r splits that time into its wall-clock fields unchanged; mktime then reads those
    // fields as local time, so 12:00 at UTC+2 becomes 10:00Z.
    if (!gmtime_r(&local, &t))
        return;
    // -1 lets mktime decide whether daylight saving applies.
    t.tm_isdst = -1;
    const time_t utc = mktime(&t);
    struct tm u;
    char text[40];
    if (utc == static_cast<time_t>(-1) || !gmtime_r(&utc, &u) ||
        !strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &u))
        return;
    av_dict_set(&m_pFormat->metadata, "creation_time", text, 0);
}

int CConvertWriter::Begin()
{
    const int rc = avformat_write_header(m_pFormat, nullptr);
    // Finish refuses to complete a file whose header was never written.
    m_bHeader = rc >= 0;
    if (rc < 0)
        LogFailure("cannot begin the conversion's file", m_strPath, rc);
    return rc < 0 ? rc : 0;
}

int CConvertWriter::Write(int stream, ConvertPacket& p)
{
    AVPacket* pkt = p.pkt;
    // The writer now owns the packet, so the caller must not free it.
    p.pkt = nullptr;
    pkt->pts = p.llPtsUs;
    pkt->dts = p.llDtsUs;
    pkt->duration = p.llDurationUs;
    pkt->pos = -1;
    pkt->time_base = kMicros;
    int rc = 0;
    AVBSFContext* bsf = m_filters[static_cast<std::size_t>(stream)];
    if (CConvertAudio* enc = m_encoders[static_cast<std::size_t>(stream)].get()) {
        rc = enc->Feed(pkt, p.llPtsUs, [&](AVPacket* out) { return WriteOne(stream, out); });
    } else if (!bsf) {
        Silence& gap = m_silence[static_cast<std::size_t>(stream)];
        // Before each packet, silence fills up to its time, and the next expected time becomes its
        // end.
        if (gap.llFrameUs > 0) {
            rc = FillSilence(stream, p.llDtsUs);
            gap.llNextUs = p.llDtsUs + (p.llDurationUs > 0 ? p.llDurationUs : gap.llFrameUs);
        }
        if (rc >= 0)
            rc = WriteOne(stream, pkt);
    } else if ((rc = av_bsf_send_packet(bsf, pkt)) >= 0) {
        // A filter can give zero or more packets for each one sent; EAGAIN or EOF only ends that
        // batch.
        while ((rc = av_bsf_receive_packet(bsf, pkt)) >= 0) {
            if ((rc = WriteOne(stream, pkt)) < 0)
                break;
        }
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            rc = 0;
    }
    av_packet_free(&pkt);
    return rc;
}

int CConvertWriter::FillSilence(int stream, std::int64_t untilUs)
{
    // AVI plays its sound back to back: a hole kept in the pictures needs one in the sound.
    Silence& gap = m_silence[static_cast<std::size_t>(stream)];
    if (gap.llNextUs == INT64_MIN)
        return 0;
    int rc = 0;
    // With llNextUs 1000000, a frame of 20000 and untilUs 1100000, five silent frames are written,
    // at 1000000 through 1080000.
    while (rc >= 0 && untilUs - gap.llNextUs >= gap.llFrameUs) {
        AVPacket* s = av_packet_alloc();
        if (!s || av_new_packet(s, static_cast<int>(gap.frame.size())) < 0) {
            av_packet_free(&s);
            return AVERROR(ENOMEM);
        }
        std::memcpy(s->data, gap.frame.data(), gap.frame.size());
        s->pts = s->dts = gap.llNextUs;
        s->duration = gap.llFrameUs;
        s->flags |= AV_PKT_FLAG_KEY;
        rc = WriteOne(stream, s);
        av_packet_free(&s);
        gap.llNextUs += gap.llFrameUs;
    }
    return rc;
}

int CConvertWriter::WriteOne(int stream, AVPacket* pkt)
{
    // The time base is read at write time because the muxer may change the one set in AddVideo or
    // AddAudio when it writes the header.
    const AVRational tb = m_pFormat->streams[stream]->time_base;
    const std::int64_t ptsOffset = pkt->pts - pkt->dts;
    std::int64_t dts = av_rescale_q(pkt->dts, kMicros, tb);
    std::int64_t& last = m_lastDts[static_cast<std::size_t>(stream)];
    // Two times can round to one tick: at 1/25, 40000 µs and 50000 µs both give 1, so the second
    // is moved to 2.
    if (dts <= last)
        dts = last + 1;
    last = dts;
    pkt->dts = dts;
    // Presentation never comes before decode, even after rounding.
    pkt->pts = std::max(dts, dts + av_rescale_q(ptsOffset, kMicros, tb));
    pkt->duration = av_rescale_q(pkt->duration, kMicros, tb);
    pkt->stream_index = stream;
    pkt->time_base = tb;
    return av_interleaved_write_frame(m_pFormat, pkt);
}

int CConvertWriter::Finish()
{
    if (!m_pFormat || !m_bHeader)
        return STROVA_ERR_FAILED;
    int rc = 0;
    for (std::size_t i = 0; i < m_encoders.size() && rc >= 0; ++i)
        if (m_encoders[i])
            rc = m_encoders[i]->Flush([&](AVPacket* out) { return WriteOne(static_cast<int>(i), out); });
    // The trailer is still written after a failed flush, and its own result is ignored then.
    if (rc >= 0)
        rc = av_write_trailer(m_pFormat);
    else
        av_write_trailer(m_pFormat);
    m_bHeader = false;
    // A close can fail while writing its last buffered bytes, so that failure counts too.
    if (avio_closep(&m_pFormat->pb) < 0 && rc >= 0)
        rc = -1;
    avformat_free_context(m_pFormat);
    m_pFormat = nullptr;
    for (auto*& f : m_filters)
        av_bsf_free(&f);
    if (rc < 0) {
        LogFailure("cannot finish the conversion's file", m_strTemp, rc);
        Abort();
        return STROVA_ERR_FAILED;
    }
    // On STROVA_ERR_CONVERT_EXISTS, Abort deletes the finished temporary file and the existing
    // target stays as it was.
    rc = RenameNoReplace(m_strTemp, m_strPath);
    if (rc == STROVA_ERR_FAILED)
        LogFailure("cannot give the converted file its name", m_strPath, AVERROR(errno));
    if (rc == 0)
        m_strTemp.clear();
    else
        Abort();
    return rc;
}

// Each step checks or nulls what it frees, so a second call does nothing more, and it only ever
// removes the temporary file, never m_strPath.
void CConvertWriter::Abort()
{
    if (m_pFormat) {
        if (m_pFormat->pb)
            avio_closep(&m_pFormat->pb);
        avformat_free_context(m_pFormat);
        m_pFormat = nullptr;
    }
    for (auto*& f : m_filters)
        av_bsf_free(&f);
    m_encoders.clear();
    m_bHeader = false;
    if (!m_strTemp.empty()) {
        std::remove(m_strTemp.c_str());
        m_strTemp.clear();
    }
}
} // namespace strova
