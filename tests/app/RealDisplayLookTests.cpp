// What a person sees of the main window at 120 dpi on a 1366 x 768 screen, under a real X
// server: the maximised window keeps the screen's pixels, the strip's button shows an arrow
// that a click turns, and the restored window; pictures of each under test-artifacts/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "tests/app/RealDisplaySession.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::RealDisplay;
using vantor::test::ScreenWindow;
using vantor::test::WaitUntil;

namespace
{
using namespace vantor::test::real;

constexpr Spot kVideoTab{395, 37};
// The title bar's maximise and restore button, from the window's right edge.
constexpr Spot kRestoreButton{-1 - 37 + 7, 1 + 5 + 7};

// Where the strip's 9 x 8 button stands on the maximised 1366 x 768 window: the video page
// from (1, 60), 1364 x 707; the strip at 5 + 60 % of 1354 pixels; the button one pixel into
// it, on the middle of the strip's 488 pixels above the charts.
constexpr int kStripButtonX = 1 + 5 + 812 + 1;
constexpr int kStripButtonY = 60 + (5 + 493) / 2 - 4;

// Ink per column of the screen around the strip's button: pixels much darker than the
// strip's grey and its frame.
std::vector<int> ArrowColumns(const std::string& screenshot)
{
    const QImage shot(QString::fromStdString((vantor::test::ArtifactDir() / screenshot).string()));
    std::vector<int> columns;
    for (int x = kStripButtonX - 4; x < kStripButtonX + 13; ++x) {
        int ink = 0;
        for (int y = kStripButtonY - 4; y < kStripButtonY + 12; ++y)
            ink += !shot.isNull() && qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        if (ink > 0)
            columns.push_back(ink);
    }
    return columns;
}

std::optional<ScreenWindow> WindowById(const RealDisplay& display, unsigned long id)
{
    for (const ScreenWindow& w : display.Windows())
        if (w.id == id)
            return w;
    return std::nullopt;
}
} // namespace

TEST(RealDisplayLook, At120DpiTheWindowKeepsTheScreensPixelsAndTheStripButtonShows)
{
    VANTOR_NEED_REAL_DISPLAY();
    RealDisplay display(RealDisplay::Manager::None, 1366, 768);
    ASSERT_EQ(display.Error(), "");
    Session s(display);
    s.m_prefix = "real-display-look-120dpi-";
    StartOptions options;
    options.env = {"QT_FONT_DPI=120"};
    std::string why;
    ASSERT_TRUE(s.Start(s.m_prefix + "program.log", &why, options)) << why;

    // Maximised, the window keeps the screen's 1366 x 768 pixels.
    EXPECT_EQ(s.m_main.width, 1366);
    EXPECT_EQ(s.m_main.height, 768);
    EXPECT_TRUE(display.Screenshot(s.m_prefix + "maximised-files.png"));
    ASSERT_TRUE(s.ClickMain(kVideoTab));
    Pause(1500);
    EXPECT_TRUE(display.Screenshot(s.m_prefix + "maximised-video.png"));

    // The strip's button: an arrow to the left, thinnest at its point; a click collapses the
    // strip and the arrow turns to the right.
    const std::vector<int> expanded = ArrowColumns(s.m_prefix + "maximised-video.png");
    ASSERT_GE(expanded.size(), 2u) << "no arrow where the strip's button stands";
    EXPECT_LT(expanded.front(), expanded.back()) << "the arrow does not point left";
    ASSERT_TRUE(s.Click(Point{kStripButtonX + 4, kStripButtonY + 4}));
    Pause(800);
    EXPECT_TRUE(display.Screenshot(s.m_prefix + "strip-collapsed.png"));
    const std::vector<int> collapsed = ArrowColumns(s.m_prefix + "strip-collapsed.png");
    ASSERT_GE(collapsed.size(), 2u) << "no arrow after the click";
    EXPECT_GT(collapsed.front(), collapsed.back()) << "the click did not turn the arrow to the right";
    s.ExpectPointerFree("a click on the strip's button");
    ASSERT_TRUE(s.Click(Point{kStripButtonX + 4, kStripButtonY + 4}));
    Pause(500);

    // Restored: the window of the template's 653 x 437 dialog units, 980 x 710 pixels.
    ASSERT_TRUE(s.ClickMain(kRestoreButton));
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::optional<ScreenWindow> w = WindowById(display, s.m_main.id);
            return w && w->width < 1366;
        },
        kWindowWait));
    const std::optional<ScreenWindow> restored = WindowById(display, s.m_main.id);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->width, 980);
    EXPECT_EQ(restored->height, 710);
    s.m_main = *restored;
    Pause(800);
    EXPECT_TRUE(display.Screenshot(s.m_prefix + "restored-video.png"));
    ASSERT_TRUE(s.ClickMain(kFilesTab));
    Pause(800);
    EXPECT_TRUE(display.Screenshot(s.m_prefix + "restored-files.png"));
    s.ExpectPointerFree("the restored window's pages");
}
