// The video page: its layout for the settings that switch parts off, the strip collapsing and
// expanding, full screen, the strip's items from the record list, and the page as a person
// sees it with one, four and nine panes playing. Pictures go to test-artifacts/.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QImage>
#include <QWidget>

#include "PlaybackTestSupport.h"
#include "VideoPageFixture.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"

#include "libs/strova/VideoSurface.h"
#include "platform/win/WndTable.h"

#include "common/ImgBase.h"
#include "res/ResourceTables.h"
#include "shell/Setting.h"
#include "uikit/PathManager.h"
#include "uikit/StaticProgress.h"
#include "uikit/SkinTheme.h"

#include "playback/DlgCtrlBar.h"
#include "playback/DlgPanelVideo.h"

using namespace playtest;
using vantor::test::PumpFor;
using vantor::test::PumpUntil;

namespace
{
// The child's screen rectangle, shifted into the parent's client coordinates, so positions compare
// the same wherever the host lies.
CRect ChildRect(CWnd& parent, CWnd& child)
{
    CRect rc;
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

// Paints the widget behind hwnd into an image and converts it to 32-bit RGB, so pixel() gives
// values directly comparable with qRgb.
QImage Grab(HWND hwnd)
{
    return vantor::win::Lookup(hwnd)->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class VideoPageTest : public VideoPageFixture
{
protected:
    // A child's rectangle in the page's client coordinates.
    CRect Rect(CWnd& child) { return ChildRect(*m_page, child); }
};
} // namespace

// On the 1001 x 701 page with a 5-pixel margin, the curve takes rows 493 to 696 and the video x 5
// to 599. The strip follows, 120 wide from 599 to 719, with the picker inset inside it. A 5-pixel
// gap separates the strip from the map at 724. The 9 x 8 toggle sits at the strip's left edge,
// centred on row 247, the middle of 5..489.
TEST_F(VideoPageTest, TheLayoutGivesEachPartItsPlace)
{
    CSetting* s = CSetting::GetInstance();
    s->SetShowMap(1);
    s->SetShowCurve(1);
    s->SetShowPicker(1);
    MakePage();
    EXPECT_EQ(CRect(5, 493, 996, 696), Rect(m_page->GetCurve()));
    EXPECT_EQ(CRect(5, 5, 599, 489), Rect(m_page->GetVideoDlg()));
    EXPECT_EQ(CRect(599, 5, 719, 489), m_page->GetStripRect());
    EXPECT_EQ(CRect(619, 8, 711, 486), Rect(m_page->GetPicker()));
    EXPECT_EQ(CRect(724, 5, 996, 489), Rect(m_page->GetMapFrame()));
    EXPECT_EQ(CRect(600, 243, 609, 251), Rect(m_page->GetToggleButton()));
    // The strip holds 30 placeholder items until a file list arrives.
    EXPECT_EQ(30u, m_page->GetPickerItems().size()) << "placeholders until the first list";

    // Collapsed by the toggle button: the picker goes, the video keeps its width, the map moves.
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgPanelVideo::IDC_PICKER_TOGGLE, BN_CLICKED),
                        reinterpret_cast<LPARAM>(m_page->GetToggleButton().m_hWnd));
    // Collapsing hides the picker and writes the setting. The video keeps its 594 width, and the
    // map moves 113 pixels left, from 724 to 611.
    EXPECT_FALSE(m_page->IsPickerShown());
    EXPECT_FALSE(s->IsShowPicker()) << "written";
    EXPECT_FALSE(m_page->GetPicker().IsWindowVisible());
    EXPECT_EQ(594, Rect(m_page->GetVideoDlg()).Width());
    EXPECT_EQ(611, Rect(m_page->GetMapFrame()).left);
    // The toggle wrote the shared setting, so the strip is turned back on here.
    m_page->SetShowPicker(TRUE);
}

TEST_F(VideoPageTest, SettingsSwitchPartsOffAndFullScreenLeavesTheVideoAlone)
{
    CSetting* s = CSetting::GetInstance();
    s->SetShowPicker(1);
    s->SetShowMap(0);
    MakePage();
    // 991 is the page width 1001 less two 5-pixel margins. Without the map, the video takes all of
    // it except the 120-pixel strip.
    EXPECT_EQ(991 - 120, Rect(m_page->GetVideoDlg()).Width());
    EXPECT_FALSE(m_page->GetMapFrame().IsWindowVisible());
    m_page->SetShowPicker(FALSE);
    EXPECT_EQ(991, Rect(m_page->GetVideoDlg()).Width());
    m_page->SetShowPicker(TRUE);

    s->SetShowCurve(0);
    s->SetShowMap(1);
    // The changed settings take effect on UpdateLayout. With the curve off, the video reaches the
    // bottom margin at 696 = 701 - 5.
    m_page->UpdateLayout();
    EXPECT_FALSE(m_page->GetCurve().IsWindowVisible());
    EXPECT_EQ(696, Rect(m_page->GetVideoDlg()).bottom);

    // Full screen gives the video the whole page, margins included, and hides the map and the
    // picker.
    m_page->SetFullScreen(TRUE);
    m_page->MoveWindow(0, 0, 1000, 700);
    EXPECT_EQ(CRect(0, 0, 1000, 700), Rect(m_page->GetVideoDlg()));
    EXPECT_FALSE(m_page->GetMapFrame().IsWindowVisible());
    EXPECT_FALSE(m_page->GetPicker().IsWindowVisible());
    // Leaving full screen brings the map back; the curve stays hidden because its setting is still
    // off.
    m_page->SetFullScreen(FALSE);
    m_page->MoveWindow(0, 0, 1001, 701);
    EXPECT_TRUE(m_page->GetMapFrame().IsWindowVisible());
    EXPECT_FALSE(m_page->GetCurve().IsWindowVisible()) << "still switched off";
}

// 250 records go in and only the first 200 are listed. Record i starts at hour i / 60 % 24, minute
// i % 60, second 7; record 65 gives "01:05:07", value1 65 and its own preview path.
TEST_F(VideoPageTest, TheStripListsAtMostTwoHundredRecordsByTheirStart)
{
    MakePage();
    std::vector<SEARCH_FILE_RECORD> records(250);
    for (size_t i = 0; i < records.size(); ++i) {
        std::memset(&records[i], 0, sizeof(SEARCH_FILE_RECORD));
        records[i].group.stStart.wHour = static_cast<WORD>(i / 60 % 24);
        records[i].group.stStart.wMinute = static_cast<WORD>(i % 60);
        records[i].group.stStart.wSecond = 7;
        std::snprintf(records[i].szPreview, sizeof(records[i].szPreview), "/tmp/p%zu.bmp", i);
    }
    // Before SetFileList, FillPicker returns 0 and leaves the placeholders.
    EXPECT_EQ(0, m_page->FillPicker()) << "no list yet";
    EXPECT_EQ(30u, m_page->GetPickerItems().size());
    m_page->SetFileList(&records);
    // The strip is emptied first, so the 200 items that follow come from the list alone.
    m_page->ClearPicker();
    EXPECT_TRUE(m_page->GetPickerItems().empty());
    m_page->FillPicker();
    ASSERT_EQ(200u, m_page->GetPickerItems().size());
    EXPECT_EQ(L"01:05:07", m_page->GetPickerItems()[65].caption);
    EXPECT_EQ(65, m_page->GetPickerItems()[65].value1);
    EXPECT_EQ(L"/tmp/p65.bmp", m_page->GetPickerItems()[65].image);
}

// Two 9-channel groups are played from record 1 in each layout. For every shown pane, the test
// waits until its view has a non-empty rectangle. It also waits until the grey at the view's
// centre column, three quarters of the way down, is above 60. Each shot is saved.
TEST_F(VideoPageTest, ThePagePlaysOneFourAndNinePanes)
{
    auto options = SmallDisk(m_dir.Child("disk"), 9);
    options.spansPerDay = 2;
    options.spanSeconds = 8;
    options.width = 352;
    options.height = 288;
    options.fps = 10;
    options.gop = 10;
    auto groups = MakeGroups(options);
    ASSERT_EQ(2u, groups.size());
    MakePage();
    std::vector<SEARCH_FILE_RECORD> records(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        std::memset(&records[i], 0, sizeof(SEARCH_FILE_RECORD));
        records[i].group = groups[i];
    }
    CDlgVideo& video = m_page->GetVideoDlg();
    video.SetFileList(records);
    m_page->SetFileList(video.GetFileList());
    m_page->ClearPicker();
    m_page->FillPicker();
    ASSERT_EQ(1, video.PlayFile(1));
    // Playing record 1 selects item 1 on the strip.
    EXPECT_EQ(1, m_page->GetPickerSel());
    struct Case
    {
        int wndNum;
        int shown;
        const char* file;
    } cases[] = {
        {1, 1, "video_page_1_pane.png"}, {2, 4, "video_page_4_panes.png"}, {3, 9, "video_page_9_panes.png"}};
    for (const Case& c : cases) {
        if (c.wndNum == 1)
            video.SetWnd1();
        else if (c.wndNum == 2)
            video.SetWnd4();
        else
            video.SetWnd9();
        QImage shot;
        // Grabs and checks again while messages are processed, until every shown pane passes or
        // PumpUntil gives up.
        const bool ok = PumpUntil([&] {
            shot = Grab(m_page->m_hWnd);
            for (int i = 0; i < c.shown; ++i) {
                CRect rc;
                video.GetVideoWnd(i)->GetView()->GetWindowRect(&rc);
                m_page->ScreenToClient(&rc);
                // An empty rectangle means the pane is not laid out yet; a grey of 60 or less at
                // the sample point counts as no picture drawn there.
                if (rc.IsRectEmpty() ||
                    qGray(shot.pixel(rc.CenterPoint().x, rc.top + rc.Height() * 3 / 4)) <= 60)
                    return false;
            }
            return true;
        });
        EXPECT_TRUE(ok) << c.shown;
        // The picture is saved whether or not the wait succeeded.
        std::filesystem::create_directories(vantor::test::ArtifactDir());
        shot.save(QString::fromStdString((vantor::test::ArtifactDir() / c.file).string()));
    }
}

// One 20-second record gets 20 chart points, one per second from the file's start. A click at the
// seek bar's middle seeks to about the tenth second, and the points after the new place must go.
TEST_F(VideoPageTest, ASeekDropsChartPointsAfterTheNewPlaceInTheDay)
{
    auto options = SmallDisk(m_dir.Child("disk"), 1);
    options.spansPerDay = 1;
    options.spanSeconds = 20;
    auto groups = MakeGroups(options);
    ASSERT_EQ(1u, groups.size());
    MakePage();
    std::vector<SEARCH_FILE_RECORD> records(1);
    std::memset(&records[0], 0, sizeof(SEARCH_FILE_RECORD));
    records[0].group = groups[0];
    CDlgVideo& video = m_page->GetVideoDlg();
    video.SetFileList(records);
    ASSERT_EQ(1, video.PlayFile(0));
    FILE_INFO info{};
    video.GetFileInfo(&info);
    CWndSpeedCurve& speed = m_page->GetCurve().GetSpeedChart();
    speed.SetFileInfo(&info);
    for (int s = 0; s < 20; ++s)
        speed.AddPoint(info.ullStartStamp + static_cast<ULONGLONG>(s) * 1000000, 40);
    ASSERT_EQ(20u, speed.GetCurve().GetPointCount());

    // A click in the middle of the seek bar: the points of the first ten seconds stay.
    CStaticProgress& seek = video.GetCtrlBar()->GetSeekBar();
    CRect rc;
    seek.GetClientRect(&rc);
    ::PostMessage(seek.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.Width() / 2, rc.Height() / 2));
    ::PostMessage(seek.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(rc.Width() / 2, rc.Height() / 2));
    ASSERT_TRUE(PumpUntil([&] { return speed.GetCurve().GetPointCount() < 20; }, 5000));
    // The 9 to 12 bounds leave room for where exactly the middle click lands around the tenth
    // second.
    EXPECT_GE(speed.GetCurve().GetPointCount(), 9u);
    EXPECT_LE(speed.GetCurve().GetPointCount(), 12u);
}

// Replacing the list with record 1 alone deletes the previews of records 0 and 2 and keeps record
// 1's. Destroying the page deletes record 1's too.
TEST_F(VideoPageTest, PreviewPicturesGoWithTheRecordsTheyBelongTo)
{
    MakePage();
    std::vector<SEARCH_FILE_RECORD> records(3);
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 3; ++i) {
        std::memset(&records[i], 0, sizeof(SEARCH_FILE_RECORD));
        files.push_back(std::filesystem::path(m_dir.Child("p" + std::to_string(i) + ".bmp")));
        vantor::test::WriteFile(files.back(), "BM");
        std::snprintf(records[i].szPreview, sizeof(records[i].szPreview), "%s",
                      files.back().string().c_str());
        // Each record gets its own path, /r0.mdv to /r2.mdv, so the three records differ by more
        // than their preview.
        std::snprintf(records[i].group.szPath[0], sizeof(records[i].group.szPath[0]), "/r%d.mdv", i);
    }
    CDlgVideo& video = m_page->GetVideoDlg();
    video.SetFileList(records);
    // The new list keeps record 1: its picture stays, the others' go.
    video.SetFileList({records[1]});
    EXPECT_FALSE(std::filesystem::exists(files[0]));
    EXPECT_TRUE(std::filesystem::exists(files[1]));
    EXPECT_FALSE(std::filesystem::exists(files[2]));
    m_page->DestroyWindow();
    m_page.reset();
    EXPECT_FALSE(std::filesystem::exists(files[1])) << "the dialog's end takes the rest";
}

// The title bar's page buttons overlap the page by one row, as the main window lays them out:
// the file-page button over x 200 to 331, the video-page button over x 334 to 465, both ending
// on the page's first row. The page lies away from the screen's origin, so a tab left in screen
// coordinates would land elsewhere.
TEST_F(VideoPageTest, ThePageJoinsTheTitleBarsVideoTab)
{
    MakePage();
    // The host moves to 40,30 after the page is made, so the page's origin is away from the
    // screen's. The tab rectangles are therefore built from the page's screen origin.
    m_host.MoveWindow(40, 30, 1001, 701);
    POINT origin{0, 0};
    m_page->ClientToScreen(&origin);
    const auto onScreen = [&](int left, int top, int right, int bottom) {
        return RECT{origin.x + left, origin.y + top, origin.x + right, origin.y + bottom};
    };
    // Each tab rectangle ends at y 1, exclusive, so it covers only the page's row 0.
    m_main.filePageTab = onScreen(200, -43, 331, 1);
    m_main.videoPageTab = onScreen(334, -43, 465, 1);

    // Three grey levels, compared exactly: kLine for the one-pixel line on row 1, kFoot for the
    // file tab's foot on row 0, and kPage for the page itself.
    constexpr int kLine = 127, kFoot = 183, kPage = 230;
    struct Case
    {
        const char* name;
        int x, y;
        int shown;  // grey level with the title bar shown
        int hidden; // and with it hidden (full screen)
    } cases[] = {
        {"the line starts at the left edge", 0, 1, kLine, kPage},
        {"the line runs under the file tab", 265, 1, kLine, kPage},
        {"the line's last pixel before the video tab", 333, 1, kLine, kPage},
        {"the opening starts at the video tab's left", 334, 1, kPage, kPage},
        {"the opening under the video tab", 400, 1, kPage, kPage},
        {"the opening's last pixel", 464, 1, kPage, kPage},
        {"the line goes on at the video tab's right", 465, 1, kLine, kPage},
        {"the line ends at the right edge", 1000, 1, kLine, kPage},
        {"the line is one pixel high", 100, 2, kPage, kPage},
        {"the file tab's foot, first pixel", 200, 0, kLine, kPage},
        {"the file tab's foot", 265, 0, kFoot, kPage},
        {"the file tab's foot, last pixel", 330, 0, kLine, kPage},
        {"no foot right of the file tab", 331, 0, kPage, kPage},
        {"no foot left of the file tab", 199, 0, kPage, kPage},
        {"no foot under the video tab", 400, 0, kPage, kPage},
    };
    std::filesystem::create_directories(vantor::test::ArtifactDir());
    // With the bar shown, row 1 is line except under the video tab, x 334 to 464. The file tab's
    // foot on row 0 spans x 201 to 329, with line grey at 200 and 330. With the bar hidden, every
    // point is page grey.
    for (const BOOL barShown : {TRUE, FALSE}) {
        SCOPED_TRACE(barShown ? "title bar shown" : "title bar hidden");
        // Clearing hasPageTabs stands for full screen, and the grab after it must show neither
        // line nor foot.
        m_main.hasPageTabs = barShown;
        const QImage shot = Grab(m_page->m_hWnd);
        shot.save(
            QString::fromStdString((vantor::test::ArtifactDir() /
                                    (barShown ? "video_page_tab_join.png" : "video_page_tab_join_hidden.png"))
                                       .string()));
        for (const Case& c : cases) {
            const int grey = barShown ? c.shown : c.hidden;
            EXPECT_EQ(shot.pixel(c.x, c.y), qRgb(grey, grey, grey)) << c.name << " at " << c.x << "," << c.y;
        }
    }
}
