/*
 * Tests TreeCheck's check-state propagation on Tree, an in-memory tree offering the item calls
 * TreeCheck works through. States are digits, as the cases show: 0 no check box, 1 unchecked, 2
 * partly checked, 3 checked. Sample builds a fixed nine-item tree from a digit string, and each
 * case compares the tree's digit string after the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uikit/TreeCheck.h"

namespace
{
// A tree of numbered items; item 0 is the invisible root above the top level.
class Tree
{
public:
    // Items are numbered in the order added; the parent must already exist.
    int Add(int parent, unsigned state)
    {
        m_nodes.push_back({parent, state});
        return static_cast<int>(m_nodes.size()) - 1;
    }
    // Returns 0 when there is no child; 0 is the root's number, which never occurs as a child, so
    // it doubles as "no item".
    int GetChildItem(int item) const { return Next(item, 0); }
    int GetNextSiblingItem(int item) const { return Next(m_nodes[item].parent, item); }
    int GetParentItem(int item) const { return m_nodes[item].parent; }
    unsigned GetCheck(int item) const { return m_nodes[item].state; }
    void SetCheck(int item, unsigned state) { m_nodes[item].state = state; }
    // The states of items 1.. as digits, e.g. "3132".
    std::string States() const
    {
        std::string s;
        for (size_t i = 1; i < m_nodes.size(); ++i)
            s += static_cast<char>('0' + m_nodes[i].state);
        return s;
    }

private:
    struct Node
    {
        int parent;
        unsigned state;
    };
    // The first child of parent after item (0: from the start); 0 when none.
    int Next(int parent, int after) const
    {
        // Scans items after `after` in order, so siblings come back in the order they were added;
        // i != 0 keeps the root out.
        for (size_t i = after + 1; i < m_nodes.size(); ++i)
            if (m_nodes[i].parent == parent && i != 0)
                return static_cast<int>(i);
        return 0;
    }
    // The root at index 0, with parent -1.
    std::vector<Node> m_nodes{{-1, 0}};
};

// 1 top
//   2 group A: 3, 4
//   5 group B: 6, 7 (7 without a check box)
// States are written as the digits of items 1 to 9.
// 8 second top without a check box: 9 with one
Tree Sample(const std::string& states)
{
    Tree t;
    // parents[i] is the parent of item i + 1; a shorter string builds only the first items.
    const int parents[] = {0, 1, 2, 2, 1, 5, 5, 0, 8};
    for (size_t i = 0; i < states.size(); ++i)
        t.Add(parents[i], static_cast<unsigned>(states[i] - '0'));
    return t;
}

TEST(TreeCheck, StatesFlowDownAndUp)
{
    struct Case
    {
        const char* name;
        const char* before;
        int item;
        unsigned state;
        const char* after;
    };
    // For example, in the fifth case checking 5 checks 6 but leaves 7 without a box, and item 1
    // becomes partly checked because 2 is still unchecked.
    const Case cases[] = {
        {"last unchecked child checks its parents", "111333001", 3, 3, "333333001"},
        {"one unchecked child makes the ancestors partly checked", "333333001", 6, 1, "233311001"},
        {"a partly checked item checks its whole subtree", "221333001", 1, 3, "333333001"},
        {"unchecking the top unchecks all below", "333333001", 1, 1, "111111001"},
        {"a child without a check box is skipped down", "111111001", 5, 3, "211133001"},
        {"a parent without a check box passes the walk on", "111111001", 9, 3, "111111003"},
    };
    for (const Case& c : cases) {
        Tree t = Sample(c.before);
        EXPECT_TRUE(TreeCheck::SetCheckState(t, c.item, c.state, true)) << c.name;
        EXPECT_EQ(t.States(), c.after) << c.name;
    }
}

TEST(TreeCheck, NoCheckBoxChangesNothingElse)
{
    Tree t = Sample("333333001");
    // kNone removes item 3's box and returns false; the ancestors stay checked because 4 still is.
    EXPECT_FALSE(TreeCheck::SetCheckState(t, 3, TreeCheck::kNone, true));
    EXPECT_EQ(t.States(), "330333001");
}

TEST(TreeCheck, WithoutCascadeOnlyTheAncestorsFollow)
{
    Tree t = Sample("111111001");
    TreeCheck::SetCheckState(t, 2, TreeCheck::kChecked, false);
    // Without cascading, 3 and 4 stay unchecked while 2 is checked, and 1 becomes partly checked
    // because 5 is unchecked.
    EXPECT_EQ(t.States(), "231111001");
}

TEST(TreeCheck, RecalcCombinesFromTheLeaves)
{
    Tree t = Sample("111331001");
    // Group A mixes 1 and 3, so 2 is partly checked; group B has 6 unchecked and 7 without a box,
    // so 5 is unchecked; 1 is then partly checked.
    EXPECT_EQ(TreeCheck::RecalcCheck(t, 1, false), TreeCheck::kPartly);
    EXPECT_EQ(t.States(), "221311001");
    Tree all = Sample("113333001");
    // Both children checked make 2 checked, and item 1 ends checked too.
    EXPECT_EQ(TreeCheck::RecalcCheck(all, 2, true), TreeCheck::kChecked);
    EXPECT_EQ(all.States(), "333333001");
    // Item 0 is the no-item value.
    EXPECT_EQ(TreeCheck::RecalcCheck(all, 0, false), TreeCheck::kNone); // no item
}

TEST(TreeCheck, ToggleChecksAnythingButChecked)
{
    EXPECT_EQ(TreeCheck::Toggled(TreeCheck::kChecked), TreeCheck::kUnchecked);
    EXPECT_EQ(TreeCheck::Toggled(TreeCheck::kPartly), TreeCheck::kChecked);
    EXPECT_EQ(TreeCheck::Toggled(TreeCheck::kUnchecked), TreeCheck::kChecked);
}
} // namespace
