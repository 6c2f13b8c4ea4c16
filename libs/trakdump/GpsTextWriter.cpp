#include "libs/trakdump/GpsTextWriter.h"

#include <cstdio>

#include "libs/trakdump/TimeText.h"

namespace trakdump
{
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
    char line[256];
    if (m_bSensor) {
        if (!parts.bGSensor)
            return !m_bFailed;
        const GSENSOR_DATA& g = parts.gsensor;
        std::snprintf(line, sizeof line, "%s\t%d\t%d\t%d\t%d\n", LocalTimeText(stamp).c_str(), g.nX, g.nY,
                      g.nZ, g.nDivisor);
    } else {
        if (!parts.bGps)
            return !m_bFailed;
        const GPS_DATA& p = parts.gps;
        std::snprintf(line, sizeof line, "%s\t%d\t%.6f\t%.6f\t%u\t%.2f\t%s\n", LocalTimeText(stamp).c_str(),
                      p.nValid, p.dLongitude, p.dLatitude, static_cast<unsigned>(p.wAngle), p.wSpeed / 100.0,
                      SpeedUnitText(p.nSpeedUnit));
    }
    return Put(line);
}

bool CGpsTextWriter::Finish()
{
    return Close();
}
} // namespace trakdump
