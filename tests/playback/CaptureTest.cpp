/*
 * Tests the capture popup CDlgCapture: its starting size, how it forwards clicks to an owner
 * window, when it hides itself, and what it paints. A CClickRecorder owner logs each
 * WM_CAPTURE_CLICK it receives. The paint test grabs the Qt widget registered for the popup's HWND
 * and reads pixels from it. It also saves a side-by-side sheet of the popup before and after a
 * picture is loaded to the test artifact folder.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"
#include "platform/win/WndTable.h"

#include "playback/DlgCapture.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"

namespace
{
// Logs the parameters of each WM_CAPTURE_CLICK before passing the message on to normal handling.
class CClickRecorder : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CAPTURE_CLICK)
            clicks.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> clicks;
};

class CaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resource tables are registered before the popup is created from the IDD_CAPTURE
        // template.
        vantor::res::RegisterResourceTables();
        m_owner.CreateEx(0, L"STATIC", L"main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        ASSERT_TRUE(m_popup.Create(IDD_CAPTURE, nullptr));
    }
    void TearDown() override
    {
        m_popup.DestroyWindow();
        m_owner.DestroyWindow();
    }
    QImage Grab()
    {
        // Pumps messages first, so pending paints reach the widget before it is grabbed. The image
        // is converted to RGB32 so its pixels compare directly with qRgb values.
        vantor::test::PumpFor(30);
        return vantor::win::Lookup(m_popup.m_hWnd)
            ->widget->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The point (30, 30) lies inside the 80 x 60 popup.
    void Click() { ::SendMessage(m_popup.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30)); }

    CClickRecorder m_owner;
    CDlgCapture m_popup;
};

TEST_F(CaptureTest, StartsHiddenAtItsSize)
{
    EXPECT_FALSE(m_popup.IsWindowVisible());
    CRect rc;
    m_popup.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 80);
    EXPECT_EQ(rc.Height(), 60);
}

TEST_F(CaptureTest, ClickReportsToTheOwnerOnlyWhenOneIsSet)
{
    m_popup.ShowWindow(SW_SHOWNOACTIVATE);
    Click();
    vantor::test::PumpFor(20);
    // With no owner set, a click reports nothing and leaves the popup shown.
    EXPECT_TRUE(m_owner.clicks.empty());
    EXPECT_TRUE(m_popup.IsWindowVisible());

    m_popup.SetOwnerWnd(m_owner.m_hWnd);
    Click();
    vantor::test::PumpFor(20);
    ASSERT_EQ(m_owner.clicks.size(), 1u);
    // With an owner set, the owner receives kClickCode with an lParam of 0, and the popup hides.
    EXPECT_EQ(m_owner.clicks[0].first, CDlgCapture::kClickCode);
    EXPECT_EQ(m_owner.clicks[0].second, 0);
    EXPECT_FALSE(m_popup.IsWindowVisible());
}

TEST_F(CaptureTest, HidesOnItsTimerOnDeactivationNotOnEnterOrEsc)
{
    m_popup.ShowWindow(SW_SHOWNOACTIVATE);
    for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}}) {
        ::SendMessage(m_popup.m_hWnd, WM_COMMAND, key == VK_RETURN ? IDOK : IDCANCEL, 0);
        EXPECT_TRUE(m_popup.IsWindowVisible()) << key;
    }
    ::SendMessage(m_popup.m_hWnd, WM_TIMER, CDlgCapture::kHideTimer, 0);
    EXPECT_FALSE(m_popup.IsWindowVisible());

    m_popup.ShowWindow(SW_SHOWNOACTIVATE);
    ::SendMessage(m_popup.m_hWnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_FALSE(m_popup.IsWindowVisible());

    // Shown and left alone it goes by itself.
    m_popup.ShowWindow(SW_SHOWNOACTIVATE);
    // Left alone, the popup must hide within the 5000 limit given to PumpUntil.
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return !m_popup.IsWindowVisible(); }, 5000));
}

TEST_F(CaptureTest, PaintsFrameDarkAreaAndPicture)
{
    m_popup.ShowWindow(SW_SHOWNOACTIVATE);
    QImage empty = Grab();
    // From the centre outward: the dark area, then a grey frame band at x = 4, then white at x =
    // 2.
    EXPECT_EQ(empty.pixel(40, 30), qRgb(40, 40, 40));
    EXPECT_EQ(empty.pixel(4, 30), qRgb(180, 180, 180));
    EXPECT_EQ(empty.pixel(2, 30), qRgb(255, 255, 255));

    vantor::test::TempDir dir;
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 220));
    const std::string path = dir.Child("snap.png");
    picture.save(QString::fromStdString(path));
    m_popup.SetImageFile(std::wstring(path.begin(), path.end()).c_str());
    EXPECT_TRUE(m_popup.HasImage());
    const QImage shot = Grab();
    // The loaded picture fills the centre, while x = 8 still shows the dark area around it.
    EXPECT_EQ(shot.pixel(40, 30), qRgb(30, 140, 220));
    EXPECT_EQ(shot.pixel(8, 30), qRgb(40, 40, 40));
    // Puts the empty and loaded grabs side by side with a 10-pixel white gap, scaled up 3 times,
    // for visual inspection.
    QImage sheet(empty.width() * 2 + 10, empty.height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) {
            sheet.setPixel(x, y, empty.pixel(x, y));
            sheet.setPixel(x + empty.width() + 10, y, shot.pixel(x, y));
        }
    sheet.scaled(sheet.size() * 3)
        .save(QString::fromStdString((vantor::test::ArtifactDir() / "snapshot_popup.png").string()));
}
} // namespace
