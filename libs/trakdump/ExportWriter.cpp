/*
 * Writers share one output FILE. Put appends text and latches the first short write. Close closes
 * the file once, and both report whether any failure has happened so far. The factory and the
 * ending table map the same three export types to a writer and a file-name ending.
 */
#include "libs/trakdump/ExportWriter.h"

#include "libs/trakdump/GpsTextWriter.h"
#include "libs/trakdump/KmlWriter.h"
#include "libs/trakdump/trakdump.h"

namespace trakdump
{
CExportWriter::~CExportWriter()
{
    Close();
}

bool CExportWriter::Put(const std::string& text)
{
    // Once a write has failed, or after Close, nothing more is written.
    if (m_bFailed || !m_file)
        return false;
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        m_bFailed = true;
    return !m_bFailed;
}

bool CExportWriter::Close()
{
    if (m_file) {
        // A failed fclose, such as a failed final flush, also counts as a failure.
        if (std::fclose(m_file) != 0)
            m_bFailed = true;
        m_file = nullptr;
    }
    return !m_bFailed;
}

std::unique_ptr<CExportWriter> MakeExportWriter(int type, std::FILE* file)
{
    switch (type) {
    case GPS_EXPORT_TXT_GPS:
        return std::make_unique<CGpsTextWriter>(file, false);
    case GPS_EXPORT_TXT_SENSOR:
        return std::make_unique<CGpsTextWriter>(file, true);
    case GPS_EXPORT_KML:
        return std::make_unique<CKmlWriter>(file);
    default:
        // An unknown type gives no writer, which Run treats as a write failure.
        return nullptr;
    }
}

std::string ExportEnding(int type)
{
    switch (type) {
    case GPS_EXPORT_TXT_GPS:
        return "_GPS.txt";
    case GPS_EXPORT_TXT_SENSOR:
        return "_SENSOR.txt";
    case GPS_EXPORT_KML:
        return ".kml";
    default:
        // The empty ending makes Export reject the type.
        return {};
    }
}
} // namespace trakdump
