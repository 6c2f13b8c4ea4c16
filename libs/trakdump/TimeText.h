#pragma once

#include <cstdint>
#include <string>

namespace trakdump
{
// Frame stamps count microseconds of local wall-clock time as if it were UTC.

// "YYYY-MM-DD HH:MM:SS.mmm" of the local time.
std::string LocalTimeText(std::uint64_t stamp);
// "YYYY-MM-DDTHH:MM:SS.mmmZ": the same instant in UTC, through the process's time zone.
std::string UtcTimeText(std::uint64_t stamp);
} // namespace trakdump
