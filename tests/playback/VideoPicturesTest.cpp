// The panes as a person sees them: the layouts playing a generated disk, an idle pane with the
// skin's picture, and a zoomed and then dragged picture. The pictures go to test-artifacts/.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QImage>

#include "PaneHost.h"
#include "PlaybackTestSupport.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"

#include "libs/strova/VideoSurface.h"

#include "common/ImgBase.h"

using namespace playtest;

namespace
{
void Save(const QImage& image, const std::string& name)
{
    std::filesystem::create_directories(vantor::test::ArtifactDir());
    image.save(QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
}

class VideoPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::UseEnglishTexts();
        CSetting::GetInstance()->Load(L"");
        strova::RegisterVideoSurfaces();
        m_bk.reset(CImgBase::Create());
        m_bk->Load(apptest::W(m_tree.AppDir() + "Theme/video_bk.jpg").c_str());
        m_main.videoBk = m_bk.get();
        auto options = SmallDisk(m_dir.Child("disk"), 16);
        options.spansPerDay = 1;
        options.spanSeconds = 8;
        options.width = 352;
        options.height = 288;
        options.fps = 10;
        options.gop = 10;
        m_groups = MakeGroups(options);
        ASSERT_EQ(1u, m_groups.size());
        ASSERT_EQ(16, m_groups[0].nCount);
        ASSERT_TRUE(m_host.CreateHost(960, 540));
        m_main.hwnd = m_host.m_hWnd;
    }
    void TearDown() override
    {
        m_host.m_player.CloseFile();
        m_host.DestroyWindow();
        StrovaSetSinkFactory(nullptr, nullptr);
        StrovaSetPostMessage(nullptr);
        StrovaSetPictureDC(nullptr, nullptr, nullptr);
    }
    CRect ViewRect(int pane)
    {
        CRect rc;
        m_host.Pane(pane).GetView()->GetWindowRect(&rc);
        m_host.ScreenToClient(&rc);
        return rc;
    }
    // A picture covers the pane's surface: its middle is neither black nor the idle picture.
    bool ShowsVideo(const QImage& shot, int pane)
    {
        const CRect rc = ViewRect(pane);
        const QRgb c = shot.pixel(rc.CenterPoint().x, rc.top + rc.Height() * 3 / 4);
        return qGray(c) > 60;
    }
    // The skin's no-video picture: dark grey, not the black under a picture.
    bool ShowsIdle(const QImage& shot, int pane)
    {
        const CRect rc = ViewRect(pane);
        const int grey = qGray(shot.pixel(rc.left + rc.Width() / 8, rc.top + rc.Height() / 8));
        return grey > 20 && grey < 70;
    }
    // Plays `channels` channels in the layout of `panes` until each shows a picture.
    QImage PlayLayout(int panes, int channels)
    {
        m_host.m_player.CloseFile();
        m_host.Layout(panes);
        EXPECT_EQ(0, m_host.OpenAndPlay(m_groups[0], channels));
        QImage shot;
        const int shown = panes == 1 ? 1 : channels;
        const bool ok = vantor::test::PumpUntil([&] {
            shot = m_host.Grab();
            for (int i = 0; i < shown; ++i)
                if (!ShowsVideo(shot, i))
                    return false;
            return true;
        });
        EXPECT_TRUE(ok) << panes << " panes";
        return shot;
    }

    apptest::PrivateTree m_tree{true};
    vantor::test::TempDir m_dir;
    vantor::test::FakeMainServices m_main;
    std::unique_ptr<CImgBase> m_bk;
    ScriptedApp m_app;
    std::vector<FILE_GROUP> m_groups;
    PaneHost m_host;
};
} // namespace

TEST_F(VideoPicturesTest, LayoutsPlayTheirChannels)
{
    struct Case
    {
        int panes;
        int channels;
    } cases[] = {{1, 1}, {4, 3}, {9, 9}, {16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panes);
        const QImage shot = PlayLayout(c.panes, c.channels);
        Save(shot, "playback_layout_" + std::to_string(c.panes) + ".png");
        for (int i = c.channels; i < c.panes; ++i)
            EXPECT_TRUE(ShowsIdle(shot, i)) << "pane " << i << " has no channel";
        // Between the panes the panel shows.
        if (c.panes > 1) {
            CRect pane;
            m_host.Pane(0).GetWindowRect(&pane);
            m_host.ScreenToClient(&pane);
            EXPECT_EQ(qRgb(0xEC, 0xEF, 0xF3), shot.pixel(pane.right, pane.CenterPoint().y));
        }
    }
}

TEST_F(VideoPicturesTest, AnIdlePanelShowsTheSkinPicture)
{
    m_host.Layout(9);
    vantor::test::PumpFor(300);
    const QImage shot = m_host.Grab();
    Save(shot, "playback_layout_9_idle.png");
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(ShowsIdle(shot, i)) << i;
}

TEST_F(VideoPicturesTest, AZoomedPaneAndADraggedOne)
{
    PlayLayout(4, 4);
    m_host.m_player.Pause(TRUE);
    vantor::test::PumpFor(300);
    const CRect rc = ViewRect(0);
    const QImage plain = m_host.Grab().copy(rc.left, rc.top, rc.Width(), rc.Height());

    m_host.Pane(0).SetZoomLevel(6);
    QImage zoomed;
    EXPECT_TRUE(vantor::test::PumpUntil([&] {
        zoomed = m_host.Grab().copy(rc.left, rc.top, rc.Width(), rc.Height());
        return zoomed != plain;
    }));
    Save(m_host.Grab(), "playback_pane_zoomed.png");

    // Dragged with the left button from the middle towards the lower right.
    HWND view = m_host.Pane(0).GetView()->m_hWnd;
    const int cx = rc.Width() / 2, cy = rc.Height() / 2;
    // The hand moves at a human pace: the picture follows between the moves.
    ::SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    vantor::test::PumpFor(100);
    for (int step = 1; step <= 4; ++step) {
        ::SendMessage(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cx + step * 25, cy + step * 15));
        vantor::test::PumpFor(100);
    }
    ::SendMessage(view, WM_LBUTTONUP, 0, MAKELPARAM(cx + 100, cy + 60));
    EXPECT_FALSE(m_host.Pane(0).IsDragging());
    QImage dragged;
    EXPECT_TRUE(vantor::test::PumpUntil([&] {
        dragged = m_host.Grab().copy(rc.left, rc.top, rc.Width(), rc.Height());
        return dragged != zoomed;
    }));
    Save(m_host.Grab(), "playback_pane_dragged.png");
    // The other panes kept their whole picture.
    EXPECT_EQ(0, m_host.Pane(1).GetZoomLevel());
}
