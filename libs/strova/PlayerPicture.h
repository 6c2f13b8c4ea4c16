#pragma once

#include <cstdint>
#include <vector>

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
} // namespace strova
