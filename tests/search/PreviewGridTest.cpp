/*
 * Tests the paged preview grid: its paging arithmetic, the layout of its eight visible tiles and
 * navigation band, what clicks and page buttons do, and how pictures of recordings are made, kept
 * and removed. Pictures come from a worker that runs MakePagePreviews and reports the end of each
 * page to the parent as WM_LISTS_READY. The fixture counts those messages and waits for a new one,
 * with the worker stopped, before checking. Records are either built for files that do not exist,
 * so no picture can be made, or found by the playback library on a disk the recorder generator
 * writes into a temporary folder. The library stays initialised from SetUp to TearDown, and the
 * grid sits in an 860 by 480 parent.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/WinProfile.h"
#include "platform/win/WndTable.h"
#include "common/CharsetConv.h"
#include "libs/strova/strova.h"
#include "res/Resource.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "search/DlgPanelFile.h"
#include "search/DlgPreview.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"
#include "tools/mkrecorder/Mkrecorder.h"

#include "SearchTestEnv.h"

using namespace searchtest;
namespace fs = std::filesystem;

namespace
{

// Writes an integer into the VIDEO section of the user's ini file; SetUp calls it before the grid
// is created.
void SetVideoKey(const wchar_t* key, int value)
{
    const std::wstring path = CSetting::GetUserIniPath().GetString();
    ::WritePrivateProfileString(L"VIDEO", key, std::to_wstring(value).c_str(), path.c_str());
}

std::wstring PreviewPath(const SEARCH_FILE_RECORD& r)
{
    // An empty string means the record carries no picture path.
    return Acsii2UnicodeStr(r.szPreview);
}

// Records whose files do not exist: their pictures cannot be made, which is all the
// paging and input tests need.
std::vector<SEARCH_FILE_RECORD> MissingRecords(int count)
{
    std::vector<SEARCH_FILE_RECORD> list(count);
    for (int i = 0; i < count; ++i) {
        SEARCH_FILE_RECORD& r = list[i];
        std::memset(&r, 0, sizeof r);
        // Paths under /nonexistent make every picture fail, while the tiles still get a record to
        // name.
        std::snprintf(r.group.szPath[0], sizeof r.group.szPath[0], "/nonexistent/ch01_%02d.mdv", i);
        r.group.nChannel[0] = 1;
        r.group.nCount = 1;
        SYSTEMTIME st{};
        st.wYear = 2026;
        st.wMonth = 12;
        st.wDay = 1;
        st.wHour = 8;
        // Starts are a minute apart and lengths grow by a second: record 2 starts at 08:02:00 and
        // lasts 12000 ms, which the text test expects as 12s.
        st.wMinute = static_cast<WORD>(i);
        std::memcpy(&r.group.stStart, &st, sizeof st);
        r.group.nDurationMs = 10000 + i * 1000;
        // Every third record (indices 2, 5, 8, ...) gets alarm flags, which gives the text test an
        // alarm tile at index 2.
        r.group.nAlarmFlags = i % 3 == 2 ? 0x6 : 0;
    }
    return list;
}

// A generated disk searched through the playback library.
std::vector<SEARCH_FILE_RECORD> SearchDisk(const mkrecorder::DiskOptions& options, PLUGIN_NAME* plugin)
{
    std::vector<SEARCH_FILE_RECORD> files;
    std::string error;
    // Each failing step adds a failure and returns an empty list, so the callers' size assertions
    // stop the test.
    if (!mkrecorder::WriteDisk(options, nullptr, &error)) {
        ADD_FAILURE() << error;
        return files;
    }
    if (STROVA_CheckFolder(options.root.c_str(), 0, 0, 0, plugin, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "the disk is not recognised";
        return files;
    }
    // The callback gets the vector back through the user pointer and copies each found group into
    // a zeroed record, leaving szPreview empty.
    STROVA_SearchFile(options.root.c_str(), plugin, &files, [](const FILE_GROUP* g, void* user) {
        SEARCH_FILE_RECORD r{};
        r.group = *g;
        static_cast<std::vector<SEARCH_FILE_RECORD>*>(user)->push_back(r);
        return 0;
    });
    return files;
}

mkrecorder::DiskOptions SmallDisk(const std::string& root, int spans)
{
    // One channel with the given number of recordings a day, each 2 seconds long and started 300
    // seconds apart, at 176x144 and 5 frames a second.
    mkrecorder::DiskOptions o;
    o.root = root;
    o.channels = 1;
    o.spansPerDay = spans;
    o.spanSeconds = 2;
    o.spanStepSeconds = 300;
    o.width = 176;
    o.height = 144;
    o.fps = 5;
    return o;
}

int FilesIn(const std::wstring& folder)
{
    int n = 0;
    std::error_code ec;
    // The error_code overload makes a missing or unreadable folder count as 0 instead of throwing;
    // only regular files are counted.
    for (const auto& entry : fs::directory_iterator(fs::path(folder), ec))
        n += entry.is_regular_file();
    return n;
}

// The grid on a parent that records what reaches it (the file page's place), with the
// main window's stand-in beside it.
class PreviewGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The playback library is initialised before any window exists; an ASSERT failure in SetUp
        // skips the test body.
        ASSERT_EQ(0, STROVA_Initialize());
        SetVideoKey(L"ShowAlarmType", 1);
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, L"page", WS_POPUP | WS_VISIBLE, 0, 0, 860, 480, nullptr, nullptr));
        // The grid is a child dialog of the recording parent, so the messages it sends at the end
        // of a page can be counted there.
        ASSERT_TRUE(grid.Create(CDlgPreview::IDD, &parent));
        grid.MoveWindow(0, 0, 860, 480);
        grid.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Tears down in reverse order: grid, then parent, then the library. The handle check
        // covers tests that destroy the grid themselves.
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        parent.DestroyWindow();
        STROVA_UnInitialize();
    }
    // What the list-fill worker does for page 1 of a new list.
    void FillFirstPage(std::vector<SEARCH_FILE_RECORD>* list)
    {
        // The tiles are cleared before the list is handed over, as happens when a new list
        // arrives.
        grid.ResetTiles();
        grid.SetRecords(list);
        struct Param
        {
            CDlgPreview* grid;
            CThreadBase* thread;
        };
        // Static, so the block outlives this call even when an assertion returns early while the
        // worker still reads it. The lambda captures nothing, so it can pass as a plain thread
        // function.
        static Param param;
        param = Param{&grid, &listWorker};
        // Stopping first makes sure an earlier run has ended before the worker starts again.
        listWorker.Stop(INFINITE);
        ASSERT_TRUE(listWorker.Start(
            [](LPVOID p) -> DWORD {
                auto* q = static_cast<Param*>(p);
                return q->grid->MakePagePreviews(q->thread);
            },
            &param));
        WaitForPage();
        // The worker is stopped again after its end message, so the next step starts from an idle
        // worker.
        listWorker.Stop(INFINITE);
    }
    // Until the worker's end has reached the grid (its page buttons are back).
    void WaitForPage()
    {
        // The count is taken before waiting, so only an end message that arrives later satisfies
        // the wait.
        const size_t before = parent.Count(WM_LISTS_READY);
        ASSERT_TRUE(vantor::test::PumpUntil([&] {
            return static_cast<size_t>(parent.Count(WM_LISTS_READY)) > before &&
                   !grid.IsPreviewThreadStarted();
        }));
        // A short extra pump lets messages posted after the end be handled before checks run.
        vantor::test::PumpFor(20);
    }
    void Press(int id)
    {
        const size_t before = parent.Count(WM_LISTS_READY);
        // SendMessage runs the click handler synchronously, so the thread check right after it
        // shows whether the click started making a page.
        grid.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        if (grid.IsPreviewThreadStarted()) {
            ASSERT_TRUE(vantor::test::PumpUntil([&] {
                return static_cast<size_t>(parent.Count(WM_LISTS_READY)) > before &&
                       !grid.IsPreviewThreadStarted();
            }));
        }
        vantor::test::PumpFor(10);
    }
    std::wstring ItemText(int id)
    {
        CString text;
        grid.GetDlgItemText(id, text);
        return text.GetString();
    }
    POINT TileCentre(int j)
    {
        RECT rc{};
        grid.GetTile(j).GetWindowRect(&rc);
        grid.ScreenToClient(&rc);
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    // Members are built in this order and destroyed in reverse: the environment outlives both
    // windows, and the worker object is destroyed first.
    SearchEnv env;
    RecorderWnd parent;
    CDlgPreview grid;
    CThreadBase listWorker;
};

} // namespace

// ---- paging arithmetic

TEST(PreviewPaging, PageCountAndPageOfRecord)
{
    struct Case
    {
        int records;
        int pages;
    };
    // Eight records fill a page, so the count is the records divided by 8 and rounded up; 0
    // records give 0 pages and 800 give 100.
    for (const Case& c :
         {Case{0, 0}, Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{16, 2}, Case{17, 3}, Case{800, 100}})
        EXPECT_EQ(CDlgPreview::PageCountOf(c.records), c.pages) << c.records;
    struct Index
    {
        int record;
        int page;
    };
    // Record indices are 0-based and pages 1-based, so index 8 is the first record on page 2.
    for (const Index& c : {Index{0, 1}, Index{7, 1}, Index{8, 2}, Index{15, 2}, Index{16, 3}})
        EXPECT_EQ(CDlgPreview::PageOfRecord(c.record), c.page) << c.record;
}

TEST(PreviewPaging, ButtonsStayInsideThePages)
{
    struct Case
    {
        int id;
        int page;
        int count;
        int expected;
    };
    // Next and Last never pass the page count, and Prev and First never go below 1. An empty list
    // still answers page 1, and Goto returns the current page unchanged.
    const Case cases[] = {
        {IDC_PREVIEW_NEXT, 1, 3, 2}, {IDC_PREVIEW_NEXT, 3, 3, 3},  {IDC_PREVIEW_PREV, 3, 3, 2},
        {IDC_PREVIEW_PREV, 1, 3, 1}, {IDC_PREVIEW_FIRST, 3, 3, 1}, {IDC_PREVIEW_FIRST, 1, 3, 1},
        {IDC_PREVIEW_LAST, 1, 3, 3}, {IDC_PREVIEW_LAST, 3, 3, 3},  {IDC_PREVIEW_NEXT, 1, 1, 1},
        {IDC_PREVIEW_NEXT, 1, 0, 1}, {IDC_PREVIEW_LAST, 1, 0, 1},  {IDC_PREVIEW_GOTO, 2, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDlgPreview::PageForButton(c.id, c.page, c.count), c.expected)
            << c.id << " from " << c.page << " of " << c.count;
}

TEST(PreviewPaging, TypedPagesArePulledIntoRange)
{
    struct Case
    {
        int typed;
        int count;
        int expected;
    };
    // Typed numbers below 1 become 1 and those above the count become the count; with no pages the
    // answer is 1.
    for (const Case& c :
         {Case{0, 3, 1}, Case{-7, 3, 1}, Case{2, 3, 2}, Case{3, 3, 3}, Case{99, 3, 3}, Case{5, 0, 1}})
        EXPECT_EQ(CDlgPreview::ClampPage(c.typed, c.count), c.expected) << c.typed << " of " << c.count;
}

// ---- geometry and hit tests

TEST(PreviewTileLayout, PictureTakesTheUpperPartTextTheRest)
{
    struct Case
    {
        RECT client;
        RECT frame, image, text;
    };
    // The frame is the upper 70 percent of the height, rounded down (219 gives 153, 9 gives 6).
    // The image is inset 4 on the left and 2 on the other sides, and the text takes what lies
    // below the frame.
    const Case cases[] = {
        {{0, 0, 200, 100}, {0, 0, 200, 70}, {4, 2, 198, 68}, {0, 70, 200, 100}},
        {{0, 0, 203, 219}, {0, 0, 203, 153}, {4, 2, 201, 151}, {0, 153, 203, 219}},
        {{0, 0, 10, 9}, {0, 0, 10, 6}, {4, 2, 8, 4}, {0, 6, 10, 9}},
    };
    for (const Case& c : cases) {
        RECT frame{}, image{}, text{};
        CWndPreview::LayoutRects(c.client, &frame, &image, &text);
        EXPECT_TRUE(::EqualRect(&frame, &c.frame)) << c.client.right << "x" << c.client.bottom;
        EXPECT_TRUE(::EqualRect(&image, &c.image)) << c.client.right << "x" << c.client.bottom;
        EXPECT_TRUE(::EqualRect(&text, &c.text)) << c.client.right << "x" << c.client.bottom;
    }
}

TEST_F(PreviewGridTest, TilesSitInFourColumnsOfTwoRowsAboveTheBand)
{
    // 860 x 480: tile area 20 .. 840 by 0 .. 440, cells 205 x 220, 2-pixel gaps.
    struct Case
    {
        POINT pt;
        int tile;
    };
    // Tile j sits in column j % 4 and row j / 4, with its window at 21 + 205 * column, 1 + 220 *
    // row and 203 x 218 in size. So (224, 100) and (21, 219) fall in gaps, (500, 460) in the band,
    // and (10, 100) and (850, 100) in the side margins.
    const Case cases[] = {
        {{21, 1}, 0},    {{223, 218}, 0},  {{224, 100}, -1}, {{226, 1}, 1},
        {{431, 100}, 2}, {{838, 218}, 3},  {{21, 221}, 4},   {{21, 219}, -1},
        {{838, 438}, 7}, {{500, 460}, -1}, {{10, 100}, -1},  {{850, 100}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.TileAt(c.pt), c.tile) << c.pt.x << "," << c.pt.y;

    // Tiles past the page size exist but stay hidden.
    for (int j = 0; j < CDlgPreview::kTileCount; ++j)
        EXPECT_EQ(grid.GetTile(j).IsWindowVisible() != FALSE, j < CDlgPreview::kPageSize) << j;
    RECT rc{};
    grid.GetTile(5).GetWindowRect(&rc);
    grid.ScreenToClient(&rc);
    // Tile 5 is column 1, row 1: left 21 + 205, top 221, size 203 x 218.
    const RECT expected{21 + 205, 221, 21 + 205 + 203, 221 + 218};
    EXPECT_TRUE(::EqualRect(&rc, &expected));
}

TEST_F(PreviewGridTest, NavigationBandIsMeasuredFromItsRightEdge)
{
    const RECT& band = grid.GetNavBarRect();
    // The band is the 40 pixels below the tile area.
    EXPECT_EQ(band.top, 440);
    EXPECT_EQ(band.bottom, 480);
    const int r = band.right;
    struct Case
    {
        int id;
        RECT rc;
    };
    // Measured from the right edge, each button is 26 wide with 2 pixels between, the first
    // starting 30 in. The four texts are 50 wide, 2 apart, and begin 4 pixels lower than the
    // buttons.
    const Case cases[] = {
        {IDC_PREVIEW_GOTO, {r - 56, 444, r - 30, 466}},
        {IDC_PREVIEW_PAGE, {r - 84, 444, r - 58, 466}},
        {IDC_PREVIEW_LAST, {r - 112, 444, r - 86, 466}},
        {IDC_PREVIEW_NEXT, {r - 140, 444, r - 114, 466}},
        {IDC_PREVIEW_PREV, {r - 168, 444, r - 142, 466}},
        {IDC_PREVIEW_FIRST, {r - 196, 444, r - 170, 466}},
        {IDC_PREVIEW_PAGES, {r - 248, 448, r - 198, 466}},
        {IDC_PREVIEW_PAGES_LABEL, {r - 300, 448, r - 250, 466}},
        {IDC_PREVIEW_RECORDS, {r - 352, 448, r - 302, 466}},
        {IDC_PREVIEW_RECORDS_LABEL, {r - 404, 448, r - 354, 466}},
    };
    for (const Case& c : cases) {
        CWnd* w = grid.GetDlgItem(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        RECT rc{};
        w->GetWindowRect(&rc);
        grid.ScreenToClient(&rc);
        EXPECT_TRUE(::EqualRect(&rc, &c.rc)) << c.id << ": " << rc.left << "," << rc.top;
    }
}

// ---- input

TEST_F(PreviewGridTest, ClicksSelectOpenAndAskForTheMenuOfTheShownRecord)
{
    // Twelve records make two pages; the second holds four records and leaves tiles 4 to 7 without
    // a record.
    auto list = MissingRecords(12);
    FillFirstPage(&list);
    Press(IDC_PREVIEW_NEXT);
    ASSERT_EQ(grid.GetPage(), 2);
    // Page 2 holds records 8 to 11; a picture that failed still names its record.
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(grid.GetTile(j).GetRecordIndex(), 8 + j);
    EXPECT_EQ(grid.GetTile(4).GetRecordIndex(), -1);

    struct Case
    {
        enum Kind
        {
            Press,
            Double,
            Right
        } kind;
        int tile;
        int selected;
        std::vector<Posted> toMain;
    };
    // The cases run in order on shared state: both right clicks find the selection that the double
    // click on tile 6 left.
    const Case cases[] = {
        {Case::Press, 2, 2, {}},
        // The play request is sent, the page switch posted before it: the main window
        // sees the play first.
        {Case::Double, 1, 1, {{WM_PREVIEW_PLAY, 1002, 9}, {WM_SWITCH_PAGE, 1114, 0}}},
        // A tile without a record only takes the selection.
        {Case::Double, 6, 6, {}},
        // The menu request leaves the selection where it was.
        {Case::Right, 3, 6, {{WM_RECORD_MENU, 11, 0}}},
        {Case::Right, 5, 6, {{WM_RECORD_MENU, static_cast<WPARAM>(-1), 0}}},
    };
    for (const Case& c : cases) {
        // Messages to the main window are gathered per case, so each case sees only what its own
        // click sent.
        env.Main().received.clear();
        const HWND image = grid.GetTile(c.tile).GetImageWnd();
        RECT rc{};
        ::GetClientRect(image, &rc);
        if (c.kind == Case::Press)
            ClickAt(image, rc.right / 2, rc.bottom / 2);
        else if (c.kind == Case::Double)
            DoubleClickAt(image, rc.right / 2, rc.bottom / 2);
        else
            RightClickAt(image, rc.right / 2, rc.bottom / 2);
        vantor::test::PumpFor(30);
        // Exactly one tile, the expected one, reports itself selected.
        EXPECT_EQ(grid.GetSelTile(), c.selected) << c.tile;
        for (int j = 0; j < CDlgPreview::kPageSize; ++j)
            EXPECT_EQ(grid.GetTile(j).IsSelected() != FALSE, j == c.selected);
        const auto& got = env.Main().received;
        ASSERT_EQ(got.size(), c.toMain.size()) << c.tile;
        // Only the message and wParam of each item are compared. Menu requests carry the record
        // index: 8 + 3 for tile 3, and -1 for the empty tile 5.
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].message, c.toMain[k].message) << c.tile;
            EXPECT_EQ(got[k].wParam, c.toMain[k].wParam) << c.tile;
        }
    }
}

TEST_F(PreviewGridTest, PageCommandsAndTypedPages)
{
    auto list = MissingRecords(20);
    FillFirstPage(&list);
    ASSERT_EQ(grid.GetPageCount(), 3);
    EXPECT_EQ(ItemText(IDC_PREVIEW_PAGES), L"3");
    EXPECT_EQ(ItemText(IDC_PREVIEW_RECORDS), L"20");

    struct Case
    {
        int id;
        const wchar_t* typed; // for the go-to button
        int page;
        const wchar_t* edit;
        bool starts;
    };
    // Each case starts on the page the previous one left. Prev and First on page 1 do nothing,
    // Last from page 1 makes page 3, and Next there stays put. A typed 0 or 99 is pulled to 1 or
    // 3, and a typed page equal to the shown one starts no worker.
    const Case cases[] = {
        {IDC_PREVIEW_PREV, nullptr, 1, L"1", false}, {IDC_PREVIEW_FIRST, nullptr, 1, L"1", false},
        {IDC_PREVIEW_LAST, nullptr, 3, L"3", true},  {IDC_PREVIEW_NEXT, nullptr, 3, L"3", false},
        {IDC_PREVIEW_LAST, nullptr, 3, L"3", false}, {IDC_PREVIEW_GOTO, L"0", 1, L"1", true},
        {IDC_PREVIEW_GOTO, L"99", 3, L"3", true},    {IDC_PREVIEW_GOTO, L"3", 3, L"3", false},
        {IDC_PREVIEW_GOTO, L"2", 2, L"2", true},     {IDC_PREVIEW_PREV, nullptr, 1, L"1", true},
    };
    for (const Case& c : cases) {
        if (c.typed)
            grid.GetDlgItem(IDC_PREVIEW_PAGE)->SetWindowText(c.typed);
        const size_t before = parent.Count(WM_LISTS_READY);
        Press(c.id);
        EXPECT_EQ(grid.GetPage(), c.page) << c.id;
        EXPECT_EQ(ItemText(IDC_PREVIEW_PAGE), c.edit) << c.id;
        // A new WM_LISTS_READY shows that a page was made; staying on the same page must not make
        // one.
        EXPECT_EQ(static_cast<size_t>(parent.Count(WM_LISTS_READY)) > before, c.starts) << c.id;
        // Next stays enabled even on the last page.
        EXPECT_TRUE(grid.GetDlgItem(IDC_PREVIEW_NEXT)->IsWindowEnabled()) << c.id;
    }
    // The last page shows records 16 to 19 and background tiles after them.
    Press(IDC_PREVIEW_LAST);
    EXPECT_EQ(grid.GetTile(0).GetRecordIndex(), 16);
    EXPECT_EQ(grid.GetTile(3).GetRecordIndex(), 19);
    EXPECT_TRUE(grid.GetTile(4).GetStartText().empty());
}

TEST_F(PreviewGridTest, ThePickersRecordBringsItsPage)
{
    auto list = MissingRecords(20);
    FillFirstPage(&list);
    const size_t before = parent.Count(WM_LISTS_READY);
    // Record 5 is on the shown page 1, so no worker starts and no end message comes.
    grid.ShowPreviewID(5); // on the shown page
    vantor::test::PumpFor(20);
    EXPECT_EQ(grid.GetPage(), 1);
    EXPECT_FALSE(grid.IsPreviewThreadStarted());
    EXPECT_EQ(static_cast<size_t>(parent.Count(WM_LISTS_READY)), before);

    // Chosen while another page is still being made: the chosen page wins.
    grid.ShowPreviewID(9);
    // The second request arrives while page 2 is still being made; the grid ends on page 3, with
    // record 17 at tile 17 - 16 = 1.
    grid.ShowPreviewID(17);
    WaitForPage();
    EXPECT_EQ(grid.GetPage(), 3);
    EXPECT_EQ(grid.GetTile(1).GetRecordIndex(), 17);
    EXPECT_TRUE(grid.GetDlgItem(IDC_PREVIEW_FIRST)->IsWindowEnabled());
}

TEST_F(PreviewGridTest, AStopBetweenRecordsStillReportsTheEnd)
{
    auto list = MissingRecords(8);
    // No ResetTiles here. The method runs on the test thread with a thread object whose stop event
    // is already set.
    grid.SetRecords(&list);
    CThreadBase stopped;
    ::SetEvent(stopped.GetStopEvent());
    const size_t before = parent.Count(WM_LISTS_READY);
    // It returns 0 and still posts one end message, but leaves every tile without a record.
    EXPECT_EQ(grid.MakePagePreviews(&stopped), 0);
    vantor::test::PumpFor(30);
    EXPECT_EQ(static_cast<size_t>(parent.Count(WM_LISTS_READY)), before + 1);
    for (int j = 0; j < CDlgPreview::kPageSize; ++j)
        EXPECT_EQ(grid.GetTile(j).GetRecordIndex(), -1);
}

// ---- the pictures of a generated disk

TEST_F(PreviewGridTest, EachPictureIsMadeOnceFailuresAreRetriedAndFilesGoWithTheList)
{
    vantor::test::TempDir dir;
    PLUGIN_NAME plugin{};
    // Ten recordings give ten records: page 1 holds records 0 to 7, and page 2 holds 8 and 9.
    auto list = SearchDisk(SmallDisk(dir.Child("disk"), 10), &plugin);
    ASSERT_EQ(list.size(), 10u);
    env.Services().pluginName = plugin;

    // Record 9's file is away while page 2 is first shown.
    const std::string file9 = list[9].group.szPath[0];
    fs::rename(file9, file9 + ".away");

    FillFirstPage(&list);
    const std::wstring folder = grid.GetPictureFolder();
    ASSERT_FALSE(folder.empty());
    // A private folder of its own, in the user's runtime folder.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(fs::path(folder).string().c_str(), &st), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        // rfind at position 0 tests whether the folder path begins with the runtime folder.
        EXPECT_EQ(fs::path(folder).string().rfind(runtime, 0), 0u);
    }

    std::vector<std::wstring> firstPage;
    for (int i = 0; i < 8; ++i) {
        const std::wstring path = PreviewPath(list[i]);
        ASSERT_FALSE(path.empty()) << i;
        EXPECT_EQ(path.rfind(folder, 0), 0u) << i;
        EXPECT_TRUE(fs::exists(fs::path(path))) << i;
        EXPECT_EQ(grid.GetTile(i).GetRecordIndex(), i);
        firstPage.push_back(path);
    }
    // One file per picture, so eight after page 1.
    EXPECT_EQ(FilesIn(folder), 8);

    Press(IDC_PREVIEW_NEXT);
    EXPECT_FALSE(PreviewPath(list[8]).empty());
    // Record 9 has no picture, but its tile still names it; the folder holds nine files.
    EXPECT_TRUE(PreviewPath(list[9]).empty());
    EXPECT_EQ(grid.GetTile(1).GetRecordIndex(), 9);
    EXPECT_EQ(FilesIn(folder), 9);

    // Back on page 1 nothing is made again; page 2 tries record 9 once more.
    fs::rename(file9 + ".away", file9);
    // Going back to page 1 keeps its paths and adds no file, so records that already have pictures
    // are not made again.
    Press(IDC_PREVIEW_PREV);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PreviewPath(list[i]), firstPage[i]) << i;
    EXPECT_EQ(FilesIn(folder), 9);
    // Page 2 retries only record 9, whose file is back in place, taking the count to ten.
    Press(IDC_PREVIEW_NEXT);
    EXPECT_FALSE(PreviewPath(list[9]).empty());
    EXPECT_EQ(FilesIn(folder), 10);

    // A new list (its records carry no pictures) takes the old pictures away.
    for (SEARCH_FILE_RECORD& r : list)
        std::memset(r.szPreview, 0, sizeof r.szPreview);
    // The same vector, with its picture paths wiped, handed over again counts as a new list, and
    // every earlier picture file is deleted.
    grid.ResetTiles();
    grid.SetRecords(&list);
    EXPECT_EQ(FilesIn(folder), 0);

    // And the folder goes with the grid.
    FillFirstPage(&list);
    EXPECT_EQ(FilesIn(folder), 8);
    // Destroying the grid removes its folder; the path was read beforehand.
    grid.DestroyWindow();
    EXPECT_FALSE(fs::exists(fs::path(folder)));
}

// A protected recording never asks for its password from the worker: without a
// remembered password its tile keeps the background but still names the record (the
// video dialog asks when it is opened); once the password is known its page makes it.
TEST_F(PreviewGridTest, ProtectedRecordsWaitForARememberedPassword)
{
    vantor::test::TempDir dir;
    mkrecorder::DiskOptions options = SmallDisk(dir.Child("disk"), 4);
    options.password = "vantor";
    // The password options make the generator protect some recordings; the test only needs at
    // least one protected record.
    options.protectEvery = 2;
    options.iterations = 1000;
    PLUGIN_NAME plugin{};
    auto list = SearchDisk(options, &plugin);
    ASSERT_EQ(list.size(), 4u);
    env.Services().pluginName = plugin;
    CSetting* setting = CSetting::GetInstance();
    // The setting is one shared instance, so any remembered password is cleared before the test
    // and again at its end.
    setting->ClearPassword();

    FillFirstPage(&list);
    std::vector<bool> protectedRecord;
    for (int i = 0; i < 4; ++i) {
        protectedRecord.push_back(list[i].group.nProtectedMask != 0);
        // Without a password, exactly the protected records get no picture, and all four tiles
        // still name their records.
        EXPECT_EQ(PreviewPath(list[i]).empty(), protectedRecord[i]) << i;
        EXPECT_EQ(grid.GetTile(i).GetRecordIndex(), i);
    }
    ASSERT_NE(std::count(protectedRecord.begin(), protectedRecord.end(), true), 0);

    char password[STROVA_PASSWORD_SIZE] = "vantor";
    setting->AddPassword(password, FALSE);
    const size_t before = parent.Count(WM_LISTS_READY);
    // GoToPage(1) is expected to make the shown page again, now with the password known; the wait
    // matches WaitForPage's.
    grid.GoToPage(1);
    ASSERT_TRUE(vantor::test::PumpUntil([&] {
        return static_cast<size_t>(parent.Count(WM_LISTS_READY)) > before && !grid.IsPreviewThreadStarted();
    }));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(PreviewPath(list[i]).empty()) << i;
    setting->ClearPassword();
}

// Pictures still on their way when the list is replaced belong to no record: they are
// dropped with their files and touch neither the new list nor the tiles.
TEST_F(PreviewGridTest, PicturesOfAReplacedListAreDropped)
{
    vantor::test::TempDir dir;
    PLUGIN_NAME plugin{};
    auto list = SearchDisk(SmallDisk(dir.Child("disk"), 3), &plugin);
    ASSERT_EQ(list.size(), 3u);
    env.Services().pluginName = plugin;
    grid.SetRecords(&list);
    const std::wstring folder = grid.GetPictureFolder();
    // The previews are made on the test thread, with no stop object and no pumping, so the three
    // results still wait as messages when the list is replaced.
    EXPECT_EQ(grid.MakePagePreviews(nullptr), 0); // made here; the results wait in the queue
    EXPECT_EQ(FilesIn(folder), 3);

    grid.ResetTiles();
    // Replacing the list deletes the three files, and the queued results then find no record or
    // tile to fill.
    grid.SetRecords(&list);
    vantor::test::PumpFor(50);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(PreviewPath(list[i]).empty()) << i;
        EXPECT_EQ(grid.GetTile(i).GetRecordIndex(), -1) << i;
    }
    EXPECT_EQ(FilesIn(folder), 0);
}

// An emptied list leaves no page to step to.
TEST_F(PreviewGridTest, AnEmptiedListOffersNoPages)
{
    auto list = MissingRecords(20);
    FillFirstPage(&list);
    ASSERT_EQ(grid.GetPageCount(), 3);
    // The grid keeps reading the vector it was handed, so clearing it and resetting the tiles
    // leaves 0 pages and a record count of 0.
    list.clear();
    grid.ResetTiles();
    EXPECT_EQ(grid.GetPageCount(), 0);
    EXPECT_EQ(ItemText(IDC_PREVIEW_RECORDS), L"0");
    // Next and Last on an empty list stay on page 1, start no worker and leave their buttons
    // enabled.
    for (int id : {IDC_PREVIEW_NEXT, IDC_PREVIEW_LAST}) {
        Press(id);
        EXPECT_EQ(grid.GetPage(), 1);
        EXPECT_FALSE(grid.IsPreviewThreadStarted());
        EXPECT_TRUE(grid.GetDlgItem(id)->IsWindowEnabled());
    }
}

TEST_F(PreviewGridTest, AListWithPicturesOpensNoRecording)
{
    vantor::test::TempDir dir;
    PLUGIN_NAME plugin{};
    auto list = SearchDisk(SmallDisk(dir.Child("disk"), 3), &plugin);
    ASSERT_EQ(list.size(), 3u);
    // Pictures made elsewhere; the recordings themselves are gone.
    const std::wstring bk =
        std::wstring(CSetting::GetInstance()->GetThemeRoot().GetString()) + L"video_bk_small.bmp";
    for (SEARCH_FILE_RECORD& r : list) {
        Unicode2Acsii(bk.c_str(), r.szPreview, sizeof r.szPreview);
        fs::remove(r.group.szPath[0]);
    }
    FillFirstPage(&list);
    for (int i = 0; i < 3; ++i) {
        // Existing picture paths are kept as given, no new file is made, and the tiles still show
        // their records' start texts.
        EXPECT_EQ(PreviewPath(list[i]), bk);
        EXPECT_EQ(grid.GetTile(i).GetRecordIndex(), i);
        EXPECT_FALSE(grid.GetTile(i).GetStartText().empty());
    }
    EXPECT_EQ(FilesIn(grid.GetPictureFolder()), 0);
}

TEST_F(PreviewGridTest, TextsOfNormalAndAlarmRecords)
{
    auto list = MissingRecords(3);
    FillFirstPage(&list);
    CLanguage* texts = CLanguage::GetInstance();
    struct Case
    {
        int tile;
        bool alarm;
        std::wstring kind;
        std::wstring start;
        std::wstring length;
    };
    // Tile 0 is a plain record starting at 08:00:00 for 10 s; tile 2 has alarm flags and starts at
    // 08:02:00 for 12 s.
    const Case cases[] = {
        {0, false, texts->GetText(10161), L"2026-12-01 08:00:00", L"10s"},
        {2, true, texts->GetText(10160), L"2026-12-01 08:02:00", L"12s"},
    };
    for (const Case& c : cases) {
        CWndPreview& tile = grid.GetTile(c.tile);
        EXPECT_EQ(tile.IsAlarm() != FALSE, c.alarm);
        EXPECT_EQ(tile.GetKindText(), c.kind);
        EXPECT_EQ(tile.GetStartText(), c.start);
        EXPECT_EQ(tile.GetDurationText(), c.length);
        // Alarm texts are red, the others black.
        const QImage image = Grab(tile.GetSafeHwnd());
        const RECT& text = tile.GetTextRect();
        int red = 0, dark = 0;
        // Counts strongly red and near-black pixels in the text area; more than 20 of one kind,
        // and not more than 20 of the other, decides the colour.
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = text.left; x < text.right; ++x) {
                const COLORREF p = PixelOf(image, x, y);
                red += GetRValue(p) > 200 && GetGValue(p) < 80 && GetBValue(p) < 80;
                dark += GetRValue(p) < 80 && GetGValue(p) < 80 && GetBValue(p) < 80;
            }
        EXPECT_EQ(red > 20, c.alarm) << c.tile;
        EXPECT_EQ(dark > 20, !c.alarm) << c.tile;
    }
}

// The grid of a generated disk with the first pictures in its tiles.
TEST_F(PreviewGridTest, PictureOfTheGridOnAGeneratedDisk)
{
    vantor::test::TempDir dir;
    mkrecorder::DiskOptions options = SmallDisk(dir.Child("disk"), 7);
    // Two channels of larger frames give seven records, so tiles 0 to 6 get pictures and tile 7
    // stays empty.
    options.channels = 2;
    options.width = 352;
    options.height = 288;
    PLUGIN_NAME plugin{};
    auto list = SearchDisk(options, &plugin);
    ASSERT_EQ(list.size(), 7u);
    env.Services().pluginName = plugin;
    FillFirstPage(&list);
    grid.SelectTile(1);
    vantor::test::PumpFor(50);
    const QImage image = Grab(grid.GetSafeHwnd(), "preview-grid.png");
    ASSERT_FALSE(image.isNull());

    // A tile with a picture shows the recording, not the plain background.
    const std::wstring bk =
        std::wstring(CSetting::GetInstance()->GetThemeRoot().GetString()) + L"video_bk_small.bmp";
    CWndPreview& made = grid.GetTile(0);
    CWndPreview& empty = grid.GetTile(7);
    ASSERT_TRUE(made.HasImage());
    const QImage a = Grab(made.GetImageWnd());
    const QImage b = Grab(empty.GetImageWnd());
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    // Every fourth pixel in both directions is compared, and more than a quarter of the samples
    // must differ from the empty tile's.
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4)
            differ += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_GT(differ, (a.width() / 4) * (a.height() / 4) / 4);
}

// ---- the grid in the file page

TEST(PreviewInFilePage, TheGridFillsTheContentAreaAsThePictureView)
{
    SearchEnv env;
    RecorderWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, nullptr, nullptr));
    // The main window handle is set in the services before the page is created.
    env.Services().hwnd = host.GetSafeHwnd();
    CDlgPanelFile page;
    ASSERT_TRUE(page.Create(CDlgPanelFile::IDD, &host));
    page.MoveWindow(0, 0, 900, 600);
    page.ShowWindow(SW_SHOW);
    CDlgPreview* grid = page.GetPreview();
    ASSERT_NE(grid, nullptr);
    RECT rc{};
    grid->GetWindowRect(&rc);
    page.ScreenToClient(&rc);
    // The grid fills the page's content area and is the view shown first; view 1 hides it and view
    // 0 brings it back.
    EXPECT_TRUE(::EqualRect(&rc, &page.GetContentRect()));
    EXPECT_TRUE(grid->IsWindowVisible());
    page.ShowView(1);
    EXPECT_FALSE(grid->IsWindowVisible());
    page.ShowView(0);
    EXPECT_TRUE(grid->IsWindowVisible());
    page.DestroyWindow();
    // Destroying the page drops its grid pointer.
    EXPECT_EQ(page.GetPreview(), nullptr);
    host.DestroyWindow();
}
