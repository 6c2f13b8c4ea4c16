/*
 * Tests the month grid CCalendar inside its fixed-size frame, and the CWndCalendar chooser of year
 * and month cells. CellOf repeats the grid's cell layout so that tests can click and sample a
 * given day; Show sets the marked-day mask and the date without posting. Date changes are checked
 * by counting WM_CALENDAR_DATE messages at the search environment's main window, and colours by
 * sampling grabbed pictures. The chooser tests feed DAY_RECORD or SEARCH_FILE_RECORD lists through
 * LoadDates, then check the cells, the selected day and its month mask.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/Messages.h"
#include "search/CalendarFrm.h"
#include "search/LunarCalendar.h"
#include "search/WndCalendar.h"
#include "tests/support/TestPump.h"

#include "SearchTestEnv.h"

using namespace searchtest;

namespace
{

// Client point at the centre of the grid cell of day d of the shown month.
POINT CellOf(const CCalendar& grid, int day)
{
    WORD y = 0, m = 0, d = 0;
    grid.GetDate(&y, &m, &d);
    // A weekday of 0 is mapped to 7, so a month beginning on a Sunday starts in the second row.
    // For September 2024, e = 7 and day 1 is at position 7, row 1 column 0, whose centre is (8 +
    // 11, 26 + 20 + 10) = (19, 56).
    int e = GetWeekday(y, m, 1);
    if (e == 0)
        e = 7;
    const int position = day + e - 1;
    // Cells are 22 by 20 pixels starting at (8, 26); adding 11 and 10 gives the centre.
    return POINT{8 + 22 * (position % 7) + 11, 26 + 20 * (position / 7) + 10};
}

class CalendarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Only the top-left corner is given; the frame takes its own size, 170 by 150, as the
        // first test checks.
        ASSERT_TRUE(frame.Create(RECT{10, 10, 0, 0}, &env.Host(), 4042));
        grid = &frame.m_calendar;
    }
    void TearDown() override { frame.DestroyWindow(); }

    // Bit n of the mask marks day n, so bits 5 and 9 mark days 5 and 9. FALSE keeps SetDate from
    // posting WM_CALENDAR_DATE.
    void Show(WORD y, WORD m, WORD d, DWORD mask)
    {
        grid->m_dwDayMask = mask;
        grid->SetDate(y, m, d, FALSE);
    }

    SearchEnv env;
    CCalendarFrm frame;
    CCalendar* grid = nullptr;
};

TEST_F(CalendarTest, IsFixedSizeAndStartsOnTodayLocal)
{
    RECT rc{};
    frame.GetClientRect(&rc);
    EXPECT_EQ(rc.right - rc.left, 170);
    EXPECT_EQ(rc.bottom - rc.top, 150);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // A CCalendar that was never created as a window already holds today's local date.
    CCalendar fresh;
    WORD y = 0, m = 0, d = 0;
    fresh.GetDate(&y, &m, &d);
    EXPECT_EQ(y, now.wYear);
    EXPECT_EQ(m, now.wMonth);
    EXPECT_EQ(d, now.wDay);
}

TEST_F(CalendarTest, PlacesTheFirstByItsWeekday)
{
    // September 2024 begins on a Sunday: the first row stays empty.
    Show(2024, 9, 10, 0);
    // HitTest returns 0 for a cell that holds no day.
    EXPECT_EQ(grid->HitTest(POINT{19, 36}), 0);
    EXPECT_EQ(grid->HitTest(POINT{19, 56}), 1);
    EXPECT_EQ(grid->HitTest(POINT{41, 56}), 2);
    // January 2024 begins on a Monday: first row, second column.
    Show(2024, 1, 10, 0);
    EXPECT_EQ(grid->HitTest(POINT{19, 36}), 0);
    EXPECT_EQ(grid->HitTest(POINT{41, 36}), 1);
    // 10 pixels above the first row still counts as the first row.
    EXPECT_EQ(grid->HitTest(POINT{41, 16}), 1);
    // No column beyond Saturday.
    EXPECT_EQ(grid->HitTest(POINT{8 + 22 * 7 + 2, 36}), 0);
}

TEST_F(CalendarTest, LeapFebruaryHasTwentyNineDays)
{
    Show(2024, 2, 1, 0);
    const POINT last = CellOf(*grid, 29);
    EXPECT_EQ(grid->HitTest(last), 29);
    // The cell after the 29th is empty; clicking it leaves the date at the 1st and posts nothing.
    EXPECT_EQ(grid->HitTest(POINT{last.x + 22, last.y}), 0);
    ClickAt(grid->GetSafeHwnd(), last.x + 22, last.y);
    vantor::test::PumpFor(20);
    WORD y = 0, m = 0, d = 0;
    grid->GetDate(&y, &m, &d);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(env.Main().Count(WM_CALENDAR_DATE), 0);
}

// The current date, year 5001, months 13 and 0, day 0, April 31 and February 29 of a common year
// are each refused. 5000-12-31 is accepted and posts nothing with FALSE, while a valid leap day
// with TRUE posts exactly once.
TEST_F(CalendarTest, SetDateRefusesImpossibleAndSameDates)
{
    Show(2024, 4, 10, 0);
    const struct
    {
        WORD y, m, d;
    } refused[] = {{2024, 4, 10}, {5001, 1, 1}, {2024, 13, 1}, {2024, 4, 0},
                   {2024, 4, 31}, {2024, 0, 1}, {2023, 2, 29}};
    for (const auto& c : refused)
        EXPECT_FALSE(grid->SetDate(c.y, c.m, c.d, TRUE)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_TRUE(grid->SetDate(5000, 12, 31, FALSE));
    vantor::test::PumpFor(20);
    EXPECT_EQ(env.Main().Count(WM_CALENDAR_DATE), 0);
    EXPECT_TRUE(grid->SetDate(2024, 2, 29, TRUE));
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return env.Main().Count(WM_CALENDAR_DATE) == 1; }, 2000));
}

TEST_F(CalendarTest, ClicksMoveTheDayAndKeepTheMarkedOneHighlighted)
{
    // Days 5 and 9 are marked, and day 5 is also the shown date.
    const DWORD mask = (1u << 5) | (1u << 9);
    Show(2024, 5, 5, mask);
    // Clicking the current day posts nothing.
    POINT p = CellOf(*grid, 5);
    ClickAt(grid->GetSafeHwnd(), p.x, p.y);
    vantor::test::PumpFor(20);
    EXPECT_EQ(env.Main().Count(WM_CALENDAR_DATE), 0);

    p = CellOf(*grid, 6);
    ClickAt(grid->GetSafeHwnd(), p.x, p.y);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return env.Main().Count(WM_CALENDAR_DATE) == 1; }, 2000));
    EXPECT_EQ(env.Main().received.back().wParam, 1026u);
    // After the click on day 6 the mark day is still 5. Sampled at +9,+8 from each centre, day 5
    // is red, day 6 grey and marked day 9 cyan.
    EXPECT_EQ(grid->GetMarkDay(), 5);
    QImage image = Grab(frame.GetSafeHwnd());
    POINT c5 = CellOf(*grid, 5), c6 = CellOf(*grid, 6), c9 = CellOf(*grid, 9);
    EXPECT_EQ(PixelOf(image, c5.x + 9, c5.y + 8), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(image, c6.x + 9, c6.y + 8), RGB(211, 209, 207));
    EXPECT_EQ(PixelOf(image, c9.x + 9, c9.y + 8), RGB(0, 255, 255));

    ClickAt(grid->GetSafeHwnd(), c9.x, c9.y);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return env.Main().Count(WM_CALENDAR_DATE) == 2; }, 2000));
    // Clicking marked day 9 clears the mark day to -1, and the colours move: day 9 becomes red and
    // day 5 cyan.
    EXPECT_EQ(grid->GetMarkDay(), -1);
    image = Grab(frame.GetSafeHwnd());
    EXPECT_EQ(PixelOf(image, c5.x + 9, c5.y + 8), RGB(0, 255, 255));
    EXPECT_EQ(PixelOf(image, c9.x + 9, c9.y + 8), RGB(255, 0, 0));
}

// ---- the date chooser

DAY_RECORD Day(int y, int m, int d, const char* dir = "/disk/")
{
    // The record is zero-initialised and strncpy copies at most size - 1 bytes, so the last byte
    // stays zero and szDir is always terminated.
    DAY_RECORD r{};
    r.nYear = y;
    r.nMonth = m;
    r.nDay = d;
    std::strncpy(r.szDir, dir, sizeof r.szDir - 1);
    return r;
}

SEARCH_FILE_RECORD File(int y, int m, int d, const char* path)
{
    // Only the start date and the first path of a one-file group are filled; LoadDates builds its
    // days from these fields.
    SEARCH_FILE_RECORD r{};
    r.group.stStart.wYear = static_cast<WORD>(y);
    r.group.stStart.wMonth = static_cast<WORD>(m);
    r.group.stStart.wDay = static_cast<WORD>(d);
    std::strncpy(r.group.szPath[0], path, sizeof r.group.szPath[0] - 1);
    r.group.nCount = 1;
    return r;
}

class ChooserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The chooser is 172 by 560, the size against which the cell positions below are checked.
        ASSERT_TRUE(
            chooser.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 172, 560}, &env.Host(), 401));
    }
    void TearDown() override { chooser.DestroyWindow(); }

    // days is taken by value because LoadDates can write to it; the file list and the last
    // argument are empty.
    void Load(std::vector<DAY_RECORD> days)
    {
        std::vector<SEARCH_FILE_RECORD> files;
        chooser.LoadDates(&days, &files, {});
    }

    SearchEnv env;
    CWndCalendar chooser;
};

TEST_F(ChooserTest, StartsWithTheCurrentMonth)
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    EXPECT_EQ(chooser.GetSelYear(), now.wYear);
    EXPECT_EQ(chooser.GetSelMonth(), now.wMonth);
    // One cell per day of the current month, under one year with one month.
    EXPECT_EQ(chooser.GetDates().size(), GetSolarMonthDays(now.wYear, now.wMonth));
    ASSERT_EQ(chooser.GetYears().size(), 1u);
    EXPECT_EQ(chooser.GetYears()[0].months.size(), 1u);
}

TEST_F(ChooserTest, BuildsCellsAndSelectsTheFirstMarkedDay)
{
    // The records are out of order and include a duplicate. Years come out ascending, and the
    // repeated 2024-11-02 sets bit 2 only once.
    Load({Day(2025, 3, 30), Day(2024, 11, 2), Day(2024, 11, 17), Day(2024, 12, 31), Day(2024, 11, 2)});
    const auto& years = chooser.GetYears();
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years[0].nYear, 2024);
    ASSERT_EQ(years[0].months.size(), 2u);
    EXPECT_EQ(years[0].months[0].dwDayMask, (1u << 2) | (1u << 17));
    EXPECT_EQ(years[0].months[1].dwDayMask, 1u << 31);
    EXPECT_EQ(years[1].months[0].dwDayMask, 1u << 30);
    // Year cells: 2 * w wide with w = 152 / 7 - 2, three to a row 4 pixels apart.
    EXPECT_EQ(years[0].rc.left, 10);
    // In integer division w = 152 / 7 - 2 = 21 - 2 = 19, so each cell is 38 wide and the second
    // starts at 10 + 38 + 4 = 52.
    EXPECT_EQ(years[0].rc.right - years[0].rc.left, 38);
    EXPECT_EQ(years[1].rc.left, 10 + 42);
    EXPECT_EQ(years[0].rc.top, 37);
    // Months of every year share places, 54 pixels below the last year row.
    EXPECT_EQ(years[0].months[0].rc.top, 37 + 54);
    EXPECT_EQ(years[1].months[0].rc.top, 37 + 54);
    EXPECT_EQ(years[0].months[0].rc.left, years[1].months[0].rc.left);

    int y = 0, m = 0, d = 0;
    chooser.GetSelectedDate(&y, &m, &d);
    // The earliest record's day is selected and its month's mask goes to the grid, all without a
    // post.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20241102);
    EXPECT_EQ(chooser.GetFrame()->m_calendar.m_dwDayMask, years[0].months[0].dwDayMask);
    vantor::test::PumpFor(20);
    EXPECT_EQ(env.Main().Count(WM_CALENDAR_DATE), 0);

    // The day start and end bound the selected day: midnight to 23:59:59 on the 2nd.
    SYSTEMTIME start = chooser.GetDayStart(), end = chooser.GetDayEnd();
    EXPECT_EQ(start.wHour + start.wMinute + start.wSecond + start.wDayOfWeek, 0);
    EXPECT_EQ(end.wHour * 10000 + end.wMinute * 100 + end.wSecond, 235959);
    EXPECT_EQ(end.wDay, 2);
}

TEST_F(ChooserTest, ClicksOnYearAndMonthCellsPickTheirFirstDay)
{
    Load({Day(2024, 11, 2), Day(2024, 12, 5), Day(2024, 12, 31), Day(2025, 3, 30)});
    // The years are copied rather than referenced, so the rects stay usable whatever the clicks
    // rebuild.
    const auto years = chooser.GetYears();
    const RECT& dec = years[0].months[1].rc;
    // A month cell picks its first marked day. December's marked days are 5 and 31, so the 5th is
    // chosen.
    ClickAt(chooser.GetSafeHwnd(), dec.left + 5, dec.top + 5);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return env.Main().Count(WM_CALENDAR_DATE) == 1; }, 2000));
    int y = 0, m = 0, d = 0;
    chooser.GetSelectedDate(&y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20241205);
    EXPECT_EQ(chooser.GetSelMonthMask(), (1u << 5) | (1u << 31));

    // The selected month again: nothing.
    ClickAt(chooser.GetSafeHwnd(), dec.left + 5, dec.top + 5);
    vantor::test::PumpFor(30);
    EXPECT_EQ(env.Main().Count(WM_CALENDAR_DATE), 1);

    // While the loading popup shows, clicks are ignored.
    env.Services().loadingVisible = TRUE;
    const RECT& y2025 = years[1].rc;
    ClickAt(chooser.GetSafeHwnd(), y2025.left + 5, y2025.top + 5);
    vantor::test::PumpFor(30);
    EXPECT_EQ(chooser.GetSelYear(), 2024);
    env.Services().loadingVisible = FALSE;

    // A year cell also picks its first marked day, here 2025-03-30.
    ClickAt(chooser.GetSafeHwnd(), y2025.left + 5, y2025.top + 5);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return env.Main().Count(WM_CALENDAR_DATE) == 2; }, 2000));
    chooser.GetSelectedDate(&y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20250330);
}

TEST_F(ChooserTest, BuildsTheDayListFromRecords)
{
    std::vector<DAY_RECORD> days;
    // days starts empty, so LoadDates fills it from the files. Each date gives one day, and the
    // two 3 June files give only one. The folder is kept up to and including the last slash or
    // backslash, and a bare file name gives an empty folder.
    std::vector<SEARCH_FILE_RECORD> files = {
        File(2024, 6, 3, "/mnt/disk/20240603/a.mkr"), File(2024, 6, 3, "/mnt/disk/20240603/b.mkr"),
        File(2024, 6, 4, "D:\\rec\\0604\\c.mkr"), File(2024, 6, 5, "plain.mkr")};
    chooser.LoadDates(&days, &files, {});
    ASSERT_EQ(days.size(), 3u);
    EXPECT_STREQ(days[0].szDir, "/mnt/disk/20240603/");
    EXPECT_STREQ(days[1].szDir, "D:\\rec\\0604\\");
    EXPECT_STREQ(days[2].szDir, "");
    // The first day in the list is selected.
    EXPECT_EQ(chooser.GetSelDay(), 3);

    // Nothing found: no cells, and the month calendar hides.
    std::vector<DAY_RECORD> none;
    std::vector<SEARCH_FILE_RECORD> noFiles;
    chooser.LoadDates(&none, &noFiles, {});
    EXPECT_TRUE(chooser.GetYears().empty());
    // The picture is taken so that the chooser has painted before the frame's visibility is
    // checked.
    Grab(chooser.GetSafeHwnd());
    EXPECT_FALSE(chooser.GetFrame()->IsWindowVisible());
}

TEST_F(ChooserTest, SelectDateTakesTheMonthMaskWithoutPosting)
{
    Load({Day(2024, 11, 2), Day(2024, 12, 5), Day(2024, 12, 9)});
    // Selecting a loaded date takes its month's mask. 2023-01-01 has no records, so its mask is 0.
    chooser.SelectDate(2024, 12, 9);
    EXPECT_EQ(chooser.GetSelMonthMask(), (1u << 5) | (1u << 9));
    int y = 0, m = 0, d = 0;
    chooser.GetSelectedDate(&y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20241209);
    chooser.SelectDate(2023, 1, 1);
    EXPECT_EQ(chooser.GetSelMonthMask(), 0u);
    vantor::test::PumpFor(20);
    EXPECT_EQ(env.Main().Count(WM_CALENDAR_DATE), 0);
}

TEST(ChooserLabels, MonthLabels)
{
    SearchEnv env;
    // Month 0 yields "00" and month 13 an empty string.
    EXPECT_EQ(CWndCalendar::GetMonthLabel(0), CString(L"00"));
    EXPECT_EQ(CWndCalendar::GetMonthLabel(1), CString(L"Jan"));
    EXPECT_EQ(CWndCalendar::GetMonthLabel(12), CString(L"Dec"));
    EXPECT_TRUE(CWndCalendar::GetMonthLabel(13).IsEmpty());
}

TEST_F(ChooserTest, PictureOfTheMarkedMonth)
{
    // After selecting 2024-11-03, day 3 is red as the current marked day and day 15 is cyan. The
    // frame sits 54 pixels below the last month row, so grid cell points are offset by the frame's
    // position in the chooser.
    Load({Day(2024, 10, 28), Day(2024, 11, 2), Day(2024, 11, 3), Day(2024, 11, 15), Day(2024, 11, 29),
          Day(2024, 12, 24), Day(2025, 1, 2)});
    chooser.SelectDate(2024, 11, 3);
    chooser.Invalidate(TRUE);
    const QImage image = Grab(chooser.GetSafeHwnd(), "search/calendar_marked_days.png");
    ASSERT_FALSE(image.isNull());
    // The chooser's back colour, the selected year's gradient, and the frame below the months.
    EXPECT_EQ(PixelOf(image, 100, 300), RGB(254, 253, 251));
    RECT frameRc{};
    chooser.GetFrame()->GetWindowRect(&frameRc);
    chooser.ScreenToClient(&frameRc);
    EXPECT_EQ(frameRc.left, 1);
    EXPECT_EQ(frameRc.top, chooser.GetYears()[0].months.back().rc.top + 54);
    // Day 15 (marked) is cyan in the month calendar; day 3 (marked, current) red.
    const CCalendar& grid = chooser.GetFrame()->m_calendar;
    const POINT c15 = CellOf(grid, 15), c3 = CellOf(grid, 3);
    EXPECT_EQ(PixelOf(image, frameRc.left + c15.x + 9, frameRc.top + c15.y + 8), RGB(0, 255, 255));
    EXPECT_EQ(PixelOf(image, frameRc.left + c3.x + 9, frameRc.top + c3.y + 8), RGB(255, 0, 0));
}

} // namespace
