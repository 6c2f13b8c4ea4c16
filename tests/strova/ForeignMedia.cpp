/*
 * Builds media that the recorders did not write themselves and FFmpeg's own view of it, using the
 * FFmpeg libraries and the ffmpeg tool. WriteStamped opens a source with OpenInput, builds a
 * telemetry message for each video packet with TelemetryOf, packs it with BuildSeiNal, puts it
 * into the packet with InsertBeforeFirstSlice, and writes the packet to a new container.
 * ReferencePictureMd5 decodes a file and hashes each picture through PlanesMd5, and DropMp4Index
 * truncates an MP4 at its moov box. The unique_ptr deleters tie FFmpeg contexts and packets to
 * scope, so each early return releases them.
 */
#include "ForeignMedia.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "libs/strova/SeiCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/md5.h>
}

namespace strova::test
{
namespace
{
struct InputCloser
{
    // avformat_close_input takes the address of the pointer, so the deleter passes the address of
    // its own copy.
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct OutputCloser
{
    void operator()(AVFormatContext* f) const
    {
        // pb is set only once avio_open succeeds; a context that failed before that has nothing to
        // close.
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

struct PacketFree
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

Input OpenInput(const std::string& path)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    // Ownership passes here, so the failed-probe return below still closes the input.
    Input owned(in);
    if (avformat_find_stream_info(in, nullptr) < 0)
        return nullptr;
    return owned;
}

// Speed carries the frame number cut to 16 bits (frame 65536 reads back as 0). Only frame 0
// carries the header; its rate is in thousandths, e.g. 30000/1001 gives av_rescale(30000, 1000,
// 1001) = 29970.
SeiTelemetry TelemetryOf(std::int64_t frame, std::uint64_t stamp, std::uint64_t start, const AVStream* st,
                         std::int64_t durationMs)
{
    SeiTelemetry sei;
    sei.bHasFrame = true;
    sei.ullStamp = stamp;
    sei.frame.wFlags = 1; // GPS
    GPS_DATA gps{};
    gps.nValid = 1;
    gps.wSpeed = static_cast<WORD>(frame);
    std::memcpy(sei.frame.byRecords, &gps, sizeof gps);
    if (frame == 0) {
        STROVA_RECORD_HEADER& h = sei.header;
        sei.bHasHeader = true;
        h.wVersion = 1;
        h.wChannel = 1;
        h.ullStartStamp = start;
        h.nDurationMs = static_cast<int>(durationMs);
        h.wWidth = static_cast<WORD>(st->codecpar->width);
        h.wHeight = static_cast<WORD>(st->codecpar->height);
        h.dwFrameRateMilli =
            static_cast<DWORD>(av_rescale(st->avg_frame_rate.num, 1000, st->avg_frame_rate.den));
    }
    return sei;
}
} // namespace

bool CopyWithFfmpeg(const std::string& src, const std::string& dst)
{
    const std::string cmd = "ffmpeg -nostdin -y -v error -i '" + src + "' -map 0:v -c copy '" + dst + "'";
    return std::system(cmd.c_str()) == 0;
}

bool WriteStamped(const std::string& src, const std::string& dst, const char* format, std::uint64_t start)
{
    Input in = OpenInput(src);
    if (!in)
        return false;
    const int video = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return false;
    const AVStream* ist = in->streams[video];
    // The average: the guessed rate of a B-frame stream may be twice the real one.
    const AVRational rate = ist->avg_frame_rate.num > 0 ? ist->avg_frame_rate : ist->r_frame_rate;
    // One tick of this base is one frame, e.g. rate 25/1 gives a base of 1/25.
    const AVRational frameBase = av_inv_q(rate);
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, format, dst.c_str()) < 0)
        return false;
    Output out(raw);
    AVStream* ost = avformat_new_stream(raw, nullptr);
    if (!ost || avcodec_parameters_copy(ost->codecpar, ist->codecpar) < 0)
        return false;
    // A zero tag lets the output muxer choose the tag for the codec instead of keeping the input
    // container's.
    ost->codecpar->codec_tag = 0;
    ost->avg_frame_rate = rate;
    // Decode order only: one tick per packet, no presentation times.
    const bool ordered = std::strcmp(format, "mpegts") != 0;
    // MPEG-TS keeps the source timestamps, rescaled to the 90 kHz clock; other formats count
    // frames.
    ost->time_base = ordered ? frameBase : AVRational{1, 90000};
    if (avio_open(&raw->pb, dst.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(raw, nullptr) < 0)
        return false;
    // Subtracting the start time numbers the first packet 0.
    const std::int64_t first = ist->start_time != AV_NOPTS_VALUE ? ist->start_time : 0;
    // in->duration is in AV_TIME_BASE units (microseconds), so dividing by 1000 gives
    // milliseconds.
    const std::int64_t durationMs = in->duration > 0 ? in->duration / 1000 : 0;
    Packet pkt(av_packet_alloc());
    Packet outPkt(av_packet_alloc());
    std::int64_t count = 0;
    while (av_read_frame(in.get(), pkt.get()) >= 0) {
        if (pkt->stream_index != video) {
            av_packet_unref(pkt.get());
            continue;
        }
        // Frame number from pts, rounded to nearest; at 25 fps in a 1/90000 base, pts first+3600
        // gives 3600*25/90000 = 1.
        const std::int64_t frame = av_rescale_q(pkt->pts - first, ist->time_base, frameBase);
        // The frame's offset in microseconds is added to start; frame 1 at 25 fps gives start +
        // 40000.
        const std::uint64_t stamp =
            start + static_cast<std::uint64_t>(av_rescale_q(frame, frameBase, AVRational{1, 1000000}));
        const auto nal = BuildSeiNal(TelemetryOf(frame, stamp, start, ist, durationMs));
        const auto data = InsertBeforeFirstSlice(pkt->data, static_cast<std::size_t>(pkt->size), nal);
        if (av_new_packet(outPkt.get(), static_cast<int>(data.size())) < 0)
            return false;
        std::memcpy(outPkt->data, data.data(), data.size());
        // Copies the flags and timestamps; the decode-order branch then overwrites the timestamps.
        av_packet_copy_props(outPkt.get(), pkt.get());
        if (ordered) {
            // Packet n gets pts = dts = n and a duration of one frame, so presentation order
            // equals read order.
            outPkt->pts = outPkt->dts = count++;
            outPkt->duration = 1;
        } else {
            av_packet_rescale_ts(outPkt.get(), ist->time_base, ost->time_base);
        }
        // The output has a single stream, index 0.
        outPkt->stream_index = 0;
        av_packet_unref(pkt.get());
        if (av_interleaved_write_frame(raw, outPkt.get()) < 0)
            return false;
    }
    // The trailer finishes the file; its result decides success.
    return av_write_trailer(raw) >= 0;
}

// Hashes width bytes of each luma row, then (width+1)/2 bytes of (height+1)/2 rows of each chroma
// plane, skipping stride padding; a 7x5 picture hashes 7x5 luma and 4x3 of each chroma plane. The
// 16-byte digest becomes 32 lowercase hex digits; each snprintf writes two digits plus a
// terminator, the last at text[32].
std::string PlanesMd5(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, int width,
                      int height, int strideY, int strideUV)
{
    AVMD5* md5 = av_md5_alloc();
    av_md5_init(md5);
    for (int r = 0; r < height; ++r)
        av_md5_update(md5, y + static_cast<std::ptrdiff_t>(r) * strideY, width);
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    for (const std::uint8_t* plane : {u, v})
        for (int r = 0; r < ch; ++r)
            av_md5_update(md5, plane + static_cast<std::ptrdiff_t>(r) * strideUV, cw);
    std::uint8_t sum[16];
    av_md5_final(md5, sum);
    av_free(md5);
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", sum[i]);
    return text;
}

// Returns one hash per decoded picture in the decoder's output order, empty if the file, stream or
// decoder fails to open.
std::vector<std::string> ReferencePictureMd5(const std::string& path)
{
    std::vector<std::string> out;
    Input in = OpenInput(path);
    if (!in)
        return out;
    const int video = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return out;
    const AVCodecParameters* par = in->streams[video]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx || avcodec_parameters_to_context(ctx, par) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return out;
    }
    Packet pkt(av_packet_alloc());
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            // Both chroma planes are read with linesize[1].
            out.push_back(PlanesMd5(frame->data[0], frame->data[1], frame->data[2], frame->width,
                                    frame->height, frame->linesize[0], frame->linesize[1]));
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(in.get(), pkt.get()) >= 0) {
        if (pkt->stream_index == video)
            avcodec_send_packet(ctx, pkt.get());
        av_packet_unref(pkt.get());
        // Draining after every packet collects pictures as soon as the decoder releases them.
        drain();
    }
    // A null packet puts the decoder into draining, so the pictures it still holds are hashed too.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

// Walks top-level boxes from offset 0 by their 32-bit big-endian sizes and cuts the file at the
// first moov box. For example, ftyp of 32 bytes and mdat of 1000 bytes put moov at 1032, leaving a
// 1032-byte file. It returns false when no moov is found, or when a size below 8 stops the walk.
bool DropMp4Index(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::uintmax_t at = 0;
    const std::uintmax_t size = std::filesystem::file_size(path);
    while (at + 8 <= size) {
        unsigned char head[8];
        f.seekg(static_cast<std::streamoff>(at));
        if (!f.read(reinterpret_cast<char*>(head), 8))
            return false;
        const std::uintmax_t box =
            (std::uintmax_t{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        if (std::memcmp(head + 4, "moov", 4) == 0) {
            // The stream is closed before the file is resized.
            f.close();
            std::filesystem::resize_file(path, at);
            // A moov at offset 0 leaves an empty file and reports false.
            return at > 0;
        }
        if (box < 8)
            return false;
        at += box;
    }
    return false;
}
} // namespace strova::test
