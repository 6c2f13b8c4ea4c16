/*
 * Runs the search panel's file page (CDlgPanelFile) inside a recorder window and checks its
 * layout, the notifications it routes, clicks in its file list and a rendered picture of a
 * generated sample disk. SetUp creates the host and points the shared services' window handle at
 * it, so whatever the page sends to the main window is recorded in host.received. Each test calls
 * Open to create the page at a given size. It then sends messages directly or clicks with ClickAt
 * and DoubleClickAt, and pumps until the expected posted message arrives. VIDEO settings are
 * written to the user ini before Open, so the page created afterwards sees them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/WinProfile.h"
#include "libs/strova/strova_search.h"
#include "res/Resource.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "search/CalendarFrm.h"
#include "search/DlgFileType.h"
#include "search/DlgPanelFile.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"
#include "tools/mkrecorder/Mkrecorder.h"

#include "SearchTestEnv.h"

using namespace searchtest;

namespace
{

// Writes value as decimal text under key in the VIDEO section of the user ini file. The tests call
// it before Open so that the page created next sees the value.
void SetVideoKey(const wchar_t* key, int value)
{
    const std::wstring path = CSetting::GetUserIniPath().GetString();
    ::WritePrivateProfileString(L"VIDEO", key, std::to_wstring(value).c_str(), path.c_str());
}

// The host stands in for the main window, so the page's parent is the recorder too.
class FilePageTest : public testing::Test
{
protected:
    // The host must exist before the page, which Open creates as its child. Setting the services'
    // hwnd to the host makes every message meant for the main window land in host.received.
    void SetUp() override
    {
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, nullptr, nullptr));
        env.Services().hwnd = host.GetSafeHwnd();
    }
    // The page is destroyed first, and only if a test left it open, because the looping tests
    // destroy it themselves after each case.
    void TearDown() override
    {
        if (page.GetSafeHwnd())
            page.DestroyWindow();
        host.DestroyWindow();
    }
    // Creates the page from its dialog template as a child of the host, then sizes and shows it,
    // so layout runs for exactly width by height.
    void Open(int width, int height)
    {
        ASSERT_TRUE(page.Create(CDlgPanelFile::IDD, &host));
        page.MoveWindow(0, 0, width, height);
        page.ShowWindow(SW_SHOW);
    }
    // Converts a child's screen rectangle into page-client coordinates, so it can be compared with
    // the page's own layout rectangles such as GetContentRect.
    RECT ChildRect(CWnd& child)
    {
        RECT rc{};
        child.GetWindowRect(&rc);
        page.ScreenToClient(&rc);
        return rc;
    }

    // Declared before the windows, so it is constructed before them and destroyed after them.
    SearchEnv env;
    RecorderWnd host;
    CDlgPanelFile page;
};

TEST_F(FilePageTest, LaysOutChooserFilterBarContentAndTimeline)
{
    // With the timeline shown, the upper area ends 2 px above it. For the first case,
    // chooser.bottom = 500 - 4 - 100 - 2 = 394. Without the timeline the upper area ends at 500 -
    // 4 = 496.
    const struct
    {
        int height;
        int showTimeChannel;
        int showAlarmType;
        int timeline;
        int barHeight;
    } cases[] = {{500, 1, 0, 100, 80}, {499, 1, 1, 99, 114}, {500, 0, 0, 100, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.showTimeChannel << " " << c.showAlarmType);
        SetVideoKey(L"ShowTimeChannel", c.showTimeChannel);
        SetVideoKey(L"ShowAlarmType", c.showAlarmType);
        Open(800, c.height);
        const RECT chooser = ChildRect(page.GetCalendar());
        const int upperBottom = c.showTimeChannel ? c.height - 4 - c.timeline - 2 : c.height - 4;
        EXPECT_EQ(chooser.left, 3);
        EXPECT_EQ(chooser.top, 5);
        EXPECT_EQ(chooser.right - chooser.left, 172);
        EXPECT_EQ(chooser.bottom, upperBottom);
        const RECT& bar = page.GetFilterBarRect();
        // The bar starts where the chooser ends (3 + 172 = 175) and stops 3 px short of the
        // 800-wide page's right edge.
        EXPECT_EQ(bar.left, 175);
        EXPECT_EQ(bar.right, 797);
        // Or what the filter bar needs when its rows wrap on a narrow page.
        const int need = page.GetFilterBar() ? page.GetFilterBar()->GetNeedHeight() : 0;
        EXPECT_EQ(bar.bottom - bar.top, std::max(c.barHeight, need));
        const RECT& content = page.GetContentRect();
        EXPECT_EQ(content.top, bar.bottom);
        EXPECT_EQ(content.bottom, upperBottom);
        const RECT list = ChildRect(page.GetFileListView());
        EXPECT_EQ(list.left, content.left);
        EXPECT_EQ(list.bottom, content.bottom);
        // In the third case the timeline is hidden, yet its rectangle is still laid out 100 tall,
        // ending 4 px above the bottom.
        const RECT& timeline = page.GetTimelineRect();
        EXPECT_EQ(timeline.bottom - timeline.top, c.timeline);
        EXPECT_EQ(timeline.bottom, c.height - 4);
        EXPECT_EQ(page.IsTimelineShown(), c.showTimeChannel ? TRUE : FALSE);
        // Destroyed after each case so that the next Open builds a fresh page under the next
        // case's settings.
        page.DestroyWindow();
    }
}

TEST_F(FilePageTest, RoutesFilterBarNotificationsAndListsReady)
{
    Open(800, 500);
    EXPECT_FALSE(page.GetFileListView().IsWindowVisible());
    // The page shows its file list on 1022 with 1177, hides it again on 1176, and on any other
    // value (5 here) reports shown view 0.
    page.SendMessage(WM_FILETYPE_NOTIFY, 1022, 1177);
    EXPECT_TRUE(page.GetFileListView().IsWindowVisible());
    page.SendMessage(WM_FILETYPE_NOTIFY, 1022, 1176);
    EXPECT_FALSE(page.GetFileListView().IsWindowVisible());
    page.SendMessage(WM_FILETYPE_NOTIFY, 1022, 5);
    EXPECT_EQ(page.GetShownView(), 0);

    // After these four messages the host receives exactly the file-panel commands 1027 and 1032,
    // in that order, by the time one video-panel refresh has arrived.
    page.SendMessage(WM_FILETYPE_NOTIFY, 1023, 0);
    page.SendMessage(WM_FILETYPE_NOTIFY, 1025, 0);
    page.SendMessage(WM_LISTS_READY, 0, 0);
    page.SendMessage(WM_CALENDAR_DATE, 1026, 0);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return host.Count(WM_VIDEOPANEL_REFRESH) == 1; }, 2000));
    std::vector<WPARAM> commands;
    for (const Posted& p : host.received)
        if (p.message == WM_FILEPANEL_COMMAND)
            commands.push_back(p.wParam);
    EXPECT_EQ(commands, (std::vector<WPARAM>{1027, 1032}));
}

TEST_F(FilePageTest, FileListClicksSelectAndPlayRows)
{
    Open(800, 500);
    page.SendMessage(WM_FILETYPE_NOTIFY, 1022, 1177);
    CListCtrl& list = page.GetFileListView().GetFileList();
    // Two rows, so that clicking the second one shows whether the reported index is the row under
    // the mouse.
    list.InsertItem(0, L"2026-12-01");
    list.InsertItem(1, L"2026-12-01");
    // Lets the list handle pending messages before its row rectangles are read.
    vantor::test::PumpFor(20);
    RECT row{};
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    const int x = row.left + 20, y = (row.top + row.bottom) / 2;
    ClickAt(list.GetSafeHwnd(), x, y);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return host.Count(WM_FILELIST_ITEM) == 1; }, 2000));
    // A single click posts 1020 with the row index (1) as lParam and shows no page.
    EXPECT_EQ(host.received.back().wParam, 1020u);
    EXPECT_EQ(host.received.back().lParam, 1);
    EXPECT_EQ(env.Services().Count("ShowPage"), 0);

    // A double click at the same point posts 1021 and shows page 1.
    DoubleClickAt(list.GetSafeHwnd(), x, y);
    ASSERT_TRUE(vantor::test::PumpUntil(
        [&] {
            for (const Posted& p : host.received)
                if (p.message == WM_FILELIST_ITEM && p.wParam == 1021)
                    return true;
            return false;
        },
        2000));
    EXPECT_EQ(env.Services().shownPage, 1);

    // Beside the rows: nothing to play.
    const size_t before = host.received.size();
    RECT client{};
    list.GetClientRect(&client);
    // Five pixels above the client bottom lies well below the two rows, so there is no row to act
    // on.
    DoubleClickAt(list.GetSafeHwnd(), x, client.bottom - 5);
    vantor::test::PumpFor(30);
    for (size_t i = before; i < host.received.size(); ++i)
        EXPECT_NE(host.received[i].message, static_cast<UINT>(WM_FILELIST_ITEM));
}

TEST_F(FilePageTest, TabsAndButtonsOfTheFileListView)
{
    Open(800, 500);
    CDlgFileList& view = page.GetFileListView();
    page.SendMessage(WM_FILETYPE_NOTIFY, 1022, 1177);
    // The alarms tab swaps which of the two lists is visible, and the files tab swaps them back.
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILELIST_ALARMS_TAB, BN_CLICKED),
                     reinterpret_cast<LPARAM>(view.GetDlgItem(IDC_FILELIST_ALARMS_TAB)->GetSafeHwnd()));
    EXPECT_TRUE(view.GetAlarmList().IsWindowVisible());
    EXPECT_FALSE(view.GetFileList().IsWindowVisible());
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILELIST_FILES_TAB, BN_CLICKED),
                     reinterpret_cast<LPARAM>(view.GetDlgItem(IDC_FILELIST_FILES_TAB)->GetSafeHwnd()));
    EXPECT_FALSE(view.GetAlarmList().IsWindowVisible());
    EXPECT_TRUE(view.GetFileList().IsWindowVisible());
    RECT files{}, alarms{};
    view.GetFileList().GetWindowRect(&files);
    view.GetAlarmList().GetWindowRect(&alarms);
    // Both lists occupy one rectangle, so switching tabs never moves the visible list.
    EXPECT_TRUE(::EqualRect(&files, &alarms));

    // Each button forwards a WM_COMMAND to the main window. The host must see them in the order
    // they were pressed: 57601, then 32776.
    for (int id : {IDC_FILELIST_OPEN, IDC_FILELIST_FIND})
        view.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(view.GetDlgItem(id)->GetSafeHwnd()));
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return host.Count(WM_COMMAND) >= 2; }, 2000));
    std::vector<WPARAM> commands;
    for (const Posted& p : host.received)
        if (p.message == WM_COMMAND)
            commands.push_back(p.wParam);
    EXPECT_EQ(commands, (std::vector<WPARAM>{57601, 32776}));
}

// The sample disk searched through the playback library: the calendar marks its days
// and the file list shows its records.
TEST_F(FilePageTest, PictureOfTheSampleDisk)
{
    vantor::test::TempDir dir;
    // A temporary disk written by mkrecorder gives the search library real data. WriteDisk returns
    // false and fills error on failure, which the assertion prints.
    mkrecorder::DiskOptions options = mkrecorder::SampleDiskOptions(dir.Child("disk"));
    // Short, small spans keep the test quick; the days and spans stay the sample's.
    options.iterations = 1000;
    options.spanSeconds = 2;
    options.fps = 5;
    options.width = 176;
    options.height = 144;
    options.audio = false;
    mkrecorder::DiskSummary summary;
    std::string error;
    ASSERT_TRUE(mkrecorder::WriteDisk(options, &summary, &error)) << error;

    // The library returns 0 on success. It is uninitialized right after both searches, before any
    // window uses the results.
    ASSERT_EQ(0, STROVA_Initialize());
    PLUGIN_NAME plugin{};
    FOLDER_INFO folder{};
    IO_INFO io{};
    const std::string root = dir.Child("disk");
    ASSERT_EQ(0, STROVA_CheckFolder(root.c_str(), 0, 0, 0, &plugin, &folder, &io));
    std::vector<DAY_RECORD> days;
    std::vector<SEARCH_FILE_RECORD> files;
    // The vector arrives through the user pointer, and each callback appends a copy of the record
    // it is given.
    STROVA_SearchDay(root.c_str(), &plugin, &days, [](const DAY_RECORD* d, void* user) {
        static_cast<std::vector<DAY_RECORD>*>(user)->push_back(*d);
        return 0;
    });
    // Each FILE_GROUP is wrapped in a zeroed SEARCH_FILE_RECORD, so that only the group is filled.
    STROVA_SearchFile(root.c_str(), &plugin, &files, [](const FILE_GROUP* g, void* user) {
        SEARCH_FILE_RECORD r{};
        r.group = *g;
        static_cast<std::vector<SEARCH_FILE_RECORD>*>(user)->push_back(r);
        return 0;
    });
    STROVA_UnInitialize();
    // One day record per day of the sample, and one file record per group that WriteDisk reported.
    ASSERT_EQ(static_cast<int>(days.size()), options.days);
    ASSERT_EQ(static_cast<int>(files.size()), summary.groups);

    SetVideoKey(L"ShowTimeChannel", 1);
    SetVideoKey(L"ShowAlarmType", 0);
    Open(900, 600);
    CWndCalendar& chooser = page.GetCalendar();
    chooser.LoadDates(&days, &files, {});
    int y = 0, m = 0, d = 0;
    chooser.GetSelectedDate(&y, &m, &d);
    // Packs the date into one number so a single check covers year, month and day. For example,
    // year 1, month 2, day 3 gives 10203.
    EXPECT_EQ(y * 10000 + m * 100 + d, options.year * 10000 + options.month * 100 + options.day);
    DWORD expected = 0;
    // One bit per day number. Days 3 and 5, for example, give 0x28.
    for (const DAY_RECORD& day : days)
        expected |= 1u << day.nDay;
    EXPECT_EQ(chooser.GetFrame()->m_calendar.m_dwDayMask, expected);

    page.SendMessage(WM_FILETYPE_NOTIFY, 1022, 1177);
    CListCtrl& list = page.GetFileListView().GetFileList();
    // Fills columns 0, 1, 2 and 4 with date, time, channel count and length, and leaves column 3
    // empty.
    for (size_t i = 0; i < files.size(); ++i) {
        const FILE_GROUP& g = files[i].group;
        CString date, time, channels, length;
        date.Format(L"%02d-%02d", g.stStart.wMonth, g.stStart.wDay);
        time.Format(L"%02d:%02d:%02d", g.stStart.wHour, g.stStart.wMinute, g.stStart.wSecond);
        channels.Format(L"%d", g.nCount);
        // Integer division truncates, so a 2500 ms group shows as "2s".
        length.Format(L"%ds", g.nDurationMs / 1000);
        const int row = list.InsertItem(static_cast<int>(i), date);
        list.SetItemText(row, 1, time);
        list.SetItemText(row, 2, channels);
        list.SetItemText(row, 4, length);
    }
    page.Invalidate(TRUE);
    // Captures the whole host, including the page, and saves the picture under the given name.
    const QImage image = Grab(host.GetSafeHwnd(), "search/file_page_sample_disk.png");
    ASSERT_FALSE(image.isNull());
    // A list row is drawn in the list's grey on its dark background.
    RECT listRc{};
    list.GetWindowRect(&listRc);
    host.ScreenToClient(&listRc);
    EXPECT_EQ(PixelOf(image, listRc.right - 20, listRc.bottom - 20), RGB(0x46, 0x46, 0x46));
}

} // namespace
