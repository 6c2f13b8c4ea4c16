// The GPS-export library through its C API, on recordings of the sample generator.

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "TrakdumpMedia.h"
#include "libs/trakdump/ExportWriter.h"
#include "libs/trakdump/XmlText.h"
#include "tests/support/TestPaths.h"
#include "tests/support/MissingTool.h"

namespace fs = std::filesystem;
using namespace trakdump::test;
using vantor::test::ReadFile;
using vantor::test::TempDir;

namespace
{
// Splits the file into lines, then each line at its tabs. An empty line still adds an empty row. A
// line ending in a tab loses its empty last cell, because std::getline stops without producing it.
std::vector<std::vector<std::string>> ReadRows(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        std::string cell;
        while (std::getline(cellsIn, cell, '\t'))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// Copies the GPS record from the start of byRecords with memcpy rather than casting the bytes, so
// the record's alignment never matters.
GPS_DATA GpsOf(const FRAME_DATA& f)
{
    GPS_DATA g;
    std::memcpy(&g, f.byRecords, sizeof g);
    return g;
}

// The sensor record sits directly after the GPS record in byRecords, so its offset is
// sizeof(GPS_DATA).
GSENSOR_DATA SensorOf(const FRAME_DATA& f)
{
    GSENSOR_DATA s;
    std::memcpy(&s, f.byRecords + sizeof(GPS_DATA), sizeof s);
    return s;
}

// Formats with printf's fixed notation and the given number of decimals. For example, Fixed(13.4,
// 6) gives "13.400000".
std::string Fixed(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// The generator's frames are 100 ms apart from 08:00:00 on 2026-12-01.
std::string TimeOfFrame(int i)
{
    char text[40];
    // i / 10 gives the second and i % 10 * 100 the millisecond. For example, frame 23 gives
    // "08:00:02.300". This holds only below frame 600, since the minutes field never advances.
    std::snprintf(text, sizeof text, "2026-12-01 08:00:%02d.%03d", i / 10, i % 10 * 100);
    return text;
}

// The GPS text line of frame i.
std::vector<std::string> GpsRow(const FRAME_DATA& frame, int i)
{
    // Speed is stored in hundredths, so a wSpeed of 1234 reads "12.34". Unit code 2 maps to mph, 3
    // to kn, and any other code to km/h.
    const GPS_DATA g = GpsOf(frame);
    return {TimeOfFrame(i),
            std::to_string(g.nValid),
            Fixed(g.dLongitude, 6),
            Fixed(g.dLatitude, 6),
            std::to_string(g.wAngle),
            Fixed(g.wSpeed / 100.0, 2),
            g.nSpeedUnit == 2   ? "mph"
            : g.nSpeedUnit == 3 ? "kn"
                                : "km/h"};
}

// Before each test, initializes the library, writes a default 30-frame recording into a temporary
// folder and creates an empty "out" folder beside it. TearDown uninitializes the library. A failed
// ASSERT in SetUp stops the test before its body runs.
class TrakdumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Trakdump_Initialize();
        m_rec = MakeRecording(m_dir.Str(), {});
        ASSERT_FALSE(m_rec.path.empty());
        ASSERT_EQ(m_rec.frames.size(), 30u);
        m_out = m_dir.Child("out");
        fs::create_directory(m_out);
    }
    void TearDown() override { Trakdump_UnInitialize(); }

    TempDir m_dir;
    Recording m_rec;
    std::string m_out;
};
} // namespace

TEST_F(TrakdumpTest, GpsTextHoldsOneRowPerFrameWithItsValues)
{
    // The range 0 to 3000 ms covers the whole 30-frame recording. The proposed name is the
    // recording's own file name, placed in the out folder.
    const JobResult r = RunJob(m_rec.group, GPS_EXPORT_TXT_GPS,
                               m_out + "/" + fs::path(m_rec.path).filename().string(), 0, 3000);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.end, TRAKDUMP_END_DONE);
    // The result keeps the recording's base name, drops its extension and appends "_GPS.txt".
    EXPECT_EQ(fs::path(r.path).filename(), "CH01_20261201_080000_00003000_00000000_GPS.txt");
    const auto rows = ReadRows(r.path);
    // One header row, then exactly one row per frame in frame order.
    ASSERT_EQ(rows.size(), m_rec.frames.size() + 1);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"TIME", "VALID", "LON", "LAT", "ANGLE", "SPEED", "SPEEDUNIT"}));
    for (std::size_t i = 0; i < m_rec.frames.size(); ++i)
        EXPECT_EQ(rows[i + 1], GpsRow(m_rec.frames[i], static_cast<int>(i))) << "frame " << i;
    // The frame callback must have delivered every stamp the generator produced, in order.
    EXPECT_EQ(r.stamps, m_rec.stamps);
}

TEST_F(TrakdumpTest, SensorTextHoldsTheRawAxesAndDivisor)
{
    // The ".mdv" of the proposed name is replaced, so "x.mdv" becomes "x_SENSOR.txt".
    const JobResult r = RunJob(m_rec.group, GPS_EXPORT_TXT_SENSOR, m_out + "/x.mdv", 0, 3000);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(fs::path(r.path).filename(), "x_SENSOR.txt");
    const auto rows = ReadRows(r.path);
    ASSERT_EQ(rows.size(), m_rec.frames.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"TIME", "X", "Y", "Z", "UNIT"}));
    for (std::size_t i = 0; i < m_rec.frames.size(); ++i) {
        const GSENSOR_DATA s = SensorOf(m_rec.frames[i]);
        EXPECT_EQ(rows[i + 1], (std::vector<std::string>{TimeOfFrame(static_cast<int>(i)),
                                                         std::to_string(s.nX), std::to_string(s.nY),
                                                         std::to_string(s.nZ), std::to_string(s.nDivisor)}))
            << "frame " << i;
    }
}

TEST_F(TrakdumpTest, RangeCoversItsStartSecondToTheEndOfItsEndSecond)
{
    struct Case
    {
        int startMs, endMs;
        std::size_t first, count;
    };
    // At 10 frames per second, a range covers whole seconds through the end of its end second.
    // {1000, 1000} yields frames 10 to 19, and {2000, 3000} yields frames 20 to 29 because second
    // 3 holds no frames.
    const Case cases[] = {{1000, 1000, 10, 10}, {0, 0, 0, 10}, {2000, 3000, 20, 10}, {0, 3000, 0, 30}};
    for (const Case& c : cases) {
        // Type 0 makes RunJob skip the export step, so only the played-back stamps are compared.
        const JobResult r = RunJob(m_rec.group, 0, "", c.startMs, c.endMs);
        ASSERT_EQ(r.error, "");
        const std::vector<std::uint64_t> want(m_rec.stamps.begin() + c.first,
                                              m_rec.stamps.begin() + c.first + c.count);
        EXPECT_EQ(r.stamps, want) << c.startMs << "-" << c.endMs;
    }
}

TEST_F(TrakdumpTest, KmlIsKml22WithTrackAndTimedPlacemarksAndEscapedTexts)
{
    TempDir dir;
    RecordingShape shape;
    // The plate and driver carry markup characters, quotes, non-ASCII bytes and a control byte, so
    // the KML writer's escaping is exercised.
    shape.plate = "A&B <1>";
    shape.driver = "\"Zo\xC3\xAB\" \x01'x'";
    const Recording rec = MakeRecording(dir.Str(), shape);
    ASSERT_FALSE(rec.path.empty());
    // A proposed name without an extension gets ".kml" appended.
    const JobResult r = RunJob(rec.group, GPS_EXPORT_KML, dir.Child("track"), 0, 3000);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(fs::path(r.path).filename(), "track.kml");

    QFile file(QString::fromStdString(r.path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int placemarks = 0, timed = 0;
    QString description, coordinates, root, rootNs;
    std::set<QString> whens;
    // Visits every start element once. readElementText consumes the element it reads, so the loop
    // resumes after it. The first element seen gives the root's name and namespace. Only the first
    // description is kept.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root.isEmpty()) {
            root = xml.name().toString();
            rootNs = xml.namespaceUri().toString();
        }
        if (xml.name() == QLatin1String("Placemark"))
            ++placemarks;
        else if (xml.name() == QLatin1String("when"))
            ++timed, whens.insert(xml.readElementText());
        else if (xml.name() == QLatin1String("description") && description.isEmpty())
            description = xml.readElementText();
        else if (xml.name() == QLatin1String("LineString")) {
            // Searches only the LineString's children for coordinates and skips the others, so
            // coordinates elsewhere are not picked up.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("coordinates"))
                    coordinates = xml.readElementText();
                else
                    xml.skipCurrentElement();
            }
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, "kml");
    EXPECT_EQ(rootNs, "http://www.opengis.net/kml/2.2");
    // One placemark per second of valid fixes plus the track.
    EXPECT_EQ(timed, 3);
    // Three timed placemarks plus the single track placemark.
    EXPECT_EQ(placemarks, 4);
    // Berlin is an hour ahead of UTC in December.
    EXPECT_TRUE(whens.count("2026-12-01T07:00:00.000Z"));
    // Markup and quotes read back literally after parsing, the control byte has been dropped, and
    // the third slash-separated field is empty.
    EXPECT_EQ(description.toStdString(), "A&B <1> / \"Zo\xC3\xAB\" 'x' / ");
    // The track holds one point per line. SkipEmptyParts drops the blank pieces left by leading or
    // trailing newlines.
    const QStringList points = coordinates.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(points.size(), static_cast<int>(rec.frames.size()));
    const GPS_DATA last = GpsOf(rec.frames.back());
    const QStringList lonLat = points.back().trimmed().split(',');
    ASSERT_GE(lonLat.size(), 2);
    EXPECT_NEAR(lonLat[0].toDouble(), last.dLongitude, 1e-7);
    EXPECT_NEAR(lonLat[1].toDouble(), last.dLatitude, 1e-7);

    // Everything above has already been checked. Only the round trip through the external
    // converter depends on the tool being installed.
    if (!HaveCommand("gpsbabel")) {
        VANTOR_SKIP_WITHOUT_TOOL("gpsbabel is not installed: the conversion check is skipped");
    }
    const std::string gpx = dir.Child("track.gpx");
    // The paths are single-quoted for the shell. A zero exit code is required before the converted
    // file is read.
    ASSERT_EQ(RunCommand("gpsbabel -i kml -f '" + r.path + "' -o gpx -F '" + gpx + "'"), 0);
    const std::string text = ReadFile(gpx);
    std::size_t trkpts = 0;
    // Each search starts one past the previous hit, so every "<trkpt" occurrence is counted once.
    for (std::size_t at = text.find("<trkpt"); at != std::string::npos; at = text.find("<trkpt", at + 1))
        ++trkpts;
    EXPECT_EQ(trkpts, rec.frames.size());
}

TEST_F(TrakdumpTest, OutputNeverTakesTheRecordingsNameNorOverwrites)
{
    // The recording's size is recorded so the test can later prove the recording was left
    // untouched.
    const auto before = fs::file_size(m_rec.path);
    // Proposed in the recording's own folder, with the recording's own name.
    const JobResult first = RunJob(m_rec.group, GPS_EXPORT_TXT_GPS, m_rec.path, 0, 3000);
    const JobResult second = RunJob(m_rec.group, GPS_EXPORT_TXT_GPS, m_rec.path, 0, 3000);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(second.error, "");
    EXPECT_NE(first.path, m_rec.path);
    EXPECT_EQ(fs::path(first.path).filename(), "CH01_20261201_080000_00003000_00000000_GPS.txt");
    EXPECT_EQ(fs::path(second.path).filename(), "CH01_20261201_080000_00003000_00000000_1_GPS.txt");
    EXPECT_EQ(fs::file_size(m_rec.path), before);
    // Both files come from the same job, so their contents must match byte for byte.
    EXPECT_EQ(ReadFile(first.path), ReadFile(second.path));

    // A file already holding the target name stays unchanged, and the export takes the next free
    // name instead.
    vantor::test::WriteFile(m_out + "/keep.kml", "mine");
    const JobResult third = RunJob(m_rec.group, GPS_EXPORT_KML, m_out + "/keep", 0, 3000);
    EXPECT_EQ(fs::path(third.path).filename(), "keep_1.kml");
    EXPECT_EQ(ReadFile(m_out + "/keep.kml"), "mine");
}

TEST_F(TrakdumpTest, ExportRefusesWhatCannotBeWritten)
{
    // Opens the recording directly instead of through RunJob, so Trakdump_ExportFile can be called
    // repeatedly with refused inputs on one handle.
    TRAKDUMP_HANDLE h = 0;
    const int channel = 1;
    ASSERT_EQ(Trakdump_OpenFile(nullptr, &m_rec.group, &channel, 1, &h), 0);
    struct Case
    {
        std::string proposed;
        int type;
    };
    const Case cases[] = {
        {m_out + "/" + std::string(240, 'a'), GPS_EXPORT_KML}, // does not fit in 259 bytes
        {m_dir.Child("missing/folder/x"), GPS_EXPORT_KML},
        {m_out + "/x", 3}, // no such type
    };
    for (const Case& c : cases) {
        char path[260] = {};
        // strncpy copies at most 259 bytes, and the zeroed buffer supplies the terminator.
        std::strncpy(path, c.proposed.c_str(), sizeof path - 1);
        EXPECT_EQ(Trakdump_ExportFile(h, c.type, path), TRAKDUMP_ERR_EXPORT) << c.proposed;
    }
    EXPECT_EQ(Trakdump_CloseFile(h), 0);
    // A closed handle is no longer valid, so a second close reports a handle error.
    EXPECT_EQ(Trakdump_CloseFile(h), TRAKDUMP_ERR_HANDLE);
    // None of the refused exports may leave a file behind in the out folder.
    EXPECT_TRUE(fs::is_empty(m_out));
}

TEST_F(TrakdumpTest, OpenReportsEmptyJobsUnknownChannelsAndUnreadableFiles)
{
    TRAKDUMP_HANDLE h = 0;
    const int one = 1, seven = 7;
    // A channel count of zero is an empty job. Channel 7 is not the recording's channel 1, so it
    // is refused as an argument error.
    EXPECT_EQ(Trakdump_OpenFile(nullptr, &m_rec.group, &one, 0, &h), TRAKDUMP_ERR_EMPTY);
    EXPECT_EQ(Trakdump_OpenFile(nullptr, &m_rec.group, &seven, 1, &h), TRAKDUMP_ERR_ARGUMENT);

    FILE_GROUP junk = m_rec.group;
    const std::string path = m_dir.Child("CH01_20261201_090000_00003000_00000000.mdv");
    // A file under a recording-style name filled with one repeated byte cannot be opened, and the
    // handle must stay zero on that failure.
    vantor::test::WriteFile(path, std::string(4096, '\x47'));
    std::strncpy(junk.szPath[0], path.c_str(), sizeof junk.szPath[0] - 1);
    EXPECT_EQ(Trakdump_OpenFile(nullptr, &junk, &one, 1, &h), TRAKDUMP_ERR_OPEN);
    EXPECT_EQ(h, 0u);

    TempDir dir;
    RecordingShape shape;
    shape.password = "secret";
    const Recording locked = MakeRecording(dir.Str(), shape);
    ASSERT_FALSE(locked.path.empty());
    // A protected recording opened through the password-less call reports a password error rather
    // than a read failure.
    EXPECT_EQ(Trakdump_OpenFile(nullptr, &locked.group, &one, 1, &h), TRAKDUMP_ERR_PASSWORD);
}

TEST_F(TrakdumpTest, ProtectedRecordingOpensWithTheFittingPasswordOfTheList)
{
    TempDir dir;
    RecordingShape shape;
    shape.password = "secret";
    const Recording locked = MakeRecording(dir.Str(), shape);
    ASSERT_FALSE(locked.path.empty());
    // The header names a key derivation no reader knows: no password can open it.
    std::string bytes = ReadFile(locked.path);
    bytes[10] = 9;
    // The altered copy gets its own name, so the intact protected recording and the altered one
    // exist side by side.
    const std::string damagedPath = dir.Child("CH01_20261201_090000_00003000_00000000.mdvx");
    vantor::test::WriteFile(damagedPath, bytes);
    FILE_GROUP damaged = locked.group;
    std::strncpy(damaged.szPath[0], damagedPath.c_str(), sizeof damaged.szPath[0] - 1);

    struct Case
    {
        const FILE_GROUP* group;
        std::vector<std::string> passwords;
        int result;
    };
    // Passwords are offered as a list: one fitting entry opens the recording regardless of its
    // position, and an empty entry is simply one that does not fit. An altered header fails as an
    // open error even when the right password is given.
    const Case cases[] = {
        {&locked.group, {}, TRAKDUMP_ERR_PASSWORD},
        {&locked.group, {"wrong"}, TRAKDUMP_ERR_PASSWORD},
        {&locked.group, {"secret"}, 0},
        {&locked.group, {"wrong", "", "secret"}, 0},
        {&m_rec.group, {"secret"}, 0}, // a plain recording needs none and ignores them
        {&damaged, {"secret"}, TRAKDUMP_ERR_OPEN},
    };
    const int one = 1;
    for (const Case& c : cases) {
        TRAKDUMP_HANDLE h = 0;
        // An empty list is passed as a null pointer with count 0 rather than as an empty buffer.
        const std::vector<char> entries = PasswordEntries(c.passwords);
        EXPECT_EQ(Trakdump_OpenFileEx(nullptr, c.group, &one, 1, entries.empty() ? nullptr : entries.data(),
                                      static_cast<int>(c.passwords.size()), &h),
                  c.result)
            << c.group->szPath[0] << " with " << c.passwords.size() << " passwords";
        // The handle is set exactly when the open succeeds.
        EXPECT_EQ(h != 0, c.result == 0);
        if (h)
            Trakdump_CloseFile(h);
    }

    // A full export from the protected recording, with a wrong password listed before the fitting
    // one, must produce the same rows as a plain recording.
    const JobResult r =
        RunJob(locked.group, GPS_EXPORT_TXT_GPS, m_out + "/locked", 0, 3000, {"wrong", "secret"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.end, TRAKDUMP_END_DONE);
    const auto rows = ReadRows(r.path);
    ASSERT_EQ(rows.size(), locked.frames.size() + 1);
    for (std::size_t i = 0; i < locked.frames.size(); ++i)
        EXPECT_EQ(rows[i + 1], GpsRow(locked.frames[i], static_cast<int>(i))) << "frame " << i;
    EXPECT_EQ(r.stamps, locked.stamps);
}

TEST_F(TrakdumpTest, TruncatedRecordingExportsWhatItHolds)
{
    const std::string cut = m_dir.Child("CH01_20261201_080000_00003000_00000001.mdv");
    const std::string bytes = ReadFile(m_rec.path);
    // Only the first half of the recording's bytes is kept, written under a new name that replaces
    // the group's path.
    vantor::test::WriteFile(cut, bytes.substr(0, bytes.size() / 2));
    FILE_GROUP group = m_rec.group;
    std::strncpy(group.szPath[0], cut.c_str(), sizeof group.szPath[0] - 1);
    const JobResult r = RunJob(group, GPS_EXPORT_KML, m_out + "/cut", 0, 3000);
    ASSERT_EQ(r.error, "");
    // A cut recording may end either normally or with a read end code.
    EXPECT_TRUE(r.end == TRAKDUMP_END_DONE || r.end == TRAKDUMP_END_READ);
    // At least some frames before the cut must be exported, but not all of them.
    EXPECT_GT(r.stamps.size(), 3u);
    EXPECT_LT(r.stamps.size(), m_rec.frames.size());
    QFile file(QString::fromStdString(r.path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Reading to the end proves the KML is well formed even though the input stopped early.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

TEST_F(TrakdumpTest, StoppedExportLeavesACompleteDocumentAndNoEndReport)
{
    TRAKDUMP_HANDLE h = 0;
    const int channel = 1;
    ASSERT_EQ(Trakdump_OpenFile(nullptr, &m_rec.group, &channel, 1, &h), 0);
    char path[260] = {};
    std::strncpy(path, (m_out + "/stop").c_str(), sizeof path - 1);
    ASSERT_EQ(Trakdump_ExportFile(h, GPS_EXPORT_KML, path), 0);
    // The end callback is a capture-less lambda converted to a plain function pointer, so the
    // counter must be static. It is reset because a static keeps its value between test runs.
    static std::atomic<int> ends{0};
    ends = 0;
    Trakdump_SetEndCallBack(h, nullptr, [](int, void*) { ++ends; });
    ASSERT_EQ(Trakdump_Start(h, 0, 3000), 0);
    // Starting a job that is already running is refused with a state error.
    EXPECT_EQ(Trakdump_Start(h, 0, 3000), TRAKDUMP_ERR_STATE);
    Trakdump_Stop(h);
    // The count taken right after Stop must not grow while the handle closes.
    const int endsAtStop = ends;
    Trakdump_CloseFile(h);
    EXPECT_EQ(ends, endsAtStop);
    const std::string text = ReadFile(path);
    // The closing tag shows the stopped export still finished the document.
    EXPECT_NE(text.find("</kml>"), std::string::npos);
}

TEST(TrakdumpXml, EscapesMarkupAndRepairsBadText)
{
    struct Case
    {
        std::string in, out;
    };
    // The five markup characters become entities, and valid multibyte text passes through
    // unchanged. A broken sequence becomes one replacement character. Control bytes other than tab
    // and newline are dropped. An encoded surrogate becomes one replacement character per byte.
    const Case cases[] = {
        {"a&b", "a&amp;b"},
        {"<x y=\"1\">'", "&lt;x y=&quot;1&quot;&gt;&apos;"},
        {"Zo\xC3\xAB \xE4\xB8\xAD", "Zo\xC3\xAB \xE4\xB8\xAD"},
        {"bad\xC3(", "bad\xEF\xBF\xBD("},
        {"\x01\x1F\tok\n", "\tok\n"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a UTF-16 surrogate is no character
    };
    for (const Case& c : cases)
        EXPECT_EQ(trakdump::XmlEscape(c.in), c.out) << c.in;
}

// Damaged records hold any double: every frame stays one line of seven fields, each
// coordinate its whole value (read back to the same number) or "nan".
TEST(TrakdumpGpsText, ExtremeCoordinatesKeepOneWholeLinePerFrame)
{
    TempDir dir;
    const std::string path = dir.Child("extreme_GPS.txt");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    auto writer = trakdump::MakeExportWriter(GPS_EXPORT_TXT_GPS, file);
    ASSERT_TRUE(writer && writer->Begin({}));
    // The values include the largest double, both infinities' neighbours, NaN of either sign and
    // positive infinity via HUGE_VAL, mixed with ordinary coordinates.
    const double values[] = {1.7976931348623157e308, -1.7976931348623157e308, 9.9e307,  -180.25,
                             std::nan(""),           -std::nan(""),           HUGE_VAL, 13.4};
    constexpr int kFrames = 300;
    // Consecutive frames are 100000 stamp units apart.
    const std::uint64_t start = 1796112000000000ull;
    for (int i = 0; i < kFrames; ++i) {
        trakdump::FrameParts parts;
        parts.bGps = true;
        parts.gps.nValid = 1;
        parts.gps.dLongitude = values[i % 8];
        // Latitude is offset by three in the eight-value cycle, so each longitude is paired with a
        // different value.
        parts.gps.dLatitude = values[(i + 3) % 8];
        ASSERT_TRUE(writer->Add(start + i * 100000ull, parts));
    }
    ASSERT_TRUE(writer->Finish());
    // The writer is destroyed before the file is read back.
    writer.reset();

    const auto rows = ReadRows(path);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kFrames + 1));
    for (int i = 0; i < kFrames; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i + 1)];
        // Even the longest printed doubles must not split a line or add fields.
        ASSERT_EQ(row.size(), 7u) << "line " << i + 2;
        const double want[] = {values[i % 8], values[(i + 3) % 8]};
        for (int k = 0; k < 2; ++k) {
            const std::string& cell = row[static_cast<std::size_t>(2 + k)];
            // NaN of either sign must print as "nan". Every other value, infinity included, must
            // parse back to exactly the double that was written.
            if (std::isnan(want[k]))
                EXPECT_EQ(cell, "nan");
            else
                EXPECT_EQ(std::strtod(cell.c_str(), nullptr), want[k]) << cell;
        }
    }
}
