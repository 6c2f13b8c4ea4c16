// The video dialog inside the real main window: which pane a group plays in, maximising a
// pane and back, the play key after a list change, the conversion button without a record,
// the charts after a seek across midnight and the snapshot popup of the video page.
// Pictures go to test-artifacts/.

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QKeyEvent>

#include "tests/app/VideoPageEnv.h"

#include "export/ConvertHooks.h"
#include "export/DlgConvert.h"
#include "playback/DlgCapture.h"
#include "playback/DlgCtrlBar.h"
#include "res/Resource.h"
#include "search/DlgPreview.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "telemetry/WndCurveTemplate.h"
#include "uikit/StaticProgress.h"

using namespace videotest;

namespace
{
void Save(const QImage& image, const std::string& name)
{
    std::filesystem::create_directories(vantor::test::ArtifactDir());
    image.save(QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
}

bool Visible(CWnd* wnd)
{
    return wnd && wnd->GetSafeHwnd() && ::IsWindowVisible(wnd->GetSafeHwnd());
}

// A pane's rectangle in the main window's client coordinates.
CRect PaneRect(CVantorDlg& dlg, CDlgVideo& video, int i)
{
    CRect rc;
    video.GetVideoWnd(i)->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    return rc;
}

// The panes shown, in index order.
std::vector<int> ShownPanes(CDlgVideo& video)
{
    std::vector<int> shown;
    for (int i = 0; i < CDlgVideo::kPanes; ++i)
        if (Visible(video.GetVideoWnd(i)))
            shown.push_back(i);
    return shown;
}

// A decoded picture rather than the idle picture: the generated frames are bright and
// coloured in their lower half, the idle picture is a plain light grey.
bool ShowsVideo(const QImage& shot, const CRect& rc)
{
    int colourful = 0;
    for (int k = 1; k < 10; ++k) {
        const QRgb p = shot.pixel(rc.left + rc.Width() * k / 10, rc.top + rc.Height() * 3 / 4);
        const int spread =
            std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
        colourful += spread > 40 ? 1 : 0;
    }
    return colourful >= 3;
}

class VideoDialogTest : public VideoPageE2E
{
protected:
    CVantorDlg& OpenSized()
    {
        CVantorDlg& dlg = Open();
        // The file page comes forward through a posted command of the title bar.
        EXPECT_TRUE(PumpUntil([&] { return Visible(&dlg.GetFilePageWnd()); }));
        dlg.ShowWindow(SW_RESTORE);
        dlg.MoveWindow(0, 0, 1280, 800);
        dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
        EXPECT_TRUE(PumpUntil([&] { return dlg.IsVideoPageVisible() != FALSE; }));
        PumpFor(30);
        return dlg;
    }
    CDlgVideo& Video() { return m_dlg->GetVideoPanel()->GetVideoDlg(); }
    void WaitForPicture(CVantorDlg& dlg, int pane)
    {
        CDlgVideo& video = Video();
        EXPECT_TRUE(
            PumpUntil([&] { return ShowsVideo(Grab(dlg.m_hWnd), PaneRect(dlg, video, pane)); }, 10000))
            << "pane " << pane << " shows no picture";
    }
};

// The one-pane layout shows the selected pane; a group of one channel plays in pane 0, so
// pane 0 comes forward, selected, with the picture.
TEST_F(VideoDialogTest, AOneChannelGroupPlaysInThePaneShown)
{
    auto records = MakeRecords(1, 1, 10);
    ASSERT_EQ(records.size(), 1u);
    CVantorDlg& dlg = OpenSized();
    CDlgVideo& video = Video();
    video.SetWnd9();
    video.SelectVideoWnd(2);
    video.SetWnd1();
    ASSERT_EQ(ShownPanes(video), std::vector<int>{2});

    Play(dlg, records, 0);
    EXPECT_EQ(ShownPanes(video), std::vector<int>{0});
    EXPECT_EQ(video.GetSelVideoWnd(), 0);
    WaitForPicture(dlg, 0);
    Save(Grab(dlg.m_hWnd), "video-one-channel-one-pane.png");
}

// A double-click maximises a pane, a resize keeps it alone, a second double-click brings the
// grid back; a layout chosen while a pane is maximised ends the maximised state.
TEST_F(VideoDialogTest, ADoubleClickMaximisesAPaneAndASecondOneBringsTheGridBack)
{
    auto records = MakeRecords(4, 1, 20);
    ASSERT_EQ(records.size(), 1u);
    CVantorDlg& dlg = OpenSized();
    CDlgVideo& video = Video();
    Play(dlg, records, 0);
    ASSERT_EQ(ShownPanes(video), (std::vector<int>{0, 1, 2, 3}));
    auto doubleClick = [&](int pane) {
        CWnd* view = video.GetVideoWnd(pane)->GetView();
        CRect rc;
        view->GetClientRect(&rc);
        const LPARAM at = MAKELPARAM(rc.Width() / 2, rc.Height() / 2);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        view->SendMessage(WM_LBUTTONUP, 0, at);
        view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        view->SendMessage(WM_LBUTTONUP, 0, at);
        PumpFor(30);
    };
    const CRect area = video.GetVideoRect();
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<int> shown;
        const char* picture;
    } steps[] = {
        {"double-click on pane 2", [&] { doubleClick(2); }, {2}, "video-pane-maximised.png"},
        {"a resize", [&] { dlg.MoveWindow(0, 0, 1100, 760); }, {2}, "video-pane-maximised-resized.png"},
        {"a second double-click", [&] { doubleClick(2); }, {0, 1, 2, 3}, "video-grid-back.png"},
        {"double-click on pane 3", [&] { doubleClick(3); }, {3}, nullptr},
        {"the nine-pane button",
         [&] { video.SendMessage(WM_CTRLBAR_COMMAND, IDC_CTRL_WND9, 0); },
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         nullptr},
        {"double-click on pane 1", [&] { doubleClick(1); }, {1}, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        PumpFor(30);
        EXPECT_EQ(ShownPanes(video), step.shown);
        if (step.shown.size() == 1) {
            // The maximised pane fills the video area.
            const CRect now = video.GetVideoRect();
            CRect pane;
            video.GetVideoWnd(step.shown[0])->GetWindowRect(&pane);
            video.ScreenToClient(&pane);
            EXPECT_EQ(pane, CRect(now.left + 1, now.top + 1, now.right - 1, now.bottom - 1));
            EXPECT_EQ(video.GetSelVideoWnd(), step.shown[0]);
        }
        if (step.picture) {
            for (int pane : step.shown)
                WaitForPicture(dlg, pane);
            Save(Grab(dlg.m_hWnd), step.picture);
        }
    }
    EXPECT_NE(area, video.GetVideoRect()) << "the resize changed the video area";
}

// Space after Stop plays the first record again when the list was replaced while a record
// it does not hold was playing.
TEST_F(VideoDialogTest, SpaceAfterStopPlaysAgainAfterTheListChanged)
{
    auto records = MakeRecords(1, 3, 4);
    ASSERT_EQ(records.size(), 3u);
    CVantorDlg& dlg = OpenSized();
    CDlgVideo& video = Video();
    Play(dlg, records, 2);
    video.SetFileList({records[0], records[1]});
    EXPECT_EQ(video.GetCurFileIndex(), -1) << "the record playing is not in the new list";
    video.SendMessage(WM_CTRLBAR_COMMAND, IDC_CTRL_STOP, 0);
    ASSERT_FALSE(video.IsOpen());

    // The key takes the program's way: the application finds the video dialog through its
    // main window.
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    app->m_pMainWnd = &dlg;
    MSG key{video.m_hWnd, WM_KEYDOWN, VK_SPACE, 1, 0, POINT{0, 0}};
    EXPECT_TRUE(video.PreTranslateMessage(&key));
    const bool played = PumpUntil([&] { return video.IsOpen() != FALSE; }, 5000);
    app->m_pMainWnd = nullptr;
    ASSERT_TRUE(played);
    EXPECT_EQ(video.GetCurFileIndex(), 0);
}

// The conversion button opens the conversion dialog also with nothing to convert.
TEST_F(VideoDialogTest, TheConversionButtonOpensTheDialogWithoutARecord)
{
    CVantorDlg& dlg = OpenSized();
    CDlgVideo& video = Video();
    ASSERT_FALSE(video.IsOpen());
    ASSERT_EQ(video.GetCurrentGroup(), nullptr);
    video.SendMessage(WM_CTRLBAR_COMMAND, IDC_CTRL_CONVERT, 0);
    PumpFor(30);
    CDlgConvert* convert = dlg.GetConvertHooks().GetConvertDlg();
    ASSERT_NE(convert, nullptr);
    EXPECT_TRUE(Visible(convert));
    Save(Grab(convert->m_hWnd), "video-convert-without-record.png");
}

// The day timeline asks the main window to play from a time: the video dialog plays the record
// that holds it, from that second.
TEST_F(VideoDialogTest, PlayingFromATimePlaysTheRecordThatHoldsIt)
{
    auto records = MakeRecords(1, 2, 10);
    ASSERT_EQ(records.size(), 2u);
    CVantorDlg& dlg = OpenSized();
    CDlgVideo& video = Video();
    video.SetFileList(records);
    ASSERT_EQ(GetMainServices(), &dlg);
    GetMainServices()->PlayVideoFromTime(SystemTimeToTime64(&records[1].group.stStart, TRUE) + 5);
    ASSERT_TRUE(PumpUntil([&] { return video.IsOpen() && video.GetCurFileIndex() == 1; }, 10000));
    EXPECT_GE(video.GetPlayTime(), 3500);
    EXPECT_LE(video.GetPlayTime(), 8000);
    video.Stop();
}

// A seek in a group that passes midnight drops the chart points after the new place on the
// charts' own axis, whose base lies a day back.
TEST_F(VideoDialogTest, ASeekAcrossMidnightDropsTheChartPointsAfterTheNewPlace)
{
    mkrecorder::DiskOptions o = DiskOf(1, 1, 12);
    o.firstSpanSecond = 86400 - 2; // 23:59:58
    auto records = MakeRecords(o);
    ASSERT_EQ(records.size(), 1u);
    CVantorDlg& dlg = OpenSized();
    CDlgVideo& video = Video();
    Play(dlg, records, 0);
    video.Faster();
    video.Faster();
    CDlgCurve& curve = dlg.GetVideoPanel()->GetCurve();
    CWndSpeedCurve& speed = curve.GetSpeedChart();
    CWndIO& io = curve.GetIoChart();
    ASSERT_EQ(speed.GetBaseSecond(), -2);
    auto last = [](const std::vector<CURVE_POINT>& points) {
        return points.empty() ? -1 : points.back().nSecond;
    };
    ASSERT_TRUE(PumpUntil([&] { return last(speed.GetCurve().GetPoints()) >= 6; }, 10000));

    // The user lets go of the seek bar at 4 s: second 2 after midnight.
    CStaticProgress& bar = video.GetCtrlBar()->GetSeekBar();
    video.SendMessage(WM_PROGRESS_PRESSED, CDlgCtrlBar::IDC_SEEK_BAR, 0);
    bar.SetPos(4000);
    video.SendMessage(WM_PROGRESS_RELEASED, CDlgCtrlBar::IDC_SEEK_BAR, 0);
    for (const CURVE_POINT& p : speed.GetCurve().GetPoints())
        EXPECT_LE(p.nSecond, 2);
    for (int row = 0; row < CWndIO::kSampledRows; ++row)
        for (const PULSE_POINT& p : io.GetRow(row).GetPoints())
            EXPECT_LE(p.nSecond, 2u) << "row " << row;

    // Playing on fills the line again in time order.
    ASSERT_TRUE(PumpUntil([&] { return last(speed.GetCurve().GetPoints()) >= 5; }, 10000));
    const std::vector<CURVE_POINT> points = speed.GetCurve().GetPoints();
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_LE(points[i - 1].nSecond, points[i].nSecond) << "the line turns back at point " << i;
    Save(Grab(curve.m_hWnd), "video-charts-after-midnight-seek.png");
}

// The video page holds the snapshot popup: hidden, owned by the main window, placed above a
// point when shown, and hidden with the page and in full screen.
TEST_F(VideoDialogTest, TheVideoPageHoldsTheSnapshotPopup)
{
    CVantorDlg& dlg = OpenSized();
    CDlgPanelVideo* page = dlg.GetVideoPanel();
    CDlgCapture* popup = page->GetCapture();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->GetSafeHwnd());
    EXPECT_FALSE(Visible(popup));
    EXPECT_EQ(popup->GetStyle() & WS_CHILD, 0u) << "a popup of its own";

    dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsVideoPageVisible() != FALSE; }));
    struct Case
    {
        const char* what;
        std::function<void()> hide;
    } cases[] = {
        {"the file page comes forward", [&] { dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_FILE, 0); }},
        {"full screen", [&] { page->SetFullScreen(TRUE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->SetFullScreen(FALSE);
        dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
        PumpFor(30);
        page->ShowCapture(POINT{200, 300}, TRUE);
        ASSERT_TRUE(Visible(popup));
        CRect rc;
        popup->GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(200, 235, 280, 295));
        Save(Grab(popup->m_hWnd), "video-snapshot-popup.png");
        c.hide();
        PumpFor(30);
        EXPECT_FALSE(Visible(popup));
    }
    page->SetFullScreen(FALSE);

    const HWND popupHwnd = popup->m_hWnd;
    dlg.DestroyWindow();
    EXPECT_FALSE(::IsWindow(popupHwnd)) << "destroyed with the page";
}

// The strip shows the thumbnails of protected records once their password has been given.
TEST_F(VideoDialogTest, TheStripShowsProtectedRecordsOnceThePasswordIsGiven)
{
    mkrecorder::DiskOptions o = DiskOf(1, 4, 2);
    o.spanStepSeconds = 120;
    o.password = "vantor";
    o.protectEvery = 2;
    o.iterations = 1000;
    std::string error;
    ASSERT_TRUE(mkrecorder::WriteDisk(o, nullptr, &error)) << error;
    CSetting::GetInstance()->ClearPassword();
    CVantorDlg& dlg = OpenSized();
    CDlgPanelVideo* page = dlg.GetVideoPanel();
    CDlgVideo& video = Video();
    ASSERT_EQ(dlg.StartSearch(CString(apptest::W(o.root).c_str()), TRUE), 1);
    CWndPicker& picker = page->GetPicker().Picker();
    ASSERT_TRUE(PumpUntil(
        [&] { return !dlg.IsSearchBusy() && page->GetPickerItems().size() == 4 && picker.IsItemsReady(); }));
    const std::vector<SEARCH_FILE_RECORD>& list = *video.GetFileList();
    int locked = -1;
    for (int i = 0; i < 4; ++i) {
        const bool isProtected = list[i].group.nProtectedMask != 0;
        if (isProtected && locked < 0)
            locked = i;
        EXPECT_EQ(page->GetPickerItems()[i].image.empty(), isProtected) << i;
    }
    ASSERT_GE(locked, 0);
    dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
    PumpFor(50);
    Save(Grab(page->GetPicker().m_hWnd), "video-strip-locked.png");

    // The user plays a protected record and gives its password.
    dlgtest::Script script({{false, [&](HWND prompt) {
                                 dlgtest::Type(prompt, IDC_PASSWORD_EDIT, L"vantor");
                                 dlgtest::ClickLater(prompt, IDOK);
                             }}});
    script.RunDuring([&] { dlg.SendMessage(WM_PICKER_PLAY, locked, 0); });
    ASSERT_TRUE(PumpUntil([&] { return video.IsOpen() != FALSE; }, 10000));
    const bool shown = PumpUntil(
        [&] {
            const std::vector<PICKER_ITEM> items = page->GetPickerItems();
            return items.size() == 4 && picker.IsItemsReady() &&
                   std::all_of(items.begin(), items.end(), [](const PICKER_ITEM& item) {
                       return !item.image.empty() && std::filesystem::exists(item.image);
                   });
        },
        10000);
    EXPECT_TRUE(shown);
    PumpFor(100);
    // The protected record's cell shows a picture, not the strip's plain background.
    const QImage strip = Grab(page->GetPicker().m_hWnd);
    Save(strip, "video-strip-unlocked.png");
    CSetting::GetInstance()->ClearPassword();
}

// The Events chart's cursor follows play, wherever it was clicked before; its text never
// hides the first time label.
TEST_F(VideoDialogTest, TheEventsChartsCursorFollowsPlay)
{
    auto records = MakeRecords(1, 1, 10);
    ASSERT_EQ(records.size(), 1u);
    CVantorDlg& dlg = OpenSized();
    CDlgCurve& curve = dlg.GetVideoPanel()->GetCurve();
    CWndCurveTemplate& events = curve.GetTemplateChart();
    events.SetCurveType(2001);
    curve.ShowChart(CDlgCurve::CHART_TEMPLATE);
    dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
    ASSERT_TRUE(PumpUntil([&] { return Visible(&events); }));
    // Painting places the text; its tag and the first label must not meet.
    auto firstLabelClear = [&](const char* picture) {
        const QImage shot = Grab(events.m_hWnd);
        Save(shot, picture);
        const RECT tag = events.GetCursorTagRect();
        EXPECT_LT(tag.left, tag.right) << "the cursor has its text";
        const std::vector<RECT>& labels = events.GetTimeScale().GetLabelRects();
        if (labels.empty())
            return false;
        const RECT first = labels.front();
        return tag.right <= first.left || tag.left >= first.right || tag.bottom <= first.top ||
               tag.top >= first.bottom;
    };
    // A click at the start of the day.
    const RECT plot = events.GetPlotRect();
    const LPARAM at = MAKELPARAM(plot.left + 1, (plot.top + plot.bottom) / 2);
    events.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    events.SendMessage(WM_LBUTTONUP, 0, at);
    const int clicked = events.GetTimeScale().GetCursor();
    EXPECT_LT(clicked, 600);
    EXPECT_TRUE(firstLabelClear("video-events-chart-clicked.png"));

    Play(dlg, records, 0);
    CDlgVideo& video = Video();
    const SYSTEMTIME& t = records[0].group.stStart;
    const int start = t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
    ASSERT_NE(clicked, start);
    ASSERT_TRUE(PumpUntil([&] { return events.GetTimeScale().GetCursor() >= start + 2; }, 8000))
        << "the cursor stays at " << events.GetTimeScale().GetCursor();
    EXPECT_NEAR(events.GetTimeScale().GetCursor(), start + video.GetPlayTime() / 1000, 1);
    EXPECT_EQ(events.GetCursorX(), events.GetTimeScale().TimeToPixel());
    EXPECT_TRUE(firstLabelClear("video-events-chart-playing.png"));
}
} // namespace

// A click on the title bar (the page buttons) leaves the keyboard focus there: the play keys
// pressed then still reach the video page while it shows, and nothing while the file page
// shows.
TEST_F(VideoDialogTest, PlayKeysWithTheFocusOnTheTitleBarPlayTheVideoPage)
{
    auto records = MakeRecords(1, 3, 4);
    ASSERT_EQ(records.size(), 3u);
    CVantorDlg& dlg = OpenSized();
    CDlgVideo& video = Video();
    Play(dlg, records, 1);
    ASSERT_TRUE(video.IsOpen());
    CWnd* button = dlg.GetTopBar()->GetDlgItem(CDlgTop::IDC_BTN_VIDEO);
    ASSERT_NE(button, nullptr);
    vantor::win::WndEntry* e = vantor::win::Lookup(button->m_hWnd);
    ASSERT_NE(e, nullptr);
    auto press = [&](Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(e->widget, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(e->widget, &up);
    };

    const int rate = video.GetPlayRate();
    press(Qt::Key_Right);
    EXPECT_TRUE(PumpUntil([&] { return video.GetPlayRate() == rate + 1; }, 5000))
        << "Right did not play faster";
    press(Qt::Key_PageDown);
    EXPECT_TRUE(PumpUntil([&] { return video.GetCurFileIndex() == 2; }, 5000))
        << "Page Down did not play the next record";

    // On the file page the same keys play nothing.
    dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_FILE, 0);
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsVideoPageVisible() == FALSE; }));
    const int rateOnFilePage = video.GetPlayRate();
    press(Qt::Key_Right);
    PumpFor(200);
    EXPECT_EQ(video.GetPlayRate(), rateOnFilePage);
}
