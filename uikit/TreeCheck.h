#pragma once

// The three-state check boxes of a check tree: state index 1 unchecked,
// 2 partly checked, 3 checked, 0 no check box. A new state flows down to every
// descendant with a check box and up to the ancestors, where children that
// disagree make their parent partly checked.
//
// Tree is any tree of item handles with GetChildItem, GetNextSiblingItem,
// GetParentItem (null when none), GetCheck (the state index) and SetCheck.

namespace TreeCheck
{
constexpr unsigned kNone = 0;
constexpr unsigned kUnchecked = 1;
constexpr unsigned kPartly = 2;
constexpr unsigned kChecked = 3;

// What a click or the Space key makes of a state.
constexpr unsigned Toggled(unsigned state)
{
    return state == kChecked ? kUnchecked : kChecked;
}

template <class Tree, class Item> void SetChildrenCheck(Tree& tree, Item item, unsigned state)
{
    // The walk also goes below children that have no check box.
    for (Item child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        if (tree.GetCheck(child) != kNone)
            tree.SetCheck(child, state);
        SetChildrenCheck(tree, child, state);
    }
}

template <class Tree, class Item> void UpdateParentsCheck(Tree& tree, Item item, unsigned state)
{
    for (Item current = item, parent = tree.GetParentItem(item); parent;
         current = parent, parent = tree.GetParentItem(parent)) {
        bool agree = true;
        for (Item sibling = tree.GetChildItem(parent); sibling && agree;
             sibling = tree.GetNextSiblingItem(sibling)) {
            const unsigned s = tree.GetCheck(sibling);
            agree = sibling == current || s == kNone || s == state;
        }
        if (!agree) {
            for (Item up = parent; up; up = tree.GetParentItem(up))
                if (tree.GetCheck(up) != kNone)
                    tree.SetCheck(up, kPartly);
            return;
        }
        // A parent without a check box stays without; the walk goes on above it.
        if (tree.GetCheck(parent) != kNone)
            tree.SetCheck(parent, state);
    }
}

// The common state of the item's children that have check boxes: theirs when
// all agree, partly checked when they differ, none without such children.
template <class Tree, class Item> unsigned GetChildrenCheck(Tree& tree, Item item)
{
    unsigned combined = kNone;
    for (Item child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        const unsigned s = tree.GetCheck(child);
        if (s == kNone)
            continue;
        combined = combined == kNone || combined == s ? s : kPartly;
    }
    return combined;
}

// Recomputes a subtree from its leaves up and returns the item's state.
template <class Tree, class Item> unsigned RecalcCheck(Tree& tree, Item item, bool updateParents)
{
    if (!item)
        return kNone;
    unsigned combined = kNone;
    for (Item child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        // Children without a check box and without one below them do not count.
        const unsigned s = RecalcCheck(tree, child, false);
        if (s == kNone)
            continue;
        combined = combined == kNone || combined == s ? s : kPartly;
    }
    unsigned result = tree.GetCheck(item);
    if (combined != kNone && combined != result) {
        tree.SetCheck(item, combined);
        result = combined;
    }
    if (updateParents)
        for (Item up = tree.GetParentItem(item); up; up = tree.GetParentItem(up))
            if (const unsigned s = GetChildrenCheck(tree, up); s != kNone)
                tree.SetCheck(up, s);
    return result;
}

// Gives the item a state and, when it has a check box, spreads it. TRUE when
// the owner is to hear of the change.
template <class Tree, class Item> bool SetCheckState(Tree& tree, Item item, unsigned state, bool cascade)
{
    tree.SetCheck(item, state);
    if (state == kNone)
        return false;
    if (cascade)
        SetChildrenCheck(tree, item, state);
    UpdateParentsCheck(tree, item, state);
    return true;
}
} // namespace TreeCheck
