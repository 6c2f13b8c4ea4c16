/*
 * CRect's out-of-line operations: exact equality, edge ordering, and intersection and union, which
 * both turn an empty result into (0,0,0,0). Each copies its inputs before writing, so this
 * rectangle may be either input.
 */
#include "platform/afx/Rect.h"

#include <algorithm>
#include <utility>

// A null pointer compares unequal.
BOOL CRect::EqualRect(const RECT* r) const
{
    return r && left == r->left && top == r->top && right == r->right && bottom == r->bottom;
}

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

// Example: (0,0,10,10) and (5,5,20,20) give (5,5,10,10) and TRUE; (0,0,5,5) and (6,0,9,5) give
// left 6 beyond right 5, so (0,0,0,0) and FALSE.
BOOL CRect::IntersectRect(const RECT* a, const RECT* b)
{
    const RECT ra = *a;
    const RECT rb = *b;
    SetRect(std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
            std::min(ra.bottom, rb.bottom));
    if (IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    return TRUE;
}

// An empty input is skipped, not stretched into the box: (0,0,0,0) with (5,5,8,8) gives (5,5,8,8).
BOOL CRect::UnionRect(const RECT* a, const RECT* b)
{
    const CRect ra(a);
    const CRect rb(b);
    if (ra.IsRectEmpty())
        *this = rb;
    else if (rb.IsRectEmpty())
        *this = ra;
    else
        SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                std::max(ra.bottom, rb.bottom));
    if (IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    return TRUE;
}
