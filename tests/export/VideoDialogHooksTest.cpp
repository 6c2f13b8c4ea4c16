// The export folder's answers to the video dialog: its GPS button opens one GPS export window
// under the dialog, for the record the dialog plays, that goes when the dialog goes.

#include <memory>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "export/ConvertHooks.h"
#include "export/GPSExport.h"
#include "libs/strova/VideoSurface.h"
#include "libs/strova/strova_player.h"
#include "libs/trakdump/trakdump.h"
#include "playback/DlgVideo.h"
#include "res/Resource.h"
#include "shell/Messages.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPump.h"
#include "uikit/SkinTheme.h"

using namespace exporttest;

namespace
{
constexpr int kDurationMs = 3000;
constexpr WPARAM kGpsButton = IDC_CTRL_GPS;

class ExportHooks : public ExportDialogTest
{
protected:
    void SetUp() override
    {
        LoadSkin();
        STROVA_Initialize();
        Trakdump_Initialize();
        strova::RegisterVideoSurfaces();
        ASSERT_NO_FATAL_FAILURE(MakeFiles("gps", 2, kDurationMs));
        m_host.CreateEx(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0);
    }
    void TearDown() override
    {
        CloseVideo();
        m_host.DestroyWindow();
        Trakdump_UnInitialize();
        STROVA_UnInitialize();
        SetSkinTheme(nullptr);
    }
    // A video dialog with the export hooks that plays the test's record.
    void OpenVideo()
    {
        m_video = std::make_unique<CDlgVideo>(&m_host);
        m_video->SetHooks(&m_hooks);
        ASSERT_TRUE(m_video->Create(CDlgVideo::IDD, &m_host));
        m_video->MoveWindow(0, 0, 640, 480);
        m_video->ShowWindow(SW_SHOW);
        m_video->SetFileList(vantor::test::Records({m_group}));
        ASSERT_EQ(m_video->PlayFile(0), 1);
    }
    void CloseVideo()
    {
        if (m_video) {
            m_video->DestroyWindow();
            m_video.reset();
        }
    }
    CString Span(CGPSExport* window)
    {
        CString span;
        window->GetDlgItemText(IDC_GPS_SPAN, span);
        return span;
    }

    vantor::test::FakeMainServices m_main;
    CWnd m_host;
    CConvertHooks m_hooks;
    std::unique_ptr<CDlgVideo> m_video;
};
} // namespace

TEST_F(ExportHooks, TheGpsButtonShowsOneExportWindowForThePlayingRecord)
{
    ASSERT_NO_FATAL_FAILURE(OpenVideo());
    EXPECT_EQ(m_hooks.GetGPSExport(), nullptr) << "made before it was asked for";

    m_video->SendMessage(WM_CTRLBAR_COMMAND, kGpsButton, 0);
    CGPSExport* window = m_hooks.GetGPSExport();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->GetSafeHwnd());
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(Span(window), CString(L"2026-12-01 08:00:00 - 08:00:03"));

    // Closed (it only hides) and asked for again: the same window comes back.
    window->ShowWindow(SW_HIDE);
    m_video->SendMessage(WM_CTRLBAR_COMMAND, kGpsButton, 0);
    EXPECT_EQ(m_hooks.GetGPSExport(), window);
    EXPECT_TRUE(window->IsWindowVisible());

    // The window goes with the video dialog; the next dialog gets a window of its own.
    const HWND first = window->GetSafeHwnd();
    CloseVideo();
    EXPECT_FALSE(::IsWindow(first));
    ASSERT_NO_FATAL_FAILURE(OpenVideo());
    m_video->SendMessage(WM_CTRLBAR_COMMAND, kGpsButton, 0);
    ASSERT_NE(m_hooks.GetGPSExport(), nullptr);
    ASSERT_TRUE(m_hooks.GetGPSExport()->GetSafeHwnd());
    EXPECT_TRUE(m_hooks.GetGPSExport()->IsWindowVisible());
    EXPECT_EQ(Span(m_hooks.GetGPSExport()), CString(L"2026-12-01 08:00:00 - 08:00:03"));
}
