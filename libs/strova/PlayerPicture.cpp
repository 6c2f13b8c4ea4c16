/*
 * Converts decoded frames for display. PlayerPicture writes packed BGRA into a buffer of its own,
 * and PlanarPicture produces three-plane 8-bit 4:2:0. Both go through RangeScaler, which reuses
 * one cached scaler context per object. Because the old full-range format names are swapped for
 * their plain names, RangeScaler states the level range explicitly. IsFullRange reads the range
 * from either the format name or the frame's range flag.
 */
#include "libs/strova/PlayerPicture.h"

#include <utility>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace strova
{
namespace
{
// The old names of full-range formats: the scaler warns of them, so it gets the plain name and
// is told the range.
AVPixelFormat PlainName(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}
} // namespace

SwsContext* RangeScaler(SwsContext* sws, int width, int height, int srcFormat, bool srcFull, int outWidth,
                        int outHeight, int dstFormat, int flags)
{
    sws = sws_getCachedContext(sws, width, height, PlainName(static_cast<AVPixelFormat>(srcFormat)), outWidth,
                               outHeight, PlainName(static_cast<AVPixelFormat>(dstFormat)), flags, nullptr,
                               nullptr, nullptr);
    // A null context means the formats cannot be converted; no range details are set then.
    if (sws) {
        // Only the ranges change; the coefficients stay the scaler's default.
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        // Source and destination get the same range flag; brightness 0 and contrast and saturation
        // of 1<<16, which is 1.0 in 16.16 fixed point, leave the levels otherwise as they are.
        sws_setColorspaceDetails(sws, coefficients, srcFull ? 1 : 0, coefficients, srcFull ? 1 : 0, 0,
                                 1 << 16, 1 << 16);
    }
    return sws;
}

bool IsFullRange(const AVFrame* frame)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    // A yuvj format name alone marks full range, whatever color_range says.
    return PlainName(format) != format || frame->color_range == AVCOL_RANGE_JPEG;
}

PlayerPicture::~PlayerPicture()
{
    sws_freeContext(m_sws);
}

PlayerPicture::PlayerPicture(PlayerPicture&& other) noexcept
    : m_sws(std::exchange(other.m_sws, nullptr)), m_bgra(std::move(other.m_bgra)), m_width(other.m_width),
      m_height(other.m_height)
{
}

bool PlayerPicture::Convert(const AVFrame* frame)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return false;
    // Output size equals input size, so only the pixel format changes; the cached context is
    // rebuilt only when size, format or range flags differ from the last call.
    m_sws = RangeScaler(m_sws, frame->width, frame->height, frame->format, IsFullRange(frame), frame->width,
                        frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR);
    if (!m_sws)
        return false;
    m_width = frame->width;
    m_height = frame->height;
    // Four bytes per pixel with no row padding, matching Stride().
    m_bgra.resize(static_cast<std::size_t>(m_width) * m_height * 4);
    std::uint8_t* dst[4] = {m_bgra.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {m_width * 4, 0, 0, 0};
    // Success means sws_scale reported every row written.
    return sws_scale(m_sws, frame->data, frame->linesize, 0, m_height, dst, dstStride) == m_height;
}

PlanarPicture::~PlanarPicture()
{
    sws_freeContext(m_sws);
}

FramePtr PlanarPicture::Convert(const AVFrame* frame)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    // Full-range 4:2:0 comes as yuvj420p from some decoders and as yuv420p with a range flag from
    // others; the planes are the same.
    const bool full = IsFullRange(frame);
    const AVPixelFormat want = full ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    // Already in 4:2:0 planes: only a new reference is made, with its format name set to match the
    // range, so a yuv420p frame flagged full range leaves as yuvj420p.
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        FramePtr same = RefFrame(frame);
        if (same)
            same->format = want;
        return same;
    }
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // Hardware frames and formats without a descriptor have no planes the scaler can read; they go
    // back as a plain reference.
    if (!desc || (desc->flags & AV_PIX_FMT_FLAG_HWACCEL) || frame->width <= 0 || frame->height <= 0)
        return RefFrame(frame);
    m_sws = RangeScaler(m_sws, frame->width, frame->height, format, full, frame->width, frame->height, want,
                        SWS_BILINEAR);
    FramePtr out(av_frame_alloc());
    if (!m_sws || !out)
        return RefFrame(frame);
    out->format = want;
    out->width = frame->width;
    out->height = frame->height;
    // A failed buffer allocation, a failed property copy or a short scale each fall back to a
    // reference of the untouched source.
    if (av_frame_get_buffer(out.get(), 0) < 0 || av_frame_copy_props(out.get(), frame) < 0 ||
        sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, out->data, out->linesize) !=
            frame->height)
        return RefFrame(frame);
    // Set after av_frame_copy_props, which copies the source's own range flag, so that the
    // output's flag agrees with its format name.
    out->color_range = full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    return out;
}
} // namespace strova
