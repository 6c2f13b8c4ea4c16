#pragma once

// The generator's pictures: a channel-coloured background, "CH n", the recording's
// clock (HH:MM:SS.mmm) and the frame number drawn with a small built-in font, and
// a row of black and white blocks along the top edge that encodes the frame number
// and channel so a test can read them back from a decoded picture.

#include <cstdint>

namespace mkrecorder
{
// An 8-bit 4:2:0 picture in three planes.
struct YuvPicture
{
    std::uint8_t* y;
    std::uint8_t* u;
    std::uint8_t* v;
    int yStride;
    int uvStride;
    int width;  // even, at least 128
    int height; // even, at least 64
};

// Height in pixels of the block row at the top.
constexpr int kMarkRowHeight = 16;
// Frame numbers the block row can carry.
constexpr int kMarkMaxFrame = (1 << 24) - 1;

// Draws picture `frame` of `channel` (1..16) showing the local time of day in ms.
void DrawFrame(const YuvPicture& pic, int channel, int frame, long long msOfDay);

// Reads the block row of a decoded luma plane. False when no valid row is found.
bool ReadFrameMark(const std::uint8_t* luma, int stride, int width, int height, int& frame, int& channel);
} // namespace mkrecorder
