/*
 * Drives a CTreeCtrl inside a popup parent that logs every notification the tree sends and answers
 * each one with a value the test chooses. The fixture builds the parent, then the tree, then a
 * root with two children, expands the root and clears the log, so each test starts from three
 * visible rows and sees only its own notices. Tests act through synthetic mouse and key events or
 * direct calls. They then compare the logged codes, items, draw stages and edit texts with the
 * tree's state.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "WindowTestSupport.h"
#include "platform/afx/TreeCtrl.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// A parent that keeps what its tree told it and can answer NM_CLICK.
class CTreeParent : public CRecordWnd
{
public:
    // One WM_NOTIFY as received. action and the two items are filled only for the four NMTREEVIEW
    // codes; for any other code they stay zero and null.
    struct Note
    {
        UINT code;
        UINT action;
        HTREEITEM oldItem;
        HTREEITEM newItem;
    };
    std::vector<Note> notes;
    // Zero leaves NM_CLICK to the tree. Nonzero tells it the parent handled the click, which stops
    // a check box from toggling.
    LRESULT clickAnswer = 0;
    struct Draw
    {
        DWORD stage;
        HTREEITEM item;
        RECT rc;
        UINT state;
        bool haveDc;
    };
    std::vector<Draw> draws;
    // Returned only at the CDDS_PREPAINT stage. CDRF_DODEFAULT asks for no per-item stages;
    // CDRF_NOTIFYITEMDRAW asks for one per row.
    LRESULT prePaintAnswer = CDRF_DODEFAULT;
    struct Edit
    {
        UINT code;
        HTREEITEM item;
        std::wstring text;
        bool editorAlive;
    };
    std::vector<Edit> edits;
    // FALSE lets a label edit start and TRUE refuses it. For the end notice, TRUE keeps the typed
    // text and FALSE restores the old label.
    LRESULT beginEditAnswer = FALSE;
    LRESULT endEditAnswer = TRUE;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            Note note{header->code, 0, nullptr, nullptr};
            if (header->code == TVN_SELCHANGED || header->code == TVN_ITEMEXPANDED ||
                header->code == TVN_DELETEITEM || header->code == TVN_BEGINDRAG) {
                const auto* nm = reinterpret_cast<const NMTREEVIEW*>(lParam);
                note = Note{header->code, nm->action, nm->itemOld.hItem, nm->itemNew.hItem};
            }
            // Custom draw returns before the note is stored, so paint traffic never reaches notes
            // or Codes.
            if (header->code == NM_CUSTOMDRAW) {
                const auto* cd = reinterpret_cast<const NMTVCUSTOMDRAW*>(lParam);
                draws.push_back(Draw{cd->nmcd.dwDrawStage, reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec),
                                     cd->nmcd.rc, cd->nmcd.uItemState, cd->nmcd.hdc != nullptr});
                return cd->nmcd.dwDrawStage == CDDS_PREPAINT ? prePaintAnswer : CDRF_DODEFAULT;
            }
            // Every other notice, label edits included, is stored in notes before any answer is
            // chosen.
            notes.push_back(note);
            if (header->code == NM_CLICK)
                return clickAnswer;
            if (header->code == TVN_BEGINLABELEDIT || header->code == TVN_ENDLABELEDIT) {
                // A null pszText, which a cancelled edit carries, is kept as "<null>". editorAlive
                // records whether the tree still reports an edit control when the notice arrives.
                const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
                const bool end = header->code == TVN_ENDLABELEDIT;
                edits.push_back(Edit{header->code, info->item.hItem,
                                     info->item.pszText ? std::wstring(info->item.pszText) : L"<null>",
                                     ::SendMessage(header->hwndFrom, TVM_GETEDITCONTROL, 0, 0) != 0});
                return end ? endEditAnswer : beginEditAnswer;
            }
        }
        return CRecordWnd::WindowProc(message, wParam, lParam);
    }

    // Leaves out TVN_KEYDOWN, so tests that press keys can still compare exact code sequences.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> out;
        for (const Note& n : notes)
            if (n.code != TVN_KEYDOWN)
                out.push_back(n.code);
        return out;
    }
};

struct TreeFixture : ::testing::Test
{
    CTreeParent parent;
    CTreeCtrl tree;
    HTREEITEM root = nullptr;
    HTREEITEM first = nullptr;
    HTREEITEM second = nullptr;

    // Any inserts and expansions that Make triggers are cleared from the log. A failed ASSERT here
    // only leaves Make, so the test itself carries on.
    void Make(DWORD style)
    {
        ASSERT_TRUE(parent.CreatePopup(CRect(0, 0, 260, 220), nullptr, WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 250, 210), &parent, 77));
        root = tree.InsertItem(L"Alarms");
        first = tree.InsertItem(L"Speed", root);
        second = tree.InsertItem(L"Input 1", root);
        tree.Expand(root, TVE_EXPAND);
        parent.notes.clear();
    }

    CPoint LabelCentre(HTREEITEM item)
    {
        CRect rc;
        // TRUE asks for the label's rectangle only, not the whole row.
        EXPECT_TRUE(tree.GetItemRect(item, &rc, TRUE));
        return rc.CenterPoint();
    }

    // The centre of the item's check box, found by hit-testing along its row.
    CPoint CheckCentre(HTREEITEM item)
    {
        CRect row;
        EXPECT_TRUE(tree.GetItemRect(item, &row, FALSE));
        // Records the first and last x along the row centre where the hit test gives this item's
        // state icon, and returns their midpoint. If none is found, the point ends at x = -1 and
        // the expectation fails.
        int left = -1, right = -1;
        for (int x = row.left; x < row.right; ++x) {
            UINT flags = 0;
            if (tree.HitTest(CPoint(x, row.CenterPoint().y), &flags) == item &&
                flags == TVHT_ONITEMSTATEICON) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        EXPECT_GE(left, 0) << "no check box on the row";
        return CPoint((left + right) / 2, row.CenterPoint().y);
    }

    void Click(CPoint at)
    {
        // Press and release at one point with no move in between, so the tree sees a click and
        // never a drag.
        MousePress(tree.m_hWnd, QPoint(at.x, at.y));
        MouseRelease(tree.m_hWnd, QPoint(at.x, at.y));
    }

    // The state image index sits in bits 12 to 15 of the state. For example,
    // INDEXTOSTATEIMAGEMASK(2) is 0x2000, which gives 2 here. With check boxes, 1 reads as
    // unchecked and 2 as checked.
    UINT StateIndex(HTREEITEM item) { return tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12; }
};

TEST_F(TreeFixture, ItemsKeepTheirPlaceTextAndData)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    const HTREEITEM top = tree.InsertItem(L"Bravo", root, TVI_FIRST);
    // TVI_SORT places Charlie among the existing children by text, after Bravo and before Speed.
    const HTREEITEM sorted = tree.InsertItem(L"Charlie", root, TVI_SORT);
    const HTREEITEM after = tree.InsertItem(L"Zulu", root, first);

    struct Case
    {
        HTREEITEM item;
        const wchar_t* text;
    };
    // Bravo first, Charlie sorted in after it, Zulu right after Speed.
    const Case order[] = {
        {top, L"Bravo"}, {sorted, L"Charlie"}, {first, L"Speed"}, {after, L"Zulu"}, {second, L"Input 1"}};
    HTREEITEM walk = tree.GetChildItem(root);
    for (const Case& c : order) {
        // &c - order is the case's index, printed when the walk goes off course.
        ASSERT_EQ(walk, c.item) << (&c - order);
        EXPECT_EQ(tree.GetItemText(walk), c.text);
        EXPECT_EQ(tree.GetParentItem(walk), root);
        walk = tree.GetNextSiblingItem(walk);
    }
    EXPECT_EQ(walk, nullptr);
    EXPECT_EQ(tree.GetPrevSiblingItem(sorted), top);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetParentItem(root), nullptr);
    // The root plus five children make six items.
    EXPECT_EQ(tree.GetCount(), 6u);

    EXPECT_TRUE(tree.SetItemData(after, 0x1234));
    EXPECT_EQ(tree.GetItemData(after), 0x1234u);
    EXPECT_TRUE(tree.SetItemText(after, L"Yankee"));
    EXPECT_EQ(tree.GetItemText(after), L"Yankee");
    // An unknown parent handle inserts nothing and gives back null.
    EXPECT_EQ(tree.InsertItem(L"orphan", reinterpret_cast<HTREEITEM>(0x7777)), nullptr);
}

TEST_F(TreeFixture, DeletingTellsTheParentAndLeavesNoLiveHandle)
{
    Make(TVS_HASBUTTONS);
    EXPECT_TRUE(tree.SelectItem(first));
    parent.notes.clear();
    ASSERT_TRUE(tree.DeleteItem(root));
    // Children go before their parent; the selection is then reported gone.
    std::vector<HTREEITEM> deleted;
    for (const auto& n : parent.notes)
        if (n.code == TVN_DELETEITEM)
            deleted.push_back(n.oldItem);
    // Siblings are reported last to first here: second, then first, then the root.
    EXPECT_EQ(deleted, (std::vector<HTREEITEM>{second, first, root}));
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    // A stale handle is refused, never touched.
    EXPECT_FALSE(tree.DeleteItem(first));
    EXPECT_FALSE(tree.SetItemText(first, L"x"));
    EXPECT_EQ(tree.GetItemText(first), L"");
    EXPECT_EQ(tree.GetChildItem(root), nullptr);
}

TEST_F(TreeFixture, HitTestNamesThePartUnderThePoint)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    // Giving first an unchecked state makes its check box appear, so the case list can hit it.
    tree.SetCheck(first, FALSE);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(first, &label, TRUE));
    CRect client;
    tree.GetClientRect(&client);
    const CPoint check = CheckCentre(first);
    struct Case
    {
        const char* name;
        CPoint at;
        HTREEITEM item;
        UINT flags;
    };
    const Case cases[] = {
        {"label", label.CenterPoint(), first, TVHT_ONITEMLABEL},
        {"check box", check, first, TVHT_ONITEMSTATEICON},
        {"right of the label", CPoint(label.right + 20, label.CenterPoint().y), first, TVHT_ONITEMRIGHT},
        {"below the last row", CPoint(label.CenterPoint().x, client.bottom - 3), nullptr, TVHT_NOWHERE},
        {"above the window", CPoint(20, -5), nullptr, TVHT_ABOVE},
    };
    for (const Case& c : cases) {
        UINT flags = 0;
        EXPECT_EQ(tree.HitTest(c.at, &flags), c.item) << c.name;
        EXPECT_EQ(flags, c.flags) << c.name;
    }
    EXPECT_LT(check.x, label.left);
}

TEST_F(TreeFixture, ClicksSelectExpandAndToggleThroughNotifications)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    tree.SetCheck(first, FALSE);
    ASSERT_EQ(StateIndex(first), 1u);

    // A label: selection changes (by mouse), then the click.
    Click(LabelCentre(second));
    EXPECT_EQ(tree.GetSelectedItem(), second);
    // The raw notes line up with Codes here, because Make cleared the log and a click sends no key
    // notice; notes[1] is therefore TVN_SELCHANGED.
    ASSERT_EQ(parent.Codes(), (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, NM_CLICK}));
    EXPECT_EQ(parent.notes[1].action, static_cast<UINT>(TVC_BYMOUSE));
    EXPECT_EQ(parent.notes[1].newItem, second);
    EXPECT_TRUE(tree.GetItemState(second, TVIS_SELECTED) & TVIS_SELECTED);

    // A check box toggles when the parent leaves the click to the tree ...
    parent.notes.clear();
    Click(CheckCentre(first));
    EXPECT_EQ(StateIndex(first), 2u);
    EXPECT_TRUE(tree.GetCheck(first));
    EXPECT_EQ(tree.GetSelectedItem(), second) << "a check box click does not select";
    EXPECT_EQ(parent.Codes(), (std::vector<UINT>{NM_CLICK}));
    // ... and not when the parent took it.
    parent.clickAnswer = 1;
    Click(CheckCentre(first));
    EXPECT_EQ(StateIndex(first), 2u);
    parent.clickAnswer = 0;

    // Space toggles the selected item's box.
    tree.SelectItem(first);
    tree.SetFocus();
    KeyPress(tree.m_hWnd, Qt::Key_Space, QStringLiteral(" "));
    // After the mouse toggle first was checked (2), so Space brings it back to 1.
    EXPECT_EQ(StateIndex(first), 1u);

    // The expander button of the root collapses it and says so.
    parent.notes.clear();
    CRect rootLabel;
    ASSERT_TRUE(tree.GetItemRect(root, &rootLabel, FALSE));
    UINT flags = 0;
    CPoint button;
    // Stops at the first x on the full row where the hit test reports the button, so button holds
    // that point when the loop ends.
    for (int x = rootLabel.left; x < rootLabel.right && flags != TVHT_ONITEMBUTTON; ++x) {
        button = CPoint(x, rootLabel.CenterPoint().y);
        tree.HitTest(button, &flags);
    }
    ASSERT_EQ(flags, static_cast<UINT>(TVHT_ONITEMBUTTON));
    Click(button);
    EXPECT_FALSE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes[0].code, TVN_ITEMEXPANDED);
    EXPECT_EQ(parent.notes[0].action, static_cast<UINT>(TVE_COLLAPSE));
    EXPECT_EQ(parent.notes[0].newItem, root);
    CRect hidden;
    EXPECT_FALSE(tree.GetItemRect(first, &hidden, TRUE)) << "a collapsed child has no rectangle";
}

TEST_F(TreeFixture, DraggingAnItemAsksTheParentOnceUnlessDisabled)
{
    // The first pass lets dragging happen and the second disables it. Each pass rebuilds the
    // parent and the tree from scratch.
    for (const DWORD style : {DWORD(0), DWORD(TVS_DISABLEDRAGDROP)}) {
        parent.DestroyWindow();
        Make(TVS_HASBUTTONS | style);
        const CPoint from = LabelCentre(first);
        MousePress(tree.m_hWnd, QPoint(from.x, from.y));
        // Eight moves, at dx = 2, 6, ... 30, with the left button held, carry the pointer about 30
        // pixels diagonally.
        for (int dx = 2; dx <= 30; dx += 4)
            MouseMove(tree.m_hWnd, QPoint(from.x + dx, from.y + dx), Qt::LeftButton);
        MouseRelease(tree.m_hWnd, QPoint(from.x + 30, from.y + 30));
        int drags = 0;
        for (const auto& n : parent.notes)
            if (n.code == TVN_BEGINDRAG) {
                ++drags;
                EXPECT_EQ(n.newItem, first);
            }
        // Enabled: exactly one TVN_BEGINDRAG and no click. Disabled: no drag notice, and the
        // release still counts as one click.
        EXPECT_EQ(drags, style ? 0 : 1) << style;
        // A drag is no click.
        EXPECT_EQ(std::count_if(parent.notes.begin(), parent.notes.end(),
                                [](const auto& n) { return n.code == NM_CLICK; }),
                  style ? 1 : 0);
    }
}

TEST_F(TreeFixture, CustomDrawAsksPerItemOnlyWhenThePrePaintAnswerSaysSo)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    tree.SelectItem(second);
    QWidget* w = vantor::win::Lookup(tree.m_hWnd)->widget;
    for (const LRESULT answer : {LRESULT(CDRF_DODEFAULT), LRESULT(CDRF_NOTIFYITEMDRAW)}) {
        parent.prePaintAnswer = answer;
        parent.draws.clear();
        // grab renders the widget, which makes the tree paint and send its custom draw stages to
        // the parent.
        w->grab();
        ASSERT_FALSE(parent.draws.empty());
        EXPECT_EQ(parent.draws[0].stage, static_cast<DWORD>(CDDS_PREPAINT));
        std::vector<HTREEITEM> items;
        for (const auto& d : parent.draws) {
            if (d.stage != CDDS_ITEMPREPAINT)
                continue;
            items.push_back(d.item);
            EXPECT_TRUE(d.haveDc);
            CRect row;
            ASSERT_TRUE(tree.GetItemRect(d.item, &row, FALSE));
            // Only the top and bottom of each item's drawing rectangle are compared with its row.
            EXPECT_EQ(d.rc.top, row.top);
            EXPECT_EQ(d.rc.bottom, row.bottom);
            EXPECT_EQ((d.state & CDIS_SELECTED) != 0, d.item == second);
        }
        if (answer == CDRF_DODEFAULT)
            EXPECT_TRUE(items.empty());
        else
            EXPECT_EQ(items, (std::vector<HTREEITEM>{root, first, second}));
    }
}

TEST_F(TreeFixture, PictureShowsItemsAndCheckStates)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_HASLINES | TVS_CHECKBOXES);
    tree.SetItemState(root, INDEXTOSTATEIMAGEMASK(2), TVIS_STATEIMAGEMASK);
    tree.SetItemState(first, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
    tree.SelectItem(second);
    QWidget* w = vantor::win::Lookup(tree.m_hWnd)->widget;
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The rendered picture is saved to the artifact directory to be looked at; only the pixel
    // check below is asserted.
    ASSERT_TRUE(image.save(QString::fromStdString((ArtifactDir() / "tree_ctrl.png").string())));
    // The selected row is highlighted: some pixels on its row differ from the empty area below.
    CRect row;
    ASSERT_TRUE(tree.GetItemRect(second, &row, TRUE));
    // The middle of the bottom edge is taken to be empty background, below every row.
    const QColor empty = image.pixelColor(image.width() / 2, image.height() - 4);
    EXPECT_NE(image.pixelColor(row.left + 1, row.CenterPoint().y), empty);
}
TEST_F(TreeFixture, LabelEditEndsAsTheKeysAndTheParentSay)
{
    Make(TVS_HASBUTTONS | TVS_EDITLABELS);
    enum class End
    {
        Enter,
        Escape,
        Now,
        NowCancel,
        FocusLost,
    };
    struct Case
    {
        const char* name;
        End end;
        LRESULT answer;
        const wchar_t* told; // the text the end notice carries
        const wchar_t* after;
    };
    const Case cases[] = {
        {"enter, taken", End::Enter, TRUE, L"Speedx", L"Speedx"},
        {"enter, rejected", End::Enter, FALSE, L"Speedx", L"Speed"},
        {"escape cancels", End::Escape, TRUE, L"<null>", L"Speed"},
        {"ended now", End::Now, TRUE, L"Speedx", L"Speedx"},
        {"ended now, cancelled", End::NowCancel, TRUE, L"<null>", L"Speed"},
        {"focus elsewhere keeps the text", End::FocusLost, TRUE, L"Speedx", L"Speedx"},
    };
    for (const Case& c : cases) {
        // Each case resets the label and selects the root, so EditLabel must move the selection to
        // first itself.
        tree.SetItemText(first, L"Speed");
        tree.SelectItem(root);
        parent.edits.clear();
        parent.endEditAnswer = c.answer;
        CEdit* edit = tree.EditLabel(first);
        ASSERT_NE(edit, nullptr) << c.name;
        const HWND editor = edit->m_hWnd;
        EXPECT_EQ(tree.GetEditControl()->m_hWnd, editor) << c.name;
        EXPECT_EQ(tree.GetSelectedItem(), first) << c.name;
        EXPECT_EQ(::GetFocus(), editor) << c.name;
        wchar_t text[32] = {};
        ::GetWindowText(editor, text, 32);
        EXPECT_EQ(std::wstring(text), L"Speed") << c.name;
        // Typing goes to the end of the text.
        ::SendMessage(editor, EM_SETSEL, 5, 5);
        KeyPress(editor, Qt::Key_X, QStringLiteral("x"));
        KeyRelease(editor, Qt::Key_X);
        switch (c.end) {
        case End::Enter:
            KeyPress(editor, Qt::Key_Return, QStringLiteral("\r"));
            break;
        case End::Escape:
            KeyPress(editor, Qt::Key_Escape, QString(QChar(0x1B)));
            break;
        case End::Now:
            EXPECT_TRUE(tree.EndEditLabelNow(FALSE));
            break;
        case End::NowCancel:
            EXPECT_TRUE(tree.EndEditLabelNow(TRUE));
            break;
        case End::FocusLost:
            parent.SetFocus();
            break;
        }
        ASSERT_EQ(parent.edits.size(), 2u) << c.name;
        EXPECT_EQ(parent.edits[0].code, static_cast<UINT>(TVN_BEGINLABELEDIT)) << c.name;
        EXPECT_EQ(parent.edits[0].text, L"Speed") << c.name;
        EXPECT_EQ(parent.edits[1].code, static_cast<UINT>(TVN_ENDLABELEDIT)) << c.name;
        EXPECT_EQ(parent.edits[1].item, first) << c.name;
        // Escape and a cancelling EndEditLabelNow both send a null text. Enter, an ending
        // EndEditLabelNow and lost focus all send the typed text, which the parent's answer then
        // keeps or throws away.
        EXPECT_EQ(parent.edits[1].text, c.told) << c.name;
        EXPECT_EQ(tree.GetItemText(first), c.after) << c.name;
        EXPECT_EQ(tree.GetEditControl(), nullptr) << c.name;
        EXPECT_FALSE(tree.EndEditLabelNow(FALSE)) << c.name << ": nothing left to end";
        // The editor window may outlive the end notice, so the test pumps events until it is gone.
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(editor); })) << c.name;
    }

    // A parent that refuses the edit gets no editor and no end notice.
    parent.edits.clear();
    parent.beginEditAnswer = TRUE;
    EXPECT_EQ(tree.EditLabel(second), nullptr);
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    ASSERT_EQ(parent.edits.size(), 1u);
    EXPECT_EQ(parent.edits[0].code, static_cast<UINT>(TVN_BEGINLABELEDIT));
    // An unknown item handle opens no editor.
    EXPECT_EQ(tree.EditLabel(reinterpret_cast<HTREEITEM>(0x7777)), nullptr);

    // Deleting the item under edit cancels the edit.
    parent.beginEditAnswer = FALSE;
    parent.edits.clear();
    ASSERT_NE(tree.EditLabel(second), nullptr);
    EXPECT_TRUE(tree.DeleteItem(second));
    ASSERT_EQ(parent.edits.size(), 2u);
    // A deleted item's edit ends as a cancel, with a null text.
    EXPECT_EQ(parent.edits[1].text, L"<null>");
    EXPECT_EQ(tree.GetEditControl(), nullptr);
}

TEST_F(TreeFixture, ClickOnTheSelectedLabelOrF2StartsAnEdit)
{
    struct Case
    {
        const char* name;
        DWORD style;
        bool selectFirst;
        bool doubleClick;
        bool f2;
        bool edits;
    };
    const Case cases[] = {
        {"click on the selected label", TVS_EDITLABELS, true, false, false, true},
        {"first click only selects", TVS_EDITLABELS, false, false, false, false},
        {"a double click is no edit", TVS_EDITLABELS, true, true, false, false},
        {"no editable labels", 0, true, false, false, false},
        {"F2", TVS_EDITLABELS, true, false, true, true},
        {"F2 without editable labels", 0, true, false, true, false},
    };
    for (const Case& c : cases) {
        // The first case has no parent yet; each later case destroys the last parent before Make
        // builds anew.
        if (parent.m_hWnd)
            parent.DestroyWindow();
        parent.edits.clear();
        Make(TVS_HASBUTTONS | c.style);
        if (c.selectFirst)
            tree.SelectItem(first);
        tree.SetFocus();
        const CPoint at = LabelCentre(first);
        if (c.f2)
            KeyPress(tree.m_hWnd, Qt::Key_F2);
        else if (c.doubleClick) {
            Click(at);
            // The second press arrives as a double click, which must stop the edit that the first
            // click on the selected label would start.
            MouseDoubleClick(tree.m_hWnd, QPoint(at.x, at.y));
            MouseRelease(tree.m_hWnd, QPoint(at.x, at.y));
        } else
            Click(at);
        // Long enough for a pending edit to begin.
        PumpUntil([&] { return tree.GetEditControl() != nullptr; },
                  2 * QApplication::doubleClickInterval() + 500);
        EXPECT_EQ(tree.GetEditControl() != nullptr, c.edits) << c.name;
        EXPECT_EQ(tree.GetSelectedItem(), first) << c.name;
        if (c.edits) {
            ASSERT_FALSE(parent.edits.empty()) << c.name;
            EXPECT_EQ(parent.edits[0].item, first) << c.name;
            // Cancels the edit, so the next case starts with no editor.
            tree.EndEditLabelNow(TRUE);
        }
    }
}

// Puts larger data first when sign is 1 and smaller data first when sign is -1. The product is
// cast to int, so only small data values compare correctly.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM sign)
{
    return static_cast<int>((b - a) * sign);
}

TEST_F(TreeFixture, SortingKeepsHandlesExpansionAndSelection)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    // Alarms: Speed, Input 1, delta (d: zeta, Eta), Alpha; top level: Alarms, beta.
    const HTREEITEM d = tree.InsertItem(L"delta", root);
    const HTREEITEM zeta = tree.InsertItem(L"zeta", d);
    const HTREEITEM eta = tree.InsertItem(L"Eta", d);
    const HTREEITEM alpha = tree.InsertItem(L"Alpha", root);
    const HTREEITEM beta = tree.InsertItem(L"beta", TVI_ROOT);
    tree.Expand(d, TVE_EXPAND);
    tree.SelectItem(zeta);
    // Input 1 has the smallest data and Alpha the next; Speed and delta tie at 3, which lets the
    // callback sorts show that equal items keep their relative order.
    const std::pair<HTREEITEM, DWORD_PTR> data[] = {{first, 3}, {second, 1}, {d, 3}, {alpha, 2}};
    for (const auto& [item, value] : data)
        tree.SetItemData(item, value);

    auto children = [&](HTREEITEM of) {
        std::vector<HTREEITEM> out;
        for (HTREEITEM c = of == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(of); c;
             c = tree.GetNextSiblingItem(c))
            out.push_back(c);
        return out;
    };
    using Items = std::vector<HTREEITEM>;

    ASSERT_TRUE(tree.SortChildren(root));
    // Alpha, delta, Input 1, Speed: text order with case ignored. The handles, data, expansion and
    // selection all survive the move.
    EXPECT_EQ(children(root), (Items{alpha, d, second, first})) << "alphabetical, case not counting";
    EXPECT_EQ(children(d), (Items{zeta, eta})) << "one level only";
    EXPECT_EQ(tree.GetItemText(alpha), L"Alpha");
    EXPECT_EQ(tree.GetItemData(first), 3u);
    EXPECT_TRUE(tree.GetItemState(d, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(tree.GetSelectedItem(), zeta);

    // TRUE sorts every level, so the top level becomes Alarms, beta and delta's children become
    // Eta, zeta.
    ASSERT_TRUE(TreeView_SortChildren(tree.m_hWnd, TVI_ROOT, TRUE));
    EXPECT_EQ(children(TVI_ROOT), (Items{root, beta}));
    EXPECT_EQ(children(d), (Items{eta, zeta})) << "every level with recursion";

    // The callback's order; items that compare equal keep theirs.
    TVSORTCB sort{root, &ByDataDescending, 1};
    ASSERT_TRUE(tree.SortChildrenCB(&sort));
    // Descending from the order Alpha(2), delta(3), Input 1(1), Speed(3): delta and Speed tie at 3
    // and keep their order, giving delta, Speed, Alpha, Input 1.
    EXPECT_EQ(children(root), (Items{d, first, alpha, second}));
    sort.lParam = -1;
    ASSERT_TRUE(tree.SortChildrenCB(&sort));
    // Ascending from that result: Input 1(1), Alpha(2), then delta and Speed still in their tied
    // order.
    EXPECT_EQ(children(root), (Items{second, alpha, d, first}));

    // An unknown item, a null compare function or a null sort structure each fail. A leaf
    // succeeds, since it has nothing to move.
    EXPECT_FALSE(tree.SortChildren(reinterpret_cast<HTREEITEM>(0x7777)));
    sort.lpfnCompare = nullptr;
    EXPECT_FALSE(tree.SortChildrenCB(&sort));
    EXPECT_FALSE(tree.SortChildrenCB(nullptr));
    EXPECT_TRUE(tree.SortChildren(eta)) << "an item without children has nothing to move";
}
} // namespace
