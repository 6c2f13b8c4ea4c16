// The snapshot report of the playing video dialog shows the vehicle where the recording was at
// that moment: the position, speed and heading of the last GPS fix up to the play position.

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "PlaybackTestSupport.h"
#include "playback/ReportPosition.h"
#include "libs/strova/VideoSurface.h"
#include "libs/strova/strova_player.h"
#include "libs/trakdump/trakdump.h"
#include "playback/DlgVideo.h"
#include "playback/VideoDialogHooks.h"
#include "res/ResourceTables.h"
#include "shell/FrameData.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPump.h"
#include "tests/support/TestRecording.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

using vantor::test::ExpectedFrames;

namespace
{
// Length of every generated recording; the same value rebuilds the expected frames in
// LastFixBefore, so both describe one recording.
constexpr int kDurationMs = 6000;

// Keeps the report instead of running the page.
class CReportHooks : public CVideoDialogHooks
{
public:
    // Instead of showing a report page the report is kept, and each snapshot it names is deleted
    // with both the .jpg and the .bmp ending, whichever was written.
    void RunReport(CWnd*, const VIDEO_REPORT& report) override
    {
        reports.push_back(report);
        for (const std::wstring& base : report.pictures) {
            ::DeleteFileW((base + L".jpg").c_str());
            ::DeleteFileW((base + L".bmp").c_str());
        }
    }
    std::vector<VIDEO_REPORT> reports;
};

// The fix of the last frame at or before `playMs` that carries one.
bool LastFixBefore(int playMs, GPS_DATA* out)
{
    std::vector<FRAME_DATA> frames;
    std::vector<unsigned long long> stamps;
    ExpectedFrames(kDurationMs, frames, stamps);
    bool found = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Stamps are compared in microseconds from the first frame: with playMs 2500 and a first
        // stamp S, frames up to S + 2,500,000 count and the loop stops at the first later one.
        if (stamps[i] > stamps[0] + static_cast<unsigned long long>(playMs) * 1000)
            break;
        FRAME_PARTS parts{};
        GPS_DATA gps{};
        // Frames without a valid fix are passed over, so the last valid fix up to the play
        // position wins; with none the result is false and *out is left unchanged.
        if (SplitFrameData(reinterpret_cast<const BYTE*>(&frames[i]), sizeof frames[i], &parts) &&
            GetFrameGps(parts, &gps) && gps.nValid) {
            *out = gps;
            found = true;
        }
    }
    return found;
}

class ReportPosition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings, theme, resource tables and both libraries are set up before the recording is
        // written and before any dialog is made.
        CSetting::GetInstance()->Load(L"");
        m_theme = std::make_unique<CPathManager>(apptest::W(m_tree.AppDir()).c_str());
        SetSkinTheme(m_theme.get());
        vantor::res::RegisterResourceTables();
        STROVA_Initialize();
        Trakdump_Initialize();
        strova::RegisterVideoSurfaces();
        std::filesystem::create_directories(m_tree.Child("rec"));
        // One group of one channel, kDurationMs long, in a folder of its own inside the private
        // tree.
        m_group = vantor::test::MakeGroup(m_tree.Child("rec"), 1, kDurationMs);
        ASSERT_EQ(m_group.nCount, 1);
        // A visible popup window to parent the video dialog.
        m_host.CreateEx(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0);
    }
    void TearDown() override
    {
        // The dialog goes before its host and before the libraries are shut down, the reverse of
        // the order they were set up in.
        if (m_video) {
            m_video->DestroyWindow();
            m_video.reset();
        }
        m_host.DestroyWindow();
        Trakdump_UnInitialize();
        STROVA_UnInitialize();
        SetSkinTheme(nullptr);
    }

    apptest::PrivateTree m_tree{true};
    std::unique_ptr<CPathManager> m_theme;
    playtest::ScriptedApp m_app;
    FILE_GROUP m_group{};
    vantor::test::FakeMainServices m_main;
    CWnd m_host;
    CReportHooks m_hooks;
    std::unique_ptr<CDlgVideo> m_video;
};
} // namespace

TEST_F(ReportPosition, TheReportShowsWhereTheRecordingWasAtThatMoment)
{
    m_video = std::make_unique<CDlgVideo>(&m_host);
    // The hooks are in place before the dialog is created, so the report command reaches
    // CReportHooks and not a real page.
    m_video->SetHooks(&m_hooks);
    ASSERT_TRUE(m_video->Create(CDlgVideo::IDD, &m_host));
    m_video->MoveWindow(0, 0, 640, 480);
    m_video->ShowWindow(SW_SHOW);
    m_video->SetFileList(vantor::test::Records({m_group}));
    ASSERT_EQ(m_video->PlayFile(0), 1);
    // Plays until at least 2.5 s in (waiting up to 30 s), then pauses and pumps so the play time
    // read next no longer moves and matches what the report sees.
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return m_video->Player().GetPlayTime() >= 2500; }, 30000));
    m_video->Player().Pause(TRUE);
    vantor::test::PumpFor(100);
    const int playMs = m_video->Player().GetPlayTime();

    // Sent synchronously, so the report has been handed to the hooks by the time SendMessage
    // returns.
    m_video->SendMessage(WM_CTRLBAR_COMMAND, IDC_CTRL_REPORT, 0);
    ASSERT_EQ(m_hooks.reports.size(), 1u);
    const VIDEO_REPORT& report = m_hooks.reports[0];
    GPS_DATA want{};
    ASSERT_TRUE(LastFixBefore(playMs, &want));
    CString longitude, latitude;
    ASSERT_TRUE(FormatGpsPosition(&want, &longitude, &latitude));
    // The play position is printed on failure to show which fix was expected.
    EXPECT_EQ(report.longitude, std::wstring(longitude.GetString())) << playMs;
    EXPECT_EQ(report.latitude, std::wstring(latitude.GetString()));
    EXPECT_EQ(report.speed, std::wstring(FormatSpeedText(want.wSpeed, want.nSpeedUnit).GetString()));
    // The heading is compared as the sector HeadingToSector gives for the fix's angle.
    EXPECT_EQ(report.nDirection, HeadingToSector(want.wAngle));
}

// A recording that cannot be read leaves the page its default position.
TEST_F(ReportPosition, NoFixNoPosition)
{
    FILE_GROUP gone = m_group;
    // The same group with its first path pointed at a file that was never written; snprintf
    // truncates to the buffer's size.
    std::snprintf(gone.szPath[0], sizeof gone.szPath[0], "%s", m_tree.Child("gone.mdv").c_str());
    GPS_DATA gps{};
    EXPECT_FALSE(ReadGpsAtPlayTime(nullptr, gone, gone.nChannel[0], 1000, &gps));
    // Before its first frame the first fix of the recording stands.
    GPS_DATA first{};
    // With playMs 0 only frames stamped at the first frame's stamp count, so the expected value is
    // the first frame's fix.
    ASSERT_TRUE(LastFixBefore(0, &first));
    ASSERT_TRUE(ReadGpsAtPlayTime(nullptr, m_group, m_group.nChannel[0], 0, &gps));
    // Copied out: the record is packed, and the references the comparison takes would be misaligned.
    const double got[] = {gps.dLongitude, gps.dLatitude}, expected[] = {first.dLongitude, first.dLatitude};
    EXPECT_EQ(got[0], expected[0]);
    EXPECT_EQ(got[1], expected[1]);
}

// A protected recording gives its position with the remembered password, as its plain twin does;
// without one it gives none, and the report asks for nothing.
TEST_F(ReportPosition, AProtectedRecordingNeedsTheRememberedPassword)
{
    const std::string folder = m_tree.Child("locked");
    std::filesystem::create_directories(folder);
    FILE_GROUP locked = m_group;
    // Both recordings use seed 23, so the protected one and its plain twin carry the same GPS
    // track; the expected fix at 2000 ms is read from the twin.
    const std::string path =
        vantor::test::RecordingBuilder(folder).Duration(kDurationMs).Seed(23).Password("secret").Write();
    const std::string plainPath = vantor::test::RecordingBuilder(m_tree.Child("rec"))
                                      .FileName("twin.mdv")
                                      .Duration(kDurationMs)
                                      .Seed(23)
                                      .Write();
    ASSERT_FALSE(path.empty());
    ASSERT_FALSE(plainPath.empty());
    std::snprintf(locked.szPath[0], sizeof locked.szPath[0], "%s", path.c_str());
    FILE_GROUP plain = m_group;
    std::snprintf(plain.szPath[0], sizeof plain.szPath[0], "%s", plainPath.c_str());
    GPS_DATA want{};
    ASSERT_TRUE(ReadGpsAtPlayTime(nullptr, plain, plain.nChannel[0], 2000, &want));

    struct Case
    {
        const char* remembered;
        bool found;
    };
    // No remembered password, a wrong one and the right one; only the right one gives a position.
    const Case cases[] = {{nullptr, false}, {"wrong", false}, {"secret", true}};
    for (const Case& c : cases) {
        // Cleared before each case so a password remembered in one case does not carry into the
        // next.
        CSetting::GetInstance()->ClearPassword();
        if (c.remembered) {
            PASSWORD_ENTRY e{};
            std::snprintf(e.szPassword, sizeof e.szPassword, "%s", c.remembered);
            CSetting::GetInstance()->AddPassword(e.szPassword, TRUE);
        }
        GPS_DATA gps{};
        EXPECT_EQ(ReadGpsAtPlayTime(nullptr, locked, locked.nChannel[0], 2000, &gps), c.found ? TRUE : FALSE)
            << (c.remembered ? c.remembered : "none");
        if (c.found) {
            const double got[] = {gps.dLongitude, gps.dLatitude},
                         expected[] = {want.dLongitude, want.dLatitude};
            EXPECT_EQ(got[0], expected[0]);
            EXPECT_EQ(got[1], expected[1]);
        }
    }
    // The settings object outlives the test, so the remembered password is cleared for whatever
    // runs after.
    CSetting::GetInstance()->ClearPassword();
}
