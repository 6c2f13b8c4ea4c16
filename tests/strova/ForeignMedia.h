#pragma once

// Files people bring besides the recorders' own, made with FFmpeg at test time, and what FFmpeg's
// own decoder makes of them, to hold the player's pictures against.

#include <cstdint>
#include <string>
#include <vector>

namespace strova::test
{
// Copies the video of `src` (an MPEG-TS of H.264) into `dst` with FFmpeg's tool, as people copy
// files; the muxer follows the extension. False when the tool failed.
bool CopyWithFfmpeg(const std::string& src, const std::string& dst);

// Writes the video of `src` (an MPEG-TS of H.264) to `dst` in FFmpeg muxer `format` with our
// telemetry in every frame, as the recorders write it: each frame's stamp (`start` plus its
// presentation time) and a GPS record whose speed is the frame's number; the first frame also
// carries the recording header. AVI and bare streams keep the packets in decode order without
// presentation times, as the library's conversion writes them.
bool WriteStamped(const std::string& src, const std::string& dst, const char* format, std::uint64_t start);

// The MD5 of each picture FFmpeg decodes from `path` (8-bit 4:2:0 planes, row by row, without
// padding), in the order FFmpeg presents them; empty when it does not decode.
std::vector<std::string> ReferencePictureMd5(const std::string& path);

// The MD5 of 8-bit 4:2:0 planes, as ReferencePictureMd5 takes them.
std::string PlanesMd5(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, int width,
                      int height, int strideY, int strideUV);

// Cuts an MP4 before its index (the moov box), as a camera that lost power leaves it. False
// when the file has no index at its end.
bool DropMp4Index(const std::string& path);
} // namespace strova::test
