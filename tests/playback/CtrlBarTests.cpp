/*
 * Tests the playback control bar dialog on its own, with a FakeOwner whose public fields answer
 * the bar's questions about rate, clip marks, file info and open state, and a CNotifyWnd that
 * records the command ids the bar posts. SetUp loads the English program tree and creates a
 * visible parent and a hidden notify window. MakeBar must run before any bar access: it creates
 * the dialog, attaches the owner and sizes it 70 pixels high. The tests check the time and rate
 * texts, the child layout worked out in pixels, posted commands, clip-mark rectangles, the
 * seek-bar tip, and a picture sheet of four states saved to the artifacts folder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "tests/shell/AppTestEnv.h"
#include "tests/support/TestTime.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPump.h"
#include "tests/support/WindowInput.h"
#include "platform/win/WndTable.h"

#include "playback/CtrlBarOwner.h"
#include "playback/DlgCtrlBar.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"
#include "shell/Messages.h"
#include "shell/ShellText.h"
#include "uikit/PathManager.h"

using namespace apptest;

namespace
{
// Each answer is a plain field that a test sets directly. The marks start at -1, which the tests
// use for "no mark", and a rate of 0 reads back as "1X".
class FakeOwner : public CCtrlBarOwner
{
public:
    int GetPlayRate() const override { return rate; }
    // Writes through both pointers without checking them, so callers must pass two valid
    // addresses.
    void GetClipMarks(int* pA, int* pB) const override
    {
        *pA = a;
        *pB = b;
    }
    void GetFileInfo(FILE_INFO* pInfo) const override { *pInfo = info; }
    BOOL IsOpen() const override { return open; }

    int rate = 0;
    int a = -1;
    int b = -1;
    FILE_INFO info{};
    BOOL open = FALSE;
};

// Keeps what the bar posts to its notify window.
class CNotifyWnd : public CWnd
{
public:
    // Records the wParam of each WM_CTRLBAR_COMMAND in arrival order and still hands every message
    // to the default procedure.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CTRLBAR_COMMAND)
            commands.push_back(static_cast<int>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> commands;
};

using vantor::test::MakeTime;

using vantor::test::ClickAt;

class CtrlBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree = LoadEnglishProgram();
        m_parent.CreateEx(0, L"STATIC", L"video", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 90), nullptr, 0);
        // Created hidden and not attached to the bar; a test makes the bar post here only by
        // calling SetNotifyWnd.
        m_notify.CreateEx(0, L"STATIC", L"notify", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    void TearDown() override
    {
        // The bar is created as a child of m_parent, so it is destroyed before the parent. The
        // program tree is reset last, after every window is gone.
        if (m_bar) {
            m_bar->DestroyWindow();
            m_bar.reset();
        }
        m_parent.DestroyWindow();
        m_notify.DestroyWindow();
        m_tree.reset();
    }

    // The bar as the video dialog places it: 70 pixels high across its client area.
    void MakeBar(int width = 892)
    {
        m_bar = std::make_unique<CDlgCtrlBar>(&m_parent);
        ASSERT_TRUE(m_bar->Create(CDlgCtrlBar::IDD, &m_parent));
        m_bar->SetOwner(&m_owner);
        // Placed 4 pixels in from the 900-wide parent, so the default width of 892 fills it. The
        // layout tests compute every expected rectangle from this width.
        m_bar->MoveWindow(4, 10, width, 70);
        m_bar->ShowWindow(SW_SHOW);
    }

    // Turns a child's screen rectangle into bar client coordinates. GetDlgItem is not checked, so
    // the id must name an existing child.
    CRect ChildRect(int id)
    {
        CRect rc;
        m_bar->GetDlgItem(id)->GetWindowRect(&rc);
        m_bar->ScreenToClient(&rc);
        return rc;
    }

    QImage Grab()
    {
        // The pause lets pending paints land before the grab. RGB32 matches the sheet the pictures
        // are drawn into and the qRed/qGreen reads.
        vantor::test::PumpFor(50);
        return vantor::win::Lookup(m_bar->m_hWnd)
            ->widget->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<PrivateTree> m_tree;
    vantor::test::FakeMainServices m_main;
    FakeOwner m_owner;
    CWnd m_parent;
    CNotifyWnd m_notify;
    std::unique_ptr<CDlgCtrlBar> m_bar;
};

TEST_F(CtrlBarTest, BeforeAnyRecordingTheTextsShowZeroTheConstructionDayAndNormalRate)
{
    SYSTEMTIME before{};
    ::GetLocalTime(&before);
    MakeBar();
    EXPECT_EQ(m_bar->GetPosText(), L"00:00/00:00");
    EXPECT_EQ(m_bar->GetRateText(), L"1X");
    // Only the date part (first 10 characters) and the tail from character 19 are compared, so the
    // time of day at construction does not matter.
    const std::wstring day = FormatDateTime(&before).Str().substr(0, 10);
    EXPECT_EQ(m_bar->GetFileTimeText().substr(0, 10), day);
    EXPECT_EQ(m_bar->GetFileTimeText().substr(19), L"--23:59:59");
}

// The file starts at 23:50:00 and lasts 1200 s, so the end shows as 00:10:00 with no date.
// Position 75 gives 01:15/20:00. Position 700 adds 11:40 and crosses midnight to 00:01:40 on the
// next day.
TEST_F(CtrlBarTest, TimeTextsFollowTheRecordingAcrossMidnightAndPastAnHour)
{
    MakeBar();
    const SYSTEMTIME start = MakeTime(2024, 3, 1, 23, 50, 0);
    m_bar->SetFileTime(&start, 1200);
    EXPECT_EQ(m_bar->GetFileTimeText(), L"2024-03-01 23:50:00--00:10:00");
    EXPECT_EQ(m_bar->GetCurTimeText(), L"2024-03-01 23:50:00");
    m_bar->SetPlayPos(75);
    EXPECT_EQ(m_bar->GetPosText(), L"01:15/20:00");
    EXPECT_EQ(m_bar->GetCurTimeText(), L"2024-03-01 23:51:15");
    m_bar->SetPlayPos(700);
    EXPECT_EQ(m_bar->GetCurTimeText(), L"2024-03-02 00:01:40");

    m_bar->SetFileTime(&start, 7200);
    // A length of 7200 s switches to the hour format: 3725 s is 1 h 2 min 5 s.
    m_bar->SetPlayPos(3725);
    EXPECT_EQ(m_bar->GetPosText(), L"01:02:05/02:00:00");
}

TEST_F(CtrlBarTest, RateTextIsThePowerOfTwoOfTheOwnersStep)
{
    MakeBar();
    const struct
    {
        int step;
        const wchar_t* text;
    } cases[] = {{0, L"1X"}, {1, L"2X"}, {3, L"8X"}, {6, L"64X"}, {-2, L"-4X"}, {-6, L"-64X"}};
    for (const auto& c : cases) {
        m_owner.rate = c.step;
        m_bar->SetRateText();
        EXPECT_EQ(m_bar->GetRateText(), c.text) << c.step;
    }
}

TEST_F(CtrlBarTest, ButtonRowSeekBarSoundAndVolumeSitWhereTheLayoutPutsThem)
{
    MakeBar(892);
    const int w = 892;
    const int order[] = {IDC_CTRL_PLAY,          IDC_CTRL_STOP,         IDC_CTRL_SLOWER,  IDC_CTRL_FASTER,
                         IDC_CTRL_PRIOR_SECTION, IDC_CTRL_NEXT_SECTION, IDC_CTRL_CAPTURE, IDC_CTRL_CONVERT,
                         IDC_CTRL_GPS,           IDC_CTRL_REPORT,       IDC_CTRL_WND1,    IDC_CTRL_WND4,
                         IDC_CTRL_WND9,          IDC_CTRL_FULLSCREEN,   IDC_CTRL_ZOOM_IN, IDC_CTRL_ZOOM_OUT,
                         IDC_CTRL_CLIP};
    // Separators after the 6th and 9th buttons add 5 pixels each to the 32-pixel step.
    int x = 6;
    // Buttons are 30 pixels wide with 2-pixel gaps. After indices 5 and 8 the step grows by the
    // 3-pixel separator plus a second gap.
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(ChildRect(order[i]), CRect(x, 33, x + 30, 63)) << order[i];
        x += (i == 5 || i == 8) ? 37 : 32;
    }
    // The sixth button ends at 166 + 30 = 196, so the separator runs from 198 to 201.
    EXPECT_EQ(m_bar->GetSeparatorRect(0), CRect(6 + 5 * 32 + 32, 33, 6 + 5 * 32 + 35, 63));
    CRect seek;
    m_bar->GetSeekBar().GetWindowRect(&seek);
    m_bar->ScreenToClient(&seek);
    // The seek bar starts at 10 and ends 124 pixels short of the bar's width, at 768. The sound
    // icon and volume bar are placed from the right edge.
    EXPECT_EQ(seek, CRect(10, 18, 10 + w - 124, 25));
    EXPECT_EQ(ChildRect(IDC_CTRL_SOUND), CRect(w - 98, 15, w - 83, 29));
    CRect volume;
    m_bar->GetVolumeBar().GetWindowRect(&volume);
    m_bar->ScreenToClient(&volume);
    EXPECT_EQ(volume, CRect(w - 77, 17, w - 16, 26));
    EXPECT_EQ(m_bar->GetTimeTextRect(), CRect(40, 2, w - 124, 14));
    EXPECT_EQ(m_bar->GetRateTextRect(), CRect(10, 2, 40, 14));
    // The hidden buttons are tucked away and stay invisible.
    for (int id : {IDC_CTRL_RECORD_START, IDC_CTRL_RECORD_STOP, IDC_CTRL_PRIOR_FRAME, IDC_CTRL_NEXT_FRAME,
                   IDC_CTRL_CONFIG}) {
        // Unused buttons are shrunk to 4x4 at the origin as well as hidden.
        EXPECT_EQ(ChildRect(id), CRect(0, 0, 4, 4)) << id;
        EXPECT_FALSE(m_bar->GetDlgItem(id)->IsWindowVisible()) << id;
    }
}

TEST_F(CtrlBarTest, WithoutAlarmTypesTheReportButtonGoesAndTheSecondSeparatorMovesUp)
{
    ::WritePrivateProfileString(L"VIDEO", L"ShowAlarmType", L"0", W(m_tree->UserIni()).c_str());
    // The singleton is released and reloaded so the bar, created afterwards, reads
    // ShowAlarmType=0. MakeBar must come after the reload.
    CSetting::ReleaseInstance();
    CSetting::GetInstance()->Load(L"");
    MakeBar();
    EXPECT_FALSE(m_bar->GetDlgItem(IDC_CTRL_REPORT)->IsWindowVisible());
    const int order[] = {IDC_CTRL_PLAY,          IDC_CTRL_STOP,         IDC_CTRL_SLOWER,   IDC_CTRL_FASTER,
                         IDC_CTRL_PRIOR_SECTION, IDC_CTRL_NEXT_SECTION, IDC_CTRL_CAPTURE,  IDC_CTRL_CONVERT,
                         IDC_CTRL_GPS,           IDC_CTRL_WND1,         IDC_CTRL_WND4,     IDC_CTRL_WND9,
                         IDC_CTRL_FULLSCREEN,    IDC_CTRL_ZOOM_IN,      IDC_CTRL_ZOOM_OUT, IDC_CTRL_CLIP};
    int x = 6;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(ChildRect(order[i]).left, x) << order[i];
        // With the report button gone, the second separator follows index 7 (convert) instead of
        // index 8.
        x += (i == 5 || i == 7) ? 37 : 32;
    }
    // Between the conversion and the GPS-export buttons.
    EXPECT_EQ(m_bar->GetSeparatorRect(1).left, ChildRect(IDC_CTRL_CONVERT).right + 2);
    EXPECT_EQ(ChildRect(IDC_CTRL_GPS).left, m_bar->GetSeparatorRect(1).right + 2);
}

TEST_F(CtrlBarTest, ClickingAButtonPostsItsIdOnlyWhenANotifyWindowIsSet)
{
    MakeBar();
    ClickAt(m_bar->GetDlgItem(IDC_CTRL_ZOOM_IN)->m_hWnd, 10, 10);
    // The pause gives any wrongly posted command time to arrive before the empty check.
    vantor::test::PumpFor(30);
    EXPECT_TRUE(m_notify.commands.empty());

    m_bar->SetNotifyWnd(m_notify.m_hWnd);
    m_bar->SetMouseModeImage(1); // the picture does not change what is posted
    for (int id : {IDC_CTRL_ZOOM_IN, IDC_CTRL_PLAY, IDC_CTRL_CLIP, IDC_CTRL_SOUND})
        ClickAt(m_bar->GetDlgItem(id)->m_hWnd, 10, 10);
    // Waits up to 3000 ms for all four posts. The sound icon posts like the buttons do.
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return m_notify.commands.size() == 4; }, 3000));
    EXPECT_EQ(m_notify.commands,
              (std::vector<int>{IDC_CTRL_ZOOM_IN, IDC_CTRL_PLAY, IDC_CTRL_CLIP, IDC_CTRL_SOUND}));
}

TEST_F(CtrlBarTest, PlayKeysPostTheirCommandsWhereTheButtonsDo)
{
    MakeBar();
    m_bar->SetNotifyWnd(m_notify.m_hWnd);
    MSG msg{m_bar->m_hWnd, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
    // Returning true means the bar consumed the space key. It posts IDC_CTRL_PLAY in the key's
    // place.
    EXPECT_TRUE(m_bar->PreTranslateMessage(&msg));
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return !m_notify.commands.empty(); }, 3000));
    EXPECT_EQ(m_notify.commands, (std::vector<int>{IDC_CTRL_PLAY}));
}

TEST_F(CtrlBarTest, ClipMarksArePlacedOnTheSeekBarOnlyWhenTheyCanBe)
{
    MakeBar(892);
    // The seek bar's width: 892 - 124 = 768.
    const int w = 892 - 124;
    // No length known yet: nothing is placed.
    m_owner.a = 10;
    m_bar->RefreshClipMarks();
    EXPECT_TRUE(m_bar->GetMarkRectA().IsRectEmpty());

    m_bar->GetSeekBar().SetRange(0, 100000); // 100 s
    m_owner.a = 25;
    m_owner.b = -1;
    m_bar->RefreshClipMarks();
    // With a range of 100000 ms, mark A at 25 s lands at 25/100 * 768 = 192, plus 7 gives 199. The
    // mark is a 7-by-7 square at y 25.
    const int left = static_cast<int>(25.0 / 100 * w + 7);
    EXPECT_EQ(m_bar->GetMarkRectA(), CRect(left, 25, left + 7, 32));
    EXPECT_TRUE(m_bar->GetMarkRectB().IsRectEmpty());

    // Under one second no mark can be placed.
    m_bar->GetSeekBar().SetRange(0, 900);
    // A range of 900 is under one second, so even the A mark at 25 is not placed.
    m_bar->RefreshClipMarks();
    EXPECT_TRUE(m_bar->GetMarkRectA().IsRectEmpty());

    m_bar->GetSeekBar().SetRange(0, 100000);
    m_bar->AddClipMark(10, 20);
    m_bar->AddClipMark(50, 60);
    ASSERT_EQ(m_bar->GetClipMarkList().size(), 2u);
    EXPECT_FALSE(::IsRectEmpty(&m_bar->GetClipMarkList()[1].rcEnd));
    // -1 and indexes at or past the size of the two-entry list are ignored.
    for (int bad : {-1, 2, 99})
        m_bar->RemoveClipMark(bad);
    EXPECT_EQ(m_bar->GetClipMarkList().size(), 2u);
    // Removing entry 0 shifts the second clip (start 50) to the front.
    m_bar->RemoveClipMark(0);
    ASSERT_EQ(m_bar->GetClipMarkList().size(), 1u);
    EXPECT_EQ(m_bar->GetClipMarkList()[0].nStart, 50);
    m_bar->ClearClipMarks();
    EXPECT_TRUE(m_bar->GetClipMarkList().empty());
}

TEST_F(CtrlBarTest, PositionTipNamesTheTimeUnderTheMouse)
{
    MakeBar(892);
    m_bar->ShowPosTip(MAKELPARAM(100, 0));
    // Before the owner reports an open file, the tip is empty.
    EXPECT_EQ(m_bar->GetToolTip().GetTipText(&m_bar->GetSeekBar()), CString(L""));
    m_owner.open = TRUE;
    m_owner.info.stStart = MakeTime(2024, 3, 1, 23, 50, 0);
    m_owner.info.nDurationMs = 768000; // 768 s over a 768-pixel bar: one second a pixel
    // At one second per pixel, x 384 is 384 s, or 6 min 24 s after 23:50:00, giving 23:56:24.
    m_bar->ShowPosTip(MAKELPARAM(384, 0));
    EXPECT_EQ(m_bar->GetToolTip().GetTipText(&m_bar->GetSeekBar()), CString(L"2024-03-01 23:56:24"));
}

TEST_F(CtrlBarTest, PictureOfTheBarInItsStates)
{
    MakeBar(892);
    const SYSTEMTIME start = MakeTime(2024, 3, 1, 8, 30, 0);
    m_bar->SetFileTime(&start, 1200);
    m_bar->GetSeekBar().SetRange(0, 1200000);
    struct State
    {
        const char* name;
        BOOL play;
        BOOL sound;
        int a, b;
        int rate;
    };
    // The play flag picks the button picture, not the player's state, so the "playing" row passes
    // FALSE and "paused" passes TRUE.
    const State states[] = {{"playing", FALSE, TRUE, -1, -1, 0},
                            {"paused", TRUE, TRUE, -1, -1, 0},
                            {"ab_marked", FALSE, TRUE, 300, 700, 1},
                            {"muted", FALSE, FALSE, -1, -1, -2}};
    QImage sheet(892, 70 * 4, QImage::Format_RGB32);
    int row = 0;
    for (const State& s : states) {
        m_bar->SetPlayImage(s.play);
        m_bar->SetSoundImage(s.sound);
        m_owner.a = s.a;
        m_owner.b = s.b;
        m_owner.rate = s.rate;
        m_bar->RefreshClipMarks();
        m_bar->SetRateText();
        // Both the seek bar and the text are set to 450 s into the 1200 s file, so every row shows
        // the same position.
        m_bar->GetSeekBar().SetPos(450000);
        m_bar->SetPlayPos(450);
        const QImage shot = Grab();
        // Only the ab_marked row has marks. Its colours are sampled at each rectangle's centre.
        if (s.a >= 0) {
            // The A mark is green and the B mark red, under the seek bar.
            const CRect a = m_bar->GetMarkRectA();
            const CRect b = m_bar->GetMarkRectB();
            const QRgb ca = shot.pixel(a.CenterPoint().x, a.CenterPoint().y);
            const QRgb cb = shot.pixel(b.CenterPoint().x, b.CenterPoint().y);
            EXPECT_GT(qGreen(ca), 200);
            EXPECT_LT(qRed(ca), 60);
            EXPECT_GT(qRed(cb), 200);
            EXPECT_LT(qGreen(cb), 60);
        }
        // The temporary QPainter finishes its drawing at the end of the statement. Each state
        // fills one 70-pixel row of the sheet.
        QPainter(&sheet).drawImage(0, 70 * row++, shot);
    }
    sheet.save(QString::fromStdString((vantor::test::ArtifactDir() / "ctrlbar_states.png").string()));
}
} // namespace
