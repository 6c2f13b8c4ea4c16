#pragma once

#include "libs/trakdump/ExportWriter.h"

namespace trakdump
{
// The KML 2.2 export: a Document with a folder of time-stamped placemarks (the first valid
// sample of every second) and a LineString placemark through every valid sample. The
// track's coordinates wait in an unnamed temporary file until the points are written, so
// memory stays flat however long the recording.
class CKmlWriter : public CExportWriter
{
public:
    explicit CKmlWriter(std::FILE* file) : CExportWriter(file) {}
    ~CKmlWriter() override;
    bool Begin(const ExportInfo& info) override;
    bool Add(std::uint64_t stamp, const FrameParts& parts) override;
    bool Finish() override;

private:
    bool CopyTrack();
    std::FILE* m_track = nullptr;
    long long m_nTrackPoints = 0;
    long long m_nLastSecond = -1;
};
} // namespace trakdump
