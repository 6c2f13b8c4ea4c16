/*
 * Drives CDateTimeCtrl pickers through a host popup that records every DTN_DATETIMECHANGE
 * notification it receives. The tests check that set values round-trip at full precision, that
 * formats change only the shown text, that a range clamps values, and that only user input is
 * reported. They also check that DTS_SHOWNONE allows an empty value and that DDX_DateTimeCtrl
 * moves values both ways. PickerFixture builds the host before its two children so they are
 * parented to it. Its Shown and Value helpers read back the displayed text and the kept
 * SYSTEMTIME. A last test checks the picker-to-editor format translation on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/afx/DateTimeCtrl.h"
#include "platform/afx/OleDateTime.h"
#include "tests/support/TestTime.h"

using namespace vantor::test;

namespace
{
// Child IDs come back as NMHDR::idFrom, so recorded changes can be told apart by picker.
constexpr UINT kDateId = 61;
constexpr UINT kTimeId = 62;

// A parent that keeps a copy of every change the pickers report.
class CPickerHost : public CRecordWnd
{
public:
    // One recorded notification: the sender's ID, its dwFlags (GDT_VALID or otherwise) and the
    // SYSTEMTIME it carried.
    struct Change
    {
        UINT id;
        DWORD flags;
        SYSTEMTIME st;
    };
    std::vector<Change> changes;

    // Every message still goes on to CRecordWnd::WindowProc afterwards, so recording does not
    // change how the host handles notifications.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            if (hdr->code == DTN_DATETIMECHANGE) {
                // NMDATETIMECHANGE begins with its NMHDR, so the same lParam is reread as the
                // larger struct once the code says it is a date-time change.
                const auto* nm = reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
                changes.push_back({static_cast<UINT>(hdr->idFrom), nm->dwFlags, nm->st});
            }
        }
        return CRecordWnd::WindowProc(message, wParam, lParam);
    }
};

struct PickerFixture
{
    CPickerHost host;
    CDateTimeCtrl date;
    CDateTimeCtrl time;

    // The host must exist first because both pickers are its children and their notifications
    // reach its WindowProc. extraDateStyle goes only to the date picker, e.g. DTS_SHOWNONE.
    explicit PickerFixture(DWORD extraDateStyle = 0)
    {
        EXPECT_TRUE(host.CreatePopup(CRect(0, 0, 320, 120), nullptr, WS_POPUP | WS_VISIBLE));
        EXPECT_TRUE(date.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT | extraDateStyle,
                                CRect(10, 10, 150, 34), &host, kDateId));
        EXPECT_TRUE(time.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT, CRect(160, 10, 300, 34),
                                &host, kTimeId));
        // Pumps briefly so creation-time events are handled before a test starts.
        PumpFor(20);
    }

    // The 128-character buffer holds at most 127 characters plus the terminator.
    static std::wstring Shown(const CWnd& picker)
    {
        wchar_t text[128] = {};
        ::GetWindowText(picker.m_hWnd, text, 128);
        return text;
    }

    // Anything other than GDT_VALID, such as an empty DTS_SHOWNONE picker, comes back as "none",
    // which tests compare against directly.
    static std::string Value(const CDateTimeCtrl& picker)
    {
        SYSTEMTIME st{};
        return picker.GetTime(&st) == GDT_VALID ? TimeText(st) : "none";
    }
};

using vantor::test::MakeTime;
} // namespace

TEST(DateTimeCtrl, EachPickerKeepsTheWholeValueWhateverItShows)
{
    PickerFixture f;
    // The cases cover a leap day with milliseconds, the earliest (1601-01-01) and latest
    // (9999-12-31 23:59:59.999) values, and a wall-clock time skipped by a daylight-saving change.
    const SYSTEMTIME values[] = {
        MakeTime(2011, 3, 26, 23, 59, 59), MakeTime(2024, 2, 29, 0, 0, 1, 250),
        MakeTime(1601, 1, 1, 0, 0, 0),     MakeTime(9999, 12, 31, 23, 59, 59, 999),
        MakeTime(2024, 3, 31, 2, 30, 0), // no such hour in Berlin
    };
    for (const SYSTEMTIME& v : values) {
        SCOPED_TRACE(TimeText(v));
        // Both pickers must return the value unchanged: the style decides only what is drawn,
        // never what is stored.
        for (CDateTimeCtrl* picker : {&f.date, &f.time}) {
            ASSERT_TRUE(picker->SetTime(&v));
            SYSTEMTIME out{};
            ASSERT_EQ(picker->GetTime(&out), static_cast<DWORD>(GDT_VALID));
            EXPECT_EQ(TimeText(out), TimeText(v));
        }
    }
    // The picker fills wDayOfWeek from the date: 2024-07-01 is a Monday, which is 1 when Sunday is
    // 0.
    const SYSTEMTIME monday = MakeTime(2024, 7, 1, 12, 0, 0);
    f.date.SetTime(&monday);
    SYSTEMTIME out{};
    f.date.GetTime(&out);
    EXPECT_EQ(out.wDayOfWeek, 1);

    // A time that does not exist is refused and the old value stays.
    const SYSTEMTIME bad[] = {MakeTime(2023, 2, 29, 0, 0, 0), MakeTime(2023, 13, 1, 0, 0, 0),
                              MakeTime(2023, 1, 1, 24, 0, 0), MakeTime(1600, 12, 31, 0, 0, 0),
                              MakeTime(2023, 1, 0, 0, 0, 0)};
    // In order, the cases are 29 February in a non-leap year, month 13, hour 24, a year before
    // 1601 and day 0. Each is refused, and the 2024-07-01 value set above must survive.
    for (const SYSTEMTIME& v : bad) {
        EXPECT_FALSE(f.date.SetTime(&v)) << TimeText(v);
        EXPECT_EQ(PickerFixture::Value(f.date), "2024-07-01 12:00:00.000");
    }
    EXPECT_FALSE(f.date.SetTime(static_cast<const SYSTEMTIME*>(nullptr)))
        << "no empty value without DTS_SHOWNONE";
    // With lParam 0 there is no SYSTEMTIME to fill, and the control answers GDT_ERROR.
    EXPECT_EQ(::SendMessage(f.date.m_hWnd, DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);
}

TEST(DateTimeCtrl, ShownTextFollowsTheFormat)
{
    PickerFixture f;
    // Eight characters fit a hh:mm:ss time and ten a four-digit-year date; only lengths are
    // compared because the exact default layout is not checked.
    EXPECT_EQ(PickerFixture::Shown(f.time).size(), 8u) << "a new picker shows the time it was made";
    EXPECT_EQ(PickerFixture::Shown(f.date).size(), 10u);
    struct Case
    {
        const wchar_t* format; // null: the style's own
        SYSTEMTIME value;
        const wchar_t* shown;
    } cases[] = {
        {L"HH':'mm':'ss'", MakeTime(2011, 3, 26, 23, 59, 59), L"23:59:59"},
        {L"yyyy'-'MM'-'dd'", MakeTime(2011, 3, 26, 23, 59, 59), L"2011-03-26"},
        {L"dd'.'MM'.'yy", MakeTime(2011, 3, 6, 8, 0, 0), L"06.03.11"},
        {L"d/M/yyyy H:m:s", MakeTime(2011, 3, 6, 8, 4, 5), L"6/3/2011 8:4:5"},
        {L"'Day' d', 'MMM yyyy", MakeTime(2024, 7, 1, 0, 0, 0), L"Day 1, Jul 2024"},
        {L"dddd', 'MMMM dd", MakeTime(2024, 7, 1, 0, 0, 0), L"Monday, July 01"},
        {L"hh':'mm tt", MakeTime(2024, 7, 1, 13, 5, 0), L"01:05 PM"},
        {L"'it''s' HH'h'", MakeTime(2024, 7, 1, 9, 0, 0), L"it's 09h"},
        {L"HH:mm", MakeTime(2024, 7, 1, 9, 7, 0), L"09:07"},
        {nullptr, MakeTime(2024, 7, 1, 9, 7, 3), L"2024-07-01"},
    };
    // Each case sets the format before the value, so the shown text reflects both. For example,
    // "hh':'mm tt" turns 13:05 into "01:05 PM", a doubled quote shows one apostrophe, and
    // single-letter fields drop leading zeros ("6/3/2011 8:4:5").
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format ? c.format : L"(none)");
        // A trailing unmatched quote, as in the first two cases, is still accepted.
        EXPECT_TRUE(f.date.SetFormat(c.format));
        f.date.SetTime(&c.value);
        EXPECT_EQ(PickerFixture::Shown(f.date), c.shown);
    }
    // A format change shows the kept value anew.
    f.time.SetTime(&cases[0].value);
    EXPECT_EQ(PickerFixture::Shown(f.time), L"23:59:59") << "the time style's own format";
    f.time.SetFormat(L"HH'-'mm");
    EXPECT_EQ(PickerFixture::Shown(f.time), L"23-59");
    // Changing the format redraws but keeps the full stored value, seconds included, though
    // "HH'-'mm" no longer shows them.
    EXPECT_EQ(PickerFixture::Value(f.time), "2011-03-26 23:59:59.000");
    EXPECT_FALSE(f.time.SetFormat(L"'only text'")) << "a format without fields is refused";
    // A refused format leaves the previous one in effect.
    EXPECT_EQ(PickerFixture::Shown(f.time), L"23-59");
}

TEST(DateTimeCtrl, RangeClampsTheValue)
{
    PickerFixture f;
    // Both ends sit one second inside the day, so clamping to either end is visible in the value.
    const COleDateTime low(2011, 3, 26, 0, 0, 1);
    const COleDateTime high(2011, 3, 26, 23, 59, 59);
    const SYSTEMTIME before = MakeTime(2011, 3, 25, 12, 0, 0);
    f.time.SetTime(&before);
    // Setting the range clamps a value already held: before lies on the 25th, below low, so it
    // becomes low.
    ASSERT_TRUE(f.time.SetRange(&low, &high));
    EXPECT_EQ(PickerFixture::Value(f.time), "2011-03-26 00:00:01.000")
        << "the old value moves into the range";

    // Each value is accepted (SetTime returns true) but stored clamped. Above high becomes high,
    // below low becomes low, and 00:00:00.999 is still below 00:00:01, so it becomes low with its
    // milliseconds gone.
    struct Case
    {
        SYSTEMTIME in;
        const char* kept;
    } cases[] = {
        {MakeTime(2011, 3, 26, 12, 0, 0), "2011-03-26 12:00:00.000"},
        {MakeTime(2011, 3, 27, 0, 0, 0), "2011-03-26 23:59:59.000"},
        {MakeTime(2010, 1, 1, 0, 0, 0), "2011-03-26 00:00:01.000"},
        {MakeTime(2011, 3, 26, 0, 0, 0, 999), "2011-03-26 00:00:01.000"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(f.time.SetTime(&c.in));
        EXPECT_EQ(PickerFixture::Value(f.time), c.kept);
    }

    COleDateTime gotLow, gotHigh;
    // Both flags mean both ends are in force, and the getters return them unchanged.
    EXPECT_EQ(f.time.GetRange(&gotLow, &gotHigh), static_cast<DWORD>(GDTR_MIN | GDTR_MAX));
    EXPECT_TRUE(gotLow == low);
    EXPECT_TRUE(gotHigh == high);

    // One open end.
    ASSERT_TRUE(f.time.SetRange(nullptr, &high));
    // With a null minimum only GDTR_MAX is reported, and the returned low carries null status.
    EXPECT_EQ(f.time.GetRange(&gotLow, &gotHigh), static_cast<DWORD>(GDTR_MAX));
    EXPECT_EQ(gotLow.GetStatus(), COleDateTime::null);
    f.time.SetTime(&cases[2].in);
    // With no lower end, 2010-01-01 is kept as given.
    EXPECT_EQ(PickerFixture::Value(f.time), "2010-01-01 00:00:00.000");

    // high before low is refused, and the one-ended range set above stays, as the flags-only
    // GetRange query shows.
    EXPECT_FALSE(f.time.SetRange(&high, &low)) << "an upside-down range is refused";
    EXPECT_EQ(f.time.GetRange(nullptr, nullptr), static_cast<DWORD>(GDTR_MAX));
}

TEST(DateTimeCtrl, OnlyTheUsersChangeIsReported)
{
    PickerFixture f;
    // The 400 milliseconds are shown by no format field, and stepping must preserve them.
    const SYSTEMTIME start = MakeTime(2011, 3, 26, 10, 20, 30, 400);
    f.time.SetTime(&start);
    f.time.SetFormat(L"HH':'mm':'ss'");
    const COleDateTime low(2011, 3, 26, 0, 0, 0), high(2011, 3, 26, 12, 0, 0);
    f.time.SetRange(&low, &high);
    f.date.SetTime(&start);
    PumpFor(20);
    // SetTime, SetFormat and SetRange called from code send no notification, so nothing has been
    // recorded yet.
    EXPECT_TRUE(f.host.changes.empty());

    // The user steps the hour: the date and the milliseconds stay.
    f.time.SetFocus();
    // With the hour as the current field, Up steps 10 to 11.
    KeyPress(f.time.m_hWnd, Qt::Key_Up);
    KeyRelease(f.time.m_hWnd, Qt::Key_Up);
    // The notification may arrive later, so pump until exactly one change is recorded.
    ASSERT_TRUE(PumpUntil([&] { return f.host.changes.size() == 1; }));
    EXPECT_EQ(f.host.changes[0].id, kTimeId);
    EXPECT_EQ(f.host.changes[0].flags, static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(TimeText(f.host.changes[0].st), "2011-03-26 11:20:30.400");
    EXPECT_EQ(PickerFixture::Value(f.time), "2011-03-26 11:20:30.400");
    EXPECT_EQ(PickerFixture::Shown(f.time), L"11:20:30");

    // A step that would leave the range is not taken and reports nothing.
    for (int i = 0; i < 3; ++i) {
        // Each further Up would give 12:20:30.400, past the 12:00:00 maximum, so all three are
        // refused.
        KeyPress(f.time.m_hWnd, Qt::Key_Up);
        KeyRelease(f.time.m_hWnd, Qt::Key_Up);
    }
    // A fixed pump, since the point is that no notification arrives.
    PumpFor(50);
    EXPECT_EQ(PickerFixture::Value(f.time), "2011-03-26 11:20:30.400");
    EXPECT_EQ(f.host.changes.size(), 1u);

    // Stepping down is reported again.
    KeyPress(f.time.m_hWnd, Qt::Key_Down);
    KeyRelease(f.time.m_hWnd, Qt::Key_Down);
    ASSERT_TRUE(PumpUntil([&] { return f.host.changes.size() == 2; }));
    EXPECT_EQ(TimeText(f.host.changes[1].st), "2011-03-26 10:20:30.400");

    // The picker's own up arrow steps the same field.
    CRect rc;
    f.time.GetClientRect(&rc);
    // The point sits 6 pixels in from the right edge in the top quarter of the client area.
    const QPoint upArrow(rc.right - 6, rc.Height() / 4);
    MousePress(f.time.m_hWnd, upArrow);
    MouseRelease(f.time.m_hWnd, upArrow);
    ASSERT_TRUE(PumpUntil([&] { return f.host.changes.size() == 3; }));
    // The click steps the hour from 10 back to 11, the same field the keys stepped.
    EXPECT_EQ(TimeText(f.host.changes[2].st), "2011-03-26 11:20:30.400");
    EXPECT_EQ(PickerFixture::Shown(f.time), L"11:20:30");
}

TEST(DateTimeCtrl, ShowNoneHoldsNoValueUntilOneIsSet)
{
    PickerFixture f(DTS_SHOWNONE);
    // With DTS_SHOWNONE a null pointer empties the picker; the first test shows it refused without
    // that style.
    EXPECT_TRUE(f.date.SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
    EXPECT_EQ(PickerFixture::Value(f.date), "none");
    COleDateTime value(2020, 1, 1, 0, 0, 0);
    // The COleDateTime overload succeeds on an empty picker and overwrites the 2020-01-01 value
    // with a null status.
    EXPECT_TRUE(f.date.GetTime(value));
    EXPECT_EQ(value.GetStatus(), COleDateTime::null);

    EXPECT_TRUE(f.date.SetTime(COleDateTime(2024, 7, 1, 8, 30, 0)));
    EXPECT_EQ(PickerFixture::Value(f.date), "2024-07-01 08:30:00.000");
    EXPECT_TRUE(f.date.GetTime(value));
    EXPECT_EQ(value.Format(), CString(L"2024-07-01 08:30:00"));

    COleDateTime invalid(2024, 2, 30, 0, 0, 0);
    // 30 February makes an invalid COleDateTime, which is refused.
    EXPECT_FALSE(f.date.SetTime(invalid));
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    // A null-status COleDateTime empties the picker as a null pointer does.
    EXPECT_TRUE(f.date.SetTime(none));
    EXPECT_EQ(PickerFixture::Value(f.date), "none");
}

TEST(DateTimeCtrl, DataExchangeBothWays)
{
    PickerFixture f(DTS_SHOWNONE);
    COleDateTime ole(2011, 3, 26, 0, 0, 1);
    SYSTEMTIME st = MakeTime(2011, 3, 26, 23, 59, 59);
    {
        // FALSE loads members into controls, which the DDX calls find through the host by ID: ole
        // goes to the date picker and st to the time picker.
        CDataExchange load(&f.host, FALSE);
        DDX_DateTimeCtrl(&load, kDateId, ole);
        DDX_DateTimeCtrl(&load, kTimeId, st);
        EXPECT_FALSE(load.m_bFailed);
    }
    EXPECT_EQ(PickerFixture::Value(f.date), "2011-03-26 00:00:01.000");
    EXPECT_EQ(PickerFixture::Shown(f.time), L"23:59:59");

    const SYSTEMTIME later = MakeTime(2012, 4, 27, 6, 7, 8);
    f.date.SetTime(&later);
    f.time.SetTime(&later);
    {
        CDataExchange save(&f.host, TRUE);
        // TRUE saves the controls back into the same members, overwriting the 2011 values.
        DDX_DateTimeCtrl(&save, kDateId, ole);
        DDX_DateTimeCtrl(&save, kTimeId, st);
        EXPECT_FALSE(save.m_bFailed);
    }
    // Format() shows no milliseconds while TimeText does; the saved SYSTEMTIME has .000.
    EXPECT_EQ(ole.Format(), CString(L"2012-04-27 06:07:08"));
    EXPECT_EQ(TimeText(st), "2012-04-27 06:07:08.000");

    // No value in the picker: a null date-time; an invalid member fails the exchange.
    f.date.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    {
        CDataExchange save(&f.host, TRUE);
        // An empty picker saves as a null-status COleDateTime without failing.
        DDX_DateTimeCtrl(&save, kDateId, ole);
        EXPECT_FALSE(save.m_bFailed);
        EXPECT_EQ(ole.GetStatus(), COleDateTime::null);
    }
    // An impossible date makes ole invalid, so loading it marks the exchange failed.
    ole.SetDateTime(2024, 2, 30, 0, 0, 0);
    {
        CDataExchange load(&f.host, FALSE);
        DDX_DateTimeCtrl(&load, kDateId, ole);
        EXPECT_TRUE(load.m_bFailed);
    }
}

TEST(DateTimeCtrl, FormatTranslation)
{
    using vantor::win::PickerFormatToEditorFormat;
    // Expected outputs drop a trailing unmatched quote, widen y and yyy to yy and yyyy, and cut
    // five-letter runs to four. They also turn t into A, quote spaces, colons and unknown letters,
    // and leave an empty format empty.
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"HH':'mm':'ss'", L"HH':'mm':'ss"}, // the closing quote opens an empty literal
        {L"yyyy'-'MM'-'dd'", L"yyyy'-'MM'-'dd"},
        {L"y yy yyy yyyyy", L"yy' 'yy' 'yyyy' 'yyyy"},
        {L"'a''b'", L"'a''b'"},
        {L"h:mm t", L"h':'mm' 'A"},
        {L"ddddd MMMMM", L"dddd' 'MMMM"},
        {L"zone X", L"'zone X'"},
        {L"", L""},
    };
    // The input's length is printed alongside any mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(PickerFormatToEditorFormat(c.in), c.out) << std::wstring(c.in).size();
}
