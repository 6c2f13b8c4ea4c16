#pragma once

// Table cases print by their name in failure messages and parameterised test names, not as
// a dump of their bytes. A test file whose case types have a `name` member brings this in
// with `using vantor::test::PrintTo;` in the namespace of those types, where the test
// framework's lookup finds it.

#include <ostream>

namespace vantor::test
{
template <typename T>
requires requires(const T& t)
{
    t.name;
}
void PrintTo(const T& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace vantor::test
