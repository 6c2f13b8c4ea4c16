// Arbitrary file and folder names through the name codec: a name that parses must
// format back to a name that parses to the same fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "libs/strova/RecordingName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int y, m, d;
    if (strova::ParseDayFolderName(text, y, m, d) && strova::FormatDayFolderName(y, m, d) != text)
        std::abort();
    strova::RecordingName name;
    if (!strova::ParseRecordingName(text, name))
        return 0;
    const std::string again = strova::FormatRecordingName(name);
    strova::RecordingName back;
    if (again.empty() || !strova::ParseRecordingName(again, back))
        std::abort();
    if (back.uChannelMask != name.uChannelMask || back.nDurationMs != name.nDurationMs ||
        back.uAlarmFlags != name.uAlarmFlags || back.kind != name.kind ||
        strova::LocalEpochSeconds(back.stStart) != strova::LocalEpochSeconds(name.stStart))
        std::abort();
    return 0;
}
