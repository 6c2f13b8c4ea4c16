/*
 * Checks the free drawing, layout and text helpers, using a white offscreen Surface or real child
 * windows. The drawing checks count the pixels of one colour and take the box around changed
 * pixels (Ink) to pin down exact edges. These include the right and bottom edges that fills leave
 * out and the end points that lines skip. Null DCs, null windows and empty rectangles are each
 * checked to draw nothing. LayoutTest gives every case a 300 by 200 parent and creates child
 * windows that it owns and destroys in TearDown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UikitTestSupport.h"
#include "uikit/SkinDraw.h"
#include "uikit/LayoutUtil.h"
#include "uikit/TextCheck.h"

using namespace vantor::test;

namespace
{
TEST(DrawHelpers, FillsLeaveOutTheRightAndBottomEdges)
{
    Surface s(30, 30);
    const RECT rc{5, 6, 15, 16};
    FillRectColor(s.Dc(), &rc, kRed);
    // 10 by 10 pixels. Left and top are inside and right and bottom outside, so the ink ends at 15
    // and 16.
    EXPECT_EQ(s.Count(kRed, 0, 0, 30, 30), 100);
    const RECT ink = s.Ink();
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 6);
    EXPECT_EQ(ink.right, 15);
    EXPECT_EQ(ink.bottom, 16);
    FillRectColor(s.Dc(), nullptr, kBlue);
    FillRectColor(nullptr, &rc, kBlue);
    EXPECT_EQ(s.Count(kBlue, 0, 0, 30, 30), 0);
}

TEST(DrawHelpers, LinesStopBeforeTheirEndPoint)
{
    struct Case
    {
        POINT from, to;
        int pixels;
        POINT lastIn, firstOut;
    };
    // From (2,5) to (12,5) lights x 2 to 11, ten pixels, and leaves 12 white. The vertical case
    // gives 8 pixels, and the reversed line from 12 to 2 lights 12 down to 3.
    const Case cases[] = {
        {{2, 5}, {12, 5}, 10, {11, 5}, {12, 5}},
        {{7, 1}, {7, 9}, 8, {7, 8}, {7, 9}},
        {{12, 20}, {2, 20}, 10, {3, 20}, {2, 20}},
    };
    for (const Case& c : cases) {
        Surface s(30, 30);
        DrawLine(s.Dc(), &c.from, &c.to, kGreen);
        EXPECT_EQ(s.Count(kGreen, 0, 0, 30, 30), c.pixels);
        EXPECT_EQ(s.At(c.from.x, c.from.y), kGreen);
        EXPECT_EQ(s.At(c.lastIn.x, c.lastIn.y), kGreen);
        EXPECT_EQ(s.At(c.firstOut.x, c.firstOut.y), kWhite);
    }
}

TEST(DrawHelpers, GradientRunsTopToBottomAndSkipsEmptyRectangles)
{
    Surface s(40, 110);
    const RECT rc{0, 0, 40, 100};
    FillGradientV(s.Dc(), &rc, RGB(0, 0, 0), RGB(200, 100, 50));
    s.Save("draw_gradient.png");
    // Row 0 is near the first colour, row 99 near the second, and row 50 near halfway,
    // (100,50,25).
    EXPECT_TRUE(Near(s.At(10, 0), RGB(0, 0, 0), 4));
    EXPECT_TRUE(Near(s.At(10, 99), RGB(200, 100, 50), 4));
    EXPECT_TRUE(Near(s.At(10, 50), RGB(100, 50, 25), 6));
    // Each row is one colour, and the rows below the rectangle stay white.
    EXPECT_EQ(s.At(0, 30), s.At(39, 30));
    EXPECT_EQ(s.At(5, 100), kWhite);
    Surface empty(20, 20);
    // Zero width, zero height and an inverted rectangle all draw nothing, and so does a null DC.
    for (const RECT& r : {RECT{5, 5, 5, 15}, RECT{5, 5, 15, 5}, RECT{10, 10, 5, 5}})
        FillGradientV(empty.Dc(), &r, kRed, kBlue);
    FillGradientV(nullptr, &rc, kRed, kBlue);
    EXPECT_EQ(empty.Ink().right, 0);
}

TEST(DrawHelpers, CheckMarkPolygonAndFill)
{
    struct Case
    {
        RECT rc;
        POINT points[6];
    };
    // In the second and third cases each point lies on eighths of the box. For {10,20,42,36},
    // which is 32 by 16, the bend at (3/8, 5/8) is 10 + 12 = 22 and 20 + 10 = 30.
    const Case cases[] = {
        {{0, 0, 10, 10}, {{1, 2}, {3, 6}, {10, 0}, {10, 3}, {3, 9}, {1, 5}}},
        {{0, 0, 16, 16}, {{2, 6}, {6, 10}, {14, 2}, {14, 6}, {6, 14}, {2, 10}}},
        {{10, 20, 42, 36}, {{14, 26}, {22, 30}, {38, 22}, {38, 26}, {22, 34}, {14, 30}}},
    };
    for (const Case& c : cases) {
        POINT got[6];
        CheckMarkPolygon(&c.rc, got);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(got[i].x, c.points[i].x) << i;
            EXPECT_EQ(got[i].y, c.points[i].y) << i;
        }
    }
    Surface s(40, 40);
    const RECT rc{4, 4, 36, 36};
    FillCheckMark(s.Dc(), &rc, kBlue);
    s.Save("draw_checkmark.png");
    // Inside the stroke near the bend, outside at the corners of the box.
    EXPECT_EQ(s.At(4 + 3 * 32 / 8, 4 + 5 * 32 / 8 + 2), kBlue);
    EXPECT_EQ(s.At(5, 34), kWhite);
    EXPECT_EQ(s.At(34, 34), kWhite);
    EXPECT_GT(s.Count(kBlue, 0, 0, 40, 40), 100);
}

TEST(DrawHelpers, EllipseAndClientFills)
{
    Surface s(40, 40);
    const RECT rc{0, 0, 40, 40};
    FillEllipseColor(s.Dc(), &rc, kRed);
    EXPECT_EQ(s.At(20, 20), kRed);
    EXPECT_EQ(s.At(20, 0), kRed);
    EXPECT_EQ(s.At(1, 1), kWhite);
    EXPECT_EQ(s.At(38, 38), kWhite);

    // Without a window nothing is filled.
    FillClientColor(s.Dc(), nullptr, kBlue);
    FrameClientColor(nullptr, s.Dc(), kBlue);
    EXPECT_EQ(s.Count(kBlue, 0, 0, 40, 40), 0);
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 20, 10, nullptr, nullptr));
    // The 20 by 10 window's client is filled from the DC's origin: 200 pixels.
    FillClientColor(s.Dc(), &wnd, kBlue);
    EXPECT_EQ(s.Count(kBlue, 0, 0, 40, 40), 200);
    FrameClientColor(&wnd, s.Dc(), kGreen);
    // A one-pixel outline of 20 by 10 is two rows of 20 and two columns of 8 between them, 56
    // pixels. (20,10) lies outside it and keeps the ellipse's red.
    EXPECT_EQ(s.Count(kGreen, 0, 0, 40, 40), 2 * 20 + 2 * 8);
    EXPECT_EQ(s.At(19, 9), kGreen);
    EXPECT_EQ(s.At(20, 10), kRed);
    wnd.DestroyWindow();
}

TEST(DrawHelpers, ResetSolidBrushReplacesTheOldBrush)
{
    HBRUSH slot = nullptr;
    // The first call makes a brush and stores it in the slot. The next call deletes the stored
    // brush before storing a new one, so the old handle no longer names an object.
    HBRUSH first = ResetSolidBrush(&slot, kRed);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slot, first);
    HBRUSH second = ResetSolidBrush(&slot, kBlue);
    EXPECT_EQ(slot, second);
    LOGBRUSH lb{};
    ASSERT_NE(::GetObjectW(second, sizeof(lb), &lb), 0);
    EXPECT_EQ(lb.lbColor, kBlue);
    // The first brush is gone.
    EXPECT_EQ(::GetObjectType(first), 0u);
    // With no slot, nothing is made and null is returned.
    EXPECT_EQ(ResetSolidBrush(nullptr, kRed), nullptr);
    ::DeleteObject(slot);
}

TEST(DrawHelpers, HitTestBorderCodes)
{
    const RECT wnd{100, 200, 200, 300};
    // Index 0 is the width of the left and right borders and index 1 the width of the top and
    // bottom, as the noSides case shows.
    const int widths[2] = {6, 6};
    struct Case
    {
        int x, y;
        int code;
    };
    // With 6-pixel borders on x 100 to 199, the left band is 100 to 105 and the right band 194 to
    // 199. Points on or past the exclusive right or bottom edge give −2.
    const Case cases[] = {
        {105, 205, HTTOPLEFT},  {106, 250, HTCLIENT},     {199, 250, HTRIGHT},
        {194, 250, HTRIGHT},    {193, 250, HTCLIENT},     {150, 200, HTTOP},
        {150, 299, HTBOTTOM},   {100, 299, HTBOTTOMLEFT}, {199, 299, HTBOTTOMRIGHT},
        {199, 200, HTTOPRIGHT}, {100, 250, HTLEFT},       {99, 250, -2},
        {200, 250, -2},         {150, 300, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestBorder(&wnd, POINT{c.x, c.y}, widths), c.code) << c.x << "," << c.y;

    const int noSides[2] = {0, 6};
    EXPECT_EQ(HitTestBorder(&wnd, POINT{100, 250}, noSides), HTCLIENT);
    EXPECT_EQ(HitTestBorder(&wnd, POINT{100, 200}, noSides), HTTOP);
    // A window thinner than two borders gives the top and left codes.
    const RECT thin{0, 0, 8, 8};
    EXPECT_EQ(HitTestBorder(&thin, POINT{5, 5}, widths), HTTOPLEFT);
}

TEST(DrawHelpers, NumberTexts)
{
    struct Case
    {
        const wchar_t* text;
        BOOL number, integer;
    };
    // Blanks before and after are allowed, as are one sign and one point, with the digits on
    // either side of it optional. The empty string and a lone "-" count as numbers and as
    // integers. Exponents, hex, inner blanks, doubled signs and a digit outside ASCII are refused.
    const Case cases[] = {
        {L"12.5", TRUE, FALSE}, {L"-7", TRUE, TRUE},      {L"  -7 \t", TRUE, TRUE},  {L" 12.5 ", TRUE, FALSE},
        {L"", TRUE, TRUE},      {L"-", TRUE, TRUE},       {L"+3", TRUE, TRUE},       {L".5", TRUE, FALSE},
        {L"5.", TRUE, FALSE},   {L"1.2.3", FALSE, FALSE}, {L"1e5", FALSE, FALSE},    {L"--1", FALSE, FALSE},
        {L"1 2", FALSE, FALSE}, {L"0x10", FALSE, FALSE},  {L"\x0663", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        const std::string trace(c.text, c.text + wcslen(c.text));
        EXPECT_EQ(IsNumberText(c.text), c.number) << trace;
        EXPECT_EQ(IsIntegerText(c.text), c.integer) << trace;
    }
    EXPECT_FALSE(IsNumberText(nullptr));
    EXPECT_FALSE(IsIntegerText(nullptr));
}

class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override
    {
        for (auto& b : m_buttons)
            b->DestroyWindow();
        m_parent.DestroyWindow();
    }
    // Each child gets id 100 plus the number of children so far and stays in m_buttons until
    // TearDown.
    CWnd* Button(int x, int y, int w, int h)
    {
        m_buttons.push_back(std::make_unique<CWnd>());
        EXPECT_TRUE(m_buttons.back()->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(x, y, x + w, y + h),
                                             &m_parent, static_cast<UINT>(100 + m_buttons.size())));
        return m_buttons.back().get();
    }
    static CRect Place(CWnd* w)
    {
        CRect rc;
        w->GetWindowRect(&rc);
        w->GetParent()->ScreenToClient(&rc);
        return rc;
    }

    CWnd m_parent;
    std::vector<std::unique_ptr<CWnd>> m_buttons;
};

TEST_F(LayoutTest, ButtonRowIsCentredAtTheBottom)
{
    struct Case
    {
        std::vector<int> widths;
        std::vector<int> lefts; // empty: nothing moves
    };
    // Rows are centred in the 300-pixel client: two 80s give 55 + 80 + 30 + 80 + 55 = 300, and one
    // 100 starts at (300 − 100) / 2 = 100. When the row does not fit, as with 135 + 135 or wider,
    // nothing moves.
    const Case cases[] = {
        {{80, 80}, {55, 165}},
        {{60, 60, 60}, {45, 120, 195}},
        {{50, 50, 50, 50}, {42, 97, 152, 207}},
        {{100}, {100}},
        {{135, 135}, {}}, // exactly as wide as the client
        {{200, 200}, {}},
    };
    for (const Case& c : cases) {
        std::vector<CWnd*> row;
        for (int w : c.widths)
            row.push_back(Button(1, 2, w, 24));
        // The last argument is the bottom margin: each button's bottom lands at 200 − 10 = 190.
        LayoutButtonRow(row.data(), static_cast<int>(row.size()), m_parent.m_hWnd, 10);
        for (size_t i = 0; i < row.size(); ++i) {
            const CRect rc = Place(row[i]);
            if (c.lefts.empty()) {
                EXPECT_EQ(rc.left, 1);
                EXPECT_EQ(rc.top, 2);
                continue;
            }
            EXPECT_EQ(rc.left, c.lefts[i]) << i;
            EXPECT_EQ(rc.bottom, 200 - 10);
            EXPECT_EQ(rc.Width(), c.widths[i]);
            EXPECT_EQ(rc.Height(), 24);
        }
        for (CWnd* b : row)
            b->DestroyWindow();
    }
}

TEST_F(LayoutTest, BottomButtonsUseAMarginOfTwelve)
{
    CWnd* ok = Button(0, 0, 80, 24);
    CWnd* cancel = Button(0, 0, 80, 24);
    // The same left edges as the two-80 row above, with the bottom at 200 − 12 = 188.
    LayoutBottomButtons(m_parent.m_hWnd, 2, ok, cancel);
    EXPECT_EQ(Place(ok), CRect(55, 164, 135, 188));
    EXPECT_EQ(Place(cancel), CRect(165, 164, 245, 188));
}

TEST_F(LayoutTest, StretchingAndMoving)
{
    CWnd* a = Button(10, 20, 50, 30);
    CWnd* b = Button(5, 6, 70, 40);
    CWnd* both[] = {a, b, nullptr};
    // Each child's right edge moves to its left edge plus the parent's 300-pixel width. The null
    // entry is skipped.
    StretchChildrenWidth(&m_parent, both, 3);
    EXPECT_EQ(Place(a), CRect(10, 20, 310, 50));
    EXPECT_EQ(Place(b), CRect(5, 6, 305, 46));
    // The height becomes the parent's 200 and the top is kept, so 20 becomes 220.
    StretchChildHeight(&m_parent, a);
    EXPECT_EQ(Place(a), CRect(10, 20, 310, 220));
    StretchChild(&m_parent, nullptr, TRUE, TRUE);
    StretchChildren(&m_parent, both, 2, FALSE, FALSE);
    EXPECT_EQ(Place(b), CRect(5, 6, 305, 46));
    // Only the first two entries are used. Both flags stretch b to 300 by 200 from (5,6).
    StretchChildren(&m_parent, both, 2, TRUE, TRUE);
    EXPECT_EQ(Place(b), CRect(5, 6, 305, 206));

    // Moves the top-left corner to (40,50) and keeps the 300 by 200 size. A null window is
    // ignored.
    MoveWindowKeepSize(40, 50, b);
    EXPECT_EQ(Place(b), CRect(40, 50, 340, 250));
    MoveWindowKeepSize(1, 1, nullptr);
}

TEST_F(LayoutTest, TextExtentInTheWindowsFont)
{
    SIZE none{5, 5};
    GetWindowTextExtent(&none, nullptr);
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);

    CWnd* label = Button(0, 0, 100, 20);
    label->SetWindowText(L"Wide enough text");
    LOGFONTW lf{};
    lf.lfHeight = -24;
    std::wcscpy(lf.lfFaceName, L"Tahoma");
    CFont big;
    big.CreateFontIndirect(&lf);
    SIZE normal{}, large{};
    GetWindowTextExtent(&normal, label);
    // The extent is measured in the font the window holds, so the 24-pixel font yields at least 24
    // rows.
    label->SetFont(big);
    GetWindowTextExtent(&large, label);
    EXPECT_GT(normal.cx, 20);
    EXPECT_GT(large.cx, normal.cx);
    EXPECT_GT(large.cy, normal.cy);
    EXPECT_GE(large.cy, 24);
}
} // namespace

TEST_F(LayoutTest, LastColumnStretchesToTheScrollBar)
{
    // 180 pixels tall with 18-pixel rows: three rows fit, forty need the vertical bar.
    for (const int rows : {3, 40}) {
        CListCtrl list;
        // Two columns of 100 and 40 in a 280 by 180 report list. Rows are added only to make the
        // vertical bar appear or stay away.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 280, 180), &m_parent, 300));
        list.InsertColumn(0, L"Channel", LVCFMT_LEFT, 100);
        list.InsertColumn(1, L"File", LVCFMT_LEFT, 40);
        for (int i = 0; i < rows; ++i)
            list.InsertItem(i, L"row");
        CRect client;
        list.GetClientRect(&client);
        if (rows == 3)
            EXPECT_EQ(client.Width(), 280);
        else
            EXPECT_LT(client.Width(), 280) << "the vertical bar is not client area";
        StretchLastColumn(&list, 1);
        // The last column takes the client width minus the other columns: 280 − 100 = 180 without
        // the bar, less with it.
        EXPECT_EQ(list.GetColumnWidth(1), client.Width() - 100) << rows;
        // The stretched columns fit: nothing scrolls sideways.
        list.Scroll(CSize(30, 0));
        CRect item;
        ASSERT_TRUE(list.GetItemRect(0, &item, LVIR_BOUNDS));
        EXPECT_EQ(item.left, 0) << rows;
        list.DestroyWindow();
    }
}
