// Text placement: the cell top of TextOut, DrawText's alignment, wrapping,
// ellipsis and measuring, and what a LOGFONT's height means.

#include <gtest/gtest.h>

#include <cwchar>

#include "tests/support/Surface.h"

using vantor::test::Surface;

namespace
{
// Tests GDI text placement on `Surface` bitmaps. `TextSurface` selects a 16-pixel font and paints
// the text background opaque blue, so the cell a call fills shows up as non-white pixels. Tests
// compare that bounding box with `GetTextExtentPoint32W` to pin down where `TextOutW`,
// `ExtTextOutW` and `DrawTextW` put the cell under each alignment, wrapping and clipping flag.
// Each font is deselected before it is deleted.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBack = RGB(0, 0, 255);

HFONT MakeFont(int height, const wchar_t* face = L"Tahoma")
{
    LOGFONTW log{};
    // A negative height asks for character height and a positive one for cell height; see the
    // first test.
    log.lfHeight = height;
    log.lfWeight = FW_NORMAL;
    // At most LF_FACESIZE-1 characters are copied, so the zeroed struct keeps the terminator.
    std::wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&log);
}

// A surface with a 16-pixel font selected and an opaque blue text background,
// so the cell a call fills is visible exactly.
struct TextSurface : Surface
{
    TextSurface(int w, int h) : Surface(w, h)
    {
        font = MakeFont(-16);
        // The previous font is kept so the destructor can select it back before deleting this one.
        old = SelectObject(Dc(), font);
        SetBkMode(Dc(), OPAQUE);
        SetBkColor(Dc(), kBack);
        SetTextColor(Dc(), RGB(0, 0, 0));
        // Metrics are read after the font is selected, so `tm` describes the 16-pixel font.
        GetTextMetricsW(Dc(), &tm);
    }
    ~TextSurface()
    {
        // A font still selected into a DC must not be deleted, hence the order here.
        SelectObject(Dc(), old);
        DeleteObject(font);
    }
    SIZE Extent(const wchar_t* s)
    {
        SIZE size{};
        GetTextExtentPoint32W(Dc(), s, static_cast<int>(std::wcslen(s)), &size);
        return size;
    }
    // Bounding box of the opaque background (blue) and the glyphs (dark).
    RECT Cell() const
    {
        // If nothing was drawn, the box stays inverted (left 10000, right -1). Right and bottom
        // are exclusive.
        RECT r{10000, 10000, -1, -1};
        for (int y = 0; y < Image().height(); ++y)
            for (int x = 0; x < Image().width(); ++x)
                if (At(x, y) != kWhite) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    HFONT font;
    HGDIOBJ old;
    TEXTMETRICW tm{};
};

TEST(GdiText, NegativeHeightIsTheCharacterHeightPositiveTheCell)
{
    for (int h : {11, 12, 16, 24}) {
        Surface s(4, 4);
        HFONT byChar = MakeFont(-h);
        HGDIOBJ old = SelectObject(s.Dc(), byChar);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(s.Dc(), &tm));
        // For a negative height, the cell height minus internal leading equals the requested
        // height exactly.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        HFONT byCell = MakeFont(h);
        SelectObject(s.Dc(), byCell);
        ASSERT_TRUE(GetTextMetricsW(s.Dc(), &tm));
        // For a positive height, the cell height itself matches within one pixel.
        EXPECT_NEAR(tm.tmHeight, h, 1) << "cell height " << h;
        SIZE size{};
        GetTextExtentPoint32W(s.Dc(), L"Wg", 2, &size);
        EXPECT_EQ(size.cy, tm.tmHeight);
        EXPECT_GT(size.cx, 0);
        SelectObject(s.Dc(), old);
        DeleteObject(byChar);
        DeleteObject(byCell);
    }
}

TEST(GdiText, TahomaResolvesToAnInstalledSansFont)
{
    Surface s(4, 4);
    HFONT font = MakeFont(-12);
    SelectObject(s.Dc(), font);
    wchar_t face[LF_FACESIZE]{};
    EXPECT_GT(GetTextFaceW(s.Dc(), LF_FACESIZE, face), 0);
    SIZE wide{}, narrow{};
    GetTextExtentPoint32W(s.Dc(), L"WWWW", 4, &wide);
    GetTextExtentPoint32W(s.Dc(), L"iiii", 4, &narrow);
    EXPECT_GT(wide.cx, narrow.cx) << "a proportional face";
    // The stock font is selected back so `font` is not selected when it is deleted.
    SelectObject(s.Dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiText, TextOutPutsTheCellTopAtY)
{
    TextSurface s(120, 40);
    ASSERT_TRUE(TextOutW(s.Dc(), 7, 9, L"Hxg", 3));
    s.Save("platform_gdi/textout_cell.png");
    SIZE ext = s.Extent(L"Hxg");
    RECT cell = s.Cell();
    EXPECT_EQ(cell.left, 7);
    EXPECT_EQ(cell.top, 9);
    // The cell spans exactly the measured extent from the point passed to `TextOutW`.
    EXPECT_EQ(cell.right, 7 + ext.cx);
    EXPECT_EQ(cell.bottom, 9 + ext.cy);
    // The glyphs sit inside the cell: the H's top below the internal leading, the g's tail above the bottom.
    EXPECT_EQ(s.Count(RGB(0, 0, 0), 0, 0, 120, 9), 0);
    EXPECT_GT(s.Count(RGB(0, 0, 0), 0, 9, 120, 9 + s.tm.tmAscent), 0);
}

TEST(GdiText, TextAlignMovesTheReferencePoint)
{
    struct Case
    {
        UINT align;
        // dx and dy are codes, not factors: -1 shifts by the whole extent and -2 by half of it.
        int dx, dy; // cell's top-left relative to the point, in extents
    };
    for (Case c : {Case{TA_LEFT | TA_TOP, 0, 0}, Case{TA_RIGHT | TA_TOP, -1, 0},
                   Case{TA_CENTER | TA_BOTTOM, -2, -1}}) {
        TextSurface s(200, 60);
        SetTextAlign(s.Dc(), c.align);
        TextOutW(s.Dc(), 100, 30, L"Abc", 3);
        SIZE ext = s.Extent(L"Abc");
        RECT cell = s.Cell();
        // For example, TA_CENTER with an extent of 26 gives a cell left of 100 - 13 = 87;
        // TA_BOTTOM puts the top at 30 - cy.
        int left = 100 + (c.dx == -1 ? -ext.cx : c.dx == -2 ? -ext.cx / 2 : 0);
        EXPECT_EQ(cell.left, left) << c.align;
        EXPECT_EQ(cell.top, 30 + c.dy * ext.cy) << c.align;
    }
}

TEST(GdiText, ExtTextOutOpaqueFillsTheRectangleAndClipsToIt)
{
    TextSurface s(100, 40);
    SetBkColor(s.Dc(), RGB(0, 255, 0));
    RECT r{5, 5, 30, 25};
    // ETO_CLIPPED keeps the long text inside r and ETO_OPAQUE fills all of r green, so the cell
    // equals r exactly.
    ASSERT_TRUE(ExtTextOutW(s.Dc(), 6, 6, ETO_OPAQUE | ETO_CLIPPED, &r, L"A long line of text", 19, nullptr));
    s.Save("platform_gdi/exttextout_opaque_clipped.png");
    RECT cell = s.Cell();
    EXPECT_EQ(cell.left, 5);
    EXPECT_EQ(cell.top, 5);
    EXPECT_EQ(cell.right, 30);
    EXPECT_EQ(cell.bottom, 25);
    // Without text, ETO_OPAQUE is a plain fill of the background colour.
    TextSurface t(20, 20);
    SetBkColor(t.Dc(), RGB(9, 9, 9));
    RECT f{2, 2, 6, 6};
    ExtTextOutW(t.Dc(), 0, 0, ETO_OPAQUE, &f, nullptr, 0, nullptr);
    // The 4 x 4 rectangle gives 16 filled pixels.
    EXPECT_EQ(t.Count(RGB(9, 9, 9)), 16);
}

TEST(GdiText, DrawTextCentresASingleLineBothWays)
{
    struct Case
    {
        UINT format;
        const char* name;
    };
    for (Case c : {Case{DT_CENTER | DT_VCENTER | DT_SINGLELINE, "centre"},
                   Case{DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "right_bottom"},
                   Case{DT_LEFT | DT_TOP | DT_SINGLELINE, "left_top"}}) {
        TextSurface s(160, 60);
        RECT r{10, 10, 150, 50};
        int height = DrawTextW(s.Dc(), L"Centre", -1, &r, c.format);
        s.Save("platform_gdi/drawtext_" + std::string(c.name) + ".png");
        SIZE ext = s.Extent(L"Centre");
        RECT cell = s.Cell();
        // The rectangle is 140 wide and 40 high. For example, a text 50 wide centres at 10 + 45 =
        // 55; right alignment puts it at 150 - cx.
        int left = (c.format & DT_CENTER)  ? 10 + (140 - ext.cx) / 2
                   : (c.format & DT_RIGHT) ? 150 - ext.cx
                                           : 10;
        int top = (c.format & DT_VCENTER)  ? 10 + (40 - ext.cy) / 2
                  : (c.format & DT_BOTTOM) ? 50 - ext.cy
                                           : 10;
        EXPECT_EQ(cell.left, left) << c.name;
        EXPECT_EQ(cell.top, top) << c.name;
        EXPECT_EQ(cell.bottom, top + ext.cy) << c.name;
        // The return value is the height of the drawn text.
        EXPECT_GT(height, 0);
    }
}

TEST(GdiText, DrawTextCalcRectMeasuresWithoutDrawing)
{
    TextSurface s(200, 100);
    SIZE ext = s.Extent(L"one two");
    RECT r{5, 5, 200, 5};
    int h = DrawTextW(s.Dc(), L"one two", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    // With DT_CALCRECT the call only moves r's right and bottom to fit the text, and returns the
    // text height.
    EXPECT_EQ(h, ext.cy);
    EXPECT_EQ(r.right, 5 + ext.cx);
    EXPECT_EQ(r.bottom, 5 + ext.cy);

    // Word breaking in a narrow rectangle gives one line per word.
    SIZE word = s.Extent(L"three");
    // This is just wide enough for the longest word, so each of the three words needs its own
    // line.
    RECT narrow{0, 0, word.cx + 2, 0};
    h = DrawTextW(s.Dc(), L"one two three", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h, 3 * ext.cy);
    EXPECT_EQ(narrow.bottom, 3 * ext.cy);
    EXPECT_LE(narrow.right, word.cx + 2);

    // A word longer than the line is broken between characters rather than overflow.
    RECT tight{0, 0, word.cx / 2, 0};
    h = DrawTextW(s.Dc(), L"three", -1, &tight, DT_CALCRECT | DT_WORDBREAK);
    // Half of "three" cannot hold the word, so it takes at least two lines.
    EXPECT_GE(h, 2 * ext.cy);
    EXPECT_LE(tight.right, word.cx / 2);

    // Explicit line breaks count without DT_SINGLELINE.
    RECT lines{0, 0, 200, 0};
    // "\r\n" and a bare "\n" each start a new line: three lines.
    EXPECT_EQ(DrawTextW(s.Dc(), L"a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * ext.cy);
    EXPECT_EQ(s.Count(kWhite), 200 * 100) << "CALCRECT draws nothing";
}

TEST(GdiText, DrawTextEllipsisAndPrefixes)
{
    TextSurface s(200, 40);
    SIZE full = s.Extent(L"A rather long caption");
    RECT r{0, 0, full.cx / 2, 20};
    // A transparent background means `Ink` sees only glyphs and dots, not a background box.
    SetBkMode(s.Dc(), TRANSPARENT);
    DrawTextW(s.Dc(), L"A rather long caption", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    s.Save("platform_gdi/drawtext_ellipsis.png");
    RECT ink = s.Ink();
    EXPECT_LE(ink.right, full.cx / 2);
    // The ink must end within the rectangle yet reach past a quarter of the full width.
    EXPECT_GT(ink.right, full.cx / 4) << "the text fills the space up to its dots";

    RECT a{0, 0, 200, 0}, b{0, 0, 200, 0}, c{0, 0, 200, 0};
    DrawTextW(s.Dc(), L"&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(s.Dc(), L"File", -1, &b, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(s.Dc(), L"&File", -1, &c, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The ampersand is hidden, so "&File" measures the same as "File".
    EXPECT_EQ(a.right, b.right) << "the prefix sign is not shown";
    EXPECT_GT(c.right, b.right) << "with DT_NOPREFIX it is";
}
} // namespace

namespace
{
TEST(GdiText, WordBreakDrawsOneLinePerRowAndClipsToTheRectangle)
{
    TextSurface s(120, 100);
    SIZE word = s.Extent(L"three");
    int lineHeight = s.Extent(L"x").cy;
    // Only two of the three wrapped lines fit into the rectangle's height.
    RECT r{10, 5, 10 + word.cx + 4, 5 + 2 * lineHeight}; // room for two of the three lines
    int h = DrawTextW(s.Dc(), L"one two three", -1, &r, DT_WORDBREAK | DT_CENTER);
    s.Save("platform_gdi/drawtext_wordbreak.png");
    // The return still counts all three lines, although only two are visible.
    EXPECT_EQ(h, 3 * lineHeight);
    // Each of the two visible rows has its own centred background box.
    SIZE one = s.Extent(L"one");
    // "one" is centred in the rectangle, whose width is word.cx + 4.
    int left = 10 + (word.cx + 4 - one.cx) / 2;
    EXPECT_EQ(s.At(left, 5), RGB(0, 0, 255));
    // Blue begins exactly at the computed left, with white just before it.
    EXPECT_EQ(s.At(left - 1, 5), RGB(255, 255, 255));
    EXPECT_GT(s.Count(RGB(0, 0, 255), 0, 5 + lineHeight, 120, 5 + 2 * lineHeight), 0);
    EXPECT_EQ(s.Count(RGB(0, 0, 255), 0, 5 + 2 * lineHeight, 120, 100), 0)
        << "the third line is clipped away";
}

TEST(GdiText, UpdateCpMovesTheCurrentPositionAlongTheText)
{
    TextSurface s(200, 40);
    // With TA_UPDATECP the x and y arguments of `TextOutW` are ignored, and text starts at the
    // current position.
    SetTextAlign(s.Dc(), TA_UPDATECP);
    MoveToEx(s.Dc(), 5, 3, nullptr);
    TextOutW(s.Dc(), 0, 0, L"ab", 2);
    TextOutW(s.Dc(), 0, 0, L"cd", 2);
    POINT at{};
    GetCurrentPositionEx(s.Dc(), &at);
    // Each call advances the position by its text extent: 5 + width("ab") + width("cd").
    EXPECT_EQ(at.x, 5 + s.Extent(L"ab").cx + s.Extent(L"cd").cx);
    RECT cell = s.Cell();
    EXPECT_EQ(cell.left, 5);
    EXPECT_EQ(cell.top, 3);
    EXPECT_EQ(cell.right, at.x);
}
} // namespace
