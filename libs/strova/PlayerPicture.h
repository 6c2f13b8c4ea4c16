#pragma once

#include <cstdint>
#include <vector>

#include "libs/strova/PlayerEntry.h"

extern "C" {
#include <libavutil/frame.h>
}

struct SwsContext;

namespace strova
{
// Turns decoded pictures into 32-bit BGRA at their own resolution; one per channel, so the
// scaler context is made once and reused while the size stays.
class PlayerPicture
{
public:
    PlayerPicture() = default;
    ~PlayerPicture();
    PlayerPicture(PlayerPicture&& other) noexcept;
    PlayerPicture(const PlayerPicture&) = delete;
    PlayerPicture& operator=(const PlayerPicture&) = delete;

    // False when the frame's format cannot be converted.
    bool Convert(const AVFrame* frame);
    const std::uint8_t* Data() const { return m_bgra.data(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_width * 4; }

private:
    SwsContext* m_sws = nullptr;
    std::vector<std::uint8_t> m_bgra;
    int m_width = 0;
    int m_height = 0;
};

// A scaler context (cached as sws_getCachedContext does) that reads `src` as full range when
// `srcFull` says so, whichever name the format goes by, and writes `dst` in the same range when
// it is YUV. Null when the formats cannot be converted.
SwsContext* RangeScaler(SwsContext* sws, int width, int height, int srcFormat, bool srcFull, int outWidth,
                        int outHeight, int dstFormat, int flags);
// The levels of a decoded picture are full range (0-255).
bool IsFullRange(const AVFrame* frame);

// Decoded pictures in the one layout the surfaces and the decode callback take: 8-bit YUV 4:2:0
// in three planes, yuvj420p when the levels are full range, else yuv420p. One per channel, so the
// scaler context is made once.
class PlanarPicture
{
public:
    PlanarPicture() = default;
    ~PlanarPicture();
    PlanarPicture(const PlanarPicture&) = delete;
    PlanarPicture& operator=(const PlanarPicture&) = delete;

    // Pictures already in that layout are only referenced; others (4:2:2, 4:4:4, NV12, 10-bit)
    // are converted, keeping their range. When the conversion fails the picture stays as it
    // came, for the BGRA path to try.
    FramePtr Convert(const AVFrame* frame);

private:
    SwsContext* m_sws = nullptr;
};
} // namespace strova
