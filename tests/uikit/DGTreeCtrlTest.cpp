/*
 * Drives a CDGTreeCtrl under a TreeOwner parent that records the messages it is given, testing
 * three-state check boxes, click reports, drag requests and drawing. The CheckTree fixture builds
 * an eight-item tree and, in one variant, installs 13-pixel-wide state images from bitmap 186. It
 * then expands the branches and clears the owner's record with Take. Tests act through real mouse
 * or key events, compare States() digit strings and read the owner's reports with Of. The owner's
 * probe snapshots States() as each report arrives, so a test sees the tree as it was when the
 * parent was told.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "platform/afx/OleDataSource.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"
#include "uikit/DGTreeCtrl.h"

#include <QKeyEvent>
#include <QWidget>
#include <QApplication>

using namespace vantor::test;

namespace
{
// Custom message ids the tree sends its parent for a click, a right click and a drag request.
constexpr UINT kMsgClick = WM_USER + 0x301;
constexpr UINT kMsgRClick = WM_USER + 0x302;
constexpr UINT kMsgDrag = WM_USER + 0x303;
// Resource id under which the check-image bitmap is registered and from which the state image list
// is created.
constexpr UINT kCheckImages = 186;
const std::string kCheckImagesFile = std::string(VANTOR_SOURCE_DIR) + "/assets/res/bitmap_186.bmp";

// The tree's parent: records the reports and answers drag requests as told.
class TreeOwner : public ReportWindow
{
public:
    using ReportWindow::ReportWindow;
    // The base class records the message first, so every drag request is logged even when onDrag
    // answers. Only then does a set onDrag replace the base result with its own answer.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = ReportWindow::WindowProc(message, wParam, lParam);
        if (message == kMsgDrag && onDrag)
            return onDrag(*reinterpret_cast<DGTREE_DRAGREQUEST*>(lParam));
        return result;
    }
    // Left empty, drag requests get the base class's result.
    std::function<LRESULT(DGTREE_DRAGREQUEST&)> onDrag;
};

// Runs with the item view's own check indicators (false) and with the
// owners' state images from bitmap 186 (true).
//
// All
//  +- A: A1, A2
//  +- B
//  +- N (no check box)
//  +- Group (no check box): G1
class CheckTree : public ::testing::TestWithParam<bool>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.Open(300, 260));
        // Only the image-list variant registers the bitmap and cuts it into 13-pixel images with
        // white as the mask colour. The other variant leaves the state image list unset.
        if (GetParam()) {
            const std::wstring file(kCheckImagesFile.begin(), kCheckImagesFile.end());
            ASSERT_TRUE(RegisterBitmapImage(kCheckImages, file.c_str()));
            ASSERT_TRUE(m_images.Create(kCheckImages, 13, 1, RGB(255, 255, 255)));
        }
        m_tree.m_nMsgCheck = WM_TREE_CHECK_CHANGED;
        m_tree.m_nMsgClick = kMsgClick;
        m_tree.m_nMsgRClick = kMsgRClick;
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_HASLINES,
                                  CRect(5, 5, 295, 255), &m_owner, 21));
        if (GetParam()) {
            // A fresh tree has no state list, so SetImageList hands back nullptr as the previous
            // one.
            EXPECT_EQ(m_tree.SetImageList(&m_images, TVSIL_STATE), nullptr);
        }
        // Index 1 is an empty box and 0 is no box at all, giving the starting digits 11111001; N
        // and Group stay boxless.
        all = Add(L"All", TVI_ROOT, 1);
        a = Add(L"A", all, 1);
        a1 = Add(L"A1", a, 1);
        a2 = Add(L"A2", a, 1);
        b = Add(L"B", all, 1);
        n = Add(L"N", all, 0);
        group = Add(L"Group", all, 0);
        g1 = Add(L"G1", group, 1);
        // Expanding the parents makes every row visible, which Part and ClickBox need in order to
        // hit them.
        for (HTREEITEM item : {all, a, group})
            m_tree.Expand(item, TVE_EXPAND);
        // Each recorded report stores this number. With only digits 0 to 3 over eight items it is
        // at most 33333333, well within int.
        m_owner.probe = [this] { return std::stoi(States()); };
        // Take empties the record, so building the tree leaves no reports behind.
        m_owner.Take();
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    HTREEITEM Add(const wchar_t* text, HTREEITEM parent, UINT index)
    {
        HTREEITEM item = m_tree.InsertItem(text, parent);
        // INDEXTOSTATEIMAGEMASK shifts the index into the state-image bits that
        // TVIS_STATEIMAGEMASK selects.
        m_tree.SetCheckState(item, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK, TRUE);
        return item;
    }

    // The indexes of All, A, A1, A2, B, N, Group, G1 as digits.
    std::string States()
    {
        // One digit per item from GetCheckIndex: 0 no box, 1 unchecked, 2 partly, 3 checked, as
        // the test cases read them.
        std::string s;
        for (HTREEITEM item : {all, a, a1, a2, b, n, group, g1})
            s += static_cast<char>('0' + m_tree.GetCheckIndex(item));
        return s;
    }

    // Scans the row's vertical centre left to right for the first x where HitTest names this item
    // and this part. It returns a point three pixels further in, so clicks land inside the part
    // rather than on its edge. On failure it records a test failure and returns (-1, -1).
    CPoint Part(HTREEITEM item, UINT part)
    {
        CRect row;
        EXPECT_TRUE(m_tree.GetItemRect(item, &row, FALSE));
        for (int x = row.left; x < row.right; ++x) {
            UINT flags = 0;
            if (m_tree.HitTest(CPoint(x, row.CenterPoint().y), &flags) == item && flags == part)
                return CPoint(x + 3, row.CenterPoint().y);
        }
        ADD_FAILURE() << "part " << part << " not found";
        return CPoint(-1, -1);
    }

    void ClickBox(HTREEITEM item)
    {
        const CPoint at = Part(item, TVHT_ONITEMSTATEICON);
        ClickAt(m_tree.m_hWnd, at.x, at.y);
    }

    // Sends press then release straight to the Qt widget behind the tree's handle.
    void Key(int qtKey, const QString& text)
    {
        QWidget* w = vantor::win::Lookup(m_tree.m_hWnd)->widget;
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }

    // Press on the item's label, move in steps up to (dx, dy), release.
    void DragFrom(HTREEITEM item, int dx, int dy)
    {
        const CPoint from = Part(item, TVHT_ONITEMLABEL);
        QWidget* w = vantor::win::Lookup(m_tree.m_hWnd)->widget;
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        send(QEvent::MouseButtonPress, QPoint(from.x, from.y), Qt::LeftButton, Qt::LeftButton);
        // With integer steps, dx 1 moves 0 pixels until step 10 and then 1, while dx 30 moves 3
        // pixels per step.
        for (int step = 1; step <= 10; ++step)
            send(QEvent::MouseMove, QPoint(from.x + dx * step / 10, from.y + dy * step / 10), Qt::NoButton,
                 Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(from.x + dx, from.y + dy), Qt::LeftButton, Qt::NoButton);
    }

    // The owner is given the four message ids it records.
    TreeOwner m_owner{{WM_TREE_CHECK_CHANGED, kMsgClick, kMsgRClick, kMsgDrag}};
    CImageList m_images;
    CDGTreeCtrl m_tree;
    HTREEITEM all{}, a{}, a1{}, a2{}, b{}, n{}, group{}, g1{};
};

TEST_P(CheckTree, ClicksOnBoxesPropagateBothWaysAndReportOnlyTheClickedItem)
{
    // Each step starts from the previous step's states, so the table order matters.
    ASSERT_EQ(States(), "11111001");
    struct Step
    {
        const char* name;
        // A member pointer, because the handles exist only after SetUp; the loop reads it off this
        // fixture.
        HTREEITEM CheckTree::*item;
        UINT index;
        const char* states;
    };
    const Step steps[] = {
        {"one child of A checked: A and All partly", &CheckTree::a1, 3, "22311001"},
        {"last child of A checked: A checked, All still partly", &CheckTree::a2, 3, "23331001"},
        {"B checked: All checked, boxless children do not count", &CheckTree::b, 3, "33333001"},
        {"G1 under a boxless group reaches All", &CheckTree::g1, 3, "33333003"},
        {"one leaf unchecked: every ancestor with a box partly", &CheckTree::a1, 1, "22133003"},
        {"partly checked A checked with all below", &CheckTree::a, 3, "33333003"},
        {"All unchecked: down through the boxless group", &CheckTree::all, 1, "11111001"},
    };
    for (const Step& s : steps) {
        const HTREEITEM item = this->*s.item;
        ClickBox(item);
        EXPECT_EQ(States(), s.states) << s.name;
        const std::vector<Report> checks = m_owner.Of(WM_TREE_CHECK_CHANGED);
        // Exactly one check report per click, for the clicked item only, even when ancestors and
        // descendants changed too.
        ASSERT_EQ(checks.size(), 1u) << s.name;
        EXPECT_EQ(reinterpret_cast<HTREEITEM>(checks[0].wParam), item) << s.name;
        // lParam carries the clicked item's new index: 3 when checked, 1 when unchecked.
        EXPECT_EQ(checks[0].lParam, static_cast<LPARAM>(s.index)) << s.name;
        // The parent hears after the propagation.
        EXPECT_EQ(checks[0].probed, std::stoi(s.states)) << s.name;
        // Then the click, flagged as on the box.
        const std::vector<Report> clicks = m_owner.Of(kMsgClick);
        ASSERT_EQ(clicks.size(), 1u) << s.name;
        EXPECT_EQ(clicks[0].lParam, TRUE) << s.name;
        // Clearing between steps keeps each step's counts at one.
        m_owner.Take();
    }
}

TEST_P(CheckTree, SpaceToggleNoCascadeAndBoxlessStates)
{
    // Space toggles the selected item, with propagation.
    m_tree.SelectItem(a);
    m_tree.SetFocus();
    // A starts at 1, so Space checks it and A1 and A2 with it. All, with B still unchecked,
    // becomes partly: 23331001.
    Key(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(States(), "23331001");
    ASSERT_EQ(m_owner.Of(WM_TREE_CHECK_CHANGED).size(), 1u);
    m_owner.Take();

    // Without cascading only the clicked item changes, and it is reported.
    m_tree.m_bNoCascade = TRUE;
    // All goes from 2 to 3 alone; A's children and B keep their digits.
    ClickBox(all);
    EXPECT_EQ(States(), "33331001");
    ASSERT_EQ(m_owner.Of(WM_TREE_CHECK_CHANGED).size(), 1u);
    EXPECT_EQ(m_owner.Of(WM_TREE_CHECK_CHANGED)[0].lParam, 3);
    m_owner.Take();

    // Taking an item's box away changes nothing else and is not reported.
    EXPECT_TRUE(m_tree.SetCheckState(a1, INDEXTOSTATEIMAGEMASK(0), TVIS_STATEIMAGEMASK, TRUE));
    // A keeps 3 although A1 lost its box, so removing a box does not re-evaluate the parent.
    EXPECT_EQ(States(), "33031001");
    EXPECT_TRUE(m_owner.Of(WM_TREE_CHECK_CHANGED).empty());
    EXPECT_FALSE(m_tree.IsItemChecked(a1));
    EXPECT_TRUE(m_tree.IsItemChecked(a2));
}

TEST_P(CheckTree, LabelAndRightClicksReachTheParent)
{
    // A click on the label selects and reports with lParam FALSE, and no check state moves.
    const CPoint label = Part(b, TVHT_ONITEMLABEL);
    ClickAt(m_tree.m_hWnd, label.x, label.y);
    EXPECT_EQ(m_tree.GetSelectedItem(), b);
    ASSERT_EQ(m_owner.Of(kMsgClick).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(m_owner.Of(kMsgClick)[0].wParam), b);
    EXPECT_EQ(m_owner.Of(kMsgClick)[0].lParam, FALSE);
    EXPECT_TRUE(m_owner.Of(WM_TREE_CHECK_CHANGED).empty());
    EXPECT_EQ(States(), "11111001");
    m_owner.Take();

    const CPoint other = Part(a2, TVHT_ONITEMLABEL);
    RightClickAt(m_tree.m_hWnd, other.x, other.y);
    EXPECT_EQ(m_tree.GetSelectedItem(), a2) << "a right click selects";
    // GetLastRClickItem gives back the item under the right click.
    EXPECT_EQ(m_tree.GetLastRClickItem(), a2);
    ASSERT_EQ(m_owner.Of(kMsgRClick).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(m_owner.Of(kMsgRClick)[0].wParam), a2);
}

TEST_P(CheckTree, DragOffersTheParentsDataUnderItsFormat)
{
    // Registering the name gives the format id that the parent puts in its request and that the
    // drag is expected to carry.
    const UINT format = RegisterClipboardFormat(L"VantorTreeItem");
    ASSERT_NE(format, 0u);
    const std::string payload = "chart 2003";
    std::vector<OLE_DRAG_ITEM> offered;
    int runs = 0;
    // The runner replaces the real drag loop: it counts runs, keeps the items offered and answers
    // move. The previous runner is put back after the loop.
    const AfxOleDragRunner previous =
        AfxSetOleDragRunner([&](const std::vector<OLE_DRAG_ITEM>& items, DWORD allowed) {
            ++runs;
            offered = items;
            EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
            return DROPEFFECT_MOVE;
        });
    struct Case
    {
        const char* name;
        UINT message;
        bool fill;
        LRESULT answer;
        bool drags;
    };
    // Only a set drag message, with data filled in and an answer of 0, leads to a drag; a message
    // id of 0 means the parent is never asked.
    const Case cases[] = {
        {"no drag message: nothing asked, nothing dragged", 0, true, 0, false},
        {"filled and answered 0: dragged", kMsgDrag, true, 0, true},
        {"filled but refused", kMsgDrag, true, 1, false},
        {"answered 0 without data", kMsgDrag, false, 0, false},
    };
    for (const Case& c : cases) {
        m_tree.m_nMsgBeginDrag = c.message;
        // The request must arrive with all three fields zero; the lambda captures the case by
        // reference and is replaced on each pass.
        m_owner.onDrag = [&](DGTREE_DRAGREQUEST& request) {
            EXPECT_EQ(request.pData, nullptr) << "zeroed on entry";
            EXPECT_EQ(request.nBytes, 0u);
            EXPECT_EQ(request.nFormat, 0u);
            if (c.fill) {
                request.pData = new BYTE[payload.size()];
                std::memcpy(request.pData, payload.data(), payload.size());
                request.nBytes = static_cast<UINT>(payload.size());
                request.nFormat = format;
            }
            return c.answer;
        };
        // Take, runs and offered are reset so the counts below belong to this case alone.
        m_owner.Take();
        runs = 0;
        offered.clear();
        // Below the drag distance a press and move is no drag.
        DragFrom(b, 1, 0);
        EXPECT_TRUE(m_owner.Of(kMsgDrag).empty()) << c.name;
        // A 30-by-30 move from B's label passes the drag distance.
        DragFrom(b, 30, 30);
        const std::vector<Report> asked = m_owner.Of(kMsgDrag);
        ASSERT_EQ(asked.size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            EXPECT_EQ(reinterpret_cast<HTREEITEM>(asked[0].wParam), b) << c.name;
        }
        ASSERT_EQ(runs, c.drags ? 1 : 0) << c.name;
        if (!c.drags)
            continue;
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].format, format);
        // The MIME type is built from the registered format name.
        EXPECT_EQ(offered[0].mime, L"application/x-vantor-cf-VantorTreeItem");
        EXPECT_EQ(std::string(offered[0].bytes.begin(), offered[0].bytes.end()), payload);
        // The block went with the drag.
        EXPECT_EQ(GlobalSize(offered[0].hGlobal), 0u);
        // GlobalSize also gives 0 for an empty block, so the last error shows that the handle
        // itself is gone.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    AfxSetOleDragRunner(previous);
    // Dragging changes no check state.
    EXPECT_EQ(States(), "11111001");
}

TEST_P(CheckTree, PictureShowsTheThreeStates)
{
    // After these clicks A is partly checked, A1 checked and A2 unchecked (digits 22313001), so
    // the three rows show the three states.
    ClickBox(a1);
    ClickBox(b);
    m_tree.SelectItem(a2);
    // Each variant saves its picture under its own file name.
    const QImage image = Grab(m_tree.m_hWnd, GetParam() ? "dg_tree_ctrl_images.png" : "dg_tree_ctrl.png");
    ASSERT_FALSE(image.isNull());
    // Rows with boxes in different states look different at their boxes.
    const CPoint partly = Part(a, TVHT_ONITEMSTATEICON);
    const CPoint checked = Part(a1, TVHT_ONITEMSTATEICON);
    const CPoint unchecked = Part(a2, TVHT_ONITEMSTATEICON);
    // Counts pixels darker than grey 160 in a 7-by-7 block near a box point; differing counts mean
    // differing box pictures.
    auto boxInk = [&](CPoint at) {
        int dark = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -1; dx <= 5; ++dx)
                dark += qGray(image.pixel(at.x + dx, at.y + dy)) < 160 ? 1 : 0;
        return dark;
    };
    EXPECT_NE(boxInk(partly), boxInk(unchecked));
    EXPECT_NE(boxInk(checked), boxInk(unchecked));
    // The selected item keeps its box, and its label is white on the tree's own colour.
    int outline = 0;
    // Non-white pixels around A2's box show that selection does not wipe the box.
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -3; dx <= 9; ++dx)
            outline += PixelOf(image, unchecked.x + dx, unchecked.y + dy) != kWhite ? 1 : 0;
    EXPECT_GT(outline, 10);
    CRect label;
    ASSERT_TRUE(m_tree.GetItemRect(a2, &label, TRUE));
    int back = 0, white = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x) {
            const COLORREF c = PixelOf(image, x, y);
            back += c == kDGTreeSelectBack ? 1 : 0;
            white += c == kWhite ? 1 : 0;
        }
    // More than half of the label rectangle must be the selection colour, with some white text on
    // it.
    EXPECT_GT(back, label.Width() * label.Height() / 2);
    EXPECT_GT(white, 5);
    // An unselected label is drawn once, in the window-text colour, not on the selection colour.
    ASSERT_TRUE(m_tree.GetItemRect(b, &label, TRUE));
    int selectedLook = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            selectedLook += PixelOf(image, x, y) == kDGTreeSelectBack ? 1 : 0;
    EXPECT_EQ(selectedLook, 0);
}
// The name generator gives readable test names for the two variants.
INSTANTIATE_TEST_SUITE_P(CheckBoxes, CheckTree, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "StateImages" : "ItemViewIndicators";
                         });

// The owners' state images, where they are drawn and hit.
class StateImageTree : public CheckTree
{
};

TEST_P(StateImageTree, EachStateShowsItsImageWhereTheBoxIsHit)
{
    // The source strip is loaded directly so the drawn boxes can be compared with it pixel by
    // pixel.
    const QImage strip(QString::fromStdString(kCheckImagesFile));
    ASSERT_FALSE(strip.isNull());
    ClickBox(a1);
    m_tree.SelectItem(b);
    // Clicking A1 makes A1 3 and A and All 2, while A2 and B stay 1, so the four items checked
    // below cover indexes 2, 3, 1 and 1.
    ASSERT_EQ(States(), "22311001");
    const QImage image = Grab(m_tree.m_hWnd, "dg_tree_state_images.png");
    ASSERT_FALSE(image.isNull());

    // The hit-test area of an item's box, from a scan of its row and column.
    auto boxOf = [&](HTREEITEM item) {
        CRect row;
        EXPECT_TRUE(m_tree.GetItemRect(item, &row, FALSE));
        // Starts as an inverted rectangle and grows by union with each hit pixel. If no pixel
        // hits, left stays INT_MAX and an empty rect is returned.
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = row.left; x < row.right; ++x) {
                UINT flags = 0;
                if (m_tree.HitTest(CPoint(x, y), &flags) == item && flags == TVHT_ONITEMSTATEICON)
                    box |= CRect(x, y, x + 1, y + 1);
            }
        return box.left == INT_MAX ? CRect() : box;
    };
    // A pixel near the bottom-right corner is taken as the tree's background, which white mask
    // pixels must show.
    const COLORREF back = PixelOf(image, image.width() - 3, image.height() - 3);
    for (HTREEITEM item : {a, a1, a2, b}) {
        const UINT index = m_tree.GetCheckIndex(item);
        const CRect box = boxOf(item);
        ASSERT_EQ(box.Width(), 13) << "index " << index;
        ASSERT_EQ(box.Height(), 13) << "index " << index;
        int wrong = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) {
                // Image index i sits at columns i*13 to i*13+12 of the strip, so index 2 reads
                // columns 26 to 38.
                const QRgb source = strip.pixel(static_cast<int>(index) * 13 + x, y);
                const COLORREF expected =
                    source == qRgb(255, 255, 255) ? back : RGB(qRed(source), qGreen(source), qBlue(source));
                wrong += PixelOf(image, box.left + x, box.top + y) != expected ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << "index " << index;
        // The label starts after the image.
        CRect label;
        ASSERT_TRUE(m_tree.GetItemRect(item, &label, TRUE));
        EXPECT_GE(label.left, box.right);
    }
    // An item without a state image has no box, and its label moves into the room.
    EXPECT_TRUE(boxOf(n).IsRectEmpty());
    CRect withBox, without;
    ASSERT_TRUE(m_tree.GetItemRect(b, &withBox, TRUE));
    ASSERT_TRUE(m_tree.GetItemRect(n, &without, TRUE));
    EXPECT_LT(without.left, withBox.left);

    // Without the list the tree goes back to its own indicators, and the old list is returned.
    EXPECT_EQ(m_tree.SetImageList(nullptr, TVSIL_STATE), &m_images);
    EXPECT_EQ(m_tree.GetImageList(TVSIL_STATE), nullptr);
    EXPECT_TRUE(boxOf(b).Width() > 0);
    // A nonzero width other than 13 shows that the item view's own indicator took the image's
    // place.
    EXPECT_NE(boxOf(b).Width(), 13);
}

// Only the variant with the images applies here, so just true is run.
INSTANTIATE_TEST_SUITE_P(Bitmap186, StateImageTree, ::testing::Values(true));
} // namespace
