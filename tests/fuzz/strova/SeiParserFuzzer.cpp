// Feeds arbitrary bytes to the telemetry SEI parser: as an Annex-B access unit, as
// a single SEI NAL unit and as a length-prefixed access unit. Whatever comes back
// must be self-consistent.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "libs/strova/SeiCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    strova::SeiTelemetry t;
    strova::ScanAnnexB(data, size, t);
    strova::ParseSeiNal(data, size, t);
    strova::ScanLengthPrefixed(data, size, 4, t);
    strova::ScanLengthPrefixed(data, size, 2, t);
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
    const auto escaped = strova::EscapeRbsp(data, size);
    if (strova::UnescapeRbsp(escaped.data(), escaped.size()) != std::vector<std::uint8_t>(data, data + size))
        std::abort();
    return 0;
}
