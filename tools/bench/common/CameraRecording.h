/*
 * WriteCameraRecording drives three steps. First, CodeSegment shells out to the ffmpeg tool to
 * make one segment file. Next, an MPEG-TS output is built with one stream per segment stream on
 * the 90 kHz kTs time base. Finally, Repeat replays the segment's packets into it, round after
 * round, until job.seconds × job.fps pictures are written. Repeat shifts each round's timestamps
 * by whole segment lengths and rewrites each video packet with a telemetry SEI placed before its
 * first slice; the first picture also carries the recording header. The segment is deleted once
 * coded, and a failed output file is removed as well.
 */
#pragma once

// A recording as a camera and a recorder make it, for the benchmarks: a moving test pattern under
// fresh noise in every frame, coded by libx264 at crf 23 without B-frames (recorders write none)
// with a key frame every second, an MP2 tone, in MPEG-TS with the recorder's telemetry in every
// picture and a recorder's file name. FFmpeg's tool codes one segment of at most a minute; a
// longer recording repeats it with times and stamps running on, which costs a stream copy the
// same as new pictures would.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "libs/strova/RecordingName.h"
#include "libs/strova/SeiCodec.h"
#include "tools/mkrecorder/RecordingWriter.h"
#include "tools/mkrecorder/TelemetryModel.h"

namespace bench
{
// seed feeds the noise pattern, the segment's file name and the telemetry model, so different
// seeds give different pictures and data.
struct CameraJob
{
    std::filesystem::path folder;
    int width = 720;
    int height = 576;
    int fps = 25;
    int seconds = 60;
    bool audio = true;
    int seed = 1;
};

namespace camera
{
constexpr int kSegmentSeconds = 60;
// The MPEG-TS 90 kHz clock that every output timestamp is rescaled to.
constexpr AVRational kTs = {1, 90000};

// Returns true only when the shell command exits with status 0.
inline bool CodeSegment(const CameraJob& job, int seconds, const std::string& path)
{
    char cmd[2048];
    const std::string sound = job.audio ? " -f lavfi -i \"sine=frequency=440:sample_rate=48000:duration=" +
                                              std::to_string(seconds) + "\" -c:a mp2 -b:a 64k -ac 1"
                                        : std::string();
    // -g and -keyint_min both equal fps and scene-cut detection is off, so a key frame falls on
    // every fps-th picture. The tone lasts exactly as long as the video.
    std::snprintf(cmd, sizeof cmd,
                  "ffmpeg -nostdin -v error -y -f lavfi -i "
                  "\"testsrc2=size=%dx%d:rate=%d:duration=%d,noise=alls=9:allf=t+u:all_seed=%d\"%s "
                  "-c:v libx264 -crf 23 -bf 0 -g %d -keyint_min %d -sc_threshold 0 -pix_fmt yuv420p "
                  "-f mpegts '%s'",
                  job.width, job.height, job.fps, seconds, job.seed, sound.c_str(), job.fps, job.fps,
                  path.c_str());
    return std::system(cmd) == 0;
}

// The segment's packets again and again into `out`, pictures carrying the recorder's telemetry.
inline bool Repeat(const CameraJob& job, const std::string& segment, int segmentSeconds, AVFormatContext* out,
                   const SYSTEMTIME& start)
{
    const std::uint64_t startStamp = strova::StampFromLocalTime(start);
    // Video is bounded by picture count: 60 s at 25 fps is 1500 pictures, spread over as many
    // rounds as needed.
    const int frames = job.seconds * job.fps;
    mkrecorder::CTelemetryModel telemetry(static_cast<std::uint32_t>(job.seed));
    int frame = 0;
    for (int round = 0; frame < frames; ++round) {
        // The segment is reopened each round so that reading starts again from its first packet.
        AVFormatContext* in = nullptr;
        if (avformat_open_input(&in, segment.c_str(), nullptr, nullptr) < 0)
            return false;
        // Stream indexes are carried over unchanged, so the segment must have as many streams as
        // the output.
        if (avformat_find_stream_info(in, nullptr) < 0 || in->nb_streams != out->nb_streams) {
            avformat_close_input(&in);
            return false;
        }
        // Round 2 of a 60 s segment is shifted by 2 × 60 × 90000 = 10,800,000 ticks.
        const std::int64_t shift = static_cast<std::int64_t>(round) * segmentSeconds * 90000;
        AVPacket* pkt = av_packet_alloc();
        bool ok = true;
        while (ok && frame < frames && av_read_frame(in, pkt) >= 0) {
            AVStream* from = in->streams[pkt->stream_index];
            // A missing pts or dts is filled from the other one; a packet with neither cannot be
            // placed and is dropped.
            if (pkt->pts == AV_NOPTS_VALUE)
                pkt->pts = pkt->dts;
            if (pkt->dts == AV_NOPTS_VALUE)
                pkt->dts = pkt->pts;
            if (pkt->pts == AV_NOPTS_VALUE) {
                av_packet_unref(pkt);
                continue;
            }
            // Subtracting the stream's start time makes each round's times start near 0 before the
            // shift is added.
            const std::int64_t first = from->start_time != AV_NOPTS_VALUE ? from->start_time : 0;
            pkt->pts = av_rescale_q(pkt->pts - first, from->time_base, kTs) + shift;
            pkt->dts = av_rescale_q(pkt->dts - first, from->time_base, kTs) + shift;
            pkt->duration = av_rescale_q(pkt->duration, from->time_base, kTs);
            // Byte positions from the segment mean nothing in the new file.
            pkt->pos = -1;
            if (from->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                strova::SeiTelemetry sei;
                sei.bHasFrame = true;
                // frame keeps counting across rounds, so stamps go on increasing instead of
                // restarting with each repeat.
                sei.ullStamp = mkrecorder::FrameStamp(startStamp, frame, job.fps);
                sei.frame = telemetry.At(sei.ullStamp);
                // Only the recording's first picture carries the header.
                if (frame == 0) {
                    STROVA_RECORD_HEADER& h = sei.header;
                    sei.bHasHeader = true;
                    h.wVersion = 1;
                    h.wChannel = 1;
                    h.stStart = start;
                    h.ullStartStamp = startStamp;
                    h.nDurationMs = job.seconds * 1000;
                    h.wWidth = static_cast<WORD>(job.width);
                    h.wHeight = static_cast<WORD>(job.height);
                    h.dwFrameRateMilli = static_cast<DWORD>(job.fps * 1000);
                }
                // The SEI makes the data longer, so a new packet is allocated for it and the
                // original's timestamps and flags are copied over.
                const auto data = strova::InsertBeforeFirstSlice(
                    pkt->data, static_cast<std::size_t>(pkt->size), strova::BuildSeiNal(sei));
                AVPacket* marked = av_packet_alloc();
                ok = av_new_packet(marked, static_cast<int>(data.size())) == 0;
                if (ok) {
                    std::copy(data.begin(), data.end(), marked->data);
                    av_packet_copy_props(marked, pkt);
                    marked->stream_index = pkt->stream_index;
                    ok = av_interleaved_write_frame(out, marked) >= 0;
                }
                av_packet_free(&marked);
                ++frame;
            } else if (pkt->pts < static_cast<std::int64_t>(job.seconds) * 90000) {
                ok = av_interleaved_write_frame(out, pkt) >= 0;
            }
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        avformat_close_input(&in);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace camera

// Writes the recording into job.folder under a recorder's name; its path, or empty after saying
// why on stderr.
inline std::string WriteCameraRecording(const CameraJob& job)
{
    namespace fs = std::filesystem;
    fs::create_directories(job.folder);
    // A job shorter than a segment codes only its own length; longer jobs reuse one 60 s segment.
    const int segmentSeconds = std::min(job.seconds, camera::kSegmentSeconds);
    // The seed in the name keeps jobs with different seeds in the same folder from overwriting
    // each other's segment.
    const std::string segment = (job.folder / ("segment" + std::to_string(job.seed) + ".ts")).string();
    if (!camera::CodeSegment(job, segmentSeconds, segment)) {
        std::fprintf(stderr, "ffmpeg could not make the camera-like input\n");
        return {};
    }
    strova::RecordingName name;
    name.uChannelMask = 1;
    // A fixed start time, so the file name and the stamps come out the same on every run.
    name.stStart = {2026, 12, 0, 1, 8, 0, 0, 0};
    name.nDurationMs = job.seconds * 1000;
    const std::string path = (job.folder / strova::FormatRecordingName(name)).string();

    AVFormatContext* in = nullptr;
    AVFormatContext* out = nullptr;
    // The chain short-circuits: the first failure leaves ok false and skips the rest.
    bool ok = avformat_open_input(&in, segment.c_str(), nullptr, nullptr) >= 0 &&
              avformat_find_stream_info(in, nullptr) >= 0 &&
              avformat_alloc_output_context2(&out, nullptr, "mpegts", path.c_str()) >= 0;
    for (unsigned i = 0; ok && i < in->nb_streams; ++i) {
        AVStream* s = avformat_new_stream(out, nullptr);
        ok = s && avcodec_parameters_copy(s->codecpar, in->streams[i]->codecpar) >= 0;
        if (ok) {
            // A zero codec tag lets the MPEG-TS muxer choose its own tag, and the time base
            // matches the rescaled packet times.
            s->codecpar->codec_tag = 0;
            s->time_base = camera::kTs;
            s->avg_frame_rate = in->streams[i]->avg_frame_rate;
        }
    }
    // This input only served to copy stream parameters, because Repeat opens its own input each
    // round.
    if (in)
        avformat_close_input(&in);
    // The file is opened and the header written only after every stream exists.
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(out, nullptr) >= 0;
    ok = ok && camera::Repeat(job, segment, segmentSeconds, out, name.stStart);
    ok = ok && av_write_trailer(out) >= 0;
    if (out) {
        avio_closep(&out->pb);
        avformat_free_context(out);
    }
    // The segment is removed whether or not writing succeeded.
    fs::remove(segment);
    if (!ok) {
        std::fprintf(stderr, "could not write the camera-like recording %s\n", path.c_str());
        // A partial recording is deleted, so no broken file is left under a recorder's name.
        fs::remove(path);
        return {};
    }
    return path;
}
} // namespace bench
