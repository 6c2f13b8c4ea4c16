#include "libs/trakdump/TimeText.h"

#include <cstdio>
#include <ctime>

namespace trakdump
{
namespace
{
void Split(std::uint64_t stamp, time_t& seconds, int& ms)
{
    seconds = static_cast<time_t>(stamp / 1000000);
    ms = static_cast<int>(stamp / 1000 % 1000);
}

std::string Format(const tm& t, int ms, const char* format)
{
    // Room for seven ints of any value, so nothing is ever cut.
    char text[7 * 11 + 16];
    std::snprintf(text, sizeof text, format, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                  t.tm_sec, ms);
    return text;
}
} // namespace

std::string LocalTimeText(std::uint64_t stamp)
{
    time_t seconds = 0;
    int ms = 0;
    Split(stamp, seconds, ms);
    tm wall{};
    gmtime_r(&seconds, &wall);
    return Format(wall, ms, "%04d-%02d-%02d %02d:%02d:%02d.%03d");
}

std::string UtcTimeText(std::uint64_t stamp)
{
    time_t seconds = 0;
    int ms = 0;
    Split(stamp, seconds, ms);
    tm wall{};
    gmtime_r(&seconds, &wall);
    wall.tm_isdst = -1; // let the zone decide, as the recorder's clock followed it
    time_t utc = mktime(&wall);
    if (utc == static_cast<time_t>(-1))
        utc = seconds;
    tm out{};
    gmtime_r(&utc, &out);
    return Format(out, ms, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ");
}
} // namespace trakdump
