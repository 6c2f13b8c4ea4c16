#pragma once

#include <string>

extern "C" {
#include <libavutil/frame.h>
}

namespace strova
{
// Writes a decoded picture at its own resolution to exactly `path`, as a 24-bit BMP or a JPEG.
// A failed write leaves no file behind. 0 on success.
int WriteBmp(const AVFrame* frame, const std::string& path);
int WriteJpeg(const AVFrame* frame, const std::string& path);
} // namespace strova
