/*
 * Lower-cases, compares, takes extensions and reads hexadecimal fields of ASCII recorder names
 * byte by byte, with no locale involved.
 */
#include "libs/strova/TextUtil.h"

namespace strova
{
std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string LowerExtension(std::string_view path)
{
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder, so "a.b/c" has no extension, while "x.MP4"
    // gives "mp4".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
        return {};
    return LowerAscii(path.substr(dot + 1));
}

bool ParseHex(std::string_view s, std::size_t pos, std::size_t count, unsigned& value)
{
    // Written so that pos + count cannot overflow; on a short range `value` is left untouched, on
    // a bad digit it holds a partial result.
    if (pos > s.size() || count > s.size() - pos)
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = LowerAscii(s[i]);
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else
            return false;
        // Each digit shifts in four bits: "1F" with count 2 gives 0x1F, which is 31.
        value = (value << 4) | d;
    }
    return true;
}
} // namespace strova
