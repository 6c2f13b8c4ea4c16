#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/Wnd.h"
#include "platform/win/WinTime.h"
#include "uikit/ControlUtil.h"
#include "uikit/DateTimeFormats.h"
#include "uikit/PickerMessages.h"

namespace
{
// Stands in for the date-time picker and the combo box, which the window
// layer does not offer yet: answers their messages as the controls do.
class CFakeControl : public CWnd
{
public:
    SYSTEMTIME time{};
    std::vector<std::wstring> formats;
    std::vector<std::pair<std::wstring, DWORD>> items;
    int cursel = -1;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case DTM_SETSYSTEMTIME: time = *reinterpret_cast<const SYSTEMTIME*>(lParam); return 1;
        case DTM_GETSYSTEMTIME: *reinterpret_cast<SYSTEMTIME*>(lParam) = time; return GDT_VALID;
        case DTM_SETFORMATW: formats.emplace_back(reinterpret_cast<const wchar_t*>(lParam)); return 1;
        case CB_GETCOUNT: return static_cast<LRESULT>(items.size());
        case CB_INSERTSTRING:
            items.insert(items.begin() + static_cast<long>(wParam), {reinterpret_cast<const wchar_t*>(lParam), 0});
            return static_cast<LRESULT>(wParam);
        case CB_SETITEMDATA: items.at(wParam).second = static_cast<DWORD>(lParam); return 1;
        case CB_GETITEMDATA: return wParam < items.size() ? items[wParam].second : CB_ERR;
        case CB_SETCURSEL: cursel = static_cast<int>(wParam); return cursel;
        case CB_GETCURSEL: return cursel;
        default: return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        ASSERT_TRUE(m_date.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 50, 20), &m_dialog, 21));
        ASSERT_TRUE(m_time.Create(nullptr, L"", WS_CHILD, CRect(0, 30, 50, 50), &m_dialog, 22));
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        GetDateTimeFormats() = CDateTimeFormats();
    }
    CWnd m_dialog;
    CFakeControl m_date;
    CFakeControl m_time;
};

TEST_F(PickerTest, TodayStartAndEnd)
{
    SYSTEMTIME today{};
    ::GetLocalTime(&today);
    struct Case
    {
        LRESULT (*set)(CWnd*, int);
        WORD h, m, s;
    };
    for (const Case& c : {Case{SetDlgItemTodayStart, 0, 0, 0}, Case{SetDlgItemTodayEnd, 23, 59, 59}})
    {
        EXPECT_EQ(c.set(&m_dialog, 21), 1);
        EXPECT_EQ(m_date.time.wYear, today.wYear);
        EXPECT_EQ(m_date.time.wMonth, today.wMonth);
        EXPECT_EQ(m_date.time.wHour, c.h);
        EXPECT_EQ(m_date.time.wMinute, c.m);
        EXPECT_EQ(m_date.time.wSecond, c.s);
    }
    EXPECT_EQ(SetDlgItemTodayStart(nullptr, 21), 0);
}

TEST_F(PickerTest, CombineTakesTheDayOfOneAndTheTimeOfTheOther)
{
    m_date.time = SYSTEMTIME{2024, 2, 4, 29, 1, 2, 3, 456};
    m_time.time = SYSTEMTIME{1999, 12, 5, 31, 17, 45, 30, 999};
    SYSTEMTIME out{};
    ASSERT_TRUE(DlgItemDateTimeCombine(&m_dialog, 21, 22, &out));
    EXPECT_EQ(out.wYear, 2024);
    EXPECT_EQ(out.wMonth, 2);
    EXPECT_EQ(out.wDay, 29);
    EXPECT_EQ(out.wHour, 17);
    EXPECT_EQ(out.wMinute, 45);
    EXPECT_EQ(out.wSecond, 30);
    EXPECT_EQ(out.wMilliseconds, 456);
    EXPECT_FALSE(DlgItemDateTimeCombine(&m_dialog, 21, 99, &out));
}

TEST_F(PickerTest, FormatsAreSentUnlessEmpty)
{
    EXPECT_TRUE(SetDlgItemDateTimeFormats(&m_dialog, 21, 22));
    ASSERT_EQ(m_date.formats.size(), 1u);
    EXPECT_EQ(m_date.formats[0], L"yyyy'-'MM'-'dd'");
    ASSERT_EQ(m_time.formats.size(), 1u);
    EXPECT_EQ(m_time.formats[0], L"HH':'mm':'ss'");

    SetTimeFormatText(L"");
    EXPECT_EQ(SetDlgItemTimeFormat(&m_dialog, 22), 0);
    EXPECT_EQ(m_time.formats.size(), 1u) << "an empty format is never sent";
    SetDateFormatText(nullptr);
    SetTimeFormatText(L"HH:mm");
    EXPECT_FALSE(SetDlgItemDateTimeFormats(&m_dialog, 21, 22));
    EXPECT_EQ(m_time.formats.back(), L"HH:mm") << "the time format still goes when the date format fails";
}

TEST_F(PickerTest, ComboItemsByTheirData)
{
    ComboAddItemData(&m_date, L"one", 10);
    ComboAddItemData(&m_date, L"two", 20);
    ComboInsertItemData(&m_date, 0, L"zero", 5);
    ASSERT_EQ(m_date.items.size(), 3u);
    EXPECT_EQ(m_date.items[2].first, L"two");
    EXPECT_EQ(ComboGetSelItemData(&m_date), 0u) << "nothing selected";

    EXPECT_EQ(ComboSelectItemData(&m_date, 20, FALSE), 2);
    EXPECT_EQ(m_date.cursel, -1);
    EXPECT_EQ(ComboSelectItemData(&m_date, 10, TRUE), 1);
    EXPECT_EQ(ComboGetSelItemData(&m_date), 10u);
    EXPECT_EQ(ComboSelectItemData(&m_date, 77, TRUE), -1);
    EXPECT_EQ(m_date.cursel, 1) << "no match leaves the selection";

    struct Case
    {
        int fallback;
        int selected;
    };
    for (const Case& c : {Case{2, 2}, Case{3, 2}, Case{-1, -1}, Case{-2, -1}})
    {
        EXPECT_FALSE(ComboSelectItemDataOr(&m_date, 77, c.fallback));
        EXPECT_EQ(m_date.cursel, c.selected) << c.fallback;
    }
    EXPECT_TRUE(ComboSelectItemDataOr(&m_date, 5, 2));
    EXPECT_EQ(m_date.cursel, 0);
}
} // namespace
