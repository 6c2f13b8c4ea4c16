// The main window with a record playing on its video page: the live frame data of a generated
// recording reaches the charts and the map, the map follows at most once per time-out, and the
// page as a person sees it while four channels play.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "tests/app/AppDialogEnv.h"
#include "tests/support/TestPump.h"

#include "libs/strova/VideoSurface.h"
#include "libs/strova/strova.h"
#include "platform/win/WndTable.h"
#include "tools/mkrecorder/Mkrecorder.h"

#include "app/VantorDlg.h"
#include "playback/DlgVideo.h"
#include "shell/Setting.h"

using namespace dlgtest;
using vantor::test::PumpFor;
using vantor::test::PumpUntil;

namespace
{
int CollectGroup(const FILE_GROUP* group, void* user)
{
    static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*group);
    return 0;
}

class VideoPageE2E : public AppDialogTest
{
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        Load();
        strova::RegisterVideoSurfaces();
        CVantorDlg::RegisterWindowClass();
    }
    void TearDown() override
    {
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        AppDialogTest::TearDown();
    }
    // A day of `spans` recordings of `channels` channels; their groups in start order.
    std::vector<SEARCH_FILE_RECORD> MakeRecords(int channels, int spans, int seconds)
    {
        mkrecorder::DiskOptions o;
        o.root = m_tree.Child("disk");
        o.channels = channels;
        o.spansPerDay = spans;
        o.spanSeconds = seconds;
        o.width = 320;
        o.height = 180;
        o.fps = 10;
        o.gop = 10;
        o.alarmEvery = 0;
        std::string error;
        EXPECT_TRUE(mkrecorder::WriteDisk(o, nullptr, &error)) << error;
        PLUGIN_NAME plugin{};
        std::vector<FILE_GROUP> groups;
        if (STROVA_CheckFolder(o.root.c_str(), 0, 0, 0, &plugin, nullptr, nullptr) == 0)
            STROVA_SearchFile(o.root.c_str(), &plugin, &groups, &CollectGroup);
        std::vector<SEARCH_FILE_RECORD> records(groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            std::memset(&records[i], 0, sizeof(SEARCH_FILE_RECORD));
            records[i].group = groups[i];
        }
        return records;
    }
    CVantorDlg& Open()
    {
        m_dlg = std::make_unique<CVantorDlg>();
        EXPECT_TRUE(m_dlg->Create(CVantorDlg::IDD));
        m_dlg->ShowWindow(SW_SHOW);
        EXPECT_TRUE(PumpUntil([&] { return m_dlg->GetPage() == CVantorDlg::PAGE_FILE; }));
        PumpFor(50);
        return *m_dlg;
    }
    // The records go to the video dialog and the strip, as the search road hands them over.
    void Play(CVantorDlg& dlg, const std::vector<SEARCH_FILE_RECORD>& records, int index)
    {
        CDlgPanelVideo* page = dlg.GetVideoPanel();
        CDlgVideo& video = page->GetVideoDlg();
        video.SetFileList(records);
        page->SetFileList(video.GetFileList());
        page->ClearPicker();
        page->FillPicker();
        ASSERT_EQ(1, video.PlayFile(index));
    }
    std::unique_ptr<CVantorDlg> m_dlg;
};

TEST_F(VideoPageE2E, ARecordPlayingFeedsTheChartsAndTheMapAtMostOncePerTimeout)
{
    auto records = MakeRecords(1, 1, 8);
    ASSERT_EQ(records.size(), 1u);
    CSetting::GetInstance()->m_nCarTimeout = 600;
    CVantorDlg& dlg = Open();
    const int movesBefore = dlg.GetMapMoves();
    const auto start = std::chrono::steady_clock::now();
    Play(dlg, records, 0);

    // The opened record brings the video page forward.
    EXPECT_TRUE(PumpUntil([&] { return dlg.GetPage() == CVantorDlg::PAGE_VIDEO; }, 5000));
    EXPECT_TRUE(dlg.IsVideoPageVisible());
    CDlgCurve& curve = dlg.GetVideoPanel()->GetCurve();
    ASSERT_TRUE(PumpUntil([&] { return curve.GetSpeedChart().GetCurve().GetPointCount() >= 20; }));
    PumpFor(1500);
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // Every sample reaches the charts; the map only once per time-out.
    const size_t speedPoints = curve.GetSpeedChart().GetCurve().GetPointCount();
    EXPECT_GE(speedPoints, 20u);
    EXPECT_GT(dlg.GetLiveSpeed(), 0);
    size_t sensorPoints = 0;
    for (const SENSOR_DAY& day : curve.GetSensorChart().GetDays())
        sensorPoints += day.vecX.size();
    EXPECT_GT(sensorPoints, 0u);
    size_t ioPoints = 0;
    for (int row = 0; row < CWndIO::kSampledRows; ++row)
        ioPoints += curve.GetIoChart().GetRow(row).GetPoints().size();
    EXPECT_GT(ioPoints, 0u);
    EXPECT_NE(dlg.GetLiveStatus().byAcc, 255) << "a status arrived";
    const int moves = dlg.GetMapMoves() - movesBefore;
    EXPECT_GE(moves, 1);
    EXPECT_LE(moves, static_cast<int>(elapsedMs / 600) + 1);
    EXPECT_LT(static_cast<size_t>(moves) * 5, speedPoints) << "the map is throttled, the chart is not";
    EXPECT_NE(dlg.GetMap()->GetVehicleId(), -1) << "the vehicle is on the map";

    // Stopping clears the vehicle and keeps its last place as the next start's centre.
    dlg.GetVideoPanel()->GetVideoDlg().Stop();
    EXPECT_EQ(dlg.GetMap()->GetVehicleId(), -1);
    CString longitude, latitude;
    CSetting::GetInstance()->GetMapParam(nullptr, nullptr, &longitude, &latitude, nullptr);
    EXPECT_NE(longitude, CString(L"113.93428055555556"));
    EXPECT_FALSE(latitude.IsEmpty());
}
} // namespace
