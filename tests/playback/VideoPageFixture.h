#pragma once

// A video page on a host window, as the main window holds it: English texts, the settings,
// the skin, the idle picture and the fake main-window services. Tests derive from it and
// make the page when they need it.

#include <gtest/gtest.h>

#include <memory>

#include "PlaybackTestSupport.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPaths.h"

#include "libs/strova/VideoSurface.h"

#include "common/ImgBase.h"
#include "res/ResourceTables.h"
#include "shell/Setting.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

#include "playback/DlgPanelVideo.h"

namespace playtest
{
// What the video windows' tests stand on: English texts, default settings, the video
// surfaces, the skin of a private program tree and the panes' background picture, with a
// stand-in for the main window and an application whose boxes answer from a script.
class PlaybackEnvTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vantor::res::RegisterResourceTables();
        apptest::UseEnglishTexts();
        CSetting::GetInstance()->Load(L"");
        strova::RegisterVideoSurfaces();
        m_theme = std::make_unique<CPathManager>(apptest::W(m_tree.AppDir()).c_str());
        SetSkinTheme(m_theme.get());
        m_bk.reset(CImgBase::Create());
        m_bk->Load(apptest::W(m_tree.AppDir() + "Theme/video_bk.jpg").c_str());
        m_main.videoBk = m_bk.get();
    }
    void TearDown() override { SetSkinTheme(nullptr); }

    apptest::PrivateTree m_tree{true};
    vantor::test::TempDir m_dir;
    std::unique_ptr<CPathManager> m_theme;
    std::unique_ptr<CImgBase> m_bk;
    vantor::test::FakeMainServices m_main;
    ScriptedApp m_app;
};

class VideoPageFixture : public PlaybackEnvTest
{
protected:
    void SetUp() override
    {
        PlaybackEnvTest::SetUp();
        m_host.CreateEx(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                        CRect(0, 0, 1001, 701), nullptr, 0);
        m_main.hwnd = m_host.m_hWnd;
    }
    void TearDown() override
    {
        ClosePage();
        m_host.DestroyWindow();
        PlaybackEnvTest::TearDown();
    }
    // A new page filling the host, shown.
    void MakePage()
    {
        ClosePage();
        m_page = std::make_unique<CDlgPanelVideo>(&m_host);
        m_main.videoPanel = m_page.get();
        ASSERT_TRUE(m_page->Create(CDlgPanelVideo::IDD, &m_host));
        m_page->MoveWindow(0, 0, 1001, 701);
        m_page->ShowWindow(SW_SHOW);
    }
    void ClosePage()
    {
        if (!m_page)
            return;
        m_page->DestroyWindow();
        m_page.reset();
        m_main.videoPanel = nullptr;
    }

    CWnd m_host;
    std::unique_ptr<CDlgPanelVideo> m_page;
};
} // namespace playtest
