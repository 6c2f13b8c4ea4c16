// The GPS export dialog driven as a user drives it: channels, type, one file or one per
// channel, start, and the reports it shows.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "export/GPSExport.h"
#include "platform/win/WndTable.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPump.h"
#include "tests/support/MissingTool.h"
#include "tools/mkrecorder/RecordingWriter.h"
#include "tools/mkrecorder/TelemetryModel.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

namespace fs = std::filesystem;
using namespace exporttest;
using apptest::PrivateTree;
using apptest::W;

namespace
{
// At 30 frames, each per-channel text file holds 31 lines: a header and one line per frame.
constexpr int kDurationMs = 3000; // 30 frames

// Opens the controls that a user works with to the test; its password prompt types `answers`
// in turn and then cancels.
class CProbeExport : public exporttest::CScriptedPassword<CGPSExport>
{
public:
    using CGPSExport::m_lstChannels;
    using CGPSExport::m_progress;
};

// Counts the lines getline reads. A file that cannot be opened counts 0, so the line checks also
// catch a file that was never written.
std::size_t LineCount(const std::string& path)
{
    std::ifstream in(path);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

// Each test gets a created but hidden GPS export dialog, fed a two-channel group under the private
// tree, with the GPS output path set to m_out. SetUp loads the skin and resources before Create
// and initialises the library before the group is handed over; TearDown destroys the window before
// uninitialising the library.
class GPSExportDialog : public ExportDialogTest
{
protected:
    void SetUp() override
    {
        LoadSkin();
        Trakdump_Initialize();
        ASSERT_NO_FATAL_FAILURE(MakeFiles("gps", 2, kDurationMs));
        CSetting::GetInstance()->SetGpsPath(W(m_out).c_str());
        ASSERT_TRUE(m_dlg.Create(IDD_GPS_EXPORT, nullptr));
        m_dlg.SetExportFile(&m_group);
        // Every successful export reports Text(11082). Checking that it is non-empty keeps the
        // comparisons of m_app.boxes from passing on two empty texts.
        ASSERT_FALSE(Text(11082).empty());
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        Trakdump_UnInitialize();
        SetSkinTheme(nullptr);
    }

    void Click(int id)
    {
        // Sends BN_CLICKED with the control's handle, as a real button press does, so the dialog's
        // command handler runs synchronously inside this call.
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(m_dlg.GetDlgItem(id)->m_hWnd));
    }
    void Choose(int type, bool oneFile)
    {
        // CB_SETCURSEL sends no selection-change notification, so these settings take effect only
        // when a run is started.
        m_dlg.GetDlgItem(IDC_GPS_TYPE)->SendMessage(CB_SETCURSEL, type, 0);
        m_dlg.CheckDlgButton(IDC_GPS_ONE_FILE, oneFile ? BST_CHECKED : BST_UNCHECKED);
    }
    // Starts and serves the UI until the run has reported its end.
    bool RunExport(std::size_t boxes = 1)
    {
        Click(IDC_GPS_START_STOP);
        // Returns false if PumpUntil gives up before at least `boxes` reports were shown and the
        // run has stopped; the tests assert on this.
        return vantor::test::PumpUntil([&] { return m_app.boxes.size() >= boxes && !m_dlg.IsExporting(); });
    }
    std::string Out(const std::string& name) const { return m_out + name; }

    // Declared before m_dlg, so it is constructed first and destroyed after the dialog.
    vantor::test::FakeMainServices m_main;
    CProbeExport m_dlg;
};
} // namespace

TEST_F(GPSExportDialog, ShowsTheGroupAndItsChannels)
{
    EXPECT_EQ(m_dlg.m_lstChannels.GetItemCount(), 2);
    EXPECT_EQ(m_dlg.m_lstChannels.GetItemText(0, 0), CString(L" 1"));
    EXPECT_EQ(m_dlg.m_lstChannels.GetItemText(1, 1), CString(m_group.szPath[1]));
    EXPECT_TRUE(m_dlg.m_lstChannels.GetCheck(0) && m_dlg.m_lstChannels.GetCheck(1));
    CString span;
    m_dlg.GetDlgItemText(IDC_GPS_SPAN, span);
    // The span covers the 3-second recording that starts at 08:00:00.
    EXPECT_EQ(span, CString(L"2026-12-01 08:00:00 - 08:00:03"));
    EXPECT_EQ(m_dlg.GetDlgItem(IDC_GPS_TYPE)->SendMessage(CB_GETCOUNT, 0, 0), 4);

    m_dlg.ShowWindow(SW_SHOW);
    vantor::test::PumpFor(100);
    // Lookup maps the window handle to its Qt widget so the dialog can be captured as drawn.
    const QImage shot = vantor::win::Lookup(m_dlg.m_hWnd)->widget->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString((vantor::test::ArtifactDir() / "gps_export_dialog.png").string()));
}

TEST_F(GPSExportDialog, AllInOneSpreadsheetHoldsOneRowPerFrame)
{
    Choose(CGPSExport::TYPE_EXCEL, true);
    ASSERT_TRUE(RunExport());
    ASSERT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11082)});
    // In one-file mode the workbook is named after the first channel's full file name plus .xlsx.
    const std::string path = Out(fs::path(m_group.szPath[0]).filename().string() + ".xlsx");
    ASSERT_TRUE(fs::exists(path));
    CString shown;
    m_dlg.GetDlgItemText(IDC_GPS_FILE, shown);
    EXPECT_EQ(shown, CString(path.c_str()));
    EXPECT_EQ(m_dlg.m_progress.GetPos(), 100);
    m_dlg.ShowWindow(SW_SHOW);
    vantor::test::PumpFor(100);
    vantor::win::Lookup(m_dlg.m_hWnd)
        ->widget->grab()
        .toImage()
        .save(QString::fromStdString((vantor::test::ArtifactDir() / "gps_export_done.png").string()));

    std::vector<FRAME_DATA> frames;
    std::vector<unsigned long long> stamps;
    // The expected frames come from the same generator as the recordings, so each sheet row can be
    // compared with FormatRow's cells for that frame.
    ExpectedFrames(kDurationMs, frames, stamps);
    std::vector<std::string> rows;
    std::size_t total = 0;
    std::string why;
    if (!ReadSheet(path, "GPS", 1000, rows, total, why))
        VANTOR_SKIP_WITHOUT_TOOL(why + ": the workbook is not read back");
    // Row 0 is the header, so the sheet holds one more row than there are frames; total, taken
    // from openpyxl's max_row, must agree.
    ASSERT_EQ(rows.size(), frames.size() + 1);
    EXPECT_EQ(total, rows.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::string cells[11];
        // The 64-bit stamp is split into low and high DWORDs, the form FormatRow takes.
        CExcelWriter::FormatRow(&frames[i], FrameDataLength(frames[i].wFlags), static_cast<DWORD>(stamps[i]),
                                static_cast<DWORD>(stamps[i] >> 32), cells);
        std::string want;
        for (int c = 0; c < 11; ++c)
            want += (c ? "|" : "") + cells[c];
        EXPECT_EQ(rows[i + 1], want) << "frame " << i;
    }
}

TEST_F(GPSExportDialog, PerChannelRunExportsEachCheckedChannelInTurn)
{
    Choose(CGPSExport::TYPE_TXT_GPS, false);
    ASSERT_TRUE(RunExport());
    // The extra pumping gives a second run, or a separate report per channel, time to show up
    // before the check.
    vantor::test::PumpFor(200); // no second report may follow
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11082)});
    for (int c = 0; c < 2; ++c) {
        // Per-channel text files are named by the recording's stem plus _GPS.txt.
        std::string name = fs::path(m_group.szPath[c]).stem().string() + "_GPS.txt";
        EXPECT_EQ(LineCount(Out(name)), 31u) << name;
    }
}

TEST_F(GPSExportDialog, RefusesNoChannelAndRangesOutsideTheGroup)
{
    m_dlg.m_lstChannels.SetCheck(0, FALSE);
    m_dlg.m_lstChannels.SetCheck(1, FALSE);
    Click(IDC_GPS_START_STOP);
    // With no channel checked, start shows only Text(11088).
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11088)});

    m_dlg.m_lstChannels.SetCheck(1, TRUE);
    auto* start = static_cast<CDateTimeCtrl*>(m_dlg.GetDlgItem(IDC_GPS_START));
    auto* end = static_cast<CDateTimeCtrl*>(m_dlg.GetDlgItem(IDC_GPS_END));
    struct Case
    {
        COleDateTime from, to;
    };
    // The group spans 08:00:00 to 08:00:03. Each range either leaves that span or runs backwards,
    // and must be refused with Text(11092).
    const Case cases[] = {
        {COleDateTime(2026, 12, 1, 7, 59, 59), COleDateTime(2026, 12, 1, 8, 0, 3)}, // starts early
        {COleDateTime(2026, 12, 1, 8, 0, 0), COleDateTime(2026, 12, 1, 8, 0, 4)},   // ends late
        {COleDateTime(2026, 12, 1, 8, 0, 2), COleDateTime(2026, 12, 1, 8, 0, 1)},   // start after end
    };
    for (const Case& c : cases) {
        m_app.boxes.clear();
        start->SetTime(c.from);
        end->SetTime(c.to);
        Click(IDC_GPS_START_STOP);
        EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11092)});
        EXPECT_FALSE(m_dlg.IsExporting());
    }
    // Refused starts write nothing: the output folder is either absent or empty.
    EXPECT_TRUE(!fs::exists(m_out) || fs::is_empty(m_out));

    // A range of one second is accepted and exports that second only.
    m_app.boxes.clear();
    start->SetTime(COleDateTime(2026, 12, 1, 8, 0, 1));
    end->SetTime(COleDateTime(2026, 12, 1, 8, 0, 1));
    ASSERT_TRUE(RunExport());
    // 30 frames over 3 seconds is ten per second, so the single second 08:00:01 gives 11 lines:
    // the header and 10 frames.
    EXPECT_EQ(LineCount(Out(fs::path(m_group.szPath[1]).stem().string() + "_GPS.txt")), 11u);
}

// With CH01.mdv.xlsx and CH01.mdv_1.xlsx taken, the next free name is CH01.mdv_2.xlsx, and the
// existing files keep their contents. A missing folder and a 300-character name both give an empty
// path.
TEST_F(GPSExportDialog, SpreadsheetNamesNeverOverwrite)
{
    const std::string base = m_tree.Child("names") + "/";
    fs::create_directories(base);
    vantor::test::WriteFile(base + "CH01.mdv.xlsx", "a");
    vantor::test::WriteFile(base + "CH01.mdv_1.xlsx", "b");
    const CString path = CGPSExport::MakeUniquePath(CString(base.c_str()), L"CH01.mdv", L".xlsx");
    EXPECT_EQ(path, CString((base + "CH01.mdv_2.xlsx").c_str()));
    EXPECT_EQ(vantor::test::ReadFile(base + "CH01.mdv.xlsx"), "a");
    EXPECT_EQ(vantor::test::ReadFile(base + "CH01.mdv_1.xlsx"), "b");
    EXPECT_TRUE(CGPSExport::MakeUniquePath(CString((base + "missing/").c_str()), L"x", L".xlsx").IsEmpty());
    EXPECT_TRUE(
        CGPSExport::MakeUniquePath(CString(base.c_str()), CString(std::wstring(300, L'x').c_str()), L".xlsx")
            .IsEmpty());
}

TEST_F(GPSExportDialog, ClosingOnlyHides)
{
    m_dlg.ShowWindow(SW_SHOW);
    // WM_CLOSE leaves the window alive and only hidden, without asking anything.
    m_dlg.SendMessage(WM_CLOSE);
    vantor::test::PumpFor(50);
    EXPECT_TRUE(::IsWindow(m_dlg.m_hWnd));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_app.boxes.empty());
}

TEST_F(GPSExportDialog, EndReportWithoutARunningExportChangesNothing)
{
    // An end report arrives while no run is going: no box may appear, and the button keeps its
    // idle label, Text(11009).
    m_dlg.SendMessage(WM_EXPORT_PROGRESS, 1, 0);
    EXPECT_TRUE(m_app.boxes.empty());
    CString button;
    m_dlg.GetDlgItemText(IDC_GPS_START_STOP, button);
    EXPECT_EQ(button, CString(Text(11009).c_str()));
}

namespace
{
// The same seed and frame rate write the locked recordings and regenerate their frames in the
// telemetry model, so the expected values match what was written.
constexpr std::uint32_t kLockedSeed = 17;
constexpr int kLockedFps = 10;

// Formats v with printf's %.*f, the form the expected text lines are built in.
std::string Fixed(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Reads the whole file and splits it with getline, which drops each '\n'.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(vantor::test::ReadFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The two-channel group of the other tests written with a password instead, and what its frames
// carry.
class GPSExportProtected : public GPSExportDialog
{
protected:
    // Writes one password-protected .mdvx recording per channel and fills m_locked by hand with
    // their paths, channel numbers, start and duration. It then rebuilds the frames and stamps
    // they carry from the same telemetry model. Before the dialog is pointed at the locked group,
    // the password list is cleared and saving is turned on.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GPSExportDialog::SetUp());
        CSetting::GetInstance()->ClearPassword();
        CSetting::GetInstance()->SetSavePassword(1);
        const std::string folder = m_tree.Child("locked");
        fs::create_directories(folder);
        std::memset(&m_locked, 0, sizeof m_locked);
        for (int c = 1; c <= 2; ++c) {
            const std::string path = vantor::test::RecordingBuilder(folder)
                                         .Channels({c})
                                         .Duration(kDurationMs)
                                         .Fps(kLockedFps)
                                         .Seed(kLockedSeed)
                                         .Password("secret")
                                         .Write();
            ASSERT_FALSE(path.empty());
            ASSERT_EQ(fs::path(path).extension(), ".mdvx");
            // The struct was zeroed, and strncpy copies at most size-1 bytes, so the path always
            // keeps a terminating zero.
            std::strncpy(m_locked.szPath[c - 1], path.c_str(), sizeof m_locked.szPath[0] - 1);
            m_locked.nChannel[c - 1] = c;
        }
        m_locked.nCount = 2;
        m_locked.stStart = vantor::test::kRecordingStart;
        m_locked.nDurationMs = kDurationMs;
        m_locked.ullStartStamp = strova::StampFromLocalTime(vantor::test::kRecordingStart);
        mkrecorder::CTelemetryModel telemetry(kLockedSeed);
        // FrameCount and FrameStamp give the frame times of the recording; At(stamp) gives the
        // frame content for that time.
        for (int i = 0; i < mkrecorder::FrameCount(kDurationMs, kLockedFps); ++i) {
            m_stamps.push_back(mkrecorder::FrameStamp(m_locked.ullStartStamp, i, kLockedFps));
            m_frames.push_back(telemetry.At(m_stamps.back()));
        }
        m_dlg.SetExportFile(&m_locked);
    }
    void TearDown() override
    {
        CSetting::GetInstance()->ClearPassword();
        GPSExportDialog::TearDown();
    }

    // Reads the GPS record at the start of byRecords; SensorOf reads the G-sensor record right
    // after it.
    static GPS_DATA GpsOf(const FRAME_DATA& f)
    {
        GPS_DATA g;
        std::memcpy(&g, f.byRecords, sizeof g);
        return g;
    }
    static GSENSOR_DATA SensorOf(const FRAME_DATA& f)
    {
        GSENSOR_DATA s;
        std::memcpy(&s, f.byRecords + sizeof(GPS_DATA), sizeof s);
        return s;
    }
    // "2026-12-01 08:00:SS.mmm" of frame i, 100 ms apart.
    static std::string TimeOfFrame(std::size_t i)
    {
        char text[64];
        // Frame i lies i/10 seconds and (i%10)*100 ms after 08:00:00; for example, i = 23 gives
        // 08:00:02.300.
        std::snprintf(text, sizeof text, "2026-12-01 08:00:%02zu.%03zu", i / 10, i % 10 * 100);
        return text;
    }
    std::string Stem() const { return fs::path(m_locked.szPath[0]).stem().string(); }

    void ExpectGpsText(const std::string& path)
    {
        const auto lines = Lines(path);
        ASSERT_EQ(lines.size(), m_frames.size() + 1) << path;
        EXPECT_EQ(lines[0], "TIME\tVALID\tLON\tLAT\tANGLE\tSPEED\tSPEEDUNIT");
        for (std::size_t i = 0; i < m_frames.size(); ++i) {
            const GPS_DATA g = GpsOf(m_frames[i]);
            // Unit 2 prints mph, 3 prints kn and anything else km/h. Speed is held in hundredths,
            // so 6000 prints as 60.00.
            const std::string unit = g.nSpeedUnit == 2 ? "mph" : g.nSpeedUnit == 3 ? "kn" : "km/h";
            EXPECT_EQ(lines[i + 1], TimeOfFrame(i) + "\t" + std::to_string(g.nValid) + "\t" +
                                        Fixed(g.dLongitude, 6) + "\t" + Fixed(g.dLatitude, 6) + "\t" +
                                        std::to_string(g.wAngle) + "\t" + Fixed(g.wSpeed / 100.0, 2) + "\t" +
                                        unit)
                << "frame " << i;
        }
    }
    void ExpectSensorText(const std::string& path)
    {
        const auto lines = Lines(path);
        ASSERT_EQ(lines.size(), m_frames.size() + 1) << path;
        EXPECT_EQ(lines[0], "TIME\tX\tY\tZ\tUNIT");
        for (std::size_t i = 0; i < m_frames.size(); ++i) {
            const GSENSOR_DATA s = SensorOf(m_frames[i]);
            EXPECT_EQ(lines[i + 1], TimeOfFrame(i) + "\t" + std::to_string(s.nX) + "\t" +
                                        std::to_string(s.nY) + "\t" + std::to_string(s.nZ) + "\t" +
                                        std::to_string(s.nDivisor))
                << "frame " << i;
        }
    }
    // The track runs through every valid fix, in order.
    void ExpectKmlTrack(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        QXmlStreamReader xml(&file);
        QString coordinates;
        // Walks every LineString and keeps the text of the last coordinates element found; all
        // other children are skipped.
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("LineString")) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("coordinates"))
                        coordinates = xml.readElementText();
                    else
                        xml.skipCurrentElement();
                }
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // One point per non-empty line. Frames without a valid fix are left out, so the point
        // count must equal the number of valid fixes, with at least two of them.
        const QStringList points = coordinates.split('\n', Qt::SkipEmptyParts);
        std::vector<GPS_DATA> fixes;
        for (const FRAME_DATA& f : m_frames)
            if (GpsOf(f).nValid)
                fixes.push_back(GpsOf(f));
        ASSERT_GE(fixes.size(), 2u);
        ASSERT_EQ(points.size(), static_cast<int>(fixes.size()));
        for (std::size_t i = 0; i < fixes.size(); ++i) {
            // Each point is "lon,lat[,alt]"; only the first two fields are checked, each to within
            // 1e-7.
            const QStringList lonLat = points[static_cast<int>(i)].trimmed().split(',');
            ASSERT_GE(lonLat.size(), 2);
            EXPECT_NEAR(lonLat[0].toDouble(), fixes[i].dLongitude, 1e-7) << "fix " << i;
            EXPECT_NEAR(lonLat[1].toDouble(), fixes[i].dLatitude, 1e-7) << "fix " << i;
        }
    }
    void ExpectSheet(const std::string& path)
    {
        std::vector<std::string> rows;
        std::size_t total = 0;
        std::string why;
        // Without python3 and openpyxl the test is skipped rather than failed.
        if (!ReadSheet(path, "GPS", 1000, rows, total, why))
            VANTOR_SKIP_WITHOUT_TOOL(why + ": the workbook is not read back");
        ASSERT_EQ(rows.size(), m_frames.size() + 1);
        for (std::size_t i = 0; i < m_frames.size(); ++i) {
            std::string cells[11];
            CExcelWriter::FormatRow(&m_frames[i], FrameDataLength(m_frames[i].wFlags),
                                    static_cast<DWORD>(m_stamps[i]), static_cast<DWORD>(m_stamps[i] >> 32),
                                    cells);
            std::string want;
            for (int c = 0; c < 11; ++c)
                want += (c ? "|" : "") + cells[c];
            EXPECT_EQ(rows[i + 1], want) << "frame " << i;
        }
    }

    FILE_GROUP m_locked{};
    std::vector<FRAME_DATA> m_frames;
    std::vector<std::uint64_t> m_stamps;
};

// True when any stored entry holds a non-empty password.
bool RemembersAPassword()
{
    for (const PASSWORD_ENTRY& e : CSetting::GetInstance()->GetPasswordList())
        if (e.szPassword[0])
            return true;
    return false;
}

// Counts the entries directly inside folder, or 0 when the folder does not exist.
std::size_t FilesIn(const std::string& folder)
{
    if (!fs::exists(folder))
        return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
} // namespace

// A protected group that played with its password known exports every type with that password,
// without asking again.
TEST_F(GPSExportProtected, RememberedPasswordExportsEveryType)
{
    PASSWORD_ENTRY remembered{};
    std::strncpy(remembered.szPassword, "secret", sizeof remembered.szPassword - 1);
    // The password is stored up front, so the export should open the recordings without prompting.
    CSetting::GetInstance()->AddPassword(remembered.szPassword, TRUE);
    struct Case
    {
        int type;
        std::string file;
    };
    const Case cases[] = {
        {CGPSExport::TYPE_TXT_GPS, Stem() + "_GPS.txt"},
        {CGPSExport::TYPE_TXT_SENSOR, Stem() + "_SENSOR.txt"},
        {CGPSExport::TYPE_KML, Stem() + ".kml"},
        {CGPSExport::TYPE_EXCEL, fs::path(m_locked.szPath[0]).filename().string() + ".xlsx"},
    };
    for (const Case& c : cases) {
        m_app.boxes.clear();
        Choose(c.type, true);
        // The same dialog runs each type in turn; the boxes are cleared before each run, so every
        // case must show exactly one completion report.
        ASSERT_TRUE(RunExport()) << c.file;
        ASSERT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11082)}) << c.file;
        CString shown;
        m_dlg.GetDlgItemText(IDC_GPS_FILE, shown);
        ASSERT_EQ(shown, CString(Out(c.file).c_str()));
        switch (c.type) {
        case CGPSExport::TYPE_TXT_GPS:
            ExpectGpsText(Out(c.file));
            break;
        case CGPSExport::TYPE_TXT_SENSOR:
            ExpectSensorText(Out(c.file));
            break;
        case CGPSExport::TYPE_KML:
            ExpectKmlTrack(Out(c.file));
            break;
        default:
            ExpectSheet(Out(c.file));
        }
    }
    // A remembered password means the prompt never ran.
    EXPECT_EQ(m_dlg.prompts, 0);
}

// Without a remembered password the export asks until one fits, as the conversion does; a
// cancelled prompt ends the start silently, and a password not to be kept is forgotten after it.
TEST_F(GPSExportProtected, PromptAsksUntilAPasswordFitsAndCancelIsSilent)
{
    // Each case gives the answers typed, the save flag, the prompts expected, whether a file is
    // written and whether a password is remembered afterwards. The scripted prompt cancels once
    // its answers run out: one wrong answer gives two prompts, the second one cancelled. With
    // saving on, that wrong password is still remembered. A right password typed with saving off
    // is forgotten after the run.
    const struct
    {
        std::vector<std::string> answers;
        int save;
        int prompts;
        bool exported;
        bool remembered;
    } cases[] = {
        {{}, 1, 1, false, false},        {{"wrong"}, 1, 2, false, true},
        {{"secret"}, 1, 1, true, true},  {{"wrong", "secret"}, 1, 2, true, true},
        {{"secret"}, 0, 1, true, false},
    };
    Choose(CGPSExport::TYPE_TXT_GPS, true);
    for (const auto& c : cases) {
        const std::string label =
            std::to_string(c.answers.size()) + " answers, keep " + std::to_string(c.save);
        // The stored passwords, the save flag, the reports and the prompt count are reset so that
        // each case starts the same way.
        CSetting::GetInstance()->ClearPassword();
        CSetting::GetInstance()->SetSavePassword(c.save);
        m_app.boxes.clear();
        m_dlg.prompts = 0;
        m_dlg.answers = c.answers;
        // Taken as the baseline, so a refused start can be shown to add no file.
        const std::size_t filesBefore = FilesIn(m_out);
        Click(IDC_GPS_START_STOP);
        if (c.exported) {
            ASSERT_TRUE(vantor::test::PumpUntil([&] { return !m_app.boxes.empty() && !m_dlg.IsExporting(); }))
                << label;
            EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11082)}) << label;
            CString shown;
            m_dlg.GetDlgItemText(IDC_GPS_FILE, shown);
            // Checks the file at the path the dialog shows as written.
            ExpectGpsText(shown.ToUtf8());
        } else {
            // A refused start is not awaited, so a short pump gives any late report or file a
            // chance to appear before the checks.
            vantor::test::PumpFor(50);
            EXPECT_TRUE(m_app.boxes.empty()) << label;
            EXPECT_FALSE(m_dlg.IsExporting()) << label;
            EXPECT_EQ(FilesIn(m_out), filesBefore) << label;
        }
        EXPECT_EQ(m_dlg.prompts, c.prompts) << label;
        EXPECT_EQ(RemembersAPassword(), c.remembered) << label;
    }
}
