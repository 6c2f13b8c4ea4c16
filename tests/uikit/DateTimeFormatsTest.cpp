/*
 * Exercises the date, time, combo box and spin helpers against real controls on a popup parent,
 * reaching each control through the parent and its child id. PickerTest creates three date-time
 * pickers, a drop-down list, an edit and a spin control in SetUp. TearDown destroys them and
 * resets the shared format settings that SetTimeFormatText and SetDateFormatText change. Shown and
 * Value read what a control displays and what it holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/ComboBox.h"
#include "platform/afx/DateTimeCtrl.h"
#include "platform/afx/Edit.h"
#include "platform/afx/SpinButtonCtrl.h"
#include "platform/win/WinTime.h"
#include "tests/support/TestTime.h"
#include "uikit/ControlUtil.h"
#include "uikit/DateTimeFormats.h"

using vantor::test::TimeText;

namespace
{
// Child ids of the controls; tests use 99 as an id with no control behind it.
enum
{
    kDateId = 21,
    kTimeId = 22,
    kComboId = 23,
    kSpinId = 24,
    kEditId = 25,
    kMaybeId = 26,
};

// A dialog-like parent with the controls the export dialogs use.
class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 320, 120, nullptr, nullptr));
        ASSERT_TRUE(m_date.Create(WS_CHILD | WS_VISIBLE | DTS_SHORTDATEFORMAT, CRect(0, 0, 110, 22),
                                  &m_dialog, kDateId));
        ASSERT_TRUE(
            m_time.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(0, 30, 110, 52), &m_dialog, kTimeId));
        // DTS_SHOWNONE lets this picker hold no value, which the combine test needs.
        ASSERT_TRUE(
            m_maybe.Create(WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, CRect(0, 60, 110, 82), &m_dialog, kMaybeId));
        ASSERT_TRUE(m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(120, 0, 220, 100),
                                   &m_dialog, kComboId));
        ASSERT_TRUE(
            m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(230, 0, 290, 22), &m_dialog, kEditId));
        ASSERT_TRUE(m_spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, CRect(290, 0, 306, 22), &m_dialog,
                                  kSpinId));
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        // The formats are shared state; resetting them stops format changes in one test from
        // reaching the next.
        GetDateTimeFormats() = CDateTimeFormats();
    }

    static std::wstring Shown(const CWnd& wnd)
    {
        // Text longer than 63 characters would be cut off; every expected text here is shorter.
        wchar_t text[64] = {};
        ::GetWindowText(wnd.m_hWnd, text, 64);
        return text;
    }
    static SYSTEMTIME Value(const CDateTimeCtrl& picker)
    {
        SYSTEMTIME st{};
        // Fails the test if the picker holds no valid time.
        EXPECT_EQ(picker.GetTime(&st), static_cast<DWORD>(GDT_VALID));
        return st;
    }

    CWnd m_dialog;
    CDateTimeCtrl m_date;
    CDateTimeCtrl m_time;
    CDateTimeCtrl m_maybe;
    CComboBox m_combo;
    CEdit m_edit;
    CSpinButtonCtrl m_spin;
};

TEST_F(PickerTest, TodayStartAndEnd)
{
    SetDlgItemTimeFormat(&m_dialog, kTimeId);
    struct Case
    {
        LRESULT (*set)(CWnd*, int);
        WORD h, m, s;
        const wchar_t* shown;
    };
    for (const Case& c : {Case{SetDlgItemTodayStart, 0, 0, 0, L"00:00:00"},
                          Case{SetDlgItemTodayEnd, 23, 59, 59, L"23:59:59"}}) {
        SYSTEMTIME before{};
        ::GetLocalTime(&before);
        EXPECT_EQ(c.set(&m_dialog, kTimeId), TRUE);
        SYSTEMTIME after{};
        ::GetLocalTime(&after);
        const SYSTEMTIME v = Value(m_time);
        // Today, also when the day changed during the call.
        const bool today = (v.wYear == before.wYear && v.wMonth == before.wMonth && v.wDay == before.wDay) ||
                           (v.wYear == after.wYear && v.wMonth == after.wMonth && v.wDay == after.wDay);
        EXPECT_TRUE(today) << TimeText(v);
        EXPECT_EQ(v.wHour, c.h);
        EXPECT_EQ(v.wMinute, c.m);
        EXPECT_EQ(v.wSecond, c.s);
        EXPECT_EQ(Shown(m_time), c.shown);
    }
    // A null parent or an id with no control returns 0.
    EXPECT_EQ(SetDlgItemTodayStart(nullptr, kTimeId), 0);
    EXPECT_EQ(SetDlgItemTodayStart(&m_dialog, 99), 0);
}

TEST_F(PickerTest, SetRefusesATimeThatDoesNotExist)
{
    // Fields run year, month, day of week, day, hour, minute, second, millisecond. 29 February
    // exists in 2024, but 2023 has no such day.
    const SYSTEMTIME good{2024, 2, 4, 29, 1, 2, 3, 456};
    EXPECT_EQ(SetDlgItemDateTime(&m_dialog, kDateId, &good), TRUE);
    const SYSTEMTIME bad{2023, 2, 3, 29, 1, 2, 3, 0};
    EXPECT_EQ(SetDlgItemDateTime(&m_dialog, kDateId, &bad), FALSE);
    // The refused value leaves the earlier one in place, milliseconds included.
    EXPECT_EQ(TimeText(Value(m_date)), "2024-02-29 01:02:03.456");
    // A null time pointer returns 0.
    EXPECT_EQ(SetDlgItemDateTime(&m_dialog, kDateId, nullptr), 0);
}

TEST_F(PickerTest, CombineTakesTheDayOfOneAndTheTimeOfTheOther)
{
    const SYSTEMTIME day{2024, 2, 4, 29, 1, 2, 3, 456};
    const SYSTEMTIME clock{1999, 12, 5, 31, 17, 45, 30, 999};
    m_date.SetTime(&day);
    m_time.SetTime(&clock);
    SYSTEMTIME out{};
    ASSERT_TRUE(DlgItemDateTimeCombine(&m_dialog, kDateId, kTimeId, &out));
    // Year, month and day come from the date picker and hour, minute and second from the time
    // picker. The milliseconds, though, are the date picker's 456, not 999.
    EXPECT_EQ(TimeText(out), "2024-02-29 17:45:30.456");
    // An id with no control fails.
    EXPECT_FALSE(DlgItemDateTimeCombine(&m_dialog, kDateId, 99, &out));

    // A picker without a value gives nothing to combine, and the result is left alone.
    m_maybe.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME kept = day;
    EXPECT_FALSE(DlgItemDateTimeCombine(&m_dialog, kMaybeId, kTimeId, &kept));
    EXPECT_FALSE(DlgItemDateTimeCombine(&m_dialog, kDateId, kMaybeId, &kept));
    EXPECT_EQ(TimeText(kept), "2024-02-29 01:02:03.456");
}

TEST_F(PickerTest, FormatsAreSentUnlessEmpty)
{
    const SYSTEMTIME value{2011, 3, 6, 26, 23, 59, 58, 0};
    m_date.SetFormat(L"dd'.'MM");
    m_date.SetTime(&value);
    m_time.SetTime(&value);
    // With fresh default formats, both pickers drop the dd'.'MM format; the date reads 2011-03-26.
    EXPECT_TRUE(SetDlgItemDateTimeFormats(&m_dialog, kDateId, kTimeId));
    EXPECT_EQ(Shown(m_date), L"2011-03-26");
    EXPECT_EQ(Shown(m_time), L"23:59:58");

    // mm is set on the picker so that an unsent format stays visible as 59.
    m_time.SetFormat(L"mm");
    SetTimeFormatText(L"");
    EXPECT_EQ(SetDlgItemTimeFormat(&m_dialog, kTimeId), 0);
    EXPECT_EQ(Shown(m_time), L"59") << "an empty format is never sent";

    // A null date format text leaves dd'.'MM on the date picker.
    SetDateFormatText(nullptr);
    SetTimeFormatText(L"HH:mm");
    m_date.SetFormat(L"dd'.'MM");
    EXPECT_FALSE(SetDlgItemDateTimeFormats(&m_dialog, kDateId, kTimeId));
    EXPECT_EQ(Shown(m_date), L"26.03");
    EXPECT_EQ(Shown(m_time), L"23:59") << "the time format still goes when the date format fails";
    EXPECT_EQ(TimeText(Value(m_time)), "2011-03-26 23:59:58.000")
        << "a format shows the value, never changes it";
}

TEST_F(PickerTest, ComboItemsByTheirData)
{
    // After the insert at 0 the items are zero(5), one(10), two(20).
    ComboAddItemData(&m_combo, L"one", 10);
    ComboAddItemData(&m_combo, L"two", 20);
    ComboInsertItemData(&m_combo, 0, L"zero", 5);
    ASSERT_EQ(m_combo.GetCount(), 3);
    CString text;
    m_combo.GetLBText(2, text);
    EXPECT_EQ(text, CString(L"two"));
    EXPECT_EQ(ComboGetSelItemData(&m_combo), 0u) << "nothing selected";

    // FALSE returns the index of data 20 without selecting it.
    EXPECT_EQ(ComboSelectItemData(&m_combo, 20, FALSE), 2);
    EXPECT_EQ(m_combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(ComboSelectItemData(&m_combo, 10, TRUE), 1);
    EXPECT_EQ(ComboGetSelItemData(&m_combo), 10u);
    // Unmatched data returns -1.
    EXPECT_EQ(ComboSelectItemData(&m_combo, 77, TRUE), -1);
    EXPECT_EQ(m_combo.GetCurSel(), 1) << "no match leaves the selection";

    struct Case
    {
        int fallback;
        int selected;
    };
    // Cases run in order on the same combo. Fallback 2 selects index 2, out-of-range 3 leaves that
    // selection, and -1 or -2 clear it to CB_ERR. Each returns FALSE because 77 matches nothing.
    for (const Case& c : {Case{2, 2}, Case{3, 2}, Case{-1, CB_ERR}, Case{-2, CB_ERR}}) {
        EXPECT_FALSE(ComboSelectItemDataOr(&m_combo, 77, c.fallback));
        EXPECT_EQ(m_combo.GetCurSel(), c.selected) << c.fallback;
    }
    // A match returns TRUE and selects its item, ignoring the fallback.
    EXPECT_TRUE(ComboSelectItemDataOr(&m_combo, 5, 2));
    EXPECT_EQ(m_combo.GetCurSel(), 0);
}

TEST_F(PickerTest, SpinBuddyAndRange)
{
    DlgItemSpinSetBuddy(&m_dialog, kSpinId, kEditId);
    EXPECT_EQ(m_spin.GetBuddy(), &m_edit);
    DlgItemSpinSetRange32(&m_dialog, kSpinId, 5, 15);
    int low = 0, high = 0;
    m_spin.GetRange32(low, high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 15);
    // UDS_SETBUDDYINT writes the position into the buddy edit, and 99 is clamped to the top of the
    // 5..15 range.
    m_spin.SetPos32(99);
    EXPECT_EQ(Shown(m_edit), L"15");

    // Missing windows change nothing.
    DlgItemSpinSetRange32(&m_dialog, 99, 0, 1);
    DlgItemSpinSetRange32(nullptr, kSpinId, 0, 1);
    SpinSetRange32(nullptr, 0, 1);
    m_spin.GetRange32(low, high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 15);
}
} // namespace
