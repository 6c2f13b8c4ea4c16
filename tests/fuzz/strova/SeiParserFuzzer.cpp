// Feeds arbitrary bytes to the telemetry SEI parser: as an Annex-B access unit, as
// a single SEI NAL unit and as a length-prefixed access unit. Random bytes seldom
// carry a valid CRC, so the input is also wrapped as one of our messages with a
// correct CRC, which takes it past the checks into the body parsers. Whatever comes
// back must be self-consistent.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavutil/crc.h>
}

#include "libs/strova/SeiCodec.h"

namespace
{
void Check(const strova::SeiTelemetry& t)
{
    if (t.bHasFrame && (t.frame.wFlags & ~7) != 0)
        std::abort();
    if (t.bHasHeader && (t.header.io.nCount < 0 || t.header.io.nCount > 16 ||
                         t.header.terminal.szDriverNumber[sizeof t.header.terminal.szDriverNumber - 1] != 0))
        std::abort();
    // Round trip: what was parsed must survive being written and read again.
    if (t.bHasFrame) {
        const auto nal = strova::BuildSeiNal(t);
        strova::SeiTelemetry again;
        if (!strova::ScanAnnexB(nal.data(), nal.size(), again) || again.ullStamp != t.ullStamp)
            std::abort();
    }
}

// data[0] is the kind, the rest the body.
std::vector<std::uint8_t> WrapAsMessage(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> msg(strova::kSeiUuid, strova::kSeiUuid + 16);
    const std::size_t body = size - 1;
    msg.insert(msg.end(),
               {data[0], 1, static_cast<std::uint8_t>(body), static_cast<std::uint8_t>(body >> 8)});
    msg.insert(msg.end(), data + 1, data + size);
    const std::uint32_t crc =
        av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xFFFFFFFFu, msg.data() + 16, msg.size() - 16) ^
        0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        msg.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    std::vector<std::uint8_t> rbsp = {5};
    std::size_t n = msg.size();
    for (; n >= 255; n -= 255)
        rbsp.push_back(255);
    rbsp.push_back(static_cast<std::uint8_t>(n));
    rbsp.insert(rbsp.end(), msg.begin(), msg.end());
    rbsp.push_back(0x80);
    std::vector<std::uint8_t> nal = {6};
    const auto escaped = strova::EscapeRbsp(rbsp.data(), rbsp.size());
    nal.insert(nal.end(), escaped.begin(), escaped.end());
    return nal;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    strova::SeiTelemetry t;
    strova::ScanAnnexB(data, size, t);
    strova::ParseSeiNal(data, size, t);
    strova::ScanLengthPrefixed(data, size, 4, t);
    strova::ScanLengthPrefixed(data, size, 2, t);
    Check(t);
    if (size >= 1 && size <= 0x10000) {
        const auto nal = WrapAsMessage(data, size);
        strova::SeiTelemetry wrapped;
        strova::ParseSeiNal(nal.data(), nal.size(), wrapped);
        Check(wrapped);
    }
    const auto escaped = strova::EscapeRbsp(data, size);
    if (strova::UnescapeRbsp(escaped.data(), escaped.size()) != std::vector<std::uint8_t>(data, data + size))
        std::abort();
    return 0;
}
