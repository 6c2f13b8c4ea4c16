#pragma once

// Rectangles in comparisons and failure messages.

#include <ostream>
#include <string>

#include "platform/win/WinTypes.h"

namespace vantor::test
{
inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// "(left,top,right,bottom)"
inline std::string RectText(const RECT& r)
{
    // Appended, not added: GCC 12 sees a false overlap in a literal plus a temporary at -O3.
    std::string s(1, '(');
    for (const LONG v : {r.left, r.top, r.right, r.bottom}) {
        s += std::to_string(v);
        s += ',';
    }
    s.back() = ')';
    return s;
}
} // namespace vantor::test

// Beside RECT in the global namespace, where the test framework's printer finds it.
inline void PrintTo(const RECT& r, std::ostream* os)
{
    *os << vantor::test::RectText(r);
}
