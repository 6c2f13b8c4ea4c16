// The date-time picker's keyboard as the desktop has it: Left and Right choose the field, Up and
// Down step it round its own range, typed digits fill it. The keys stay the picker's when a window
// above it takes arrows and digits as its own commands (as a player window does).

#include <gtest/gtest.h>

#include <string>

#include <QDateTimeEdit>

#include "WindowTestSupport.h"
#include "platform/afx/DateTimeCtrl.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestTime.h"

using namespace vantor::test;

namespace
{
class CKeysApp : public CWinApp
{
public:
    CKeysApp() : CWinApp(L"picker_keys") {}
};

bool IsCommandKey(WPARAM vk)
{
    return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || (vk >= '0' && vk <= '9');
}

struct KeyCase
{
    const wchar_t* format;
    SYSTEMTIME start;
    const char* keys; // L R U D: arrows; digits typed
    const char* value;
    const wchar_t* shown;
};

SYSTEMTIME At(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s)
{
    return SYSTEMTIME{y, mo, 0, d, h, mi, s, 400};
}

void Press(HWND hwnd, char key)
{
    int qt = 0;
    QString text;
    switch (key) {
    case 'L':
        qt = Qt::Key_Left;
        break;
    case 'R':
        qt = Qt::Key_Right;
        break;
    case 'U':
        qt = Qt::Key_Up;
        break;
    case 'D':
        qt = Qt::Key_Down;
        break;
    default:
        qt = Qt::Key_0 + (key - '0');
        text = QString(QChar(key));
        break;
    }
    KeyPress(hwnd, qt, text);
    KeyRelease(hwnd, qt);
}
} // namespace

TEST(DateTimeKeys, FieldsAreChosenSteppedAndTyped)
{
    const wchar_t* time = L"HH':'mm':'ss";
    const wchar_t* date = L"yyyy'-'MM'-'dd";
    const KeyCase cases[] = {
        {time, At(2011, 3, 26, 10, 20, 30), "U", "2011-03-26 11:20:30.400", L"11:20:30"},
        {time, At(2011, 3, 26, 10, 20, 30), "RU", "2011-03-26 10:21:30.400", L"10:21:30"},
        // Right after the last field comes the first again, Left before the first the last.
        {time, At(2011, 3, 26, 10, 20, 30), "RRRU", "2011-03-26 11:20:30.400", L"11:20:30"},
        {time, At(2011, 3, 26, 10, 20, 30), "LU", "2011-03-26 10:20:31.400", L"10:20:31"},
        // A field goes round its own range and never carries into the next one or the date.
        {time, At(2011, 3, 26, 10, 20, 59), "LU", "2011-03-26 10:20:00.400", L"10:20:00"},
        {time, At(2011, 3, 26, 0, 20, 30), "D", "2011-03-26 23:20:30.400", L"23:20:30"},
        // Digits fill the field; a digit the field cannot take after the first starts it anew.
        {time, At(2011, 3, 26, 10, 20, 30), "15", "2011-03-26 15:20:30.400", L"15:20:30"},
        {time, At(2011, 3, 26, 10, 20, 30), "7R45", "2011-03-26 07:45:30.400", L"07:45:30"},
        {time, At(2011, 3, 26, 10, 20, 30), "35", "2011-03-26 05:20:30.400", L"05:20:30"},
        {time, At(2011, 3, 26, 10, 20, 30), "R75", "2011-03-26 10:05:30.400", L"10:05:30"},
        {time, At(2011, 3, 26, 10, 20, 30), "123", "2011-03-26 03:20:30.400", L"03:20:30"},
        {time, At(2011, 3, 26, 10, 20, 30), "RR09", "2011-03-26 10:20:09.400", L"10:20:09"},
        // A date: the day follows a shorter month; a year counts once its four digits are typed.
        {date, At(2011, 1, 31, 8, 0, 0), "RU", "2011-02-28 08:00:00.400", L"2011-02-28"},
        {date, At(2011, 4, 1, 8, 0, 0), "LD", "2011-04-30 08:00:00.400", L"2011-04-30"},
        {date, At(2011, 3, 26, 8, 0, 0), "2024", "2024-03-26 08:00:00.400", L"2024-03-26"},
        {date, At(2011, 3, 26, 8, 0, 0), "202", "2011-03-26 08:00:00.400", L"2011-03-26"},
        {date, At(2011, 4, 10, 8, 0, 0), "RR31", "2011-04-01 08:00:00.400", L"2011-04-01"},
    };
    CKeysApp app;
    int taken = 0;
    CRecordWnd host;
    host.preTranslate = [&](MSG* msg) {
        const bool command = msg->message == WM_KEYDOWN && IsCommandKey(msg->wParam);
        taken += command ? 1 : 0;
        return command ? TRUE : FALSE;
    };
    ASSERT_TRUE(host.CreatePopup(CRect(0, 0, 320, 80), nullptr, WS_POPUP | WS_VISIBLE));
    for (const KeyCase& c : cases) {
        CDateTimeCtrl picker;
        ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_UPDOWN, CRect(10, 10, 200, 34),
                                  &host, 70));
        picker.SetFormat(c.format);
        picker.SetTime(&c.start);
        picker.SetFocus();
        auto* editor = qobject_cast<QDateTimeEdit*>(vantor::win::Lookup(picker.m_hWnd)->widget);
        ASSERT_NE(editor, nullptr);
        editor->setCurrentSectionIndex(0);
        PumpFor(10);
        for (const char* k = c.keys; *k; ++k)
            Press(picker.m_hWnd, *k);
        PumpFor(10);
        SYSTEMTIME st{};
        ASSERT_EQ(picker.GetTime(&st), static_cast<DWORD>(GDT_VALID));
        EXPECT_EQ(TimeText(st), c.value) << c.keys;
        wchar_t shown[64] = {};
        ::GetWindowText(picker.m_hWnd, shown, 64);
        EXPECT_EQ(std::wstring(shown), std::wstring(c.shown)) << c.keys;
        picker.DestroyWindow();
    }
    EXPECT_EQ(taken, 0) << "a window above the picker took its field keys";
    host.DestroyWindow();
}
