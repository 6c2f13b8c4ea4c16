/*
 * Exercises the edit and dialog helper functions on one popup window holding two edit controls
 * with ids 11 and 12 at known positions. Each test writes text into the edits, calls a helper by
 * control or by dialog and id, and reads back text, selection, placement or return value. Case
 * tables give the inputs with their expected results, and a few calls with null windows or absent
 * ids check that helpers refuse them without effect. Text, Sel and Place are the readers, with
 * Place giving a control's rectangle in dialog client coordinates.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "SkinFixture.h"
#include "UikitTestSupport.h"
#include "platform/afx/Edit.h"
#include "uikit/ControlUtil.h"

using namespace vantor::test;

namespace
{
class ControlUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_dialog.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr, nullptr));
        // Edit 11 spans (10,10)-(110,30) and edit 12 spans (30,50)-(130,70); the offset and move
        // tests depend on these exact rectangles.
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 30), &m_dialog, 11));
        ASSERT_TRUE(m_other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(30, 50, 130, 70), &m_dialog, 12));
    }
    void TearDown() override { m_dialog.DestroyWindow(); }
    std::wstring Text(CWnd& w) const
    {
        CString s;
        w.GetWindowText(s);
        return std::wstring(s);
    }
    std::pair<int, int> Sel() const
    {
        // Starts at -1 so an unchanged value is not mistaken for a real selection start of 0.
        int a = -1, b = -1;
        m_edit.GetSel(a, b);
        return {a, b};
    }
    CRect Place(CWnd& w) const
    {
        CRect rc;
        w.GetWindowRect(&rc);
        // Converts the screen rectangle to the dialog's client area, so results compare with the
        // rectangles passed at creation.
        m_dialog.ScreenToClient(&rc);
        return rc;
    }

    CWnd m_dialog;
    CEdit m_edit;
    CEdit m_other;
};

TEST_F(ControlUtilTest, RangeChecksRejectWhatDoesNotFitAndSelectIt)
{
    struct Case
    {
        const wchar_t* text;
        LONGLONG min, max;
        bool ok;
        // An empty failing text gives no selection because there is nothing to select.
        bool selected; // a failing text is selected, except an empty one
    };
    // The table expects a sign to be refused even when the value would fit, such as "-1" in -5..10
    // and "+3" in 0..10, while spaces around digits are accepted.
    const Case cases[] = {
        {L"", 0, 10, true, false},
        {L"", 1, 10, false, false},
        {L"  7 ", 0, 10, true, false},
        {L"11", 0, 10, false, true},
        {L"-1", -5, 10, false, true},
        {L"+3", 0, 10, false, true},
        {L"65535", 0, 65535, true, false},
        {L"65536", 0, 65535, false, true},
        // Too large for any integer: rejected, not wrapped into the range.
        {L"4294967297", 0, 10, false, true},
        {L"18446744073709551617", 0, 10, false, true},
        {L"99999999999999999999999", 0, LLONG_MAX, false, true},
        {L"9223372036854775807", 0, LLONG_MAX, true, false},
    };
    for (const Case& c : cases) {
        m_edit.SetWindowText(c.text);
        // Clears any selection left by the previous case, so a selection seen afterwards was made
        // by the check.
        m_edit.SetSel(0, 0);
        BOOL ok;
        // Ranges that fit in int go through the int version; the 64-bit version is then called on
        // every case below, so both must give the same verdict.
        if (c.min >= INT_MIN && c.max <= INT_MAX)
            ok = CheckIntRange(&m_edit, static_cast<int>(c.min), static_cast<int>(c.max));
        else
            ok = CheckInt64Range(&m_edit, c.min, c.max);
        EXPECT_EQ(ok != FALSE, c.ok) << std::wstring(c.text).size()
                                     << " chars: " << testing::PrintToString(c.text);
        const auto sel = Sel();
        // A real selection has its end past its start; a caret alone gives equal values.
        EXPECT_EQ(sel.second > sel.first, c.selected) << testing::PrintToString(c.text);
        EXPECT_EQ(CheckInt64Range(&m_edit, c.min, c.max) != FALSE, c.ok) << testing::PrintToString(c.text);
    }
    for (const wchar_t* port : {L"0", L"65535"}) {
        m_edit.SetWindowText(port);
        // The port checks take 0 and 65535 as the ends of the accepted range.
        EXPECT_TRUE(CheckPortText(&m_edit)) << testing::PrintToString(port);
        EXPECT_TRUE(CheckDlgItemPort(&m_dialog, 11));
    }
    // 4294967296 would become 0 in 32 bits, which is a valid port, so this case checks that port
    // parsing does not wrap.
    for (const wchar_t* port : {L"65536", L"-1", L"4294967296"}) {
        m_edit.SetWindowText(port);
        EXPECT_FALSE(CheckPortText(&m_edit)) << testing::PrintToString(port);
    }
    EXPECT_FALSE(CheckIntRange(nullptr, 0, 10));
    // No child has id 999, so the check by dialog and id must fail.
    EXPECT_FALSE(CheckDlgItemIntRange(&m_dialog, 999, 0, 10));
}

TEST_F(ControlUtilTest, SteppingClampsWithoutWrapping)
{
    // The text is stepped by delta and the result clamped to min..max.
    struct Case
    {
        const wchar_t* text;
        LONGLONG delta, min, max;
        const wchar_t* after;
    };
    const Case cases[] = {
        {L"9", 5, 0, 10, L"10"},
        {L"10", 5, 0, 10, L"10"},
        {L"3", -5, 0, 10, L"0"},
        {L"", 1, 0, 10, L"1"},
        {L"2147483647", 1, 0, INT_MAX, L"2147483647"},
        {L"2147483647", 1, 0, LLONG_MAX, L"2147483648"},
        {L"9223372036854775807", 1, 0, LLONG_MAX, L"9223372036854775807"},
        {L"-9223372036854775808", -1, LLONG_MIN, 0, L"-9223372036854775808"},
        {L"99999999999999999999", -1, 0, 100, L"100"},
    };
    for (const Case& c : cases) {
        m_edit.SetWindowText(c.text);
        if (c.max <= INT_MAX && c.min >= INT_MIN)
            StepIntText(&m_edit, static_cast<int>(c.delta), static_cast<int>(c.min), static_cast<int>(c.max));
        else
            StepInt64Text(&m_edit, c.delta, c.min, c.max);
        EXPECT_EQ(Text(m_edit), std::wstring(c.after)) << testing::PrintToString(c.text);
    }
}

TEST_F(ControlUtilTest, AppendAndPrependWithSeparators)
{
    struct Case
    {
        const wchar_t* start;
        bool append;
        const wchar_t* text;
        const wchar_t* separator;
        const wchar_t* after;
    };
    // Append leaves out the separator when the edit is empty, but prepend adds it after the new
    // text even then, giving "a;"; a null separator acts like an empty one.
    const Case cases[] = {
        {L"", true, L"a", L", ", L"a"},    {L"x", true, L"a", L", ", L"x, a"},
        {L"x", true, L"a", L"", L"xa"},    {L"", false, L"a", L";", L"a;"},
        {L"x", false, L"a", L";", L"a;x"}, {L"x", false, L"a", nullptr, L"ax"},
    };
    for (const Case& c : cases) {
        m_edit.SetWindowText(c.start);
        if (c.append)
            DlgItemAppendText(&m_dialog, 11, c.text, c.separator);
        else
            DlgItemPrependText(&m_dialog, 11, c.text, c.separator);
        EXPECT_EQ(Text(m_edit), std::wstring(c.after)) << testing::PrintToString(c.start);
    }
}

TEST_F(ControlUtilTest, TextChecks)
{
    struct Case
    {
        const wchar_t* text;
        bool valid;
    };
    // The domain is expected to hold two to four dot-separated labels: "x.y.z.w" passes,
    // "x.y.z.w.v" and "mail" fail; dots at either end of a part, a doubled @ and a space all fail.
    const Case emails[] = {
        {L"ann@mail.example", true},
        {L"a.b-c_d@x.y.z.w", true},
        {L"ann@x.y.z.w.v", false},
        {L".ann@mail.example", false},
        {L"ann@@mail.example", false},
        {L"ann@mail.example.", false},
        {L"ann@.mail.example", false},
        {L"ann.@mail.example", false},
        {L"ann@mail", false},
        {L"ann mail@x.y", false},
        {L"", false},
    };
    for (const Case& c : emails)
        EXPECT_EQ(IsValidEmail(c.text) != FALSE, c.valid) << testing::PrintToString(c.text);
    EXPECT_FALSE(IsValidEmail(nullptr));

    m_edit.SetWindowText(L"  ann@mail.example ");
    // The email check by dialog item accepts text with surrounding spaces, and GetItemTextTrimmed
    // returns the text without them.
    EXPECT_TRUE(CheckDlgItemEmail(&m_dialog, 11));
    EXPECT_EQ(std::wstring(GetItemTextTrimmed(&m_dialog, 11)), L"ann@mail.example");
    // Edit 12 is still empty here, since nothing has written to it yet.
    EXPECT_TRUE(CheckDlgItemDigits(&m_dialog, 12) == FALSE) << "an empty text is not digits";
    m_other.SetWindowText(L"0123");
    EXPECT_TRUE(CheckDlgItemDigits(&m_dialog, 12));
    // Only spaces count as empty for IsDlgItemEmpty.
    m_other.SetWindowText(L"   ");
    EXPECT_TRUE(IsDlgItemEmpty(&m_dialog, 12));
    EXPECT_FALSE(IsEditEmpty(&m_edit));
    EXPECT_TRUE(IsValidHost(L"localhost"));
    EXPECT_FALSE(IsValidHost(L""));
    // With only a null window given, the trimmed text is empty, not an error.
    EXPECT_EQ(std::wstring(GetItemTextTrimmed(nullptr)), L"");
}

TEST_F(ControlUtilTest, OffsetsAndMoves)
{
    int dx = 99, dy = 99;
    // The offset is the second control's position minus the first's: (30-10, 50-10) gives 20 and
    // 40.
    EXPECT_TRUE(GetDlgItemOffset(&m_dialog, 11, 12, &dx, &dy));
    EXPECT_EQ(dx, 20);
    EXPECT_EQ(dy, 40);
    dx = dy = 99;
    EXPECT_FALSE(GetDlgItemOffset(&m_dialog, 11, 404, &dx, &dy));
    EXPECT_EQ(dx, 99) << "outputs unchanged";

    // Id 404 names no control; it sits between two real ones so the test can see the loop carry on
    // past it.
    const int ids[] = {11, 404, 12};
    OffsetDlgItems(&m_dialog, ids, 3, 0, 0);
    EXPECT_EQ(Place(m_edit), CRect(10, 10, 110, 30));
    // Moving by (5,-3) turns (10,10,110,30) into (15,7,115,27).
    OffsetDlgItems(&m_dialog, ids, 3, 5, -3);
    EXPECT_EQ(Place(m_edit), CRect(15, 7, 115, 27));
    EXPECT_EQ(Place(m_other), CRect(35, 47, 135, 67)) << "a missing id does not stop the others";

    EXPECT_FALSE(HasRegion(m_dialog.m_hWnd));
    // The window is 400 by 300, so (200,0) is mid-top and (399,150) mid-right, both inside the
    // rounded shape, while the corner (0,0) falls outside.
    SetRoundRegion(&m_dialog);
    EXPECT_TRUE(HasRegion(m_dialog.m_hWnd));
    EXPECT_FALSE(RegionContains(m_dialog.m_hWnd, 0, 0)) << "the corner is cut";
    EXPECT_TRUE(RegionContains(m_dialog.m_hWnd, 200, 0));
    EXPECT_TRUE(RegionContains(m_dialog.m_hWnd, 399, 150));
    // Passing a null window only has to return without effect.
    SetRoundRegion(nullptr);
}

TEST_F(ControlUtilTest, EditSelectionHelpers)
{
    m_edit.SetWindowText(L"hello");
    SetDlgItemSelectAll(&m_dialog, 11);
    const auto all = Sel();
    // min and max are used because select-all may leave the anchor at either end.
    EXPECT_EQ(std::min(all.first, all.second), 0);
    EXPECT_EQ(std::max(all.first, all.second), 5);
    SetDlgItemCaretToEnd(&m_dialog, 11);
    EXPECT_EQ(Sel(), std::make_pair(5, 5));
    SetDlgItemCaretToStart(&m_dialog, 11);
    EXPECT_EQ(Sel(), std::make_pair(0, 0));
    // A null dialog is refused with a false result before the id is looked at.
    EXPECT_FALSE(DlgItemLimitText(nullptr, 11, 4));
    DlgItemLimitText(&m_dialog, 11, 4);
    EXPECT_EQ(m_edit.GetLimitText(), 4u);
}
} // namespace
