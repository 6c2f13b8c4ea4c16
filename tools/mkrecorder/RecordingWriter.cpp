/*
 * Encodes one synthetic recording with FFmpeg. WriteRecording checks the job and runs a CWriter.
 * Its Run opens the output: a bare H.264 stream for .264, MPEG-TS otherwise, written to a .part
 * file that is renamed on success or through CMdvxWriter encryption for .mdvx. Run then adds one
 * libx264 track per channel plus optional MP2 audio, draws each frame with DrawFrame, encodes it
 * and inserts a telemetry SEI NAL into every video packet. Finish drains the encoders and writes
 * the trailer. Encoder and muxer settings are fixed and flagged bit-exact, and the encryption
 * input is derived from the seed and the file name.
 */
#include "tools/mkrecorder/RecordingWriter.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <openssl/sha.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "libs/strova/MdvxCrypto.h"
#include "libs/strova/SeiCodec.h"
#include "tools/mkrecorder/FrameArt.h"

namespace mkrecorder
{
namespace
{
constexpr int kAudioRate = 48000;

std::string AvError(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Write callback for the custom AVIO context. It forwards muxer output to the CMdvxWriter passed
// as opaque and reports EIO when that write fails.
int WriteEncrypted(void* opaque, std::uint8_t* buf, int size)
{
    return static_cast<strova::CMdvxWriter*>(opaque)->Write(buf, static_cast<std::size_t>(size))
               ? size
               : AVERROR(EIO);
}

// Per-channel encoder state. audio stays null when the job has no audio or is a .264. audioSamples
// counts the samples already sent and gives the next audio pts. headerSent limits the record
// header to a track's first video packet.
struct Track
{
    int channel = 0;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    std::int64_t audioSamples = 0;
    bool headerSent = false;
};

class CWriter
{
public:
    CWriter(const RecordingJob& job, CTelemetryModel& telemetry) : m_job(job), m_telemetry(telemetry) {}
    ~CWriter();
    bool Run(std::string& error);

private:
    bool OpenOutput(std::string& error);
    bool AddTrack(int channel, std::string& error);
    bool EncodeVideo(Track& track, AVFrame* frame, std::string& error);
    bool EncodeAudio(Track& track, AVFrame* frame, std::string& error);
    bool WriteVideoPacket(Track& track, AVPacket* pkt, std::string& error);
    bool Finish(std::string& error);

    // References to the caller's job and telemetry; a CWriter lives only inside WriteRecording, so
    // they outlive it.
    const RecordingJob& m_job;
    CTelemetryModel& m_telemetry;
    AVFormatContext* m_oc = nullptr;
    std::unique_ptr<strova::CMdvxWriter> m_crypt;
    std::vector<Track> m_tracks;
    // Stamps are in microseconds: FrameStamp adds 1000000 / fps per frame, and Run divides by 1000
    // to get ms.
    std::uint64_t m_startStamp = 0;
    bool m_bHeaderWritten = false;
    bool m_bDone = false;
};

// Encoders are freed before the output. An encrypted pb came from avio_alloc_context, so its
// buffer and context are freed by hand; a plain pb is closed with avio_closep. An unfinished plain
// file is deleted by its .part name.
CWriter::~CWriter()
{
    for (auto& t : m_tracks) {
        avcodec_free_context(&t.video);
        avcodec_free_context(&t.audio);
    }
    if (m_oc) {
        if (m_crypt) {
            if (m_oc->pb) {
                av_freep(&m_oc->pb->buffer);
                avio_context_free(&m_oc->pb);
            }
        } else if (m_oc->pb) {
            avio_closep(&m_oc->pb);
        }
        avformat_free_context(m_oc);
    }
    if (!m_bDone && !m_crypt)
        std::remove((m_job.path + ".part").c_str());
    // An unfinished CMdvxWriter removes its own part file.
}

bool CWriter::OpenOutput(std::string& error)
{
    // .mdv and .mdvx both use MPEG-TS, with the latter passed through encryption.
    const char* format = m_job.kind == strova::RECORDING_264 ? "h264" : "mpegts";
    int rc = avformat_alloc_output_context2(&m_oc, nullptr, format, nullptr);
    if (rc < 0 || !m_oc) {
        error = "no muxer: " + AvError(rc);
        return false;
    }
    m_oc->flags |= AVFMT_FLAG_BITEXACT;
    if (m_job.kind == strova::RECORDING_MDVX) {
        m_crypt = std::make_unique<strova::CMdvxWriter>();
        std::uint8_t random[SHA256_DIGEST_LENGTH];
        // Deterministic per seed and file name (not folder), so equal disks are equal bytes.
        const auto slash = m_job.path.find_last_of('/');
        const std::string seedText = std::to_string(m_job.seed) + "|" +
                                     (slash == std::string::npos ? m_job.path : m_job.path.substr(slash + 1));
        SHA256(reinterpret_cast<const unsigned char*>(seedText.data()), seedText.size(), random);
        if (!m_crypt->Open(m_job.path, m_job.password, m_job.iterations, random)) {
            error = "cannot create the protected file (empty password or unwritable folder)";
            return false;
        }
        constexpr int kBuf = 64 * 1024;
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBuf));
        // Write-only AVIO context (third argument 1) with a 64 KiB buffer and no read or seek
        // callback.
        m_oc->pb = avio_alloc_context(buffer, kBuf, 1, m_crypt.get(), nullptr, WriteEncrypted, nullptr);
        if (!m_oc->pb) {
            av_free(buffer);
            error = "out of memory";
            return false;
        }
        // CUSTOM_IO marks pb as caller-owned, which is why the destructor frees it itself.
        m_oc->flags |= AVFMT_FLAG_CUSTOM_IO;
        return true;
    }
    // Plain outputs go to path + ".part", and Finish renames the file once the trailer is written.
    rc = avio_open(&m_oc->pb, (m_job.path + ".part").c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        error = "cannot create " + m_job.path + ": " + AvError(rc);
        return false;
    }
    return true;
}

bool CWriter::AddTrack(int channel, std::string& error)
{
    Track t;
    t.channel = channel;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        error = "libx264 encoder missing";
        return false;
    }
    t.video = avcodec_alloc_context3(codec);
    t.video->width = m_job.width;
    t.video->height = m_job.height;
    t.video->pix_fmt = AV_PIX_FMT_YUV420P;
    t.video->time_base = AVRational{1, m_job.fps};
    t.video->framerate = AVRational{m_job.fps, 1};
    // gop 0 means a key frame every fps frames, one per second. keyint_min is set to the same
    // value, there are no B-frames, and scenecut is off, so the interval is fixed. repeat-headers
    // puts the parameter sets before every key frame.
    t.video->gop_size = m_job.gop > 0 ? m_job.gop : m_job.fps;
    t.video->keyint_min = t.video->gop_size;
    t.video->max_b_frames = 0;
    t.video->thread_count = 1;
    t.video->flags |= AV_CODEC_FLAG_BITEXACT;
    av_opt_set(t.video->priv_data, "preset", "ultrafast", 0);
    av_opt_set(t.video->priv_data, "x264-params", "scenecut=0:repeat-headers=1", 0);
    int rc = avcodec_open2(t.video, codec, nullptr);
    if (rc < 0) {
        error = "cannot open libx264: " + AvError(rc);
        avcodec_free_context(&t.video);
        return false;
    }
    t.videoStream = avformat_new_stream(m_oc, nullptr);
    avcodec_parameters_from_context(t.videoStream->codecpar, t.video);
    // Stream time base is the 90 kHz MPEG-TS clock, and packets are rescaled from the encoder's
    // 1/fps before muxing.
    t.videoStream->time_base = AVRational{1, 90000};
    t.videoStream->avg_frame_rate = AVRational{m_job.fps, 1};
    // The track is stored only after its encoder opened, so a failed open leaves nothing in
    // m_tracks for the destructor.
    m_tracks.push_back(t);
    return true;
}

bool CWriter::EncodeAudio(Track& t, AVFrame* frame, std::string& error)
{
    // Sends a frame, or null to flush, then muxes every ready packet. Only EAGAIN (more input
    // needed) or EOF (fully flushed) at the end counts as success.
    int rc = avcodec_send_frame(t.audio, frame);
    if (rc < 0) {
        error = "audio encoder: " + AvError(rc);
        return false;
    }
    AVPacket* pkt = av_packet_alloc();
    while ((rc = avcodec_receive_packet(t.audio, pkt)) == 0) {
        av_packet_rescale_ts(pkt, t.audio->time_base, t.audioStream->time_base);
        pkt->stream_index = t.audioStream->index;
        rc = av_interleaved_write_frame(m_oc, pkt);
        if (rc < 0) {
            error = "mux audio: " + AvError(rc);
            av_packet_free(&pkt);
            return false;
        }
    }
    av_packet_free(&pkt);
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
}

bool CWriter::WriteVideoPacket(Track& t, AVPacket* pkt, std::string& error)
{
    strova::SeiTelemetry sei;
    sei.bHasFrame = true;
    // Run sets pts to the frame index with a 1/fps time base, so it gives this frame's stamp and
    // telemetry sample directly.
    const int frameIndex = static_cast<int>(pkt->pts);
    sei.ullStamp = FrameStamp(m_startStamp, frameIndex, m_job.fps);
    sei.frame = m_telemetry.At(sei.ullStamp);
    if (!t.headerSent) {
        STROVA_RECORD_HEADER& h = sei.header;
        sei.bHasHeader = true;
        h.wVersion = 1;
        h.wChannel = static_cast<WORD>(t.channel);
        h.stStart = m_job.start;
        h.ullStartStamp = m_startStamp;
        h.nDurationMs = m_job.durationMs;
        h.wWidth = static_cast<WORD>(m_job.width);
        h.wHeight = static_cast<WORD>(m_job.height);
        h.dwFrameRateMilli = static_cast<DWORD>(m_job.fps * 1000);
        h.dwAlarmFlags = m_job.alarmFlags;
        h.terminal = m_job.terminal;
        h.io = m_job.io;
        t.headerSent = true;
    }
    const auto nal = strova::BuildSeiNal(sei);
    // The SEI is merged into the packet bytes, and the result is copied into a fresh packet that
    // takes the encoder packet's timing and flags.
    const auto data = strova::InsertBeforeFirstSlice(pkt->data, static_cast<std::size_t>(pkt->size), nal);
    AVPacket* out = av_packet_alloc();
    int rc = av_new_packet(out, static_cast<int>(data.size()));
    if (rc == 0) {
        std::copy(data.begin(), data.end(), out->data);
        av_packet_copy_props(out, pkt);
        av_packet_rescale_ts(out, t.video->time_base, t.videoStream->time_base);
        out->stream_index = t.videoStream->index;
        rc = av_interleaved_write_frame(m_oc, out);
    }
    av_packet_free(&out);
    if (rc < 0)
        error = "mux video: " + AvError(rc);
    return rc >= 0;
}

bool CWriter::EncodeVideo(Track& t, AVFrame* frame, std::string& error)
{
    int rc = avcodec_send_frame(t.video, frame);
    if (rc < 0) {
        error = "video encoder: " + AvError(rc);
        return false;
    }
    AVPacket* pkt = av_packet_alloc();
    bool ok = true;
    // The loop stops at the first failed write but still unrefs that packet.
    while (ok && (rc = avcodec_receive_packet(t.video, pkt)) == 0) {
        ok = WriteVideoPacket(t, pkt, error);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return ok && (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF);
}

bool CWriter::Run(std::string& error)
{
    // The start stamp must be set before any packet is written, because WriteVideoPacket and the
    // frame loop both derive stamps from it.
    m_startStamp = strova::StampFromLocalTime(m_job.start);
    if (!OpenOutput(error))
        return false;
    for (int ch : m_job.channels) {
        if (!AddTrack(ch, error))
            return false;
    }
    // A .264 stream gets no audio. Each track gets its own mono 48 kHz MP2 stream, created after
    // all video streams, so the video streams take the lowest indexes.
    if (m_job.audio && m_job.kind != strova::RECORDING_264) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
        for (auto& t : m_tracks) {
            t.audio = avcodec_alloc_context3(codec);
            t.audio->sample_rate = kAudioRate;
            t.audio->sample_fmt = AV_SAMPLE_FMT_S16;
            t.audio->ch_layout = AV_CHANNEL_LAYOUT_MONO;
            t.audio->bit_rate = 64000;
            t.audio->time_base = AVRational{1, kAudioRate};
            t.audio->flags |= AV_CODEC_FLAG_BITEXACT;
            const int rc = avcodec_open2(t.audio, codec, nullptr);
            if (rc < 0) {
                error = "cannot open the audio encoder: " + AvError(rc);
                return false;
            }
            t.audioStream = avformat_new_stream(m_oc, nullptr);
            avcodec_parameters_from_context(t.audioStream->codecpar, t.audio);
            t.audioStream->time_base = AVRational{1, 90000};
        }
    }
    // All streams must exist before the header is written.
    int rc = avformat_write_header(m_oc, nullptr);
    if (rc < 0) {
        error = "mux header: " + AvError(rc);
        return false;
    }
    m_bHeaderWritten = true;

    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = m_job.width;
    picture->height = m_job.height;
    AVFrame* sound = av_frame_alloc();
    bool ok = av_frame_get_buffer(picture, 0) == 0;
    // Whole frames only: 20000 ms at 15 fps gives 300.
    const int frames = FrameCount(m_job.durationMs, m_job.fps);
    for (int i = 0; ok && i < frames; ++i) {
        const std::uint64_t stamp = FrameStamp(m_startStamp, i, m_job.fps);
        const long long msOfDay = static_cast<long long>((stamp / 1000) % 86400000);
        for (auto& t : m_tracks) {
            // One picture buffer is shared by all tracks. make_writable gives a fresh buffer if
            // the encoder still references the old one, so a frame already sent is not drawn over.
            ok = av_frame_make_writable(picture) == 0;
            if (!ok)
                break;
            DrawFrame({picture->data[0], picture->data[1], picture->data[2], picture->linesize[0],
                       picture->linesize[1], m_job.width, m_job.height},
                      t.channel, i, msOfDay);
            picture->pts = i;
            picture->pict_type = AV_PICTURE_TYPE_NONE;
            ok = EncodeVideo(t, picture, error);
            if (!ok || !t.audio)
                continue;
            // A tone per channel, kept up with the video.
            const std::int64_t until = static_cast<std::int64_t>(i + 1) * kAudioRate / m_job.fps;
            // Audio is kept level with the video: after frame i it reaches (i + 1) * 48000 / fps
            // samples, sent in whole encoder frames. At 15 fps with 1152-sample MP2 frames, frame
            // 0 allows 3200 samples, so two frames (2304 samples) go now and the rest waits.
            while (ok && t.audioSamples + t.audio->frame_size <= until) {
                av_frame_unref(sound);
                sound->format = AV_SAMPLE_FMT_S16;
                sound->ch_layout = AV_CHANNEL_LAYOUT_MONO;
                sound->sample_rate = kAudioRate;
                sound->nb_samples = t.audio->frame_size;
                ok = av_frame_get_buffer(sound, 0) == 0;
                if (!ok)
                    break;
                auto* s = reinterpret_cast<std::int16_t*>(sound->data[0]);
                // The tone is 220 Hz times the channel number, so channel 3 plays 660 Hz. Its
                // phase continues from audioSamples, so consecutive frames join without a jump.
                const double hz = 220.0 * t.channel;
                for (int k = 0; k < sound->nb_samples; ++k) {
                    const double x = static_cast<double>(t.audioSamples + k) / kAudioRate;
                    s[k] = static_cast<std::int16_t>(6000 * std::sin(2 * 3.14159265358979 * hz * x));
                }
                // pts counts samples, which matches the 1/48000 encoder time base.
                sound->pts = t.audioSamples;
                t.audioSamples += sound->nb_samples;
                ok = EncodeAudio(t, sound, error);
            }
        }
    }
    av_frame_free(&picture);
    av_frame_free(&sound);
    // Finish runs only when every frame went through; otherwise the destructor deletes the .part
    // file.
    return ok && Finish(error);
}

bool CWriter::Finish(std::string& error)
{
    // A null frame flushes each encoder, so delayed packets are muxed before the trailer.
    for (auto& t : m_tracks) {
        if (!EncodeVideo(t, nullptr, error))
            return false;
        if (t.audio && !EncodeAudio(t, nullptr, error))
            return false;
    }
    int rc = av_write_trailer(m_oc);
    if (rc < 0) {
        error = "mux trailer: " + AvError(rc);
        return false;
    }
    // Flushes the AVIO buffer into the CMdvxWriter before closing it; otherwise the last buffered
    // bytes would never reach the file.
    if (m_crypt) {
        avio_flush(m_oc->pb);
        if (!m_crypt->Close()) {
            error = "cannot finish the protected file";
            return false;
        }
        m_bDone = true;
        return true;
    }
    rc = avio_closep(&m_oc->pb);
    // The .part file takes its final name only after it closed cleanly, and m_bDone then keeps the
    // destructor from deleting anything.
    if (rc < 0 || std::rename((m_job.path + ".part").c_str(), m_job.path.c_str()) != 0) {
        error = "cannot finish " + m_job.path;
        return false;
    }
    m_bDone = true;
    return true;
}
} // namespace

int FrameCount(int durationMs, int fps)
{
    // Rounded down, with a 64-bit product so large durations cannot overflow: 1050 ms at 15 fps
    // gives 15.
    return static_cast<int>(static_cast<long long>(durationMs) * fps / 1000);
}

std::uint64_t FrameStamp(std::uint64_t startStamp, int frame, int fps)
{
    // Each stamp is computed from the start, not from the previous frame, so rounding does not
    // accumulate. At 15 fps, frame 1 is start + 66666 and frame 15 is exactly start + 1000000.
    return startStamp + static_cast<std::uint64_t>(frame) * 1000000ull / static_cast<std::uint64_t>(fps);
}

bool WriteRecording(const RecordingJob& job, CTelemetryModel& telemetry, std::string* error)
{
    std::string reason;
    bool ok = false;
    // Rejects jobs the writer cannot take: outside 1..16 channels or 1..60 fps, odd sizes or sizes
    // below 128x64 (the minimum in FrameArt.h), a negative duration, or a .264 with more than one
    // channel.
    if (job.channels.empty() || job.channels.size() > 16 || job.fps < 1 || job.fps > 60 || job.width < 128 ||
        job.height < 64 || job.width % 2 || job.height % 2 || job.durationMs < 0 ||
        (job.kind == strova::RECORDING_264 && job.channels.size() != 1)) {
        reason = "bad recording parameters";
    } else {
        CWriter writer(job, telemetry);
        ok = writer.Run(reason);
    }
    // error is written only on failure, and only when the caller passed one.
    if (!ok && error)
        *error = reason;
    return ok;
}
} // namespace mkrecorder
