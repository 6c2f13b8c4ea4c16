#pragma once

#include <cstdint>
#include <vector>

#include "libs/strova/SeiCodec.h"

struct AVPacket;

namespace strova
{
// What one packet says about itself in our SEI messages.
struct PacketTelemetry
{
    bool bHasStamp = false;
    std::uint64_t ullStamp = 0;
    std::vector<std::uint8_t> data; // FRAME_DATA bytes
    bool bHasHeader = false;
    STROVA_RECORD_HEADER header{};
};

// `lengthSize` 0 reads the packet as Annex B, else as length-prefixed NAL units.
PacketTelemetry ReadPacketTelemetry(const AVPacket* pkt, int lengthSize);
} // namespace strova
