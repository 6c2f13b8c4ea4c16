/*
 * Writes KML as frames arrive. Each GPS fix is appended as a coordinate line to a temporary file
 * and, when its whole second differs from the previous placemark's, is also written straight to
 * the output as a placemark. Finish closes the points folder and then copies the temporary file
 * back as the track's coordinates, so Begin must run first to create that file.
 */
#include "libs/trakdump/KmlWriter.h"

#include <cstdio>

#include "libs/trakdump/GpsTextWriter.h"
#include "libs/trakdump/TimeText.h"
#include "libs/trakdump/XmlText.h"

namespace trakdump
{
namespace
{
std::string Coordinates(const GPS_DATA& p)
{
    char text[80];
    std::snprintf(text, sizeof text, "%.7f,%.7f,%d", p.dLongitude, p.dLatitude, p.nAltitude);
    return text;
}

// A position outside the earth's ranges is no fix, whatever the validity word says.
bool HasFix(const GPS_DATA& p)
{
    // Comparisons with NaN are false, so a NaN coordinate also counts as no fix.
    return p.nValid != 0 && p.dLongitude >= -180.0 && p.dLongitude <= 180.0 && p.dLatitude >= -90.0 &&
           p.dLatitude <= 90.0;
}
} // namespace

CKmlWriter::~CKmlWriter()
{
    if (m_track)
        std::fclose(m_track);
}

bool CKmlWriter::Begin(const ExportInfo& info)
{
    // Without the temporary file the writer is marked failed, so every Add returns false at once;
    // the header is still offered to Put.
    m_track = std::tmpfile();
    if (!m_track)
        m_bFailed = true;
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>" +
                       XmlEscape(info.title) + "</name>\n";
    if (info.bTerminal) {
        const TERMINAL_INFO& t = info.terminal;
        head += "<description>" +
                XmlEscape(FieldText(t.szPlateNumber, sizeof t.szPlateNumber) + " / " +
                          FieldText(t.szDriverName, sizeof t.szDriverName) + " / " +
                          FieldText(t.szDriverNumber, sizeof t.szDriverNumber)) +
                "</description>\n";
    }
    head += "<Style id=\"track\"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\n"
            "<Folder>\n<name>Points</name>\n";
    return Put(head);
}

bool CKmlWriter::Add(std::uint64_t stamp, const FrameParts& parts)
{
    if (!parts.bGps || !HasFix(parts.gps) || m_bFailed)
        return !m_bFailed;
    const std::string where = Coordinates(parts.gps);
    if (std::fprintf(m_track, "%s\n", where.c_str()) < 0)
        m_bFailed = true;
    ++m_nTrackPoints;
    // m_nLastSecond starts at -1, so the first fix always gets a placemark. Fixes at 10.2 s, 10.7
    // s and 11.1 s give placemarks for 10.2 and 11.1, while all three go into the track.
    const long long second = static_cast<long long>(stamp / 1000000);
    if (second == m_nLastSecond)
        return !m_bFailed;
    m_nLastSecond = second;
    char description[120];
    std::snprintf(description, sizeof description, "Speed %.2f %s, heading %u", parts.gps.wSpeed / 100.0,
                  SpeedUnitText(parts.gps.nSpeedUnit), static_cast<unsigned>(parts.gps.wAngle));
    return Put("<Placemark><name>" + LocalTimeText(stamp) + "</name><description>" + XmlEscape(description) +
               "</description><TimeStamp><when>" + UtcTimeText(stamp) +
               "</when></TimeStamp><Point><coordinates>" + where + "</coordinates></Point></Placemark>\n");
}

bool CKmlWriter::CopyTrack()
{
    // Up to now the track file has only been written to, so it is flushed and rewound before it is
    // read back in 64 KiB chunks.
    if (std::fflush(m_track) != 0 || std::fseek(m_track, 0, SEEK_SET) != 0)
        return m_bFailed = true, false;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, m_track)) > 0)
        if (!Put(std::string(buffer, n)))
            return false;
    return !m_bFailed;
}

bool CKmlWriter::Finish()
{
    Put("</Folder>\n");
    // A LineString needs two points at least.
    if (m_nTrackPoints >= 2 && m_track) {
        Put("<Placemark>\n<name>Track</name>\n<styleUrl>#track</styleUrl>\n<LineString>\n<tessellate>1</"
            "tessellate>\n<coordinates>\n");
        CopyTrack();
        Put("</coordinates>\n</LineString>\n</Placemark>\n");
    }
    // The closing tags are written whatever the earlier Put calls returned; the result comes from
    // Close alone.
    Put("</Document>\n</kml>\n");
    return Close();
}
} // namespace trakdump
