/*
 * Reads test recordings back through FFmpeg, going through the decrypting reader when a file is
 * protected. ForEachVideoPacket opens and probes the file and hands each video packet to a
 * callback. ReadVideoPackets records each packet's stream, pts, key flag and any telemetry found
 * by ScanAnnexB. DecodeMarks decodes each video stream with its own decoder and reads the frame
 * mark from the luma of each picture, optionally saving the first one as a PGM. RemuxToMp4 copies
 * the video streams into MP4 without re-encoding.
 */
#include "FormatMedia.h"

#include <cstdio>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "libs/strova/CryptoIo.h"
#include "tools/mkrecorder/FrameArt.h"

namespace formattest
{
namespace
{
// Opens the file (through the decrypting reader for protected files) and hands
// every packet of a video stream to `fn`.
bool ForEachVideoPacket(const std::string& path, const char* passwords, int count,
                        const std::function<void(AVFormatContext*, AVPacket*)>& fn)
{
    // For a protected file the decrypting AVIO is set before opening. The custom-IO flag keeps
    // avformat_close_input from closing it, which is why CryptoIoClose runs afterwards.
    AVFormatContext* fc = avformat_alloc_context();
    AVIOContext* io = nullptr;
    if (strova::IsProtectedFile(path)) {
        if (strova::CryptoIoOpen(path.c_str(), passwords, count, &io) != strova::CRYPTO_IO_OK) {
            avformat_free_context(fc);
            return false;
        }
        fc->pb = io;
        fc->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // On failure avformat_open_input frees the context itself, so only the AVIO is left to
    // release.
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0) {
        strova::CryptoIoClose(&io);
        return false;
    }
    // If probing fails, the loop is skipped but the file is still closed, and false is returned.
    bool ok = avformat_find_stream_info(fc, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    while (ok && av_read_frame(fc, pkt) >= 0) {
        if (fc->streams[pkt->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            fn(fc, pkt);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fc);
    strova::CryptoIoClose(&io);
    return ok;
}
} // namespace

bool ReadVideoPackets(const std::string& path, std::vector<VideoPacket>& out, const char* passwords,
                      int count)
{
    // Cleared first, so after a failure out holds only the packets read up to that point.
    out.clear();
    return ForEachVideoPacket(path, passwords, count, [&](AVFormatContext*, AVPacket* pkt) {
        VideoPacket p;
        p.stream = pkt->stream_index;
        p.pts = pkt->pts;
        p.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
        p.hasTelemetry = strova::ScanAnnexB(pkt->data, static_cast<std::size_t>(pkt->size), p.telemetry);
        out.push_back(p);
    });
}

bool DecodeMarks(const std::string& path, std::vector<DecodedMark>& out, const char* passwords, int count,
                 const std::string& firstPicturePgm)
{
    out.clear();
    // With no path given, saved starts true and no file is written.
    bool saved = firstPicturePgm.empty();
    auto save = [&](const AVFrame* frame) {
        std::FILE* f = std::fopen(firstPicturePgm.c_str(), "wb");
        if (!f)
            return;
        // Binary PGM of the luma plane only; rows are written at frame width, without linesize
        // padding.
        std::fprintf(f, "P5\n%d %d\n255\n", frame->width, frame->height);
        for (int y = 0; y < frame->height; ++y)
            std::fwrite(frame->data[0] + y * frame->linesize[0], 1, static_cast<std::size_t>(frame->width),
                        f);
        std::fclose(f);
    };
    // One decoder per stream index, created when that stream's first packet arrives; indices
    // without video stay null.
    std::vector<AVCodecContext*> decoders;
    auto drain = [&](AVCodecContext* dec, int stream) {
        AVFrame* frame = av_frame_alloc();
        while (avcodec_receive_frame(dec, frame) == 0) {
            DecodedMark m;
            m.stream = stream;
            // A picture whose mark cannot be read still gets an entry with -1, so out has one
            // entry per decoded picture.
            if (!mkrecorder::ReadFrameMark(frame->data[0], frame->linesize[0], frame->width, frame->height,
                                           m.frame, m.channel))
                m.frame = m.channel = -1;
            out.push_back(m);
            if (!saved) {
                save(frame);
                saved = true;
            }
            av_frame_unref(frame);
        }
        av_frame_free(&frame);
    };
    const bool ok = ForEachVideoPacket(path, passwords, count, [&](AVFormatContext* fc, AVPacket* pkt) {
        const auto index = static_cast<std::size_t>(pkt->stream_index);
        if (decoders.size() <= index)
            decoders.resize(index + 1, nullptr);
        if (!decoders[index]) {
            const AVCodecParameters* par = fc->streams[index]->codecpar;
            decoders[index] = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
            avcodec_parameters_to_context(decoders[index], par);
            // A single thread avoids the output delay that frame threading adds.
            decoders[index]->thread_count = 1;
            avcodec_open2(decoders[index], avcodec_find_decoder(par->codec_id), nullptr);
        }
        avcodec_send_packet(decoders[index], pkt);
        drain(decoders[index], pkt->stream_index);
    });
    // Each decoder is flushed with a null packet once reading ends, so its delayed pictures are
    // appended after all earlier entries, stream by stream.
    for (std::size_t i = 0; i < decoders.size(); ++i) {
        if (decoders[i]) {
            avcodec_send_packet(decoders[i], nullptr);
            drain(decoders[i], static_cast<int>(i));
            avcodec_free_context(&decoders[i]);
        }
    }
    return ok;
}
} // namespace formattest

namespace formattest
{
// Only video streams are copied; map holds each input stream's output index, or -1 for streams
// that are skipped. An optional creation_time is written as container metadata.
bool RemuxToMp4(const std::string& src, const std::string& dst, const char* creationTime)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, src.c_str(), nullptr, nullptr) < 0)
        return false;
    AVFormatContext* out = nullptr;
    bool ok = avformat_find_stream_info(in, nullptr) >= 0 &&
              avformat_alloc_output_context2(&out, nullptr, "mp4", dst.c_str()) >= 0;
    std::vector<int> map(in->nb_streams, -1);
    for (unsigned i = 0; ok && i < in->nb_streams; ++i) {
        if (in->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        AVStream* s = avformat_new_stream(out, nullptr);
        ok = s && avcodec_parameters_copy(s->codecpar, in->streams[i]->codecpar) >= 0;
        if (ok) {
            s->codecpar->codec_tag = 0;
            s->time_base = in->streams[i]->time_base;
            map[i] = s->index;
        }
    }
    if (ok && creationTime)
        av_dict_set(&out->metadata, "creation_time", creationTime, 0);
    ok = ok && avio_open(&out->pb, dst.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(out, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    while (ok && av_read_frame(in, pkt) >= 0) {
        const int target = map[static_cast<std::size_t>(pkt->stream_index)];
        if (target >= 0) {
            // The rescale reads the output time base after the header is written, because the
            // muxer may replace the value set above.
            av_packet_rescale_ts(pkt, in->streams[pkt->stream_index]->time_base,
                                 out->streams[target]->time_base);
            pkt->stream_index = target;
            // The input byte position does not apply to the new file.
            pkt->pos = -1;
            ok = av_interleaved_write_frame(out, pkt) >= 0;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    ok = ok && av_write_trailer(out) >= 0;
    if (out) {
        avio_closep(&out->pb);
        avformat_free_context(out);
    }
    // The input is closed whatever the outcome.
    avformat_close_input(&in);
    return ok;
}
} // namespace formattest
