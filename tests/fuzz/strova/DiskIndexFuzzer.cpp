// Arbitrary bytes as an events index and as a device file: parsing must not
// crash, events must be real times in order, texts must stay terminated.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "libs/strova/DiskLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    long long last = -1;
    for (const auto& ev : strova::ParseEventsIndex(text, 2026, 12, 6)) {
        const long long t = strova::LocalEpochSeconds(ev.stTime) * 1000 + ev.stTime.wMilliseconds;
        if (t < last || ev.stTime.wHour > 23 || ev.nChannel > 16)
            std::abort();
        last = t;
    }
    TERMINAL_INFO terminal;
    IO_INFO io;
    strova::ParseDeviceFile(text, &terminal, &io);
    if (io.nCount < 0 || io.nCount > 16 || terminal.szName0[sizeof terminal.szName0 - 1] != 0)
        std::abort();
    for (const auto& name : io.szName) {
        if (name[sizeof name - 1] != 0)
            std::abort();
    }
    return 0;
}
