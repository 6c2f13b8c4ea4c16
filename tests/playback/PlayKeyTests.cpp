// The play keys as a person presses them on the video page: wherever the focus is (a pane,
// a control-bar button, the strip of recordings), a play key reaches the page's own video
// dialog and has its effect there; a text field or a date-time picker with the focus keeps
// the keys it edits with; a window of its own keeps its keys; a page that was hidden takes no
// play key.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "PlaybackTestSupport.h"
#include "VideoPageFixture.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"

#include "libs/strova/VideoSurface.h"
#include "platform/win/WinDateTime.h"
#include "platform/win/WndTable.h"

#include "common/ImgBase.h"
#include "export/ConvertHooks.h"
#include "export/GPSExport.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"
#include "uikit/StaticProgress.h"

#include "playback/DlgCtrlBar.h"
#include "playback/DlgPanelVideo.h"

using namespace playtest;
using vantor::test::PumpFor;
using vantor::test::PumpUntil;

namespace
{
// A key pressed and let go on the window, as Qt delivers it to the window's widget.
void PressKey(HWND hwnd, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    ASSERT_NE(e, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(e->widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(e->widget, &release);
}

// What the keys can change on the video dialog.
struct PlayState
{
    BOOL open = FALSE;
    BOOL paused = FALSE;
    int index = -1;
    int rate = 0;
    int volume = 0;
    BOOL sound = FALSE;

    bool operator==(const PlayState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PlayState& s)
{
    return os << "{open " << s.open << ", paused " << s.paused << ", record " << s.index << ", rate "
              << s.rate << ", volume " << s.volume << ", sound " << s.sound << "}";
}

class PlayKeyTest : public VideoPageFixture
{
protected:
    void SetUp() override
    {
        VideoPageFixture::SetUp();
        CSetting::GetInstance()->SetWndNum(1);
        // Three records, so that a record move either way has a record to go to.
        auto options = SmallDisk(m_dir.Child("disk"), 1);
        options.spansPerDay = 3;
        options.spanSeconds = 20;
        m_records = Records(MakeGroups(options));
    }
    // A new page playing the middle record at the normal rate, with sound.
    void OpenPage()
    {
        MakePage();
        Video().SetFileList(m_records);
        ASSERT_EQ(1, Video().PlayFile(1));
        PumpFor(30);
    }
    CDlgVideo& Video() { return m_page->GetVideoDlg(); }
    PlayState State()
    {
        CDlgVideo& v = Video();
        return {v.IsOpen(),      v.IsOpen() && v.Player().IsPaused(),     v.GetCurFileIndex(),
                v.GetPlayRate(), v.GetCtrlBar()->GetVolumeBar().GetPos(), v.IsSoundWanted()};
    }
    // Presses the key and waits until the dialog shows `want`; the state it then shows.
    PlayState PressAndWait(HWND hwnd, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text,
                           const PlayState& want)
    {
        PressKey(hwnd, key, mods, text);
        PumpUntil([&] { return State() == want; }, 3000);
        // Time for anything else the key might have started.
        PumpFor(60);
        return State();
    }
    std::vector<SEARCH_FILE_RECORD> m_records;
};
} // namespace

// Every play key, pressed on a pane, on a control-bar button and on the strip of recordings:
// each reaches the page's video dialog and changes what its command changes, and nothing else.
TEST_F(PlayKeyTest, EveryPlayKeyActsOnThePagesVideoDialogWhereverThePageHasTheFocus)
{
    ASSERT_EQ(3u, m_records.size());
    struct Place
    {
        const char* name;
        std::function<HWND()> window;
    };
    const Place places[] = {
        {"pane", [&] { return Video().GetVideoWnd(0)->m_hWnd; }},
        {"control bar", [&] { return Video().GetCtrlBar()->GetDlgItem(IDC_CTRL_STOP)->m_hWnd; }},
        {"strip", [&] { return m_page->GetPicker().m_hWnd; }},
    };
    struct KeyCase
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::function<void(PlayState&)> effect;
    };
    const auto nothing = [](PlayState&) {};
    const KeyCase keys[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, " ", [](PlayState& s) { s.paused = TRUE; }},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "", [](PlayState& s) { s.open = FALSE; }},
        {"S", Qt::Key_S, Qt::NoModifier, "s", nothing},
        {"Right", Qt::Key_Right, Qt::NoModifier, "", [](PlayState& s) { s.rate = 1; }},
        {"Left", Qt::Key_Left, Qt::NoModifier, "", [](PlayState& s) { s.rate = -1; }},
        {"Up", Qt::Key_Up, Qt::NoModifier, "", [](PlayState& s) { s.volume += 10; }},
        {"Down", Qt::Key_Down, Qt::NoModifier, "", [](PlayState& s) { s.volume -= 10; }},
        {"M", Qt::Key_M, Qt::NoModifier, "m", [](PlayState& s) { s.sound = FALSE; }},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, "", [](PlayState& s) { s.index = 2; }},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, "", [](PlayState& s) { s.index = 0; }},
        {"Home", Qt::Key_Home, Qt::NoModifier, "", nothing},
        {"End", Qt::Key_End, Qt::NoModifier, "", nothing},
    };
    for (const Place& place : places) {
        for (const KeyCase& k : keys) {
            SCOPED_TRACE(std::string(k.name) + " on the " + place.name);
            OpenPage();
            const PlayState before = State();
            ASSERT_TRUE(before.open && !before.paused && before.index == 1 && before.rate == 0 &&
                        before.sound)
                << before;
            PlayState want = before;
            k.effect(want);
            EXPECT_EQ(want, PressAndWait(place.window(), k.key, k.mods, k.text, want));
        }
    }
}

// The GPS-export window is a window of its own: a key typed into its text field or its time
// picker stays there, the field and the picker keep the keys they edit with, and no play key
// reaches the video dialog from it.
TEST_F(PlayKeyTest, AWindowOfItsOwnKeepsItsKeysFromTheVideoDialog)
{
    struct Case
    {
        const char* name;
        UINT control;
        Qt::Key key;
        QString text;
        std::function<void(PlayState&)> effect;
    };
    const auto nothing = [](PlayState&) {};
    const Case cases[] = {
        {"Space in a text field", IDC_GPS_FOLDER, Qt::Key_Space, " ", nothing},
        {"Left in a text field", IDC_GPS_FOLDER, Qt::Key_Left, "", nothing},
        {"Right in a text field", IDC_GPS_FOLDER, Qt::Key_Right, "", nothing},
        {"Up in a text field", IDC_GPS_FOLDER, Qt::Key_Up, "", nothing},
        {"Down in a text field", IDC_GPS_FOLDER, Qt::Key_Down, "", nothing},
        {"S in a text field", IDC_GPS_FOLDER, Qt::Key_S, "s", nothing},
        {"M in a text field", IDC_GPS_FOLDER, Qt::Key_M, "m", nothing},
        {"Page Down in a text field", IDC_GPS_FOLDER, Qt::Key_PageDown, "", nothing},
        {"Left in a time picker", IDC_GPS_START, Qt::Key_Left, "", nothing},
        {"Right in a time picker", IDC_GPS_START, Qt::Key_Right, "", nothing},
        {"Up in a time picker", IDC_GPS_START, Qt::Key_Up, "", nothing},
        {"Down in a time picker", IDC_GPS_START, Qt::Key_Down, "", nothing},
        {"Space in a time picker", IDC_GPS_START, Qt::Key_Space, " ", nothing},
        {"Page Up in a time picker", IDC_GPS_START, Qt::Key_PageUp, "", nothing},
    };
    // The GPS export window comes from the export hooks the main window hands over; they
    // outlive every page the cases open.
    CConvertHooks hooks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPage();
        Video().SetHooks(&hooks);
        Video().SendMessage(WM_CTRLBAR_COMMAND, IDC_CTRL_GPS, 0);
        CGPSExport* gps = hooks.GetGPSExport();
        ASSERT_NE(gps, nullptr);
        ASSERT_TRUE(gps->IsWindowVisible());
        CWnd* control = gps->GetDlgItem(c.control);
        ASSERT_NE(control, nullptr);
        control->SetFocus();
        SYSTEMTIME timeBefore{};
        if (c.control == IDC_GPS_START)
            control->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&timeBefore));
        const PlayState before = State();
        PlayState want = before;
        c.effect(want);
        EXPECT_EQ(want, PressAndWait(control->m_hWnd, c.key, Qt::NoModifier, c.text, want));
        if (c.control == IDC_GPS_START && (c.key == Qt::Key_Up || c.key == Qt::Key_Down)) {
            SYSTEMTIME timeAfter{};
            control->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&timeAfter));
            EXPECT_NE(std::memcmp(&timeBefore, &timeAfter, sizeof(SYSTEMTIME)), 0)
                << "the picker took the key";
        }
    }
    ClosePage();
}

// A text field on the page itself keeps every play key for its text and its cursor; the same
// keys pressed on a pane beside it still play.
TEST_F(PlayKeyTest, ATextFieldOnThePageKeepsEveryPlayKey)
{
    OpenPage();
    HWND field = ::CreateWindowEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 620, 10, 200, 22,
                                  m_page->m_hWnd, reinterpret_cast<HMENU>(4711), nullptr, nullptr);
    ASSERT_NE(field, nullptr);
    ::SetFocus(field);
    const PlayState before = State();
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
    };
    const Case cases[] = {
        {"S", Qt::Key_S, Qt::NoModifier, "s"},           {"M", Qt::Key_M, Qt::NoModifier, "m"},
        {"Space", Qt::Key_Space, Qt::NoModifier, " "},   {"Shift+S", Qt::Key_S, Qt::ShiftModifier, "S"},
        {"Left", Qt::Key_Left, Qt::NoModifier, ""},      {"Home", Qt::Key_Home, Qt::NoModifier, ""},
        {"End", Qt::Key_End, Qt::NoModifier, ""},        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, ""},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, ""}, {"Up", Qt::Key_Up, Qt::NoModifier, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(before, PressAndWait(field, c.key, c.mods, c.text, before));
    }
    wchar_t text[32] = {};
    ::GetWindowText(field, text, 32);
    EXPECT_STREQ(text, L"sm S");

    // Beside the field, on a pane, M still switches the sound.
    PlayState switched = State();
    switched.sound = !switched.sound;
    EXPECT_EQ(switched,
              PressAndWait(Video().GetVideoWnd(0)->m_hWnd, Qt::Key_M, Qt::NoModifier, "m", switched));
    ::DestroyWindow(field);
}

// A focus left behind on a page that was hidden moves nothing on it; shown again, the same
// key plays as ever.
TEST_F(PlayKeyTest, AHiddenPageTakesNoPlayKey)
{
    OpenPage();
    const PlayState before = State();
    HWND pane = Video().GetVideoWnd(0)->m_hWnd;
    m_page->ShowWindow(SW_HIDE);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Up}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(before, PressAndWait(pane, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "", before));
    }
    m_page->ShowWindow(SW_SHOW);
    PlayState next = before;
    next.index = 2;
    EXPECT_EQ(next, PressAndWait(pane, Qt::Key_PageDown, Qt::NoModifier, "", next));
}
