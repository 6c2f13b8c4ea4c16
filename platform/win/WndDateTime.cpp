// The date-time picker class on QDateTimeEdit. The control's own value is a
// whole SYSTEMTIME kept here; the editor shows and edits only the fields of
// the display format, and a user edit is merged back into the kept value, so
// a time-only picker keeps its date and a date-only picker its time. Values
// are plain calendar times (no zone, no daylight saving gaps).

#include <algorithm>

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>

#include "platform/win/GdiBridge.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinDateTime.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// The picker's whole range when the program sets none.
const QDateTime kEarliest(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
// Both ends are UTC like every value ToDateTime builds, so comparisons never shift by a zone
// offset. The four-digit year field takes its range from them: 1601 to 9999.
const QDateTime kLatest(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);

// Gives false and leaves *out untouched when any field breaks the calendar (month 13, February 30
// of a common year, hour 24) or the result lies outside kEarliest..kLatest. For example, year 1600
// passes the QDate check but is refused by the range test. wDayOfWeek is never read.
bool ToDateTime(const SYSTEMTIME& st, QDateTime* out)
{
    // Building the date before the check is harmless: an invalid one is just a null QDate that the
    // early return never uses.
    const QDate date(st.wYear, st.wMonth, st.wDay);
    if (!QDate::isValid(st.wYear, st.wMonth, st.wDay) ||
        !QTime::isValid(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds))
        return false;
    const QDateTime value(date, QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds), Qt::UTC);
    if (value < kEarliest || value > kLatest)
        return false;
    *out = value;
    return true;
}

// Fills every SYSTEMTIME field from the date and time parts, wDayOfWeek included.
SYSTEMTIME ToSystemTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.year());
    st.wMonth = static_cast<WORD>(d.month());
    // Qt numbers Monday 1 through Sunday 7, so % 7 turns 7 into 0 and leaves 1..6 as they are.
    st.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7); // Sunday is 0
    st.wDay = static_cast<WORD>(d.day());
    st.wHour = static_cast<WORD>(t.hour());
    st.wMinute = static_cast<WORD>(t.minute());
    st.wSecond = static_cast<WORD>(t.second());
    st.wMilliseconds = static_cast<WORD>(t.msec());
    return st;
}

// The caller owns the header. Because only its address goes in lParam, a larger struct that starts
// with NMHDR (NMDATETIMECHANGE) reaches the parent whole. The send is synchronous and the parent's
// reply is returned. A window without a parent sends nothing and gets 0.
LRESULT SendNotify(HWND hwnd, NMHDR* hdr, UINT code)
{
    hdr->hwndFrom = hwnd;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    hdr->code = code;
    HWND parent = GetParent(hwnd);
    return parent ? SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(hdr->idFrom),
                                reinterpret_cast<LPARAM>(hdr))
                  : 0;
}

// The style bits overlap: the century format contains the long-date bit, and the time format
// contains the up-down bit. So the whole-mask compares come first, and their order decides.
// Separators are quoted literals in the picker's own format, translated later by
// PickerFormatToEditorFormat.
std::wstring DefaultFormat(DWORD style)
{
    if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT)
        return L"yyyy'-'MM'-'dd";
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return L"HH':'mm':'ss";
    if (style & DTS_LONGDATEFORMAT)
        return L"dddd', 'MMMM dd', 'yyyy";
    return L"yyyy'-'MM'-'dd";
}

// Holds the control's whole value (m_value), an optional range whose invalid ends mean open, and
// the "none" flag. Every change the code makes to the editor runs inside Quietly, so Edited
// ignores it. User edits reach m_value by two paths: the editor's own input through Edited, and
// EditKey through Take. Both paths tell the parent with DTN_DATETIMECHANGE.
class PickerWidget : public QDateTimeEdit
{
public:
    PickerWidget(HWND hwnd, DWORD style, QWidget* parent) : QDateTimeEdit(parent), m_hwnd(hwnd)
    {
        // The normal text colour is saved before any SetNone, so it can be restored after greying.
        m_text = palette().color(QPalette::Active, QPalette::Text);
        // The C locale makes month names, day names and AM/PM independent of the user's settings.
        setLocale(QLocale::c());
        // UTC matches the spec of every value the class builds, so setDateTime and the range
        // compares see the same times.
        setTimeSpec(Qt::UTC);
        setFocusPolicy(Qt::StrongFocus);
        // The up-down style gets spin arrows and no popup; any other style gets a calendar popup
        // and no arrows.
        setCalendarPopup(!(style & DTS_UPDOWN));
        setButtonSymbols(style & DTS_UPDOWN ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
        if (style & DTS_RIGHTALIGN)
            setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The local clock time is kept as a plain calendar time with UTC spec; there is no zone
        // conversion.
        SYSTEMTIME now{};
        GetLocalTime(&now);
        ToDateTime(now, &m_value);
        // SetFormat ends in Show, which puts the full range and m_value into the editor. The
        // connect comes after, so nothing from construction reaches Edited.
        SetFormat(DefaultFormat(style));
        connect(this, &QDateTimeEdit::dateTimeChanged, this,
                [this](const QDateTime& shown) { Edited(shown); });
    }

    const QDateTime& Value() const { return m_value; }
    bool IsNone() const { return m_none; }

    // Drops any pending typed digits and clamps into the range. For example, with a high end of
    // 2020-12-31, a value of 2021-03-01 is kept as 2020-12-31. It also clears "none". The parent
    // is not notified.
    void SetValue(const QDateTime& value)
    {
        m_typedCount = 0;
        m_value = Clamp(value);
        SetNone(false);
        Show();
    }

    // Only the flag and the colours change; the kept value stays. Both the Active and Inactive
    // groups are recoloured, so the grey shows whether or not the window is active.
    void SetNone(bool none)
    {
        m_none = none;
        // No value: the kept one is shown greyed.
        QPalette pal = palette();
        pal.setColor(QPalette::Active, QPalette::Text,
                     none ? pal.color(QPalette::Disabled, QPalette::Text) : m_text);
        pal.setColor(QPalette::Inactive, QPalette::Text,
                     none ? pal.color(QPalette::Disabled, QPalette::Text) : m_text);
        setPalette(pal);
    }

    // Returns true only when the editor's format afterwards equals the translated string. Show
    // follows so the range is put back, as its own comment explains.
    bool SetFormat(const std::wstring& format)
    {
        const QString wanted = QString::fromStdWString(PickerFormatToEditorFormat(format));
        Quietly([&] { setDisplayFormat(wanted); });
        const bool taken = displayFormat() == wanted;
        Show();
        return taken;
    }

    // Each end that is not given is open.
    void SetRange(const QDateTime* low, const QDateTime* high)
    {
        m_low = low ? *low : QDateTime();
        m_high = high ? *high : QDateTime();
        m_value = Clamp(m_value);
        Show();
    }
    // An open end comes back as an invalid QDateTime; DTM_GETRANGE reports only the valid ends.
    const QDateTime& Low() const { return m_low; }
    const QDateTime& High() const { return m_high; }

    // The desktop picker's keyboard: Left and Right select the previous or next field (round
    // the ends), Up and Down step the selected field round its own range without carrying
    // into the next, and digits fill the selected field: a second digit joins the first
    // while the field allows the number, otherwise it starts the field anew. True when the
    // key was one of them.
    bool EditKey(UINT vk)
    {
        const int count = sectionCount();
        if (count <= 0)
            return false;
        int field = std::clamp(currentSectionIndex(), 0, count - 1);
        if (vk == VK_LEFT || vk == VK_RIGHT) {
            // Adding count - 1 is one step left without going negative. With 3 fields, Left from 0
            // gives (0+2)%3 = 2, and Right from 2 gives (2+1)%3 = 0.
            field = (field + (vk == VK_LEFT ? count - 1 : 1)) % count;
            SelectField(field);
            return true;
        }
        if (vk == VK_UP || vk == VK_DOWN) {
            Step(field, vk == VK_UP ? 1 : -1);
            return true;
        }
        int digit = -1;
        // Top-row digits arrive as the character codes '0'..'9' and keypad digits as
        // VK_NUMPAD0..9; both map to 0..9.
        if (vk >= '0' && vk <= '9')
            digit = static_cast<int>(vk - '0');
        else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
            digit = static_cast<int>(vk - VK_NUMPAD0);
        if (digit < 0)
            return false;
        Type(field, digit);
        return true;
    }

private:
    // Inclusive bounds of one field as shown.
    struct FieldRange
    {
        int low;
        int high;
    };

    // The hour shows 1..12 whenever the format has an AM/PM field.
    bool TwelveHours() const
    {
        for (int i = 0; i < sectionCount(); ++i)
            if (sectionAt(i) == AmPmSection)
                return true;
        return false;
    }

    // Years as the editor shows them: four digits, or two of the value's century.
    int YearDigits() const { return displayFormat().contains(QLatin1String("yyyy")) ? 4 : 2; }

    // The day's upper bound follows the kept value's month: February 2024 gives 1..29. Sections
    // without a number get {0,0}, and Step and Type treat high <= low as "no numeric field".
    FieldRange RangeOf(Section s) const
    {
        switch (s) {
        case HourSection:
            return TwelveHours() ? FieldRange{1, 12} : FieldRange{0, 23};
        case MinuteSection:
        case SecondSection:
            return {0, 59};
        case DaySection:
            return {1, m_value.date().daysInMonth()};
        case MonthSection:
            return {1, 12};
        case YearSection:
            return YearDigits() == 4 ? FieldRange{kEarliest.date().year(), kLatest.date().year()}
                                     : FieldRange{0, 99};
        default:
            return {0, 0};
        }
    }

    // The field's number as it shows.
    int FieldValue(Section s) const
    {
        const QDate d = m_value.date();
        const QTime t = m_value.time();
        switch (s) {
        case HourSection:
            // Maps 0..23 to 12-hour form: hour 0 gives 12, hour 13 gives 1, hour 12 gives 12.
            return TwelveHours() ? (t.hour() + 11) % 12 + 1 : t.hour();
        case MinuteSection:
            return t.minute();
        case SecondSection:
            return t.second();
        case DaySection:
            return d.day();
        case MonthSection:
            return d.month();
        case YearSection:
            // A two-digit year shows the year within its century: 2024 shows 24.
            return YearDigits() == 4 ? d.year() : d.year() % 100;
        default:
            return 0;
        }
    }

    // The kept value with field `s` showing `number`; the day follows a shorter month.
    QDateTime WithField(Section s, int number) const
    {
        QDate d = m_value.date();
        QTime t = m_value.time();
        int year = d.year(), month = d.month(), day = d.day();
        switch (s) {
        case HourSection:
            // In 12-hour form, number % 12 keeps the half of the day. Shown 12 with hour 15 gives
            // 0 + 12 = noon; shown 12 with hour 3 gives 0, midnight.
            t = QTime(TwelveHours() ? number % 12 + (t.hour() >= 12 ? 12 : 0) : number, t.minute(),
                      t.second(), t.msec());
            break;
        case MinuteSection:
            t = QTime(t.hour(), number, t.second(), t.msec());
            break;
        case SecondSection:
            t = QTime(t.hour(), t.minute(), number, t.msec());
            break;
        case AmPmSection:
            // The AM/PM section ignores `number` and flips the half of the day. The sign is chosen
            // so the time never wraps past midnight.
            t = t.addSecs(t.hour() >= 12 ? -12 * 3600 : 12 * 3600);
            break;
        case DaySection:
            day = number;
            break;
        case MonthSection:
            month = number;
            break;
        case YearSection:
            // A two-digit year keeps the century: 2024 with 7 typed gives 2007.
            year = YearDigits() == 4 ? number : year - year % 100 + number;
            break;
        default:
            break;
        }
        // Day 1 always exists, so it is used to ask the new month's length. Jan 31 with month set
        // to 2 in 2023 gives Feb 28.
        d = QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
        return QDateTime(d, t, Qt::UTC);
    }

    // Stepping always drops pending typed digits.
    void Step(int field, int delta)
    {
        m_typedCount = 0;
        const Section s = sectionAt(field);
        // Up and Down both flip AM/PM.
        if (s == AmPmSection) {
            Take(field, WithField(s, 0));
            return;
        }
        const FieldRange r = RangeOf(s);
        if (r.high <= r.low)
            return;
        const int span = r.high - r.low + 1;
        // The offset from r.low is wrapped into 0..span-1, so the field rolls over without
        // carrying. A minute of 59 plus 1 gives (59+1+60)%60 = 0 and leaves the hour alone. A
        // month of 1 minus 1 gives (0-1+12)%12+1 = 12.
        const int next = (FieldValue(s) - r.low + delta % span + span) % span + r.low;
        Take(field, WithField(s, next));
    }

    // Day field, range 1..31, width 2: typing 3 takes day 3 and keeps 3 pending. A following 5
    // makes 35, which is over 31, so the field restarts at day 5. Typing 1 then 2 takes 12 and, at
    // full width, clears the pending count.
    void Type(int field, int digit)
    {
        const Section s = sectionAt(field);
        const FieldRange r = RangeOf(s);
        if (r.high <= r.low || s == AmPmSection)
            return;
        const int width = s == YearSection ? YearDigits() : 2;
        // Moving to another field forgets digits typed into the previous one.
        if (field != m_typedField)
            m_typedCount = 0;
        m_typedField = field;
        int number = m_typedCount ? m_typed * 10 + digit : digit;
        int typed = m_typedCount + 1;
        // Either the field is already full or the joined number is too large, so the digit starts
        // the field anew.
        if (typed > width || number > r.high) {
            number = digit;
            typed = 1;
        }
        m_typed = number;
        m_typedCount = typed == width ? 0 : typed;
        // A four-digit year counts once all its digits are there; a leading 0 waits for the next.
        if ((s == YearSection && width == 4 && typed < 4) || number < r.low)
            return;
        Take(field, WithField(s, number));
    }

    // A value the range refuses is not taken.
    void Take(int field, const QDateTime& value)
    {
        if (Clamp(value) != value || (value == m_value && !m_none)) {
            SelectField(field);
            return;
        }
        // Notify comes last, so a parent that asks for the value while handling the notification
        // sees the new one.
        m_value = value;
        SetNone(false);
        Show();
        SelectField(field);
        Notify();
    }

    // Pending digits survive only when the same field is selected again, which Take does after
    // each digit.
    void SelectField(int field)
    {
        if (field != m_typedField)
            m_typedCount = 0;
        setCurrentSectionIndex(field);
        setSelectedSection(sectionAt(field));
    }

    // Always reports GDT_VALID with the kept value.
    void Notify()
    {
        NMDATETIMECHANGE nm{};
        nm.dwFlags = GDT_VALID;
        nm.st = ToSystemTime(m_value);
        SendNotify(m_hwnd, &nm.nmhdr, DTN_DATETIMECHANGE);
    }

    // The previous flag is restored rather than cleared, so a nested call cannot end an outer
    // quiet stretch early.
    template <typename F> void Quietly(F&& change)
    {
        const bool was = m_quiet;
        m_quiet = true;
        change();
        m_quiet = was;
    }

    // An invalid end is open. With a low end of 2020-01-01, a 2019 value returns the low end
    // itself.
    QDateTime Clamp(const QDateTime& value) const
    {
        if (m_low.isValid() && value < m_low)
            return m_low;
        if (m_high.isValid() && value > m_high)
            return m_high;
        return value;
    }

    // Puts the kept value and range into the editor. The range is set again
    // after every format change: the editor narrows it to one day for a
    // format without date fields.
    void Show()
    {
        Quietly([&] {
            // The range goes in before the value, so setDateTime is checked against the current
            // range and not the one left by an earlier format.
            setDateTimeRange(m_low.isValid() ? m_low : kEarliest, m_high.isValid() ? m_high : kLatest);
            setDateTime(m_value);
        });
        SyncText();
    }

    // Copies the editor's text into the window entry, so WM_GETTEXT answered by DefWindowProc
    // returns what is shown.
    void SyncText()
    {
        if (WndEntry* e = Lookup(m_hwnd))
            e->text = text().toStdWString();
    }

    // Example: a time-only format with 2024-05-01 10:00:00.250 kept, and the user sets 11:30. The
    // date stays 2024-05-01, the time becomes 11:30:00, and .250 remains, because no field shows
    // milliseconds.
    void Edited(const QDateTime& shown)
    {
        if (m_quiet)
            return;
        const Sections fields = displayedSections();
        QDate date = m_value.date();
        QTime time = m_value.time();
        if (fields & DateSections_Mask)
            date = shown.date();
        if (fields & TimeSections_Mask)
            time = QTime(shown.time().hour(), shown.time().minute(), shown.time().second(), time.msec());
        const QDateTime merged = Clamp(QDateTime(date, time, Qt::UTC));
        // When clamping or the kept milliseconds make the result differ from what is shown, the
        // result is written back quietly so the editor shows the kept value.
        if (merged != shown)
            Quietly([&] { setDateTime(merged); });
        SyncText();
        // No change and no "none" to clear means no notification.
        if (merged == m_value && !m_none)
            return;
        m_value = merged;
        SetNone(false);
        Notify();
    }

    // Handle used for notifications to the parent and for window-entry lookups.
    HWND m_hwnd;
    QDateTime m_value;
    QDateTime m_low;
    QDateTime m_high;
    QColor m_text;
    bool m_none = false;
    // True while the code itself changes the editor; Edited returns at once.
    bool m_quiet = false;
    // Digits typed into field m_typedField so far (m_typedCount of them, 0: none pending).
    int m_typedField = -1;
    // Number built from the pending digits of m_typedField.
    int m_typed = 0;
    int m_typedCount = 0;
};

// Widget factory named in the class info; PickerProc later casts the entry's widget back to
// PickerWidget.
QWidget* MakePicker(HWND hwnd, DWORD style, QWidget* parent)
{
    return new PickerWidget(hwnd, style, parent);
}

LRESULT PickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without an entry or widget every message returns 0.
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget)
        return 0;
    auto* picker = static_cast<PickerWidget*>(e->widget);
    switch (message) {
    case DTM_GETSYSTEMTIME: {
        auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
        if (!out)
            return GDT_ERROR;
        // "None" is reported only with DTS_SHOWNONE; otherwise the kept value is returned even
        // while the flag is set.
        if (picker->IsNone() && (e->style & DTS_SHOWNONE))
            return GDT_NONE;
        *out = ToSystemTime(picker->Value());
        return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
        // Without DTS_SHOWNONE, "no value" is refused. With it, the value stays and is only
        // greyed.
        if (static_cast<int>(wParam) == GDT_NONE) {
            if (!(e->style & DTS_SHOWNONE))
                return FALSE;
            picker->SetNone(true);
            return TRUE;
        }
        QDateTime value;
        const auto* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // Refused when wParam is neither GDT_NONE nor GDT_VALID, when the pointer is null, or when
        // the SYSTEMTIME fails ToDateTime.
        if (static_cast<int>(wParam) != GDT_VALID || !in || !ToDateTime(*in, &value))
            return FALSE;
        // A value outside the range is brought to its nearer end.
        picker->SetValue(value);
        return TRUE;
    }
    // lParam holds two SYSTEMTIMEs: [0] is the low end and [1] the high end. An end whose flag is
    // clear becomes open, dropping any earlier end. Any failed check leaves the old range in
    // place; equal ends are allowed.
    case DTM_SETRANGE: {
        const auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
        QDateTime low;
        QDateTime high;
        if ((wParam & (GDTR_MIN | GDTR_MAX)) && !range)
            return FALSE;
        if ((wParam & GDTR_MIN) && !ToDateTime(range[0], &low))
            return FALSE;
        if ((wParam & GDTR_MAX) && !ToDateTime(range[1], &high))
            return FALSE;
        if (low.isValid() && high.isValid() && low > high)
            return FALSE;
        picker->SetRange(low.isValid() ? &low : nullptr, high.isValid() ? &high : nullptr);
        return TRUE;
    }
    case DTM_GETRANGE: {
        auto* range = reinterpret_cast<SYSTEMTIME*>(lParam);
        if (!range)
            return 0;
        // Both entries are cleared first, so an open end leaves no stale data in the caller's
        // buffer.
        range[0] = SYSTEMTIME{};
        range[1] = SYSTEMTIME{};
        DWORD flags = 0;
        if (picker->Low().isValid()) {
            range[0] = ToSystemTime(picker->Low());
            flags |= GDTR_MIN;
        }
        if (picker->High().isValid()) {
            range[1] = ToSystemTime(picker->High());
            flags |= GDTR_MAX;
        }
        return static_cast<LRESULT>(flags);
    }
    case DTM_SETFORMATW: {
        const auto* format = reinterpret_cast<const wchar_t*>(lParam);
        // A null format pointer brings back the default for the window's style.
        return picker->SetFormat(format ? std::wstring(format) : DefaultFormat(e->style)) ? TRUE : FALSE;
    }
    case WM_SETTEXT:
        // The shown text follows the value only.
        return FALSE;
    case WM_SETFONT:
        return SetControlFont(hwnd, picker, wParam, lParam);
    // Wanting arrows and characters keeps dialog navigation from taking the arrow keys the fields
    // need.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        // GetKeyState is negative while Ctrl is down, and then every key goes to Qt unchanged.
        if (GetKeyState(VK_CONTROL) >= 0 && picker->EditKey(static_cast<UINT>(wParam)))
            return 0;
        PassCurrentEventToQt(hwnd);
        return 0;
    case WM_CHAR:
        // Digits were taken with their keys.
        if (wParam >= L'0' && wParam <= L'9')
            return 0;
        PassCurrentEventToQt(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        NMHDR hdr{};
        // Focus changes reach the parent as NM_SETFOCUS or NM_KILLFOCUS through WM_NOTIFY.
        SendNotify(hwnd, &hdr, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    default:
        // Other listed input goes to Qt. Everything else, text and font included, takes the
        // default procedure.
        if (IsWidgetInput(message)) {
            PassCurrentEventToQt(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Field letters of the picker's format; a run of one letter is one field.
bool IsFieldLetter(wchar_t c)
{
    // Any other character becomes literal text.
    return c == L'd' || c == L'M' || c == L'y' || c == L'h' || c == L'H' || c == L'm' || c == L's' ||
           c == L't';
}

// Wraps text in single quotes and doubles any quote inside it: o'clock becomes 'o''clock'. Empty
// text adds nothing, so adjacent fields get no stray ''.
void AppendLiteral(std::wstring& out, const std::wstring& literal)
{
    if (literal.empty())
        return;
    out += L'\'';
    for (wchar_t c : literal) {
        out += c;
        if (c == L'\'')
            out += L'\'';
    }
    out += L'\'';
}

// Day and month runs keep up to four letters, so dddd and MMMM stay names. Hour, minute and second
// runs keep at most two.
std::wstring EditorField(wchar_t letter, size_t run)
{
    switch (letter) {
    case L'd':
    case L'M':
        return std::wstring(std::min<size_t>(run, 4), letter);
    case L'y':
        // One or two letters: the year of the century; more: the whole year.
        return run <= 2 ? L"yy" : L"yyyy";
    case L't':
        // One t becomes A and two or more become AP.
        return run == 1 ? L"A" : L"AP";
    default:
        return std::wstring(std::min<size_t>(run, 2), letter);
    }
}
} // namespace

namespace vantor::win
{
// Literal text, quoted or bare, collects until the next field and is written as one quoted piece
// before it. For example, "HH':'mm" gives HH, then the quoted ':' flushed before mm, then mm.
std::wstring PickerFormatToEditorFormat(const std::wstring& format)
{
    std::wstring out;
    std::wstring literal;
    size_t i = 0;
    while (i < format.size()) {
        const wchar_t c = format[i];
        if (c == L'\'') {
            // A quoted literal; two quotes inside stand for one; an unclosed quote runs to the end.
            ++i;
            while (i < format.size()) {
                if (format[i] == L'\'') {
                    // A quote at the end of the format closes the literal without adding a quote.
                    if (i + 1 < format.size() && format[i + 1] == L'\'') {
                        literal += L'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += format[i++];
            }
            continue;
        }
        if (IsFieldLetter(c)) {
            size_t run = 1;
            // Counts the run of one letter: "MMMMM" is a run of 5, which EditorField cuts to MMMM.
            while (i + run < format.size() && format[i + run] == c)
                ++run;
            AppendLiteral(out, literal);
            literal.clear();
            out += EditorField(c, run);
            i += run;
            continue;
        }
        literal += c;
        ++i;
    }
    // Literal text after the last field is written out here.
    AppendLiteral(out, literal);
    return out;
}

// Messages go to PickerProc and the widget comes from MakePicker.
WndClassInfo DateTimePickClass()
{
    return {.name = DATETIMEPICK_CLASSW,
            .style = CS_DBLCLKS | CS_PARENTDC,
            .proc = &PickerProc,
            .makeWidget = &MakePicker};
}
} // namespace vantor::win
