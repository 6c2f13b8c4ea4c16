/*
 * Saves one decoded frame to a file. Both writers first convert the picture at its own size with a
 * fresh swscale context; WriteBmp then lays out a 54-byte header and bottom-up BGR rows padded to
 * four bytes, while WriteJpeg encodes a single MJPEG frame at a fixed quantizer. Both write
 * through WriteWhole, which deletes the file when writing or closing fails, and return 0 or -1.
 */
#include "libs/strova/CaptureImage.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace strova
{
namespace
{
// Writes the whole buffer or removes the file.
int WriteWhole(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    const bool closed = std::fclose(f) == 0;
    if (ok && closed)
        return 0;
    // A short write or failed close leaves a partial file, so it is deleted.
    std::remove(path.c_str());
    return -1;
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v)
{
    // Little-endian, as the BMP header fields are.
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct SwsDeleter
{
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// One picture converted to `format` into a fresh frame.
std::unique_ptr<AVFrame, void (*)(AVFrame*)> Converted(const AVFrame* src, AVPixelFormat format)
{
    // On failure the result is null with a do-nothing deleter; `out` is then freed by its own
    // deleter as it leaves scope.
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> out(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    out->format = format;
    out->width = src->width;
    out->height = src->height;
    if (av_frame_get_buffer(out.get(), 0) < 0)
        return {nullptr, [](AVFrame*) {}};
    std::unique_ptr<SwsContext, SwsDeleter> sws(
        sws_getContext(src->width, src->height, static_cast<AVPixelFormat>(src->format), src->width,
                       src->height, format, SWS_BICUBIC, nullptr, nullptr, nullptr));
    // sws_scale returns the rows it wrote; anything short of the full height counts as a failure.
    if (!sws || sws_scale(sws.get(), src->data, src->linesize, 0, src->height, out->data, out->linesize) !=
                    src->height)
        return {nullptr, [](AVFrame*) {}};
    return out;
}
} // namespace

int WriteBmp(const AVFrame* frame, const std::string& path)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return -1;
    auto bgr = Converted(frame, AV_PIX_FMT_BGR24);
    if (!bgr)
        return -1;
    const int w = frame->width;
    const int h = frame->height;
    // Rows padded to a multiple of four bytes: width 5 gives 15 bytes, rounded to 16.
    const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t(3);
    const std::size_t pixels = row * h;
    // 54 bytes: a 14-byte file header and a 40-byte info header, followed by the rows.
    std::vector<std::uint8_t> out(54 + pixels, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, 54);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(w));
    Put32(out, 22, static_cast<std::uint32_t>(h)); // positive: rows bottom-up
    Put16(out, 26, 1);
    Put16(out, 28, 24);
    // Image size field: padded row length times height.
    Put32(out, 34, static_cast<std::uint32_t>(pixels));
    Put32(out, 38, 2835); // 72 dpi
    Put32(out, 42, 2835);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = bgr->data[0] + static_cast<std::ptrdiff_t>(y) * bgr->linesize[0];
        // The first source row goes to the last row of the file, as the positive height declares
        // bottom-up order.
        std::copy(src, src + static_cast<std::size_t>(w) * 3, out.begin() + 54 + (h - 1 - y) * row);
    }
    return WriteWhole(path, out.data(), out.size());
}

int WriteJpeg(const AVFrame* frame, const std::string& path)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return -1;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return -1;
    auto yuv = Converted(frame, AV_PIX_FMT_YUVJ420P);
    if (!yuv)
        return -1;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctx(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    ctx->width = frame->width;
    ctx->height = frame->height;
    ctx->pix_fmt = AV_PIX_FMT_YUVJ420P;
    ctx->time_base = AVRational{1, 25};
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = FF_QP2LAMBDA * 3; // near-lossless snapshots
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return -1;
    // With the quantizer flag the encoder takes its quality from the frame, so it is copied from
    // the context.
    yuv->quality = ctx->global_quality;
    yuv->pts = 0;
    // Sending the frame and then the end of input lets the encoder hand out its single packet at
    // once.
    if (avcodec_send_frame(ctx.get(), yuv.get()) < 0 || avcodec_send_frame(ctx.get(), nullptr) < 0)
        return -1;
    AVPacket* pkt = av_packet_alloc();
    int result = -1;
    if (avcodec_receive_packet(ctx.get(), pkt) == 0)
        result = WriteWhole(path, pkt->data, static_cast<std::size_t>(pkt->size));
    av_packet_free(&pkt);
    return result;
}
} // namespace strova
