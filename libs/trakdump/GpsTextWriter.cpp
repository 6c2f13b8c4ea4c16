#include "libs/trakdump/GpsTextWriter.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "libs/trakdump/TimeText.h"

namespace trakdump
{
namespace
{
// The whole text however long it is: a damaged record can hold a coordinate of 300 digits,
// and a line is never cut.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(size));
    }
    va_end(again);
    return text;
}

// Degrees with six decimals; a value that is no number is written "nan", whatever its sign.
std::string Degrees(double value)
{
    return std::isnan(value) ? std::string("nan") : Line("%.6f", value);
}
} // namespace

const char* SpeedUnitText(int unit)
{
    switch (unit) {
    case STROVA_SPEED_MPH:
        return "mph";
    case STROVA_SPEED_KNOTS:
        return "kn";
    default:
        return "km/h";
    }
}

bool CGpsTextWriter::Begin(const ExportInfo&)
{
    return Put(m_bSensor ? "TIME\tX\tY\tZ\tUNIT\n" : "TIME\tVALID\tLON\tLAT\tANGLE\tSPEED\tSPEEDUNIT\n");
}

bool CGpsTextWriter::Add(std::uint64_t stamp, const FrameParts& parts)
{
    if (m_bSensor) {
        if (!parts.bGSensor)
            return !m_bFailed;
        const GSENSOR_DATA& g = parts.gsensor;
        return Put(Line("%s\t%d\t%d\t%d\t%d\n", LocalTimeText(stamp).c_str(), g.nX, g.nY, g.nZ, g.nDivisor));
    }
    if (!parts.bGps)
        return !m_bFailed;
    const GPS_DATA& p = parts.gps;
    return Put(Line("%s\t%d\t%s\t%s\t%u\t%.2f\t%s\n", LocalTimeText(stamp).c_str(), p.nValid,
                    Degrees(p.dLongitude).c_str(), Degrees(p.dLatitude).c_str(),
                    static_cast<unsigned>(p.wAngle), p.wSpeed / 100.0, SpeedUnitText(p.nSpeedUnit)));
}

bool CGpsTextWriter::Finish()
{
    return Close();
}
} // namespace trakdump
