/*
 * Scans one packet's NAL units for the program's SEI messages: Annex B start codes when lengthSize
 * is 0, prefixes of lengthSize bytes otherwise. It copies the stamp, the frame data cut to the
 * length its flags give, and any record header; when nothing is found every field keeps its
 * default.
 */
#include "libs/strova/PacketTelemetry.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace strova
{
PacketTelemetry ReadPacketTelemetry(const AVPacket* pkt, int lengthSize)
{
    PacketTelemetry out;
    SeiTelemetry sei;
    const bool found =
        lengthSize > 0 ? ScanLengthPrefixed(pkt->data, static_cast<std::size_t>(pkt->size), lengthSize, sei)
                       : ScanAnnexB(pkt->data, static_cast<std::size_t>(pkt->size), sei);
    if (!found)
        return out;
    if (sei.bHasFrame) {
        out.bHasStamp = true;
        out.ullStamp = sei.ullStamp;
        const int len = FrameDataLength(sei.frame.wFlags);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&sei.frame);
        out.data.assign(bytes, bytes + len);
    }
    if (sei.bHasHeader) {
        out.bHasHeader = true;
        out.header = sei.header;
    }
    return out;
}
} // namespace strova
