// The file page's filter bar: its layout, the drive, kind and period choices, the
// commands it sends, and the drive row following disks that come and go.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/WinDevice.h"
#include "platform/win/WinMounts.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"
#include "res/Resource.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "search/DlgFileType.h"
#include "search/DlgPanelFile.h"
#include "tests/support/RectText.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"

#include "SearchTestEnv.h"

using namespace searchtest;
using vantor::win::MOUNT_ENTRY;

namespace
{

// Writes value as decimal text under section and key in the user ini file. The tests use it for
// both the VIDEO and the CONFIG section.
void SetKey(const wchar_t* section, const wchar_t* key, int value)
{
    const std::wstring path = CSetting::GetUserIniPath().GetString();
    ::WritePrivateProfileString(section, key, std::to_wstring(value).c_str(), path.c_str());
}

using vantor::test::RectText;
using vantor::test::SameRect;

// The geometry alone, for client rectangles of several widths.
TEST(FilterBarLayout, PlacesRowsWrapsPeriodsBeforeTheQueryButtonAndSizesTheBar)
{
    const std::vector<int> drives = {40, 64, 90};
    const std::vector<int> kinds = {50, 70, 60};
    // Worked through for "narrow": the query button starts at 600 - 100 = 500, so period k fits on
    // the first line while 94 + 44k + 40 < 496, that is for k ≤ 8. That gives 9 periods, then 4 on
    // a second line. The kind row starts at 36 + 2 × 26 = 88, with kinds at 94–144, 148–218 and
    // 222–282, and the alarm-type button at 286 with width 80. In each case with kinds,
    // nNeedHeight is the kind row's top plus 26.
    const struct
    {
        const char* name;
        RECT client;
        std::vector<int> kinds;
        int firstLinePeriods; // period buttons on the first time line
        int timeLines;
        int kindTop;
        RECT alarmType;
        int needHeight;
    } cases[] = {
        // Everything on one line each; the kind row under the time row.
        {"wide", {0, 0, 1000, 114}, kinds, 13, 1, 62, {286, 62, 366, 84}, 88},
        // 94 + 44k + 40 must stay short of the query button's left edge (500) less 4.
        {"narrow", {0, 0, 600, 114}, kinds, 9, 2, 88, {286, 88, 366, 110}, 114},
        {"very narrow", {0, 0, 400, 114}, kinds, 4, 4, 140, {286, 140, 366, 162}, 166},
        // Without the kind row the bar needs only the query button's height.
        {"no kinds", {0, 0, 1000, 80}, {}, 13, 1, 0, {0, 0, 0, 0}, 62},
        // A bar that does not start at the origin keeps its offsets.
        {"offset", {20, 10, 1020, 124}, kinds, 13, 1, 72, {306, 72, 386, 94}, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Computed statically from the client rectangle, the drive widths, a count of 13 periods
        // and the kind widths, with no window involved.
        const CDlgFileType::LAYOUT l = CDlgFileType::CalcLayout(c.client, drives, 13, c.kinds);
        const int x0 = c.client.left, y0 = c.client.top;
        EXPECT_TRUE(SameRect(l.rcFolderLabel, {x0 + 10, y0 + 10, x0 + 90, y0 + 32}))
            << RectText(l.rcFolderLabel);
        EXPECT_TRUE(SameRect(l.rcTimeLabel, {x0 + 10, y0 + 36, x0 + 90, y0 + 58})) << RectText(l.rcTimeLabel);
        // Drive buttons side by side, 4 pixels apart, the folder button last.
        ASSERT_EQ(l.drives.size(), 3u);
        EXPECT_TRUE(SameRect(l.drives[0], {x0 + 94, y0 + 10, x0 + 134, y0 + 32})) << RectText(l.drives[0]);
        EXPECT_TRUE(SameRect(l.drives[1], {x0 + 138, y0 + 10, x0 + 202, y0 + 32})) << RectText(l.drives[1]);
        EXPECT_TRUE(SameRect(l.drives[2], {x0 + 206, y0 + 10, x0 + 296, y0 + 32})) << RectText(l.drives[2]);
        // The query button is 80 wide and sits 20 px from the right, at y 20 to 58. The wrapping
        // of periods never moves it.
        EXPECT_TRUE(SameRect(l.rcQuery, {c.client.right - 100, y0 + 20, c.client.right - 20, y0 + 58}))
            << RectText(l.rcQuery);
        ASSERT_EQ(l.hours.size(), 13u);
        // A new line is counted whenever a period's top moves down. onFirst counts the periods on
        // the first time line, whose top is y0 + 36.
        int lines = 1, onFirst = 0;
        for (size_t i = 0; i < l.hours.size(); ++i) {
            const RECT& h = l.hours[i];
            EXPECT_EQ(h.right - h.left, 40);
            EXPECT_EQ(h.bottom - h.top, 22);
            EXPECT_LT(h.right, l.rcQuery.left) << "period " << i << " under the query button";
            // A wrapped period restarts at x0 + 94, one 26 px step below the line above.
            if (i > 0 && h.top > l.hours[i - 1].top) {
                ++lines;
                EXPECT_EQ(h.left, x0 + 94);
                EXPECT_EQ(h.top, l.hours[i - 1].top + 26);
            } else if (i > 0) {
                EXPECT_EQ(h.left, l.hours[i - 1].left + 44);
            }
            onFirst += h.top == y0 + 36;
        }
        EXPECT_EQ(onFirst, c.firstLinePeriods);
        EXPECT_EQ(lines, c.timeLines);
        if (!c.kinds.empty()) {
            ASSERT_EQ(l.kinds.size(), 3u);
            EXPECT_EQ(l.rcKindLabel.top, c.kindTop);
            EXPECT_EQ(l.kinds[0].top, c.kindTop);
            EXPECT_EQ(l.kinds[0].left, x0 + 94);
            EXPECT_EQ(l.kinds[1].left, l.kinds[0].right + 4);
            EXPECT_EQ(l.kinds[2].right - l.kinds[2].left, 60);
        }
        EXPECT_TRUE(SameRect(l.rcAlarmType, c.alarmType)) << RectText(l.rcAlarmType);
        // The view buttons are anchored to the bottom-right corner, so they follow the client
        // height, not the number of wrapped lines.
        EXPECT_TRUE(SameRect(l.rcViewList, {c.client.right - 90, c.client.bottom - 64, c.client.right - 20,
                                            c.client.bottom - 42}));
        EXPECT_TRUE(SameRect(l.rcViewPreview, {c.client.right - 164, c.client.bottom - 64,
                                               c.client.right - 94, c.client.bottom - 42}));
        EXPECT_EQ(l.nNeedHeight, c.needHeight);
    }
}

// A caption is the last path component, ignoring a trailing separator; a bare root stays as it is.
// Longer than 12 characters, it is cut to 11 plus an ellipsis: "A-VERY-LONG" is 11 characters.
TEST(FilterBarLayout, DriveCaptionsAreReadable)
{
    const struct
    {
        const wchar_t* root;
        const wchar_t* caption;
    } cases[] = {
        {L"/", L"/"},
        {L"/media/anna/DVR CARD", L"DVR CARD"},
        {L"/mnt/disk/", L"disk"},
        {L"C:", L"C:"},
        {L"/media/anna/A-VERY-LONG-VOLUME-NAME", L"A-VERY-LONG\u2026"},
        {L"/media/anna/TWELVE_CHARS", L"TWELVE_CHARS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDlgFileType::DriveCaption(c.root), c.caption);
}

// The bar of the file page, on a machine with two disks and a card.
class FilterBarTest : public testing::Test
{
protected:
    // The directories are created so that each mount root exists on disk. The fourth field is true
    // for the card, which the bar lists before the fixed disks.
    void SetUp() override
    {
        for (const char* name : {"disk", "DVR CARD", "backup"})
            std::filesystem::create_directories(dir.Path() / name);
        table = {{L"/dev/sda1", Root("disk"), L"ext4", false},
                 {L"/dev/sdb1", Root("DVR CARD"), L"vfat", true},
                 {L"/dev/sdc1", Root("backup"), L"ext4", false}};
        // The reader captures this and returns table by value on every call, so a test that edits
        // table changes what the bar reads at its next rebuild.
        vantor::win::SetMountTableReader([this] { return table; });
        ASSERT_TRUE(
            page.CreateEx(0, nullptr, L"page", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 200, nullptr, nullptr));
    }
    // The reader and the tick offset are reset so that later tests see the real mount table and
    // the real clock.
    void TearDown() override
    {
        if (bar.GetSafeHwnd())
            bar.DestroyWindow();
        page.DestroyWindow();
        vantor::win::SetMountTableReader(nullptr);
        vantor::win::SetTickOffsetForTest(0);
    }
    std::wstring Root(const char* name) const { return (dir.Path() / name).wstring(); }
    void Open(int width = 900, int height = 114)
    {
        ASSERT_TRUE(bar.Create(CDlgFileType::IDD, &page));
        bar.MoveWindow(0, 0, width, height);
        bar.ShowWindow(SW_SHOW);
    }
    // Clicks the control with the mouse, then pumps 5 ms so that messages posted by the click are
    // handled before the test checks state.
    void Press(int id)
    {
        CWnd* control = bar.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        RECT rc{};
        control->GetClientRect(&rc);
        // A check box takes a click on its box.
        const bool box = id >= CDlgFileType::ID_KIND_ALL && id <= CDlgFileType::ID_KIND_ALARM;
        ClickAt(control->GetSafeHwnd(), box ? 6 : rc.right / 2, rc.bottom / 2);
        vantor::test::PumpFor(5);
    }
    RECT ChildRect(CWnd* child)
    {
        RECT rc{};
        child->GetWindowRect(&rc);
        bar.ScreenToClient(&rc);
        return rc;
    }
    // Picks out, in order of arrival, the recorded messages of one kind.
    std::vector<Posted> Sent(RecorderWnd& wnd, UINT message)
    {
        std::vector<Posted> out;
        for (const Posted& p : wnd.received)
            if (p.message == message)
                out.push_back(p);
        return out;
    }

    SearchEnv env;
    vantor::test::TempDir dir;
    // Read through the lambda installed in SetUp. Tests push and erase entries to make disks come
    // and go.
    std::vector<MOUNT_ENTRY> table;
    RecorderWnd page;
    CDlgFileType bar;
};

TEST_F(FilterBarTest, StartsOnTheFirstDriveWithEveryPeriodAndKindChosen)
{
    Open();
    // Removable media first, then fixed disks.
    const std::vector<std::wstring> drives = {Root("DVR CARD"), Root("disk"), Root("backup")};
    EXPECT_EQ(bar.GetDrives(), drives);
    ASSERT_EQ(bar.GetDriveButtonCount(), 4);
    const wchar_t* captions[] = {L"DVR CARD", L"disk", L"backup", L"Open folder"};
    for (int i = 0; i < 4; ++i) {
        CCxOrvexButton* button = bar.GetDriveButton(i);
        EXPECT_EQ(button->GetText(), captions[i]);
        // Drive buttons take ids from 201 upward, and the folder button always has 299.
        EXPECT_EQ(button->GetDlgCtrlID(), i < 3 ? 201 + i : 299);
        EXPECT_EQ(button->IsChecked(), i == 0);
    }
    EXPECT_EQ(bar.GetCurDrive(), 0);
    EXPECT_EQ(std::wstring(bar.GetFolder().GetString()), Root("DVR CARD"));
    // -1 in both the period bits and the hour mask means every period is chosen.
    EXPECT_EQ(bar.GetHourBits(), -1);
    EXPECT_EQ(bar.GetHourMask(), -1);
    for (int i = 0; i <= 12; ++i)
        EXPECT_TRUE(bar.GetHourButton(i)->IsSelected()) << i;
    EXPECT_EQ(bar.GetHourButton(0)->GetOverlayText(), L"All");
    EXPECT_EQ(bar.GetHourButton(1)->GetOverlayText(), L"0-2");
    EXPECT_EQ(bar.GetHourButton(12)->GetOverlayText(), L"22-24");
    EXPECT_EQ(bar.GetHourButton(12)->GetTipText(), L"22:00:00-23:59:59");
    int normal = 0, alarm = 0;
    bar.GetRecordKind(&normal, &alarm);
    EXPECT_EQ(normal, 1);
    // With every kind chosen, normal reads 1 and alarm reads -1.
    EXPECT_EQ(alarm, -1);
    EXPECT_EQ(bar.GetAlarmMask(), -1);
    EXPECT_TRUE(bar.GetAlarmTypeButton().IsWindowVisible());
    // The view buttons exist but are hidden.
    EXPECT_FALSE(bar.GetDlgItem(CDlgFileType::ID_VIEW_LIST)->IsWindowVisible());
    EXPECT_FALSE(bar.GetDlgItem(CDlgFileType::ID_VIEW_PREVIEW)->IsWindowVisible());
    // No search is asked for at start.
    EXPECT_EQ(page.Count(WM_FILETYPE_NOTIFY), 0);
}

TEST_F(FilterBarTest, ControlsSitWhereTheLayoutPutsThemAndTakeTheirClicks)
{
    Open(900, 114);
    RECT client{};
    bar.GetClientRect(&client);
    std::vector<int> driveWidths;
    for (int i = 0; i < bar.GetDriveButtonCount(); ++i) {
        const RECT rc = ChildRect(bar.GetDriveButton(i));
        driveWidths.push_back(rc.right - rc.left);
    }
    std::vector<int> kindWidths;
    for (int i = 0; i < bar.GetKindCount(); ++i)
        kindWidths.push_back(bar.GetKindItem(i)->nWidth);
    // The layout recomputed from the live button widths must ask for the same height as the bar
    // itself.
    const CDlgFileType::LAYOUT layout = CDlgFileType::CalcLayout(client, driveWidths, 13, kindWidths);
    EXPECT_EQ(bar.GetNeedHeight(), layout.nNeedHeight);
    // A drive button is at least 40 wide and fits its caption.
    for (int w : driveWidths)
        EXPECT_GE(w, 40);
    // The last drive button is the folder button.
    EXPECT_EQ(driveWidths.back(), 90);

    // Hit tests: the control under the middle of each place is the one laid out there.
    struct Hit
    {
        RECT place;
        int id;
    };
    std::vector<Hit> hits = {{layout.rcQuery, CDlgFileType::ID_QUERY},
                             {layout.rcAlarmType, CDlgFileType::ID_ALARM_TYPE},
                             {layout.rcFolderLabel, IDC_FILETYPE_FOLDER_LABEL},
                             {layout.rcTimeLabel, IDC_FILETYPE_TIME_LABEL},
                             {layout.rcKindLabel, IDC_FILETYPE_KIND_LABEL}};
    // Drive places map to ids 201 and up, except the last place, which belongs to the folder
    // button.
    for (size_t i = 0; i < layout.drives.size(); ++i)
        hits.push_back(
            {layout.drives[i], i + 1 < layout.drives.size() ? 201 + int(i) : CDlgFileType::ID_FOLDER});
    // The first period place is the all button. The rest map to 401 through 412.
    for (size_t i = 0; i < layout.hours.size(); ++i)
        hits.push_back({layout.hours[i], i == 0 ? CDlgFileType::ID_HOUR_ALL : 400 + int(i)});
    for (size_t i = 0; i < layout.kinds.size(); ++i)
        hits.push_back({layout.kinds[i], CDlgFileType::ID_KIND_ALL + int(i)});
    // The child at the middle of each place must carry the expected id and fill exactly that
    // rectangle.
    for (const Hit& h : hits) {
        const POINT mid{(h.place.left + h.place.right) / 2, (h.place.top + h.place.bottom) / 2};
        HWND child = ::ChildWindowFromPoint(bar.GetSafeHwnd(), mid);
        ASSERT_NE(child, nullptr) << h.id;
        EXPECT_EQ(::GetDlgCtrlID(child), h.id) << RectText(h.place);
        EXPECT_TRUE(SameRect(ChildRect(CWnd::FromHandle(child)), h.place)) << h.id;
    }
    // Between the rows and beside the buttons there is only the bar.
    for (POINT empty : {POINT{92, 20}, POINT{5, 5}, POINT{500, 34}, POINT{client.right - 10, 40}})
        EXPECT_EQ(::ChildWindowFromPoint(bar.GetSafeHwnd(), empty), bar.GetSafeHwnd())
            << empty.x << "," << empty.y;
}

TEST_F(FilterBarTest, KindBoxesFollowEachOtherAndTheAlarmTypeButtonFollowsTheAlarmBox)
{
    Open();
    // Every case starts from "111". Unchecking normal (302) leaves "001": normal 0, alarm -1, the
    // type button shown and types {1}. Unchecking alarm (303) leaves "010": alarm 0, the button
    // hidden and types {0}. One press of all (301) clears every box to "000", and a second press
    // restores "111".
    const struct
    {
        std::vector<int> presses;
        const char* checks; // all, normal, alarm
        int normal;
        int alarm;
        bool alarmTypeShown;
        std::vector<int> types;
    } cases[] = {
        {{}, "111", 1, -1, true, {-1}},
        {{302}, "001", 0, -1, true, {1}},
        {{302, 302}, "111", 1, -1, true, {-1}},
        {{303}, "010", 1, 0, false, {0}},
        {{303, 303}, "111", 1, -1, true, {-1}},
        {{301}, "000", 0, 0, false, {-1}},
        {{301, 302}, "010", 1, 0, false, {0}},
        {{301, 303}, "001", 0, -1, true, {1}},
        {{301, 303, 302}, "111", 1, -1, true, {-1}},
        {{301, 301}, "111", 1, -1, true, {-1}},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (int p : c.presses)
            trace += std::to_string(p) + " ";
        SCOPED_TRACE(trace);
        // Back to every kind chosen.
        if (!bar.IsKindChecked(0))
            Press(CDlgFileType::ID_KIND_ALL);
        for (int p : c.presses)
            Press(p);
        std::string checks;
        for (int i = 0; i < 3; ++i) {
            checks += bar.IsKindChecked(i) ? '1' : '0';
            // The real check box must always agree with the bar's own record of the choice.
            EXPECT_EQ(bar.GetKindItem(i)->pCheck->GetCheck(),
                      bar.IsKindChecked(i) ? BST_CHECKED : BST_UNCHECKED);
        }
        EXPECT_EQ(checks, c.checks);
        // Both start at 9, so a getter that left its outputs untouched would fail the checks.
        int normal = 9, alarm = 9;
        bar.GetRecordKind(&normal, &alarm);
        EXPECT_EQ(normal, c.normal);
        EXPECT_EQ(alarm, c.alarm);
        EXPECT_EQ(bar.GetAlarmTypeButton().IsWindowVisible() != FALSE, c.alarmTypeShown);
        EXPECT_EQ(bar.GetKindTypes(), c.types);
        EXPECT_EQ(bar.IsAlarmOnly() != FALSE, std::string(c.checks) == "001");
    }
}

TEST_F(FilterBarTest, PeriodButtonsMakeTheHourMask)
{
    Open();
    constexpr int kAll = CDlgFileType::ID_HOUR_ALL;
    // Period button i covers hours 2(i−1) and 2(i−1)+1 in the 24-bit hour mask. So 401 gives 0x3,
    // 412 gives 0xC00000, and 405, 406, 405 leaves only 406, giving 0xC00. GetHourBits instead
    // keeps bit i for button i.
    const struct
    {
        std::vector<int> presses;
        int mask;
        bool allChosen;
    } cases[] = {
        {{}, -1, true},
        // Everything but 0-2.
        {{401}, int(0x00FFFFFCu), false},
        // Both clicks of the all button: nothing chosen shows every hour.
        {{kAll}, -1, false},
        {{kAll, 401}, 0x3, false},
        {{kAll, 401, 412}, int(0x00C00003u), false},
        {{kAll, 405, 406, 405}, 0xC00, false},
        {{kAll, kAll}, -1, true},
        {{401, 401}, -1, true},
        {{kAll, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412}, -1, true},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (int p : c.presses)
            trace += std::to_string(p) + " ";
        SCOPED_TRACE(trace);
        // At most two presses of the all button bring the bits back to -1, as the assertion then
        // confirms.
        if (bar.GetHourBits() != -1)
            Press(kAll);
        if (bar.GetHourBits() != -1)
            Press(kAll);
        ASSERT_EQ(bar.GetHourBits(), -1);
        for (int p : c.presses)
            Press(p);
        EXPECT_EQ(bar.GetHourMask(), c.mask);
        EXPECT_EQ(bar.GetHourButton(0)->IsSelected() != FALSE, c.allChosen);
        // Each period button shows whether its bit is set.
        for (int i = 1; i <= 12; ++i)
            EXPECT_EQ(bar.GetHourButton(i)->IsSelected() != FALSE, (bar.GetHourBits() & (1 << i)) != 0) << i;
    }
}

TEST_F(FilterBarTest, DriveFolderQueryAndViewButtonsTellTheirOwners)
{
    Open();
    // Latches the second drive. Its notice, 1023, is sent while the click is handled, so no
    // pumping is needed before counting it.
    Press(202);
    EXPECT_EQ(bar.GetCurDrive(), 1);
    EXPECT_EQ(std::wstring(bar.GetFolder().GetString()), Root("disk"));
    EXPECT_TRUE(bar.GetDriveButton(1)->IsChecked());
    EXPECT_FALSE(bar.GetDriveButton(0)->IsChecked());
    // The page hears of the new drive at once, while the click is handled.
    ASSERT_EQ(Sent(page, WM_FILETYPE_NOTIFY).size(), 1u);
    EXPECT_EQ(Sent(page, WM_FILETYPE_NOTIFY)[0].wParam, 1023u);
    // The chosen drive again: no second search.
    Press(202);
    EXPECT_EQ(Sent(page, WM_FILETYPE_NOTIFY).size(), 1u);

    // The folder button latches itself, keeps the folder and asks the main window.
    Press(CDlgFileType::ID_FOLDER);
    // Index 3 is one past the three drives, so it names the folder button.
    EXPECT_EQ(bar.GetCurDrive(), 3);
    EXPECT_TRUE(bar.GetDriveButton(3)->IsChecked());
    EXPECT_FALSE(bar.GetDriveButton(1)->IsChecked());
    EXPECT_EQ(std::wstring(bar.GetFolder().GetString()), Root("disk"));
    // From the folder back to a drive is a new choice.
    Press(201);
    EXPECT_EQ(Sent(page, WM_FILETYPE_NOTIFY).size(), 2u);

    // Pressing query disables the drive, folder, kind and period controls until
    // EnableControls(TRUE) is called.
    Press(CDlgFileType::ID_QUERY);
    for (int id : {201, 299, 301, 401, 499, 501, 502})
        EXPECT_FALSE(bar.GetDlgItem(id)->IsWindowEnabled()) << id;
    // The main window gets exactly one WM_COMMAND (57601), plus the file-panel command 1032 with
    // lParam 0.
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return env.Main().Count(WM_FILEPANEL_COMMAND) == 1; }, 2000));
    const std::vector<Posted> commands = Sent(env.Main(), WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 57601u);
    EXPECT_EQ(Sent(env.Main(), WM_FILEPANEL_COMMAND)[0].wParam, 1032u);
    EXPECT_EQ(Sent(env.Main(), WM_FILEPANEL_COMMAND)[0].lParam, 0);
    // The list fill enables it again.
    bar.EnableControls(TRUE);
    for (int id : {201, 299, 301, 401, 499, 501, 502})
        EXPECT_TRUE(bar.GetDlgItem(id)->IsWindowEnabled()) << id;

    // The hidden view buttons still speak when pressed.
    for (int id : {CDlgFileType::ID_VIEW_LIST, CDlgFileType::ID_VIEW_PREVIEW})
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(bar.GetDlgItem(id)->GetSafeHwnd()));
    // These notices arrive asynchronously, so the test pumps until four have been counted. Entries
    // 2 and 3 come from the list and preview buttons, after the two earlier drive notices.
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return Sent(page, WM_FILETYPE_NOTIFY).size() == 4; }, 2000));
    EXPECT_EQ(Sent(page, WM_FILETYPE_NOTIFY)[2].wParam, 1022u);
    EXPECT_EQ(Sent(page, WM_FILETYPE_NOTIFY)[2].lParam, 1177);
    EXPECT_EQ(Sent(page, WM_FILETYPE_NOTIFY)[3].lParam, 1176);
}

TEST_F(FilterBarTest, QueryWithoutAMainWindowLeavesTheBarUsable)
{
    // With no main window, the query button stays enabled after a press.
    env.Services().hwnd = nullptr;
    Open();
    Press(CDlgFileType::ID_QUERY);
    EXPECT_TRUE(bar.GetQueryButton().IsWindowEnabled());
}

TEST_F(FilterBarTest, RebuildsTheDriveRowThreeQuietSecondsAfterTheLastDiskEvent)
{
    Open();
    Press(203);
    ASSERT_EQ(bar.GetCurDrive(), 2);
    // Baseline count, so the rebuild can be shown to send no new notice.
    const size_t notices = Sent(page, WM_FILETYPE_NOTIFY).size();

    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof(volume);
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    auto* header = reinterpret_cast<DEV_BROADCAST_HDR*>(&volume);
    // A null header returns 0.
    EXPECT_EQ(bar.OnDeviceChange(DBT_DEVICEARRIVAL, nullptr), 0);
    // Events that are not an arrival or a removal change nothing.
    EXPECT_EQ(bar.OnDeviceChange(DBT_DEVNODES_CHANGED, header), 1);

    std::filesystem::create_directories(dir.Path() / "stick");
    table.push_back({L"/dev/sdd1", Root("stick"), L"vfat", true});
    // An arrival with a volume header returns 1 and starts the quiet period. A timer fired at once
    // finds the quiet period unfinished.
    EXPECT_EQ(bar.OnDeviceChange(DBT_DEVICEARRIVAL, header), 1);
    bar.SendMessage(WM_TIMER, CDlgFileType::TIMER_DEVICE, 0);
    EXPECT_EQ(bar.GetDriveButtonCount(), 4) << "rebuilt before the quiet period";

    // A second event two seconds later postpones the rebuild.
    vantor::win::SetTickOffsetForTest(2000);
    table.erase(table.begin()); // the first disk goes
    EXPECT_EQ(bar.OnDeviceChange(DBT_DEVICEREMOVECOMPLETE, header), 1);
    vantor::win::SetTickOffsetForTest(4000);
    bar.SendMessage(WM_TIMER, CDlgFileType::TIMER_DEVICE, 0);
    EXPECT_EQ(bar.GetDriveButtonCount(), 4);

    // Three seconds after the last event the bar's own timer rebuilds the row.
    vantor::win::SetTickOffsetForTest(5100);
    // The first disk is gone and the new removable stick comes right after the card.
    const std::vector<std::wstring> drives = {Root("DVR CARD"), Root("stick"), Root("backup")};
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return bar.GetDrives() == drives; }, 3000));
    EXPECT_EQ(bar.GetDriveButtonCount(), 4);
    EXPECT_EQ(bar.GetDrives(), drives);
    EXPECT_EQ(bar.GetDriveButton(1)->GetText(), L"stick");
    // The first drive is latched again and no search starts.
    EXPECT_EQ(bar.GetCurDrive(), 0);
    EXPECT_TRUE(bar.GetDriveButton(0)->IsChecked());
    EXPECT_EQ(std::wstring(bar.GetFolder().GetString()), Root("DVR CARD"));
    EXPECT_EQ(Sent(page, WM_FILETYPE_NOTIFY).size(), notices);
    // The new buttons are laid out in the row and work.
    const RECT second = ChildRect(bar.GetDriveButton(1));
    // Rebuilt buttons keep the drive row's top of 10 and its 4 px gap.
    EXPECT_EQ(second.top, 10);
    EXPECT_EQ(second.left, ChildRect(bar.GetDriveButton(0)).right + 4);
    Press(202);
    EXPECT_EQ(std::wstring(bar.GetFolder().GetString()), Root("stick"));
}

TEST_F(FilterBarTest, DisksArrivingDuringASearchWaitDisabledLikeTheRest)
{
    Open();
    bar.EnableControls(FALSE);
    std::filesystem::create_directories(dir.Path() / "stick");
    table.push_back({L"/dev/sdd1", Root("stick"), L"vfat", true});
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    bar.OnDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<DEV_BROADCAST_HDR*>(&volume));
    // 3500 ms after the arrival at offset 0, the quiet period is over. 5 buttons means four drives
    // plus the folder button.
    vantor::win::SetTickOffsetForTest(3500);
    bar.SendMessage(WM_TIMER, CDlgFileType::TIMER_DEVICE, 0);
    ASSERT_EQ(bar.GetDriveButtonCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(bar.GetDriveButton(i)->IsWindowEnabled()) << i;
}

TEST_F(FilterBarTest, WithoutKindsOrDisks)
{
    const struct
    {
        int showAlarmType;
        int showDisk;
        int driveButtons;
        int kinds;
    } cases[] = {{0, 1, 4, 0}, {1, 0, 1, 3}, {0, 0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showAlarmType << " " << c.showDisk);
        SetKey(L"VIDEO", L"ShowAlarmType", c.showAlarmType);
        SetKey(L"CONFIG", L"ShowDisk", c.showDisk);
        Open(900, 80);
        EXPECT_EQ(bar.GetDriveButtonCount(), c.driveButtons);
        EXPECT_EQ(bar.GetKindCount(), c.kinds);
        EXPECT_EQ(bar.GetDlgItem(IDC_FILETYPE_KIND_LABEL)->IsWindowVisible() != FALSE, c.kinds > 0);
        // Without kinds the alarm-type button is not created at all.
        EXPECT_EQ(bar.GetDlgItem(CDlgFileType::ID_ALARM_TYPE) != nullptr, c.kinds > 0);
        // Every kind counts as chosen without the kind row.
        int normal = 0, alarm = 0;
        bar.GetRecordKind(&normal, &alarm);
        EXPECT_EQ(normal, 1);
        EXPECT_EQ(alarm, -1);
        // The first button is latched; the folder still becomes the first drive.
        EXPECT_EQ(bar.GetCurDrive(), 0);
        EXPECT_TRUE(bar.GetDriveButton(0)->IsChecked());
        EXPECT_EQ(std::wstring(bar.GetFolder().GetString()), Root("DVR CARD"));
        bar.DestroyWindow();
    }
}

// The alarm-type dialog's answer is kept only when it closes with OK.
class AlarmTypeBar : public CDlgFileType
{
public:
    using CDlgFileType::CDlgFileType;
    // The mask passed in on each dialog run, in order.
    std::vector<int> given;
    // Return value of the dialog run. Only IDOK writes chosen back.
    INT_PTR answer = IDOK;
    int chosen = 0;

protected:
    // Replaces the real dialog. It records the mask it is given and writes chosen into it only
    // when answer is IDOK.
    INT_PTR RunAlarmTypeDialog(int* pMask) override
    {
        given.push_back(*pMask);
        if (answer == IDOK)
            *pMask = chosen;
        return answer;
    }
};

TEST_F(FilterBarTest, KeepsTheAlarmTypesChosenWithOk)
{
    AlarmTypeBar types;
    ASSERT_TRUE(types.Create(CDlgFileType::IDD, &page));
    types.MoveWindow(0, 0, 900, 114);
    auto press = [&] {
        types.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgFileType::ID_ALARM_TYPE, BN_CLICKED),
                          reinterpret_cast<LPARAM>(types.GetAlarmTypeButton().GetSafeHwnd()));
    };
    // The first press answers OK with this mask. The second answers Cancel, with 41 that must not
    // be kept.
    types.chosen = int(0x80000009u);
    press();
    types.answer = IDCANCEL;
    types.chosen = 41;
    press();
    // Each run receives the current mask: -1 at first, then the mask kept by OK.
    EXPECT_EQ(types.given, (std::vector<int>{-1, int(0x80000009u)}));
    EXPECT_EQ(types.GetAlarmMask(), int(0x80000009u));
    // The record filter does not use it.
    int normal = 0, alarm = 0;
    types.GetRecordKind(&normal, &alarm);
    // Alarm stays -1 whatever mask the type dialog left.
    EXPECT_EQ(alarm, -1);
    types.DestroyWindow();
}

TEST_F(FilterBarTest, TheFilePageHoldsTheBarInItsPlace)
{
    SetKey(L"VIDEO", L"ShowAlarmType", 1);
    CDlgPanelFile filePage;
    ASSERT_TRUE(filePage.Create(CDlgPanelFile::IDD, &page));
    filePage.MoveWindow(0, 0, 1000, 600);
    filePage.ShowWindow(SW_SHOW);
    CDlgFileType* filter = filePage.GetFilterBar();
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->IsWindowVisible());
    RECT rc{};
    filter->GetWindowRect(&rc);
    filePage.ScreenToClient(&rc);
    EXPECT_TRUE(SameRect(rc, filePage.GetFilterBarRect())) << RectText(rc);
    // The bar is 114 tall because ShowAlarmType 1 adds the kind row.
    EXPECT_EQ(rc.bottom - rc.top, 114);
    EXPECT_EQ(std::wstring(filePage.GetFolder().GetString()), Root("DVR CARD"));
    filePage.EnableFilterBar(FALSE);
    EXPECT_FALSE(filter->GetQueryButton().IsWindowEnabled());
    filePage.EnableFilterBar(TRUE);
    EXPECT_TRUE(filter->GetQueryButton().IsWindowEnabled());

    // A narrow page wraps the periods; the bar asks for the height it needs.
    filePage.MoveWindow(0, 0, 560, 600);
    ASSERT_TRUE(vantor::test::PumpUntil(
        [&] {
            RECT r{};
            filter->GetClientRect(&r);
            return r.bottom >= filter->GetNeedHeight() - 1 && filter->GetNeedHeight() > 114;
        },
        2000));
    EXPECT_EQ(filePage.GetContentRect().top, filePage.GetFilterBarRect().bottom);

    // A drive chosen in the bar becomes a search of that drive by the main window.
    page.received.clear();
    // Main-window traffic is redirected to the page recorder after clearing it, so the drive
    // click's command is the only one counted.
    env.Services().hwnd = page.GetSafeHwnd();
    ClickAt(filter->GetDriveButton(1)->GetSafeHwnd(), 10, 10);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return page.Count(WM_FILEPANEL_COMMAND) == 1; }, 2000));
    EXPECT_EQ(Sent(page, WM_FILEPANEL_COMMAND)[0].wParam, 1027u);
    EXPECT_EQ(std::wstring(filePage.GetFolder().GetString()), Root("disk"));
    filePage.DestroyWindow();
    // After its window is destroyed, the page no longer hands out the bar.
    EXPECT_EQ(filePage.GetFilterBar(), nullptr);
}

// What a person sees: the bar with and without the kind row, in the program's skin.
TEST_F(FilterBarTest, Pictures)
{
    const struct
    {
        int showAlarmType;
        int height;
        const char* file;
    } cases[] = {{0, 80, "filter-bar.png"}, {1, 114, "filter-bar-alarms.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SetKey(L"VIDEO", L"ShowAlarmType", c.showAlarmType);
        Open(900, c.height);
        // Pressing all from every chosen leaves nothing chosen, so only periods 4 and 5 are picked
        // afterwards.
        Press(CDlgFileType::ID_HOUR_ALL);
        Press(404);
        Press(405);
        if (c.showAlarmType)
            Press(CDlgFileType::ID_KIND_NORMAL);
        // The check boxes take the bar's white once they have asked for it in a first paint.
        Grab(bar.GetSafeHwnd());
        const QImage image = Grab(bar.GetSafeHwnd(), c.file);
        ASSERT_FALSE(image.isNull());
        // The grey frame, the white ground, the blue labels.
        EXPECT_EQ(PixelOf(image, 450, 0), RGB(0x7F, 0x7F, 0x7F));
        EXPECT_EQ(PixelOf(image, 450, c.height - 1), RGB(0x7F, 0x7F, 0x7F));
        EXPECT_EQ(PixelOf(image, 92, 34), RGB(255, 255, 255));
        // Counts strongly blue pixels inside the folder label's rectangle.
        int blue = 0;
        const RECT label = ChildRect(bar.GetDlgItem(IDC_FILETYPE_FOLDER_LABEL));
        for (int y = label.top; y < label.bottom; ++y)
            for (int x = label.left; x < label.right; ++x)
                blue += qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 120;
        EXPECT_GT(blue, 10);
        // A chosen period looks unlike one that is not.
        const RECT chosen = ChildRect(bar.GetHourButton(4));
        const RECT plain = ChildRect(bar.GetHourButton(6));
        EXPECT_NE(PixelOf(image, chosen.left + 3, chosen.top + 3),
                  PixelOf(image, plain.left + 3, plain.top + 3));
        bar.DestroyWindow();
    }
}

} // namespace
