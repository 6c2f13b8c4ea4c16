#pragma once

// Text helpers of the library: names on recorder disks are ASCII, compared without regard to case
// whatever the locale, and carry hexadecimal fields.

#include <cstddef>
#include <string>
#include <string_view>

namespace strova
{
constexpr char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// The extension of a file name or path without its dot, lower-cased; empty when there is none.
std::string LowerExtension(std::string_view path);
// `count` hexadecimal digits (either case) at `pos`; false when one is not, or the text is short.
bool ParseHex(std::string_view s, std::size_t pos, std::size_t count, unsigned& value);
} // namespace strova
