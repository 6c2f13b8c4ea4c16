// The main window with a record playing on its video page: the live frame data of a generated
// recording reaches the charts and the map, the map follows at most once per time-out, and the
// page as a person sees it while four channels play.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "tests/app/AppDialogEnv.h"
#include "tests/app/VideoPageEnv.h"
#include "tests/support/TestPump.h"

#include "libs/strova/VideoSurface.h"
#include "libs/strova/strova.h"
#include "platform/win/WndTable.h"
#include "tools/mkrecorder/FrameArt.h"
#include "tools/mkrecorder/Mkrecorder.h"

#include "app/VantorDlg.h"
#include "playback/DlgVideo.h"
#include "search/DlgPreview.h"
#include "shell/Messages.h"
#include "shell/Setting.h"

using namespace dlgtest;
using vantor::test::PumpFor;
using vantor::test::PumpUntil;

namespace
{
using namespace videotest;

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
TEST_F(VideoPageE2E, FourChannelsPlayWithTheStripChartsAndMapFollowingTheClock)
{
    auto records = MakeRecords(4, 3, 20);
    ASSERT_EQ(records.size(), 3u);
    CSetting::GetInstance()->m_nCarTimeout = 300;
    CVantorDlg& dlg = Open();
    // A common screen's size rather than the offscreen desktop's.
    dlg.ShowWindow(SW_RESTORE);
    dlg.MoveWindow(0, 0, 1280, 800);
    Play(dlg, records, 1);
    CDlgPanelVideo* page = dlg.GetVideoPanel();
    CDlgVideo& video = page->GetVideoDlg();
    video.SetWnd4();

    // The strip lists the day's records by their start and marks the one playing.
    ASSERT_TRUE(PumpUntil([&] { return page->GetPicker().Picker().IsItemsReady(); }, 5000));
    const std::vector<PICKER_ITEM> items = page->GetPickerItems();
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        wchar_t caption[16];
        const SYSTEMTIME& t = records[i].group.stStart;
        std::swprintf(caption, 16, L"%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
        EXPECT_EQ(items[i].caption, caption);
        EXPECT_EQ(items[i].value1, i);
    }
    EXPECT_EQ(page->GetPickerSel(), 1);
    EXPECT_TRUE(page->GetPicker().IsWindowVisible());

    // Four panes show pictures while the speed chart and the map move on.
    CDlgCurve& curve = page->GetCurve();
    QImage shot;
    const bool playing = PumpUntil(
        [&] {
            if (curve.GetSpeedChart().GetCurve().GetPointCount() < 30 || dlg.GetMapMoves() < 2)
                return false;
            shot = Grab(dlg.m_hWnd);
            for (int i = 0; i < 4; ++i) {
                CRect rc;
                video.GetVideoWnd(i)->GetView()->GetWindowRect(&rc);
                dlg.ScreenToClient(&rc);
                if (rc.IsRectEmpty() ||
                    qGray(shot.pixel(rc.CenterPoint().x, rc.top + rc.Height() * 3 / 4)) <= 60)
                    return false;
            }
            return true;
        },
        20000);
    EXPECT_TRUE(playing);
    const int chartPoints = static_cast<int>(curve.GetSpeedChart().GetCurve().GetPointCount());
    PumpFor(700);
    EXPECT_GT(static_cast<int>(curve.GetSpeedChart().GetCurve().GetPointCount()), chartPoints)
        << "the chart follows the clock";
    shot = Grab(dlg.m_hWnd);
    std::filesystem::create_directories(vantor::test::ArtifactDir());
    shot.save(QString::fromStdString((vantor::test::ArtifactDir() / "video-page-playing.png").string()));
}
TEST_F(VideoPageE2E, TheStripFollowsTheSearchMovesThePreviewGridAndPlaysADoubleClickedRecord)
{
    mkrecorder::DiskOptions o;
    o.root = m_tree.Child("disk");
    o.channels = 1;
    o.spansPerDay = 10;
    o.spanSeconds = 2;
    o.spanStepSeconds = 120;
    o.width = 128;
    o.height = 64;
    o.fps = 5;
    o.gop = 5;
    o.alarmEvery = 0;
    std::string error;
    ASSERT_TRUE(mkrecorder::WriteDisk(o, nullptr, &error)) << error;
    CVantorDlg& dlg = Open();
    ASSERT_EQ(dlg.StartSearch(CString(apptest::W(o.root).c_str()), TRUE), 1);
    CDlgPanelVideo* page = dlg.GetVideoPanel();
    CDlgPreview* preview = dlg.GetFilePanel()->GetPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return !dlg.IsSearchBusy() && page->GetPickerItems().size() == 10 &&
               page->GetPicker().Picker().IsItemsReady();
    }));
    EXPECT_EQ(page->GetPickerItems()[3].caption, L"08:06:00");
    // The grid shows the same list, eight records a page.
    CDlgVideo& video = page->GetVideoDlg();
    ASSERT_TRUE(PumpUntil([&] { return preview->GetPageCount() == 2; }, 5000));
    EXPECT_EQ(preview->GetPage(), 1);

    // Choosing a thumbnail of the second grid page turns the preview grid there.
    page->SelectPickerItem(9);
    EXPECT_TRUE(PumpUntil([&] { return preview->GetPage() == 2; }, 5000));

    // A double-click on the fourth thumbnail plays that record on the video page.
    dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
    PumpFor(50);
    CWndPicker& picker = page->GetPicker().Picker();
    const RECT area = picker.GetItemArea();
    const int step = picker.GetCellHeight() + 2;
    picker.ScrollToItem(3);
    const int y = area.top + 3 * step - picker.GetOffset() + step / 2;
    const LPARAM at = MAKELPARAM((area.left + area.right) / 2, y);
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    picker.SendMessage(WM_LBUTTONUP, 0, at);
    picker.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    picker.SendMessage(WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(PumpUntil([&] { return video.IsOpen() != FALSE; }, 10000));
    EXPECT_EQ(video.GetCurFileIndex(), 3);
    EXPECT_EQ(page->GetPickerSel(), 3);
}
TEST_F(VideoPageE2E, TheStripsScrollBarFollowsTheWindowsSize)
{
    CVantorDlg& dlg = Open();
    dlg.ShowWindow(SW_RESTORE);
    CDlgPanelVideo* page = dlg.GetVideoPanel();
    std::vector<SEARCH_FILE_RECORD> records(5);
    for (SEARCH_FILE_RECORD& r : records)
        std::memset(&r, 0, sizeof(r));
    page->SetFileList(&records);
    page->ClearPicker();
    page->FillPicker();
    CWndPickerManager& strip = page->GetPicker();
    // Five thumbnails of 61 pixels: a low window cannot show them all, a tall one can.
    struct Case
    {
        int height;
        bool slider;
    } cases[] = {{560, true}, {900, false}, {560, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        dlg.MoveWindow(0, 0, 1000, c.height);
        PumpFor(30);
        EXPECT_EQ(strip.IsSliderShown() != FALSE, c.slider);
        const double fraction = strip.Picker().GetVisibleFraction();
        EXPECT_EQ(fraction < 0.9999, c.slider);
    }
}
// The page alone, without its children: in full screen the video dialog covers it all.
QImage PageOnly(CWnd& page)
{
    QWidget* widget = vantor::win::Lookup(page.m_hWnd)->widget;
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// Each page draws its top edge as the tab of its own title-bar button: the grey line runs
// along the page's second row and opens under that button only; full screen hides the title
// bar and the line with it.
TEST_F(VideoPageE2E, EachPageOpensUnderItsOwnTitleBarButton)
{
    CVantorDlg& dlg = Open();
    CRect fileTab, videoTab;
    dlg.GetTopBar()->GetFileButton().GetWindowRect(&fileTab);
    dlg.GetTopBar()->GetVideoButton().GetWindowRect(&videoTab);
    ASSERT_LT(fileTab.right, videoTab.left);
    RECT shownFile{}, shownVideo{};
    EXPECT_TRUE(dlg.GetPageTabRects(&shownFile, &shownVideo));
    EXPECT_EQ(CRect(shownFile), fileTab);
    EXPECT_EQ(CRect(shownVideo), videoTab);

    enum Under
    {
        LeftOfTabs,
        FileTab,
        VideoTab,
        RightOfTabs
    };
    struct Case
    {
        const char* name;
        int page;
        bool fullScreen;
        Under under;
        bool line;
    } cases[] = {
        {"file page, left of the tabs", CVantorDlg::PAGE_FILE, false, LeftOfTabs, true},
        {"file page, under its own tab", CVantorDlg::PAGE_FILE, false, FileTab, false},
        {"file page, under the video tab", CVantorDlg::PAGE_FILE, false, VideoTab, true},
        {"file page, right of the tabs", CVantorDlg::PAGE_FILE, false, RightOfTabs, true},
        {"video page, left of the tabs", CVantorDlg::PAGE_VIDEO, false, LeftOfTabs, true},
        {"video page, under the file tab", CVantorDlg::PAGE_VIDEO, false, FileTab, true},
        {"video page, under its own tab", CVantorDlg::PAGE_VIDEO, false, VideoTab, false},
        {"video page, right of the tabs", CVantorDlg::PAGE_VIDEO, false, RightOfTabs, true},
        {"full screen, left of the tabs", CVantorDlg::PAGE_VIDEO, true, LeftOfTabs, false},
        {"full screen, right of the tabs", CVantorDlg::PAGE_VIDEO, true, RightOfTabs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.SendMessage(WM_SWITCH_PAGE,
                        c.page == CVantorDlg::PAGE_FILE ? CDlgTop::IDC_BTN_FILE : CDlgTop::IDC_BTN_VIDEO, 0);
        if (dlg.IsFullScreen() != (c.fullScreen ? TRUE : FALSE))
            dlg.ToggleFullScreen();
        PumpFor(30);
        RECT file{}, video{};
        EXPECT_EQ(dlg.GetPageTabRects(&file, &video) != FALSE, !c.fullScreen);
        CWnd& page = c.page == CVantorDlg::PAGE_FILE ? dlg.GetFilePageWnd() : dlg.GetVideoPageWnd();
        CRect fileOnPage = fileTab, videoOnPage = videoTab;
        page.ScreenToClient(&fileOnPage);
        page.ScreenToClient(&videoOnPage);
        const int x = c.under == LeftOfTabs ? fileOnPage.left - 20
                      : c.under == FileTab  ? fileOnPage.CenterPoint().x
                      : c.under == VideoTab ? videoOnPage.CenterPoint().x
                                            : videoOnPage.right + 50;
        const QImage shot = PageOnly(page);
        EXPECT_EQ(shot.pixel(x, 1) == qRgb(127, 127, 127), c.line) << "at x " << x;
        if (c.page == CVantorDlg::PAGE_VIDEO && c.under == VideoTab && !c.fullScreen) {
            std::filesystem::create_directories(vantor::test::ArtifactDir());
            shot.save(
                QString::fromStdString((vantor::test::ArtifactDir() / "main-window-video-tab.png").string()));
        }
    }
    if (dlg.IsFullScreen())
        dlg.ToggleFullScreen();
}
} // namespace
