#include "libs/strova/PlayerPicture.h"

#include <utility>

extern "C" {
#include <libswscale/swscale.h>
}

namespace strova
{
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
    m_sws = sws_getCachedContext(m_sws, frame->width, frame->height,
                                 static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                 AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_sws)
        return false;
    m_width = frame->width;
    m_height = frame->height;
    m_bgra.resize(static_cast<std::size_t>(m_width) * m_height * 4);
    std::uint8_t* dst[4] = {m_bgra.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {m_width * 4, 0, 0, 0};
    return sws_scale(m_sws, frame->data, frame->linesize, 0, m_height, dst, dstStride) == m_height;
}
} // namespace strova
