/*
 * Tests CWndPickerManager and its CWndPicker as the video page's thumbnail strip: cell geometry,
 * slider layout, hit testing, scrolling, click reports, refills and painted pixels. Each test
 * builds a strip on a visible 700x500 popup, with a hidden CRecorder window as notify target;
 * FakeMainServices also points at that window and records preview ids. Most expected numbers
 * follow one geometry: the item area starts at y 24 and shows 352 pixels, cells are 59 high in an
 * 80-wide picker, and the step is 61.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "PlaybackTestSupport.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"
#include "platform/win/WndTable.h"

#include "playback/WndPicker.h"
#include "playback/WndPickerManager.h"
#include "shell/Messages.h"
#include "shell/Setting.h"

namespace
{
// One message as CRecorder received it.
struct Posted
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Keeps the picker and manager messages it is sent or posted.
class CRecorder : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only these five are kept, and every message still passes on to CWnd.
        if (message == WM_PICKER_PLAY || message == WM_RECORD_MENU || message == WM_PICKER_SELECT ||
            message == WM_PICKER_SCROLL || message == WM_PICKER_DBLCLK)
            got.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Posted> Take()
    {
        // Pumping first lets posted messages arrive before the list is handed over.
        vantor::test::PumpFor(20);
        // Leaves got empty, so each Take returns only what arrived since the previous one.
        return std::exchange(got, {});
    }
    std::vector<Posted> got;
};

QImage Grab(HWND hwnd)
{
    // Pumps first so pending paints land before the widget is grabbed.
    vantor::test::PumpFor(30);
    return vantor::win::Lookup(hwnd)->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb Rgb(COLORREF c)
{
    // COLORREF holds red in its low byte, so the channels are split out to compare with image
    // pixels.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

void Send(HWND hwnd, UINT message, int x, int y, WPARAM keys = 0)
{
    ::SendMessage(hwnd, message, keys, MAKELPARAM(x, y));
}

class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSetting::GetInstance()->Load(L"");
        // The page is visible so its children paint. The owner stays hidden and only collects
        // messages.
        m_parent.CreateEx(0, L"STATIC", L"page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 500), nullptr, 0);
        m_owner.CreateEx(0, L"STATIC", L"owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        m_main.hwnd = m_owner.m_hWnd;
        // A few real pictures, in colours a test can find again.
        for (int i = 0; i < 4; ++i) {
            QImage picture(160, 90, QImage::Format_RGB32);
            // Hues 0, 80, 160 and 240 give four distinct colours, which the painting test looks
            // for pixel by pixel.
            picture.fill(QColor::fromHsv(i * 80, 160, 200));
            const std::string path = m_dir.Child("thumb" + std::to_string(i) + ".png");
            picture.save(QString::fromStdString(path));
            m_pictures.push_back(std::wstring(path.begin(), path.end()));
        }
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        m_owner.DestroyWindow();
    }

    // The video page's strip: a vertical manager 92 pixels wide.
    void MakeStrip(CWndPickerManager& manager, int height, int items)
    {
        // ASSERT_TRUE inside a helper leaves only the helper, not the calling test.
        ASSERT_TRUE(
            manager.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 92, height), &m_parent, 404));
        manager.SetVertical(TRUE);
        // Plays are sent to the owner as WM_PICKER_PLAY.
        manager.SetNotify(m_owner.m_hWnd, WM_PICKER_PLAY);
        Fill(manager, items);
    }
    void Fill(CWndPickerManager& manager, int items)
    {
        // The count is set before adding, and Refresh runs once all items are in.
        manager.SetItemCount(items);
        for (int i = 0; i < items; ++i) {
            PICKER_ITEM item;
            // Pictures repeat by list size, so item i shows picture i % size.
            item.image = m_pictures[static_cast<size_t>(i) % m_pictures.size()];
            item.caption = L"08:" + std::to_wstring(10 + i) + L":00";
            // These become the play report: item 2 posts wParam 102 and lParam 7.
            item.value1 = 100 + i;
            item.value2 = 7;
            manager.AddItem(item);
        }
        manager.Refresh();
    }

    vantor::test::TempDir m_dir;
    vantor::test::FakeMainServices m_main;
    CWnd m_parent;
    CRecorder m_owner;
    std::vector<std::wstring> m_pictures;
};

TEST_F(PickerTest, CellGeometryFollowsTheItemArea)
{
    struct Case
    {
        BOOL vertical;
        CRect rc;
        int cellW, cellH;
        RECT image, caption;
    };
    // For example, vertical and 80 wide gives a cell as wide as the area and 59 high: the image
    // spans x 1..79 and y 0..43, and the caption takes the 16 rows below. Horizontal 600x100 gives
    // cells 151 wide, with the caption again in the bottom 16 rows from 84.
    const Case cases[] = {
        {TRUE, CRect(0, 0, 80, 400), 80, 59, {1, 0, 79, 43}, {1, 43, 79, 59}},
        {TRUE, CRect(0, 0, 90, 400), 90, 65, {1, 0, 89, 49}, {1, 49, 89, 65}},
        {FALSE, CRect(0, 0, 600, 100), 151, 100, {1, 0, 150, 84}, {1, 84, 150, 100}},
        {FALSE, CRect(0, 0, 600, 52), 66, 52, {1, 0, 65, 36}, {1, 36, 65, 52}},
    };
    for (const Case& c : cases) {
        CWndPicker picker;
        picker.SetVertical(c.vertical);
        ASSERT_TRUE(picker.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, c.rc, &m_parent, 602));
        EXPECT_EQ(picker.GetCellWidth(), c.cellW) << c.rc.Width();
        EXPECT_EQ(picker.GetCellHeight(), c.cellH) << c.rc.Width();
        EXPECT_EQ(CRect(picker.GetImageRect()), CRect(c.image)) << c.rc.Width();
        EXPECT_EQ(CRect(picker.GetCaptionRect()), CRect(c.caption)) << c.rc.Width();
        // The 24-pixel margins stay reserved with the arrows off.
        const RECT area = picker.GetItemArea();
        EXPECT_EQ(c.vertical ? area.top : area.left, 24);
        // Destroyed each round so the next case creates a fresh picker under the same id.
        picker.DestroyWindow();
    }
}

TEST_F(PickerTest, VideoPageStripLaysOutBesideItsSlider)
{
    CWndPickerManager manager;
    MakeStrip(manager, 400, 50);
    CWndPicker& picker = manager.Picker();
    CRect rc;
    picker.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 80);
    EXPECT_TRUE(manager.IsSliderShown());
    EXPECT_EQ(picker.GetCellHeight(), 59);
    // 50 cells of 59 plus 49 gaps of 2 gives 2950 + 98 = 3048.
    EXPECT_EQ(picker.GetContentSize().cy, 3048);
    CRect slider;
    manager.Slider().GetWindowRect(&slider);
    manager.ScreenToClient(&slider);
    // Beside the item area: 352 high from y 24, 8 wide at x 82.
    EXPECT_EQ(slider, CRect(82, 24, 90, 376));
    // 50 - 352 / 60 = 50 - 5 = 45.
    EXPECT_EQ(manager.Slider().GetMax(), 50 - 352 / 60);
    // 352 / 59 cells visible out of 50 is about 0.119.
    EXPECT_NEAR(picker.GetVisibleFraction(), (352.0 / 59) / 50, 1e-9);

    // Few enough to fit: the slider goes and the picker takes its column.
    Fill(manager, 3);
    EXPECT_FALSE(manager.IsSliderShown());
    picker.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 90);
    // Three items fit, so the picker widens to 90 and its cell grows to 65, like the 90-wide
    // geometry case.
    EXPECT_EQ(picker.GetCellHeight(), 49 + 16);
}

TEST_F(PickerTest, HitTestAndScrollingAlongTheStrip)
{
    CWndPickerManager manager;
    MakeStrip(manager, 400, 50);
    CWndPicker& picker = manager.Picker();
    struct Hit
    {
        int offset, y, index;
    };
    // Step 61; the 2-pixel gap after a cell belongs to it.
    for (const Hit& h : {Hit{0, 24, 0}, Hit{0, 84, 0}, Hit{0, 85, 1}, Hit{0, 375, 5}, Hit{100, 24, 1},
                         Hit{100, 60, 2}, Hit{2696, 375, 49}}) {
        picker.SetOffset(h.offset);
        EXPECT_EQ(picker.HitTest(CPoint(40, h.y)), h.index) << h.offset << "," << h.y;
    }
    struct Scroll
    {
        int from, item, offset;
    };
    // The largest offset: the 3048 content pixels less the 352 visible.
    const int last = 3048 - 352;
    // ScrollToItem moves only as far as needed. From 0, item 5 has its bottom brought to the
    // view's bottom (5*61+59-352 = 12). From 500, item 2 puts its top at 122. Item 9 (549..608)
    // already lies inside 500..852, so the offset stays. Out-of-range items clamp to 0 and last.
    for (const Scroll& s :
         {Scroll{0, 0, 0}, Scroll{0, 5, 5 * 61 + 59 - 352}, Scroll{500, 2, 122}, Scroll{500, 8, 488},
          Scroll{500, 9, 500}, Scroll{0, 49, last}, Scroll{0, 400, last}, Scroll{900, -5, 0}}) {
        picker.SetOffset(s.from);
        picker.ScrollToItem(s.item);
        EXPECT_EQ(picker.GetOffset(), s.offset) << s.from << " to " << s.item;
    }
    // The wheel moves 40 pixels a notch and stops at both ends.
    struct Wheel
    {
        int from;
        short delta;
        int offset;
    };
    // A notch is 120: -120 scrolls down 40 and +120 up 40, clamped, so 20 goes to 0 and last-10 to
    // last. A zero delta changes nothing.
    for (const Wheel& w : {Wheel{0, -120, 40}, Wheel{100, 120, 60}, Wheel{20, 120, 0},
                           Wheel{last - 10, -120, last}, Wheel{100, 0, 100}}) {
        picker.SetOffset(w.from);
        ::SendMessage(picker.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(w.delta)), 0);
        EXPECT_EQ(picker.GetOffset(), w.offset) << w.from << " " << w.delta;
    }
}

TEST_F(PickerTest, SliderPositionsMapToItems)
{
    CWndPickerManager manager;
    MakeStrip(manager, 400, 50);
    CWndPicker& picker = manager.Picker();
    const int visible = manager.GetVisibleCount();
    ASSERT_EQ(visible, 352 / 60);
    struct Case
    {
        int pos, item;
    };
    // Position 10 asks for item 15 to be visible, giving 15*61+59-352 = 622. Position 43 aims at
    // 48 (2635), and 45 aims at 49, whose bottom-aligned offset equals last exactly.
    for (const Case& c : {Case{0, 0}, Case{10, 10 + visible}, Case{43, 48}, Case{45, 49}}) {
        picker.SetOffset(0);
        ::SendMessage(manager.m_hWnd, WM_SLIDEREX_DRAG, CWndPickerManager::kSliderId, c.pos);
        picker.SetOffset(picker.GetOffset()); // settled
        // Bottom-aligned offset for the wanted item, clamped to 0..last.
        const int want = std::min(3048 - 352, std::max(0, c.item * 61 + 59 - 352));
        EXPECT_EQ(picker.GetOffset(), want) << c.pos;
    }
    // The picker's scroll report moves the slider to the first visible cell.
    picker.SetOffset(0);
    ::SendMessage(picker.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    vantor::test::PumpFor(20);
    EXPECT_EQ(manager.Slider().GetPos(), 40 / 59 + 1 + 1);
}

TEST_F(PickerTest, ClicksSelectReportAndPlay)
{
    CWndPickerManager manager;
    MakeStrip(manager, 400, 4);
    CWndPicker& picker = manager.Picker();
    const HWND hp = picker.m_hWnd;
    // The step is the cell height plus the 2-pixel gap, and cell2 lies 5 pixels into item 2.
    const int step = picker.GetCellHeight() + 2;
    const int cell2 = 24 + 2 * step + 5;
    Send(hp, WM_LBUTTONDOWN, 40, cell2, MK_LBUTTON);
    Send(hp, WM_LBUTTONUP, 40, cell2);
    vantor::test::PumpFor(20);
    EXPECT_EQ(picker.GetSelected(), 2);
    // A single click also asks the main services to preview the item, once.
    EXPECT_EQ(m_main.previewIds, std::vector<int>{2});
    Send(hp, WM_LBUTTONDBLCLK, 40, cell2, MK_LBUTTON);
    std::vector<Posted> got = m_owner.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_PICKER_PLAY));
    // wParam carries item 2's value1, and lParam its value2.
    EXPECT_EQ(got[0].wParam, 102u);
    EXPECT_EQ(got[0].lParam, 7);

    // Below the last item: nothing selected; a double-click plays the one selected before.
    const int below = 24 + 4 * step + 5;
    ASSERT_LT(below, 376);
    Send(hp, WM_LBUTTONDOWN, 40, below, MK_LBUTTON);
    Send(hp, WM_LBUTTONUP, 40, below);
    Send(hp, WM_LBUTTONDBLCLK, 40, below, MK_LBUTTON);
    got = m_owner.Take();
    // Clicking empty space keeps the earlier selection.
    EXPECT_EQ(picker.GetSelected(), 2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 102u);

    // The right button selects and asks the main window for the record menu.
    Send(hp, WM_RBUTTONDOWN, 40, 24 + 3 * step + 3);
    got = m_owner.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_RECORD_MENU));
    // The record menu carries the item index, 3, not value1.
    EXPECT_EQ(got[0].wParam, 3u);
    Send(hp, WM_RBUTTONDOWN, 40, below);
    // A right-click on empty space reports nothing.
    EXPECT_TRUE(m_owner.Take().empty());

    // A double-click reported for an index that holds no item posts nothing.
    ::SendMessage(manager.m_hWnd, WM_PICKER_DBLCLK, 4, 0);
    EXPECT_TRUE(m_owner.Take().empty());

    // SelectItem from the video dialog selects and moves the slider.
    manager.SelectItem(1);
    EXPECT_EQ(picker.GetSelected(), 1);
    EXPECT_EQ(manager.Slider().GetPos(), 1);
}

TEST_F(PickerTest, RefillKeepsOrResetsTheSelection)
{
    CWndPickerManager manager;
    MakeStrip(manager, 400, 50);
    CWndPicker& picker = manager.Picker();
    manager.SelectItem(20);
    const int offset = picker.GetOffset();
    ASSERT_GT(offset, 0);
    Fill(manager, 30); // 20 is not above 30: selection and offset stay
    EXPECT_EQ(picker.GetSelected(), 20);
    EXPECT_EQ(picker.GetOffset(), offset);
    // With 10 items, selection 20 is out of range, so selection and offset both reset to 0.
    Fill(manager, 10);
    EXPECT_EQ(picker.GetSelected(), 0);
    EXPECT_EQ(picker.GetOffset(), 0);
    // GetItem out of range, above or below, returns a default item with an empty caption and
    // value1 0.
    EXPECT_EQ(picker.GetItem(10).caption, L"");
    EXPECT_EQ(picker.GetItem(-1).value1, 0);
    EXPECT_EQ(picker.GetItem(9).value1, 109);
    // Cleared: nothing is painted until the next rendering.
    manager.SetItemCount(0);
    EXPECT_FALSE(picker.IsItemsReady());
    EXPECT_FALSE(picker.HasStrip());
}

TEST_F(PickerTest, StripShowsPicturesCaptionsAndFrames)
{
    CWndPickerManager manager;
    m_pictures.push_back(m_dir.Path().wstring() + L"/missing.png");
    MakeStrip(manager, 400, 5); // the fifth picture does not exist
    CWndPicker& picker = manager.Picker();
    const int step = picker.GetCellHeight() + 2;
    // Hovering cell 1 puts its hover frame into the shot.
    Send(picker.m_hWnd, WM_MOUSEMOVE, 40, 24 + step + 5); // hover cell 1
    const QImage shot = Grab(picker.m_hWnd);
    shot.save(QString::fromStdString((vantor::test::ArtifactDir() / "picker_strip.png").string()));
    // The image band's bottom from the cell top, 43 here, so a / 2 samples each picture's middle.
    const int a = picker.GetImageRect().bottom;
    // Right after the first fill cell 0 has the red frame, cell 1 the hover frame.
    EXPECT_EQ(shot.pixel(40, 24), Rgb(CWndPicker::kSelectFrame));
    EXPECT_EQ(shot.pixel(40, 24 + step), Rgb(CWndPicker::kHoverFrame));
    // Cell 2 is neither selected nor hovered, so its top row shows the plain outline.
    EXPECT_EQ(shot.pixel(40, 24 + 2 * step), Rgb(CWndPicker::kCellOutline));
    // Pictures fill their band; the missing one leaves the background.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shot.pixel(40, 24 + i * step + a / 2), QColor::fromHsv(i * 80, 160, 200).rgb()) << i;
    EXPECT_EQ(shot.pixel(40, 24 + 4 * step + a / 2), Rgb(CWndPicker::kBackground));
    // The caption band carries dark text.
    int dark = 0;
    // Counts pixels with gray below 120 in cell 0's 16-row caption band, from x 2 to 77.
    for (int y = 24 + a; y < 24 + a + 16; ++y)
        for (int x = 2; x < 78; ++x)
            dark += qGray(shot.pixel(x, y)) < 120;
    EXPECT_GT(dark, 10);
}
} // namespace
