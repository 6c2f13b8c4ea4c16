// The strip's button on the video page, 9 x 8 pixels at the strip's left edge, as a person
// has to find it: a dark arrow on the strip's grey that points the way the strip will go.

#include <gtest/gtest.h>

#include <string>

#include <QImage>
#include <QWidget>

#include "VideoPageFixture.h"
#include "tests/support/TestPaths.h"

#include "platform/win/WndTable.h"

#include "shell/Setting.h"

#include "playback/DlgPanelVideo.h"

using namespace playtest;

namespace
{
// The button as the page shows it, cut out of a picture of the page.
QImage ButtonPicture(CDlgPanelVideo& page, const std::string& artifact)
{
    CRect rc;
    page.GetToggleButton().GetWindowRect(&rc);
    page.ScreenToClient(&rc);
    const QImage shot = vantor::win::Lookup(page.m_hWnd)->widget->grab().toImage();
    const QImage button =
        shot.copy(rc.left, rc.top, rc.Width(), rc.Height()).convertToFormat(QImage::Format_RGB32);
    button.scaled(button.size() * 8)
        .save(QString::fromStdString((vantor::test::ArtifactDir() / artifact).string()));
    return button;
}

// How many pixels of each column are ink: much darker than the button's lightest grey.
std::vector<int> InkColumns(const QImage& button)
{
    int lightest = 0;
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            lightest = std::max(lightest, qGray(button.pixel(x, y)));
    std::vector<int> columns(static_cast<size_t>(button.width()), 0);
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            columns[static_cast<size_t>(x)] += lightest - qGray(button.pixel(x, y)) > 90 ? 1 : 0;
    return columns;
}

class StripButtonTest : public VideoPageFixture
{
};
} // namespace

TEST_F(StripButtonTest, ItShowsAnArrowMadeForItsSizeThatPointsWhereTheStripGoes)
{
    CSetting::GetInstance()->SetShowPicker(1);
    MakePage();
    CRect rc;
    m_page->GetToggleButton().GetClientRect(&rc);
    ASSERT_EQ(rc.Size(), CSize(9, 8));
    struct Case
    {
        const char* name;
        const char* picture; // the skin's normal picture for the state
        bool pointsLeft;
    };
    const Case cases[] = {
        {"expanded", "btn_show_picker_left.jpg", true},
        {"collapsed", "btn_show_picker_right.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture of the button's own size: nothing is squeezed out of it.
        const QImage skin(QString::fromStdString(m_tree.AppDir() + "Theme/picker/" + c.picture));
        EXPECT_EQ(skin.size(), QSize(9, 8));
        const QImage button = ButtonPicture(*m_page, std::string("strip-button-") + c.name + ".png");
        const std::vector<int> ink = InkColumns(button);
        int total = 0, first = -1, last = -1;
        for (size_t x = 0; x < ink.size(); ++x) {
            total += ink[x];
            if (ink[x] > 0) {
                last = static_cast<int>(x);
                if (first < 0)
                    first = static_cast<int>(x);
            }
        }
        EXPECT_GE(total, 10) << "too little of the button stands out to be found";
        ASSERT_GE(last, first + 1) << "the mark is one column wide";
        // The arrow's point is its thinnest column.
        if (c.pointsLeft)
            EXPECT_LT(ink[static_cast<size_t>(first)], ink[static_cast<size_t>(last)]);
        else
            EXPECT_GT(ink[static_cast<size_t>(first)], ink[static_cast<size_t>(last)]);
        // A click turns the strip and the button's arrow.
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgPanelVideo::IDC_PICKER_TOGGLE, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_page->GetToggleButton().m_hWnd));
    }
}
