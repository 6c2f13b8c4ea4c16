// The video dialog on its own in a test window, playing generated disks through the control
// bar, the keys and the pane menu: transport, seeking, rates, stepping, frame modes, A-B
// clips, records one after another, snapshots, a protected record, and the record index
// that the channel-file commands carry. Pictures go to test-artifacts/.

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include "PlaybackTestSupport.h"
#include "VideoPageFixture.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestPump.h"
#include "tests/support/UnwritablePlaces.h"
#include "tests/support/WindowInput.h"

#include "libs/strova/VideoSurface.h"
#include "platform/afx/FileDialog.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WndTable.h"

#include "common/ImgBase.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"
#include "uikit/StaticProgress.h"

#include "playback/DlgCtrlBar.h"
#include "playback/DlgVideo.h"

using namespace playtest;
using vantor::test::PumpFor;
using vantor::test::PumpUntil;

namespace
{
void Save(const QImage& image, const std::string& name)
{
    std::filesystem::create_directories(vantor::test::ArtifactDir());
    image.save(QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
}

QImage Grab(HWND hwnd)
{
    return vantor::win::Lookup(hwnd)->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

using vantor::test::ClickAt;
using vantor::test::SendMouse;

// The video dialog with a count of the commands it carried out, so that a test knows
// when a key it posted has had its effect.
class CountingVideoDlg : public CDlgVideo
{
public:
    using CDlgVideo::CDlgVideo;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = CDlgVideo::WindowProc(message, wParam, lParam);
        if (message == WM_CTRLBAR_COMMAND)
            ++commands;
        return result;
    }
    int commands = 0;
};

class MainWnd : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER)
            got.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Got
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Got> got;
};

class SaveAnswer : public CFileDialogResponder
{
public:
    INT_PTR Answer(const CFileDialog& dialog, CString& typed, DWORD&) override
    {
        proposed = dialog.GetProposedName().GetString();
        filters = dialog.GetFilters().size();
        if (path.empty())
            return IDCANCEL;
        typed = path.c_str();
        return IDOK;
    }
    BOOL ConfirmOverwrite(const CString&) override
    {
        ++overwriteAsked;
        return TRUE;
    }
    std::wstring path;
    std::wstring proposed;
    size_t filters = 0;
    int overwriteAsked = 0;
};

class DlgVideoTest : public PlaybackEnvTest
{
protected:
    void SetUp() override
    {
        PlaybackEnvTest::SetUp();
        m_mainWnd.CreateEx(0, L"STATIC", L"main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        m_main.hwnd = m_mainWnd.m_hWnd;
        m_host.CreateEx(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 800, 560),
                        nullptr, 0);
    }
    void TearDown() override
    {
        if (m_dlg) {
            m_dlg->DestroyWindow();
            m_dlg.reset();
        }
        m_host.DestroyWindow();
        m_mainWnd.DestroyWindow();
        PlaybackEnvTest::TearDown();
        AfxSetFileDialogResponder(nullptr);
    }
    // A disk of `spans` records of `channels` channels, `seconds` long each.
    std::vector<FILE_GROUP> Disk(int channels, int spans, int seconds, const std::string& password = "")
    {
        auto options = SmallDisk(m_dir.Child("disk" + std::to_string(++m_disks)), channels);
        options.spansPerDay = spans;
        options.spanSeconds = seconds;
        options.width = 352;
        options.height = 288;
        options.fps = 10;
        options.gop = 10;
        options.password = password;
        return MakeGroups(options);
    }
    void MakeDialog(int wndNum = 2)
    {
        CSetting::GetInstance()->SetWndNum(wndNum);
        m_dlg = std::make_unique<CountingVideoDlg>(&m_host);
        ASSERT_TRUE(m_dlg->Create(CDlgVideo::IDD, &m_host));
        m_dlg->MoveWindow(0, 0, 800, 560);
        m_dlg->ShowWindow(SW_SHOW);
    }
    CDlgCtrlBar& Bar() { return *m_dlg->GetCtrlBar(); }
    void Press(int id)
    {
        CWnd* button = Bar().GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        ClickAt(button->m_hWnd, 8, 8);
        PumpFor(20);
    }
    void Key(UINT vk, bool repeat = false)
    {
        const int commands = m_dlg->commands;
        ::PostMessage(m_dlg->GetVideoWnd(0)->m_hWnd, WM_KEYDOWN, vk, repeat ? (1 << 30) : 0);
        // A repeat at a rate limit is swallowed before it is translated.
        PumpUntil([&] { return m_dlg->commands > commands; }, repeat ? 100 : 3000);
        PumpFor(30);
    }
    CRect ViewRect(int pane)
    {
        CRect rc;
        m_dlg->GetVideoWnd(pane)->GetView()->GetWindowRect(&rc);
        m_dlg->ScreenToClient(&rc);
        return rc;
    }
    bool ShowsVideo(const QImage& shot, int pane)
    {
        const CRect rc = ViewRect(pane);
        if (rc.IsRectEmpty())
            return false;
        return qGray(shot.pixel(rc.CenterPoint().x, rc.top + rc.Height() * 3 / 4)) > 60;
    }
    // Waits until the first `panes` panes show pictures; returns the dialog's picture.
    QImage WaitPlaying(int panes)
    {
        QImage shot;
        const bool ok = PumpUntil([&] {
            shot = Grab(m_dlg->m_hWnd);
            for (int i = 0; i < panes; ++i)
                if (!ShowsVideo(shot, i))
                    return false;
            return true;
        });
        EXPECT_TRUE(ok) << panes << " panes";
        return shot;
    }
    // Played on to `atLeastMs` sooner than playing from where it was could get there.
    bool WaitPlayTime(int atLeastMs, int timeoutMs = 20000)
    {
        return PumpUntil([&] { return m_dlg->Player().GetPlayTime() >= atLeastMs; }, timeoutMs);
    }

    MainWnd m_mainWnd;
    CWnd m_host;
    std::unique_ptr<CountingVideoDlg> m_dlg;
    int m_disks = 0;
};
} // namespace

TEST_F(DlgVideoTest, ThePlayButtonPlaysTheListAndTheBarFollows)
{
    auto groups = Disk(4, 2, 6);
    ASSERT_EQ(2u, groups.size());
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    EXPECT_FALSE(m_dlg->IsOpen());
    // With nothing open the play button plays the current record.
    Press(IDC_CTRL_PLAY);
    ASSERT_TRUE(m_dlg->IsOpen());
    EXPECT_EQ(0, m_dlg->GetCurFileIndex());
    EXPECT_EQ(20, m_dlg->Arrange().GetMode());
    EXPECT_EQ(1, m_main.Count("SetPlayFileInfo"));
    EXPECT_EQ(1, m_main.Count("CenterMapOnFirstGps"));
    int lo = 0, hi = 0;
    Bar().GetSeekBar().GetRange(&lo, &hi);
    EXPECT_EQ(6000, hi);
    const QImage shot = WaitPlaying(4);
    Save(shot, "video_dialog_4_panes.png");
    // The position timer moves the seek bar and the position text.
    ASSERT_TRUE(PumpUntil([&] { return Bar().GetSeekBar().GetPos() >= 1000; }));
    EXPECT_NE(std::wstring::npos, Bar().GetPosText().find(L"00:0")) << Bar().GetPosText();
    Save(Grab(Bar().m_hWnd), "ctrlbar_playing.png");

    // Space pauses and plays again; the button shows what a press will do.
    Key(VK_SPACE);
    EXPECT_TRUE(m_dlg->Player().IsPaused());
    Save(Grab(Bar().m_hWnd), "ctrlbar_paused.png");
    Key(VK_SPACE);
    EXPECT_FALSE(m_dlg->Player().IsPaused());

    // Stop closes; the list and the index stay.
    Press(IDC_CTRL_STOP);
    EXPECT_FALSE(m_dlg->IsOpen());
    EXPECT_EQ(1, m_main.Count("ClearMapVehicle"));
    EXPECT_EQ(2u, m_dlg->GetFileList()->size());
}

TEST_F(DlgVideoTest, RecordsFollowOneAnotherAsTheEndCodeSays)
{
    auto groups = Disk(2, 3, 4);
    ASSERT_EQ(3u, groups.size());
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    ASSERT_EQ(1, m_dlg->PlayFile(0));

    Key(VK_NEXT);
    EXPECT_EQ(1, m_dlg->GetCurFileIndex());
    Key(VK_PRIOR);
    Key(VK_PRIOR); // nothing before the first
    EXPECT_EQ(0, m_dlg->GetCurFileIndex());

    struct Case
    {
        int from;
        int code;
        BOOL loop;
        int index; // -1: closed
        bool open;
    } cases[] = {
        {0, STROVA_END_FORWARD, TRUE, 1, true},   {2, STROVA_END_FORWARD, TRUE, 0, true},
        {2, STROVA_END_FORWARD, FALSE, 2, false}, {1, STROVA_END_REVERSE, TRUE, 1, true},
        {1, STROVA_END_ERROR, TRUE, 1, false},
    };
    for (const Case& c : cases) {
        CSetting::GetInstance()->SetLoop(c.loop);
        ASSERT_EQ(1, m_dlg->PlayFile(c.from));
        ::PostMessage(m_dlg->m_hWnd, WM_PLAY_END, c.code, 0);
        PumpFor(50);
        EXPECT_EQ(c.index, m_dlg->GetCurFileIndex()) << c.from << " " << c.code;
        EXPECT_EQ(c.open, m_dlg->IsOpen() != FALSE) << c.from << " " << c.code;
    }
    // The start reached backwards leaves the record paused there.
    ASSERT_EQ(1, m_dlg->PlayFile(1));
    ::PostMessage(m_dlg->m_hWnd, WM_PLAY_END, STROVA_END_REVERSE, 0);
    PumpFor(50);
    EXPECT_TRUE(m_dlg->Player().IsPaused());

    // The library's own end, from its thread, moves on to the next record.
    CSetting::GetInstance()->SetLoop(TRUE);
    ASSERT_EQ(1, m_dlg->PlayFile(0));
    ASSERT_TRUE(PumpUntil([&] { return m_dlg->GetCurFileIndex() == 1; }, 30000));
    EXPECT_EQ(STROVA_END_FORWARD, m_dlg->GetLastEndCode());
}

TEST_F(DlgVideoTest, DraggingTheSeekBarSeeksThrottledAndTheReleaseAlwaysSeeks)
{
    auto groups = Disk(1, 1, 20);
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    ASSERT_EQ(1, m_dlg->PlayFile(0));
    WaitPlaying(1);
    CStaticProgress& seek = Bar().GetSeekBar();
    CRect rc;
    seek.GetClientRect(&rc);
    const int y = rc.Height() / 2;

    // A click seeks there and playing goes on.
    ClickAt(seek.m_hWnd, rc.Width() / 2, y);
    PumpFor(50);
    EXPECT_FALSE(m_dlg->IsSliderDown());
    EXPECT_FALSE(m_dlg->Player().IsPaused());
    ASSERT_TRUE(WaitPlayTime(9000, 6000)) << "playing on from the start would take 8 s";
    EXPECT_LT(m_dlg->Player().GetPlayTime(), 19000);

    // A drag within a short time seeks a few times, the release once more, at the release point.
    const int before = m_dlg->GetSeekCount();
    const DWORD t0 = ::GetTickCount();
    SendMouse(seek.m_hWnd, rc.Width() / 10, y, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    PumpFor(10);
    EXPECT_TRUE(m_dlg->IsSliderDown());
    EXPECT_TRUE(m_dlg->Player().IsPaused());
    for (int i = 1; i <= 10; ++i) {
        SendMouse(seek.m_hWnd, rc.Width() / 10 + i * rc.Width() / 20, y, QEvent::MouseMove, Qt::NoButton,
                  Qt::LeftButton);
        PumpFor(30);
    }
    const int dragMs = static_cast<int>(::GetTickCount() - t0);
    const int dragSeeks = m_dlg->GetSeekCount() - before;
    SendMouse(seek.m_hWnd, rc.Width() * 6 / 10, y, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    PumpFor(30);
    EXPECT_EQ(dragSeeks + 1, m_dlg->GetSeekCount() - before) << "the release seeks however soon";
    EXPECT_GE(dragSeeks, 1);
    EXPECT_LE(dragSeeks, dragMs / 200 + 1) << "at most one seek in 200 ms while dragging";
    EXPECT_FALSE(m_dlg->Player().IsPaused()) << "it was playing before the press";
    ASSERT_TRUE(WaitPlayTime(11500, 6000));
    EXPECT_LT(m_dlg->Player().GetPlayTime(), 19000);

    // Paused before the press: paused after the release.
    Key(VK_SPACE);
    ClickAt(seek.m_hWnd, rc.Width() / 4, y);
    PumpFor(30);
    EXPECT_TRUE(m_dlg->Player().IsPaused());
}

TEST_F(DlgVideoTest, RatesAskOncePastTheEndsAndKeysChangeSoundAndVolumeAtOnce)
{
    auto groups = Disk(1, 1, 6);
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    ASSERT_EQ(1, m_dlg->PlayFile(0));
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(L"4X", Bar().GetRateText());
    Key(VK_LEFT);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(L"-2X", Bar().GetRateText());
    for (int i = 0; i < 5; ++i)
        Key(VK_LEFT);
    EXPECT_EQ(kMinPlayRate, m_dlg->GetPlayRate());
    EXPECT_TRUE(m_app.texts.empty());
    // Held down at the slowest rate: the repeats do not ask; a new press does, once.
    m_app.answers = {IDCANCEL};
    for (int i = 0; i < 5; ++i)
        Key(VK_LEFT, true);
    EXPECT_TRUE(m_app.texts.empty());
    Key(VK_LEFT);
    ASSERT_EQ(1u, m_app.texts.size());
    EXPECT_EQ(L"This is the slowest speed. Return to normal speed?", m_app.texts[0]);
    EXPECT_EQ(kMinPlayRate, m_dlg->GetPlayRate());
    Key(VK_LEFT); // answered OK
    EXPECT_EQ(L"1X", Bar().GetRateText());

    // Volume keys are heard at once; the bar stays within its range.
    CStaticProgress& volume = Bar().GetVolumeBar();
    const int start = volume.GetPos();
    Key(VK_UP);
    EXPECT_EQ(start + 10, volume.GetPos());
    EXPECT_EQ(start + 10, m_dlg->Player().GetVolume());
    for (int i = 0; i < 10; ++i)
        Key(VK_UP);
    EXPECT_EQ(100, volume.GetPos());
    // M mutes; a volume of 0 mutes too.
    Key('M');
    EXPECT_FALSE(m_dlg->IsSoundWanted());
    Save(Grab(Bar().m_hWnd), "ctrlbar_muted.png");
    Key('M');
    EXPECT_TRUE(m_dlg->IsSoundWanted());
    for (int i = 0; i < 10; ++i)
        Key(VK_DOWN);
    EXPECT_EQ(0, volume.GetPos());
    EXPECT_FALSE(m_dlg->IsSoundWanted());
    EXPECT_TRUE(m_dlg->Player().IsSoundOff());
}

TEST_F(DlgVideoTest, ABMarksAddClipsAndAskBeforeMixingRecords)
{
    auto groups = Disk(1, 2, 12);
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    ASSERT_EQ(1, m_dlg->PlayFile(0));
    auto at = [&](int second) {
        m_dlg->Player().Pause(TRUE);
        m_dlg->Player().SetPlayTime(second * 1000);
        ASSERT_TRUE(PumpUntil([&] { return m_dlg->Player().GetPlayTime() / 1000 == second; }));
    };
    int a = 0, b = 0;
    at(8);
    Press(IDC_CTRL_CLIP);
    m_dlg->GetClipMarks(&a, &b);
    EXPECT_EQ(8, a);
    EXPECT_EQ(-1, b);
    Press(IDC_CTRL_CLIP); // the same second again does nothing
    m_dlg->GetClipMarks(&a, &b);
    EXPECT_EQ(-1, b);
    at(3);
    Press(IDC_CTRL_CLIP);
    m_dlg->GetClipMarks(&a, &b);
    EXPECT_EQ(3, a);
    EXPECT_EQ(8, b);
    ASSERT_EQ(1u, m_dlg->GetHooks()->GetClips().size());
    EXPECT_EQ(3, m_dlg->GetHooks()->GetClips()[0].nStart);
    EXPECT_EQ(8, m_dlg->GetHooks()->GetClips()[0].nEnd);
    ASSERT_EQ(1u, Bar().GetClipMarkList().size());
    at(10);
    Press(IDC_CTRL_CLIP); // a new A
    m_dlg->GetClipMarks(&a, &b);
    EXPECT_EQ(10, a);
    EXPECT_EQ(-1, b);
    ASSERT_TRUE(PumpUntil([&] { return Bar().GetSeekBar().GetPos() >= 10000; }));
    PumpFor(50);
    Save(Grab(Bar().m_hWnd), "ctrlbar_ab_marked.png");

    // On the next record the first press asks; Cancel keeps the clips, OK starts afresh.
    ASSERT_EQ(1, m_dlg->PlayFile(1));
    m_app.answers = {IDCANCEL, IDOK};
    Press(IDC_CTRL_CLIP);
    EXPECT_EQ(1u, m_app.texts.size());
    EXPECT_EQ(1u, m_dlg->GetHooks()->GetClips().size());
    Press(IDC_CTRL_CLIP);
    EXPECT_EQ(2u, m_app.texts.size());
    EXPECT_TRUE(m_dlg->GetHooks()->GetClips().empty());
    EXPECT_TRUE(Bar().GetClipMarkList().empty());
}

TEST_F(DlgVideoTest, ThePaneMenuStepsSetsModesAndChangesTheView)
{
    auto groups = Disk(4, 1, 8);
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    ASSERT_EQ(1, m_dlg->PlayFile(0));
    WaitPlaying(4);
    CWndVideo* pane = m_dlg->GetVideoWnd(1);
    auto command = [&](UINT id) {
        pane->SendMessage(WM_COMMAND, id, 0);
        PumpFor(20);
    };
    command(ID_PANE_STEP_FORWARD);
    EXPECT_TRUE(m_dlg->Player().IsPaused());
    const int t = m_dlg->Player().GetPlayTime();
    command(ID_PANE_STEP_KEY_FORWARD);
    EXPECT_TRUE(PumpUntil([&] { return m_dlg->Player().GetPlayTime() > t; }));
    for (auto [id, mode] : {std::pair{ID_PANE_FRAMES_KEY_FORWARD, 2},
                            std::pair{ID_PANE_FRAMES_KEY_BACKWARD, 1}, std::pair{ID_PANE_FRAMES_ALL, 0}}) {
        command(id);
        EXPECT_EQ(mode, m_dlg->Player().GetFrameMode());
    }
    for (auto [id, mode] : {std::pair{ID_PANE_FILM_FILL, 1}, std::pair{ID_PANE_FILM_16_9, 2},
                            std::pair{ID_PANE_FILM_4_3, 3}, std::pair{ID_PANE_FILM_VIDEO, 0}}) {
        command(id);
        EXPECT_EQ(mode, CSetting::GetInstance()->m_nFilmMode);
    }
    command(ID_PANE_WND9);
    EXPECT_EQ(30, m_dlg->Arrange().GetMode());
    EXPECT_EQ(3, CSetting::GetInstance()->m_nWndNum);
    command(ID_PANE_WND4);
    // Mirror all with two of four mirrored mirrors all four.
    command(ID_PANE_MIRROR);
    m_dlg->GetVideoWnd(2)->SendMessage(WM_COMMAND, ID_PANE_MIRROR, 0);
    EXPECT_TRUE(m_dlg->IsMirrored(1));
    EXPECT_FALSE(m_dlg->IsAllMirrored());
    command(ID_PANE_MIRROR_ALL);
    EXPECT_TRUE(m_dlg->IsAllMirrored());
    // The view switches are written and the main window lays its pages out again.
    const BOOL map = CSetting::GetInstance()->IsShowMap();
    m_mainWnd.got.clear();
    command(ID_PANE_SHOW_MAP);
    EXPECT_EQ(!map, CSetting::GetInstance()->IsShowMap());
    ASSERT_EQ(1u, m_mainWnd.got.size());
    EXPECT_EQ(static_cast<UINT>(WM_SETTINGS_CHANGED), m_mainWnd.got[0].message);

    // The menu as a person sees it, over the playing panes.
    CRect rc;
    pane->GetWindowRect(&rc);
    struct Shot
    {
        QImage menu;
        QPoint at;
    } shot;
    SetPopupMenuHook(
        [](HMENU, void* context) {
            auto* s = static_cast<Shot*>(context);
            if (QWidget* popup = QApplication::activePopupWidget()) {
                s->menu = popup->grab().toImage();
                s->at = popup->pos();
            }
            PressPopupMenuKey(VK_ESCAPE);
        },
        &shot);
    pane->ShowContextMenu(rc.CenterPoint());
    SetPopupMenuHook(nullptr, nullptr);
    ASSERT_FALSE(shot.menu.isNull());
    QImage look = Grab(m_dlg->m_hWnd);
    {
        QPainter p(&look);
        POINT origin{0, 0};
        ::ClientToScreen(m_dlg->m_hWnd, &origin);
        p.drawImage(shot.at - QPoint(origin.x, origin.y), shot.menu);
    }
    Save(look, "video_dialog_pane_menu.png");
}

TEST_F(DlgVideoTest, ChannelCommandsCarryTheRecordOfTheirListEvenOnTheNinthPane)
{
    auto groups = Disk(9, 3, 4);
    ASSERT_EQ(3u, groups.size());
    MakeDialog(3);
    auto records = Records(groups);
    m_dlg->SetFileList(records);
    ASSERT_EQ(1, m_dlg->PlayFile(2));
    m_mainWnd.got.clear();
    m_dlg->GetVideoWnd(8)->SendMessage(WM_COMMAND, ID_PANE_DELETE_CHANNEL + 8, 0);
    m_dlg->GetVideoWnd(8)->SendMessage(WM_COMMAND, ID_PANE_COPY_CHANNEL + 8, 0);
    PumpFor(30);
    ASSERT_EQ(2u, m_mainWnd.got.size());
    EXPECT_EQ(static_cast<UINT>(WM_RECORD_DELETE_CHANNEL), m_mainWnd.got[0].message);
    EXPECT_EQ(static_cast<WPARAM>(ID_PANE_DELETE_CHANNEL + 8), m_mainWnd.got[0].wParam);
    EXPECT_EQ(2, m_mainWnd.got[0].lParam);
    EXPECT_EQ(static_cast<UINT>(WM_RECORD_COPY_CHANNEL), m_mainWnd.got[1].message);

    // A new list that still holds the open record: the index follows it.
    std::vector<SEARCH_FILE_RECORD> shorter = {records[2], records[0]};
    m_dlg->SetFileList(shorter);
    EXPECT_EQ(0, m_dlg->GetCurFileIndex());
    EXPECT_TRUE(m_dlg->IsOpen());
    // One without it: no record is named, so no command can hit another one.
    m_dlg->SetFileList({records[1]});
    EXPECT_EQ(-1, m_dlg->GetCurFileIndex());
    EXPECT_EQ(0, m_dlg->GetChannelCount());
    m_mainWnd.got.clear();
    m_dlg->GetVideoWnd(0)->SendMessage(WM_COMMAND, ID_PANE_DELETE_CHANNEL, 0);
    PumpFor(30);
    EXPECT_TRUE(m_mainWnd.got.empty());
    // The position timer still runs on the open group.
    EXPECT_TRUE(m_dlg->IsOpen());
}

TEST_F(DlgVideoTest, PlayByNameAndByTimeFindTheirRecords)
{
    auto groups = Disk(2, 3, 10);
    ASSERT_EQ(3u, groups.size());
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    // The third record's second channel, spelled in other letter case.
    std::wstring path = apptest::W(groups[2].szPath[1]);
    for (wchar_t& c : path)
        c = static_cast<wchar_t>(std::towupper(c));
    EXPECT_EQ(1, m_dlg->PlayFileByName(path.c_str()));
    EXPECT_EQ(2, m_dlg->GetCurFileIndex());
    EXPECT_EQ(0, m_dlg->PlayFileByName(L""));

    const LONGLONG start1 = SystemTimeToTime64(&groups[1].stStart, TRUE);
    EXPECT_EQ(1, m_dlg->PlayFromTime(start1 + 4));
    EXPECT_EQ(1, m_dlg->GetCurFileIndex());
    EXPECT_TRUE(WaitPlayTime(4000));
    // Three minutes after the end of the first record, well before the second: the first.
    const LONGLONG start0 = SystemTimeToTime64(&groups[0].stStart, TRUE);
    ::SendMessage(m_dlg->m_hWnd, WM_CHANNEL_RECORD_PLAY, CHANNEL_PLAY_FROM_TIME,
                  static_cast<LPARAM>(start0 + 10 + 180));
    EXPECT_EQ(0, m_dlg->GetCurFileIndex());
    EXPECT_EQ(0, m_dlg->PlayFromTime(start0 - 3600));
    ::SendMessage(m_dlg->m_hWnd, WM_CHANNEL_RECORD_PLAY, CDlgVideo::kChannelPlayRecord, 2);
    EXPECT_EQ(2, m_dlg->GetCurFileIndex());
}

TEST_F(DlgVideoTest, ASnapshotIsSavedWhereTheUserSaysAndDecodes)
{
    auto groups = Disk(2, 1, 6);
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    ASSERT_EQ(1, m_dlg->PlayFile(0));
    WaitPlaying(2);
    SaveAnswer answer;
    AfxSetFileDialogResponder(&answer);
    const std::filesystem::path out = std::filesystem::path(m_dir.Child("shots")) / "snap.jpg";
    std::filesystem::create_directories(out.parent_path());
    answer.path = out.wstring();
    Press(IDC_CTRL_CAPTURE);
    EXPECT_EQ(1u, answer.filters);
    EXPECT_NE(std::wstring::npos, answer.proposed.find(L"_1")) << "the sound channel + 1";
    QImage picture(QString::fromStdString(out.string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(352, picture.width());
    // Again over the same file: asked, then replaced.
    std::filesystem::resize_file(out, 10);
    Press(IDC_CTRL_CAPTURE);
    EXPECT_EQ(1, answer.overwriteAsked);
    EXPECT_FALSE(QImage(QString::fromStdString(out.string())).isNull());
    // Cancelled: no file, and the temporary one is gone too.
    answer.path.clear();
    std::filesystem::remove(out);
    Press(IDC_CTRL_CAPTURE);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A place that cannot be written is named in a box with the system's reason and on one log
// line, the temporary picture goes all the same, and a writable place still gets the JPEG.
TEST_F(DlgVideoTest, ASnapshotThatCannotBeSavedIsToldAndItsTemporaryGoes)
{
    namespace fs = std::filesystem;
    const fs::path temp = m_dir.Child("temp");
    fs::create_directories(temp);
    const vantor::test::ScopedEnv tempFolder("TMPDIR", temp.string());
    const auto temporaries = [&] {
        size_t n = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(temp))
            n += e.path().filename().string().rfind("van", 0) == 0; // three letters of the prefix
        return n;
    };
    auto groups = Disk(2, 1, 6);
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    ASSERT_EQ(1, m_dlg->PlayFile(0));
    WaitPlaying(2);
    const fs::path root = m_dir.Child("places");
    vantor::test::ExpectEveryUnwritablePlaceTold(
        root, "snap.jpg", "CDlgVideo::Capture---1", m_app.texts, [&] { Press(IDC_CTRL_CAPTURE); },
        [&] { EXPECT_EQ(1u, temporaries()) << "no temporary picture while the dialog asks"; },
        [&] { EXPECT_EQ(0u, temporaries()) << "the temporary picture stayed"; });

    SaveAnswer answer;
    AfxSetFileDialogResponder(&answer);
    const fs::path writable = root / "writable" / "snap.jpg";
    fs::create_directories(writable.parent_path());
    answer.path = writable.wstring();
    m_app.texts.clear();
    Press(IDC_CTRL_CAPTURE);
    EXPECT_TRUE(m_app.texts.empty());
    const QImage picture(QString::fromStdString(writable.string()), "JPG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(352, picture.width());
    EXPECT_EQ(0u, temporaries());
}

TEST_F(DlgVideoTest, AProtectedRecordAsksForItsPassword)
{
    auto groups = Disk(1, 2, 4, "secret");
    ASSERT_EQ(2u, groups.size());
    MakeDialog();
    m_dlg->SetFileList(Records(groups));
    // Cancelled: nothing open, no message.
    int prompts = 0;
    {
        ModalDriver driver([&](HWND dialog) {
            if (!::GetDlgItem(dialog, IDC_PASSWORD_SAVE))
                return;
            ++prompts;
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(0, m_dlg->PlayFile(0));
    }
    EXPECT_EQ(1, prompts);
    EXPECT_FALSE(m_dlg->IsOpen());
    EXPECT_TRUE(m_app.texts.empty());
    EXPECT_TRUE(m_main.reloadedPreviews.empty());
    ModalDriver driver([&](HWND dialog) {
        if (!::GetDlgItem(dialog, IDC_PASSWORD_SAVE))
            return;
        ++prompts;
        TypeText(dialog, L"secret");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(1, m_dlg->PlayFile(0));
    EXPECT_EQ(2, prompts);
    EXPECT_TRUE(m_dlg->IsOpen());
    // The record had no picture without its password: the file page makes its pictures again.
    EXPECT_EQ(m_main.reloadedPreviews, std::vector<int>{0});
    WaitPlaying(1);
}

TEST_F(DlgVideoTest, OnScreenTextsFollowTheStatusAndTheSettings)
{
    auto groups = Disk(1, 1, 6);
    MakeDialog(1);
    CSetting* s = CSetting::GetInstance();
    s->SetAccOsd(1);
    s->SetDriverOsd(1);
    s->SetLicenseNumOsd(1);
    m_dlg->SetFileList(Records(groups));
    ASSERT_EQ(1, m_dlg->PlayFile(0));
    EXPECT_NE(L"", m_dlg->GetOsdText(3)) << "the plate";
    STATUS_DATA status{};
    status.byAcc = 1;
    status.byStatusBits = 0x5;
    m_dlg->ShowAccOSD(&status);
    EXPECT_EQ(L"ACC on/Left turn/Brake", m_dlg->GetOsdText(1));
    status.byAcc = 0;
    status.byStatusBits = 0;
    status.byStatusFlag = 1;
    m_dlg->ShowAccOSD(&status);
    EXPECT_EQ(L"ACC off/Status", m_dlg->GetOsdText(1));
    WaitPlaying(1);
    PumpFor(300);
    Save(Grab(m_dlg->m_hWnd), "video_dialog_osd.png");
    s->SetAccOsd(0);
    m_dlg->ShowAccOSD(&status);
    EXPECT_EQ(L"", m_dlg->GetOsdText(1)) << "switched off: taken off the picture";
}
