// The pages as the tabs of the title bar's page buttons, under a real X server on a 1366 x 768
// screen with and without a window manager: each page's grey top line opens under its own
// button and runs on under the other; pictures of both pages under test-artifacts/.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <QImage>

#include "tests/app/RealDisplaySession.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

using vantor::test::RealDisplay;

namespace
{
using namespace vantor::test::real;

// The title bar starts one pixel inside the main window, 60 pixels high; its page buttons,
// 131 pixels wide, stand at x 200 (files) and 334 (video) in it. The pages start on the title
// bar's last row, so their line, on their second row, is the main window's row 61.
constexpr int kLineRow = 61;
constexpr int kFilesTabLeft = 1 + 200;
constexpr int kVideoTabLeft = 1 + 334;
constexpr int kTabWidth = 131;
constexpr int kLineGrey = 127;

// A column of the main window on the line's row, and whether the line is there.
struct Look
{
    const char* name;
    int x;
    bool line;
};

struct PageCase
{
    const char* page;
    Spot tab;
    std::vector<Look> looks;
};

const Look kLeftOfTabs{"left of the tabs", kFilesTabLeft - 100, true};
const Look kRightOfTabs{"right of the tabs", kVideoTabLeft + kTabWidth + 200, true};

const PageCase kPages[] = {
    {"video-page",
     Spot{kVideoTabLeft + kTabWidth / 2, 37},
     {kLeftOfTabs,
      {"under the Files tab", kFilesTabLeft + kTabWidth / 2, true},
      {"under the Video tab's left end", kVideoTabLeft + 1, false},
      {"under the Video tab", kVideoTabLeft + kTabWidth / 2, false},
      {"under the Video tab's right end", kVideoTabLeft + kTabWidth - 2, false},
      kRightOfTabs}},
    {"file-page",
     Spot{kFilesTabLeft + kTabWidth / 2, 37},
     {kLeftOfTabs,
      {"under the Files tab's left end", kFilesTabLeft + 1, false},
      {"under the Files tab", kFilesTabLeft + kTabWidth / 2, false},
      {"under the Files tab's right end", kFilesTabLeft + kTabWidth - 2, false},
      {"under the Video tab", kVideoTabLeft + kTabWidth / 2, true},
      kRightOfTabs}},
};

std::string Colour(QRgb c)
{
    char text[32];
    std::snprintf(text, sizeof(text), "RGB(%d, %d, %d)", qRed(c), qGreen(c), qBlue(c));
    return text;
}

class RealDisplayTabJoin : public ::testing::TestWithParam<RealDisplay::Manager>
{
};
} // namespace

TEST_P(RealDisplayTabJoin, EachPagesLineOpensUnderItsOwnTab)
{
    VANTOR_NEED_REAL_DISPLAY();
    const bool openbox = GetParam() == RealDisplay::Manager::Openbox;
    RealDisplay display(GetParam(), 1366, 768);
    ASSERT_EQ(display.Error(), "");
    Session s(display);
    s.m_prefix = std::string("real-display-tab-join-") + (openbox ? "openbox-" : "");
    std::string why;
    ASSERT_TRUE(s.Start(s.m_prefix + "program.log", &why)) << why;

    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(s.ClickMain(c.tab));
        Pause(1500);
        const std::string picture =
            std::string("real-display-tab-join-") + c.page + (openbox ? "-openbox" : "") + ".png";
        ASSERT_TRUE(display.Screenshot(picture));
        const QImage shot(QString::fromStdString((vantor::test::ArtifactDir() / picture).string()));
        ASSERT_FALSE(shot.isNull());
        for (const Look& look : c.looks) {
            const Point p = At(s.m_main, Spot{look.x, kLineRow});
            const QRgb pixel = shot.pixel(p.x, p.y);
            EXPECT_EQ(pixel == qRgb(kLineGrey, kLineGrey, kLineGrey), look.line)
                << look.name << ": " << Colour(pixel) << " at " << p.x << "," << p.y << " in " << picture;
        }
        s.ExpectPointerFree(std::string("a click on the tab of the ") + c.page);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RealDisplayTabJoin,
                         ::testing::Values(RealDisplay::Manager::None, RealDisplay::Manager::Openbox),
                         ManagerName);
