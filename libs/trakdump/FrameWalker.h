#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libs/strova/DemuxReader.h"
#include "libs/strova/PacketTelemetry.h"

namespace trakdump
{
// One frame's telemetry as the recording holds it.
struct WalkedFrame
{
    std::uint64_t ullStamp = 0;     // microseconds, the clock of the group's start stamp
    std::vector<std::uint8_t> data; // FRAME_DATA bytes; empty when the frame carries none
};

// Reads the frames of one channel file in file order without decoding a picture. Frames
// without a stamp of their own count on from the last one, as the player does.
class CFrameWalker
{
public:
    // 0, TRAKDUMP_ERR_PASSWORD for a protected file that none of the `passwordCount` 40-byte
    // entries at `passwords` opens, TRAKDUMP_ERR_OPEN otherwise.
    int Open(const std::string& path, int videoOrdinal, const char* passwords, int passwordCount);
    // 1 with `out` filled, 0 at the end, -1 on a read fault.
    int Next(WalkedFrame& out);
    // The recording header of the first frame, when it has one.
    const strova::PacketTelemetry& First() const { return m_first; }

private:
    strova::DemuxReader m_reader;
    int m_lengthSize = 0;
    std::int64_t m_offset = 0;
    bool m_haveFirst = false;
    bool m_firstGiven = false;
    strova::PacketTelemetry m_first;
    std::int64_t m_firstMicros = 0;
};
} // namespace trakdump
