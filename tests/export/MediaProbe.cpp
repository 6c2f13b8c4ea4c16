/*
 * Opens a media file with libavformat, counts its video and audio streams, reads the container
 * duration, and takes the size of the first video stream and tries to decode one picture from that
 * stream's first packet. Each step that fails leaves its MediaFacts fields at their defaults, so
 * opened false means nothing else was read. FfprobeAccepts runs the ffprobe tool on its own and
 * gathers what it writes to standard error.
 */
#include "MediaProbe.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace exporttest
{
MediaFacts ProbeMedia(const std::string& path)
{
    MediaFacts facts;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0)
        return facts;
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        return facts;
    }
    facts.opened = true;
    int video = -1;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* par = fmt->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            // Only the first video stream gives the size and the decoded frame; later ones are
            // only counted. For example, streams video, audio, video give video 0 and videoStreams
            // 2.
            if (video < 0)
                video = static_cast<int>(i);
            ++facts.videoStreams;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++facts.audioStreams;
        }
    }
    // The container duration is in AV_TIME_BASE units (microseconds), so 3000000 becomes 3.0
    // seconds.
    if (fmt->duration != AV_NOPTS_VALUE)
        facts.seconds = fmt->duration / static_cast<double>(AV_TIME_BASE);
    if (video >= 0) {
        const AVCodecParameters* par = fmt->streams[video]->codecpar;
        facts.width = par->width;
        facts.height = par->height;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        // Without a decoder for the codec, or when setup fails, no packet is read and
        // firstFrameDecoded stays false.
        AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (ctx && avcodec_parameters_to_context(ctx, par) >= 0 && avcodec_open2(ctx, codec, nullptr) >= 0) {
            AVPacket* pkt = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            // From the first packet on: a file that starts on a non-key frame shows no picture
            // until the decoder has been fed its first packet and flushed.
            bool fed = false;
            // Packets of other streams are read and dropped until the first video packet arrives,
            // or until the file ends.
            while (!facts.firstFrameDecoded && av_read_frame(fmt, pkt) >= 0) {
                if (pkt->stream_index == video && !fed) {
                    fed = true;
                    avcodec_send_packet(ctx, pkt);
                    // The null packet puts the decoder into draining, so it gives out what it can
                    // from that single packet instead of waiting for more input.
                    avcodec_send_packet(ctx, nullptr);
                    facts.firstFrameDecoded = avcodec_receive_frame(ctx, frame) >= 0;
                }
                av_packet_unref(pkt);
                // Only one video packet is ever tried.
                if (fed)
                    break;
            }
            av_frame_free(&frame);
            av_packet_free(&pkt);
        }
        avcodec_free_context(&ctx);
    }
    avformat_close_input(&fmt);
    return facts;
}

bool FfprobeAccepts(const std::string& path, bool& skipped, std::string& errors)
{
    // With no ffprobe found, the function reports true and sets skipped, so the caller tells a
    // pass from a skip.
    skipped = std::system("command -v ffprobe >/dev/null 2>&1") != 0;
    if (skipped)
        return true;
    // The path travels quoted; test paths hold no quote.
    const std::string command = "ffprobe -v error -show_streams -show_format '" + path + "' 2>&1 >/dev/null";
    // The redirections run left to right: stderr joins the pipe first, then stdout goes to
    // /dev/null, so the pipe carries error text only.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[512];
    // fgets gives at most 511 characters at a time, so a longer line is appended in several
    // pieces, in order.
    while (std::fgets(buffer, sizeof buffer, pipe))
        errors += buffer;
    const int status = ::pclose(pipe);
    // Any text on stderr counts as a failure, even when ffprobe exits with status zero.
    return status == 0 && errors.empty();
}
} // namespace exporttest
