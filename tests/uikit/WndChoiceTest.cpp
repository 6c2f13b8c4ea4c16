/*
 * Tests the choice strip's item list, box layout, hover tracking and click-to-remove behaviour,
 * each against a fresh owner window and strip. The fixture writes two knob skin bitmaps into a
 * temporary folder and points the strip's theme root at that folder before creating the strip, so
 * the skins exist when the strip is built. Notifications sent to the owner are read back through
 * Take(), which the tests also call just to clear the reports that came before the step they
 * check.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "tests/support/TestPaths.h"
#include "uikit/WndChoice.h"

using namespace vantor::test;

namespace
{
class Choice : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.Open(460, 140));
        WriteKnobSkin(m_dir.Path() / "option_del.bmp", 12, QColor(0xC4, 0xCB, 0xD4),
                      QColor(0xC4, 0xCB, 0xD4));
        WriteKnobSkin(m_dir.Path() / "option_del_sel.bmp", 12, QColor(0xFF, 0x66, 0x00),
                      QColor(0xFF, 0x66, 0x00));
        // Given with a trailing slash, so it names the folder that holds the two skins written
        // above.
        m_choice.SetThemeRoot(m_dir.Path().wstring() + L"/");
        ASSERT_TRUE(m_choice.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &m_owner, 9));
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    void Paint(const char* picture) { Grab(m_choice.m_hWnd, picture); }
    void Mouse(UINT message, POINT pt) { ::SendMessage(m_choice.m_hWnd, message, 0, MAKELPARAM(pt.x, pt.y)); }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    TempDir m_dir;
    // Records only WM_CHOICE_CHANGED and WM_SIZE, so other traffic to the owner never shows up in
    // Take().
    ReportWindow m_owner{{WM_CHOICE_CHANGED, WM_SIZE}};
    CWndChoice m_choice;
};

// The two unique adds of key 1 keep one copy, while the non-unique add of key 1 is kept beside it,
// which gives 3. RemoveByKey(1) then drops both key-1 items and leaves only the Alarm.
TEST_F(Choice, UniqueAddsKeepOneCopy)
{
    m_choice.AddItem(CWndChoice::MakeItem(L"Channel 1", 1, 10), TRUE);
    m_choice.AddItem(CWndChoice::MakeItem(L"Channel 1", 1, 10), TRUE);
    m_choice.AddItem(CWndChoice::MakeItem(L"Channel 1 again", 1, 10), FALSE);
    m_choice.AddItem(CWndChoice::MakeItem(L"Alarm", 2, 10), TRUE);
    EXPECT_EQ(m_choice.GetCount(), 3);
    m_choice.RemoveByKey(1);
    ASSERT_EQ(m_choice.GetCount(), 1);
    EXPECT_EQ(m_choice.GetItem(0).nKey, 2);
    // The parent is asked to lay out again when the count changed.
    int sizes = 0;
    // Only WM_SIZE reports with lParam 0 count, and exactly one is expected over the whole
    // sequence.
    for (const Report& r : m_owner.Take())
        sizes += r.message == WM_SIZE && r.lParam == 0;
    EXPECT_EQ(sizes, 1);
}

TEST_F(Choice, ClickingABoxRemovesItsItemAndTellsTheParent)
{
    for (int i = 0; i < 6; ++i)
        m_choice.AddItem(CWndChoice::MakeItem((L"Camera " + std::to_wstring(i)).c_str(), i, 100 + i), TRUE);
    Paint("choice_six.png");
    // The boxes fill rows inside the item area and wrap to a second row.
    const RECT area = m_choice.GetItemArea();
    const RECT first = m_choice.GetItemBox(0);
    const RECT last = m_choice.GetItemBox(5);
    // Row geometry: the first box sits flush with the area's left edge, 8 px below its top and 24
    // px high, and box 5 lands on a later row at least 6 px below the first row.
    EXPECT_EQ(first.left, area.left);
    EXPECT_EQ(first.top, area.top + 8);
    EXPECT_EQ(first.bottom - first.top, 24);
    EXPECT_GE(last.top, first.bottom + 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_LE(m_choice.GetItemBox(i).right, area.right) << i;

    // Drops the reports from the six adds, so only the click's notification is checked.
    m_owner.Take();
    const POINT target = Centre(m_choice.GetItemBox(2));
    Mouse(WM_MOUSEMOVE, target);
    EXPECT_EQ(m_choice.GetHover(), 2);
    Paint("choice_hover.png");
    Mouse(WM_LBUTTONDOWN, target);
    EXPECT_EQ(m_choice.GetCount(), 5);
    const std::vector<Report> got = m_owner.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_CHOICE_CHANGED));
    // wParam is the removed item's index and lParam is the third MakeItem value, here 100 + 2.
    EXPECT_EQ(got[0].wParam, 2u);
    EXPECT_EQ(got[0].lParam, 102);

    // Between boxes nothing is hovered, and a press there removes nothing.
    Paint("choice_after.png");
    // 3 px right of box 0 falls in the gap before box 1 on the same row.
    const POINT gap{m_choice.GetItemBox(0).right + 3, Centre(m_choice.GetItemBox(0)).y};
    Mouse(WM_MOUSEMOVE, gap);
    EXPECT_EQ(m_choice.GetHover(), -1);
    Mouse(WM_LBUTTONDOWN, gap);
    EXPECT_EQ(m_choice.GetCount(), 5);
    EXPECT_TRUE(m_owner.Take().empty());
}

TEST_F(Choice, HoveredBoxIsDrawnInTheHoverColour)
{
    m_choice.AddItem(CWndChoice::MakeItem(L"Speed", 1, 1), TRUE);
    m_choice.AddItem(CWndChoice::MakeItem(L"Brake", 2, 1), TRUE);
    Paint("choice_two.png");
    Mouse(WM_MOUSEMOVE, Centre(m_choice.GetItemBox(1)));
    const QImage image = Grab(m_choice.m_hWnd, "choice_two_hover.png");
    auto count = [&](const RECT& r, COLORREF c) {
        int n = 0;
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                n += Near(PixelOf(image, x, y), c, 60);
        return n;
    };
    // With a tolerance of 60 per channel, box 1 must show more than 5 hover-coloured pixels and
    // box 0 none, and box 0's top-left corner keeps the exact frame colour.
    EXPECT_GT(count(m_choice.GetItemBox(1), CWndChoice::kHoverTextColor), 5);
    EXPECT_EQ(count(m_choice.GetItemBox(0), CWndChoice::kHoverTextColor), 0);
    EXPECT_EQ(PixelOf(image, m_choice.GetItemBox(0).left, m_choice.GetItemBox(0).top),
              CWndChoice::kFrameColor);
}
} // namespace
