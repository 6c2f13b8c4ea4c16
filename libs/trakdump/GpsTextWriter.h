#pragma once

#include "libs/trakdump/ExportWriter.h"

namespace trakdump
{
// The text exports: a header line with the column names, then one tab-separated line per
// GPS sample (TIME VALID LON LAT ANGLE SPEED SPEEDUNIT) or per G-sensor sample
// (TIME X Y Z UNIT), UTF-8 with line feeds.
class CGpsTextWriter : public CExportWriter
{
public:
    CGpsTextWriter(std::FILE* file, bool sensor) : CExportWriter(file), m_bSensor(sensor) {}
    bool Begin(const ExportInfo& info) override;
    bool Add(std::uint64_t stamp, const FrameParts& parts) override;
    bool Finish() override;

private:
    bool m_bSensor;
};

// "km/h", "mph" or "kn" for a GPS_DATA speed unit.
const char* SpeedUnitText(int unit);
} // namespace trakdump
