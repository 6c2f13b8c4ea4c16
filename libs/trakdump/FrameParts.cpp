#include "libs/trakdump/FrameParts.h"

#include <cstring>

namespace trakdump
{
namespace
{
// Copies the record at `pos` when the block holds it; the position moves past it whether
// or not it fits, as the records follow each other by their fixed sizes.
template <typename T> bool Take(const std::uint8_t* data, int length, int& pos, T& out)
{
    const int end = pos + static_cast<int>(sizeof(T));
    const bool fits = end <= length;
    if (fits)
        std::memcpy(&out, data + pos, sizeof(T));
    pos = end;
    return fits;
}
} // namespace

FrameParts SplitFrame(const std::uint8_t* data, int length)
{
    FrameParts parts;
    if (!data || length < 4)
        return parts;
    WORD flags = 0;
    std::memcpy(&flags, data, sizeof flags);
    int pos = 4;
    if (flags & FRAME_DATA_GPS)
        parts.bGps = Take(data, length, pos, parts.gps);
    if (flags & FRAME_DATA_GSENSOR)
        parts.bGSensor = Take(data, length, pos, parts.gsensor);
    if (flags & FRAME_DATA_STATUS)
        parts.bStatus = Take(data, length, pos, parts.status);
    return parts;
}
} // namespace trakdump
