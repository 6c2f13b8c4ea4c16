/*
 * Implements printf-style formatting for wide and narrow strings, and builds the Windows-named
 * buffer functions on top of it. FormatImpl walks the format. ParseConversion splits each
 * conversion into flags, width, precision, size and letter, and SignedArg or UnsignedArg reads the
 * argument at the width the size names. Numbers are rebuilt as a plain printf format by
 * NumberFormat and printed by FormatNumber in the "C" locale. Text arguments are turned into a
 * wide string, cut to the precision and padded by AppendPadded. The exported functions then copy
 * the result with CopyOut, CopyOutOrEmpty or CopyOutLimited, which differ only in what they leave
 * in the buffer when it overflows.
 */
#include "platform/win/WinFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include <locale.h>

namespace vantor::win
{
namespace
{
enum class Size
{
    Default,
    Char,  // hh
    Short, // h
    Long,  // l or w: 32 bits for integers, "the other width" for characters
    LongLong,
    Pointer, // I, z, t
    Max,     // j
    Int32,   // I32
};

// One parsed conversion: width and precision stay -1 when the format gives none, and conv stays 0
// for a conversion letter outside ASCII.
struct Conversion
{
    std::string flags;
    int width = -1;
    int precision = -1;
    Size size = Size::Default;
    bool hasH = false;    // h given: narrow character or text
    bool hasWide = false; // l or w given: wide character or text
    char conv = 0;
};

locale_t CLocale()
{
    // Created once on first use and kept for the life of the process; a null result from newlocale
    // makes FormatNumber print in the thread's current locale.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// printf of one number in the "C" locale, whatever the process's locale is.
template <class... A> std::string FormatNumber(const std::string& format, A... args)
{
    // uselocale changes only the calling thread's locale, so other threads keep theirs; the locale
    // it returns is put back afterwards.
    locale_t old = CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr);
    std::string out(32, '\0');
    int n = std::snprintf(out.data(), out.size(), format.c_str(), args...);
    // snprintf returns the length it needed, so one retry with n + 1 units always fits; for
    // example, a 40-digit result grows the buffer from 32 to 41.
    if (n >= static_cast<int>(out.size())) {
        out.assign(static_cast<size_t>(n) + 1, '\0');
        n = std::snprintf(out.data(), out.size(), format.c_str(), args...);
    }
    if (old)
        uselocale(old);
    // A negative return from snprintf (a format error) gives an empty string instead of a negative
    // resize.
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string NumberFormat(const Conversion& s, const char* length, char conv)
{
    // The ' flag is dropped, so numbers are never grouped; for example, "%'5d" with 1234 is
    // printed through "%5lld" as " 1234".
    std::string f = "%";
    for (char c : s.flags)
        if (c != '\'')
            f += c;
    if (s.width >= 0)
        f += std::to_string(s.width);
    if (s.precision >= 0) {
        // Appended in two steps: g++ 12 warns falsely (-Wrestrict) on "." + std::to_string().
        f += '.';
        f += std::to_string(s.precision);
    }
    f += length;
    f += conv;
    return f;
}

void Append(std::wstring& out, const std::string& ascii)
{
    out.append(ascii.begin(), ascii.end());
}
void Append(std::string& out, const std::string& bytes)
{
    out += bytes;
}

// Text of a string or character argument, converted to the output's width.
void AppendText(std::wstring& out, const std::wstring& text)
{
    out += text;
}
void AppendText(std::string& out, const std::wstring& text)
{
    out += WideToUtf8(text);
}

template <class C> void AppendPadded(std::basic_string<C>& out, const std::wstring& text, const Conversion& s)
{
    std::basic_string<C> body;
    AppendText(body, text);
    // Width is counted in units of the output string, so in narrow output each UTF-8 byte counts;
    // for example, width 4 on "é" adds two spaces, not three.
    const size_t width = s.width > 0 ? static_cast<size_t>(s.width) : 0;
    if (body.size() >= width) {
        out += body;
        return;
    }
    const bool left = s.flags.find('-') != std::string::npos;
    // Zero padding applies only to right-aligned text; with "-" the padding is always spaces after
    // the text.
    const C pad = (!left && s.flags.find('0') != std::string::npos) ? C('0') : C(' ');
    if (left) {
        out += body;
        out.append(width - body.size(), C(' '));
    } else {
        out.append(width - body.size(), pad);
        out += body;
    }
}

// The first maxChars characters of a narrow (UTF-8) text, not splitting one.
std::wstring NarrowText(const char* s, int maxUnits)
{
    if (!s)
        return L"(null)";
    size_t n = std::strlen(s);
    // Precision counts bytes; the loop then steps back off UTF-8 continuation bytes so no sequence
    // is cut. For example, "é" (C3 A9) with precision 1 stops at A9 and yields an empty string.
    if (maxUnits >= 0 && static_cast<size_t>(maxUnits) < n) {
        n = static_cast<size_t>(maxUnits);
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
    }
    return Utf8ToWide(s, n);
}

std::wstring WideText(const wchar_t* s, int maxUnits)
{
    if (!s)
        return L"(null)";
    size_t n = std::wcslen(s);
    if (maxUnits >= 0)
        n = std::min(n, static_cast<size_t>(maxUnits));
    return std::wstring(s, n);
}

// Advances p past the conversion; each "*" takes its int from ap in order, before the converted
// argument. It returns false only when the format ends before a conversion letter.
template <class C> bool ParseConversion(const C*& p, Conversion& s, va_list& ap)
{
    // The < 0x80 test keeps a wide character whose low byte equals a flag character from being
    // taken as that flag.
    while (*p && std::strchr("-+ #0'", static_cast<char>(*p)) && *p < 0x80) {
        s.flags += static_cast<char>(*p);
        ++p;
    }
    if (*p == '*') {
        s.width = va_arg(ap, int);
        // A negative "*" width means left alignment with the positive width, so -6 becomes flag
        // "-" and width 6.
        if (s.width < 0) {
            s.flags += '-';
            s.width = -s.width;
        }
        ++p;
    } else {
        while (*p >= '0' && *p <= '9') {
            // The width starts at -1, so max turns it to 0 before the first digit is added; for
            // example, "12" gives 1 and then 12.
            s.width = std::max(s.width, 0) * 10 + static_cast<int>(*p - '0');
            ++p;
        }
    }
    if (*p == '.') {
        ++p;
        s.precision = 0;
        if (*p == '*') {
            s.precision = va_arg(ap, int);
            // A negative "*" precision counts as no precision at all, not as 0.
            if (s.precision < 0)
                s.precision = -1;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') {
                s.precision = s.precision * 10 + static_cast<int>(*p - '0');
                ++p;
            }
        }
    }
    switch (*p) {
    case 'h':
        ++p;
        s.hasH = true;
        s.size = Size::Short;
        if (*p == 'h') {
            ++p;
            s.size = Size::Char;
        }
        break;
    case 'l':
        ++p;
        s.hasWide = true;
        s.size = Size::Long;
        if (*p == 'l') {
            ++p;
            // "ll" is an integer size only, so the wide-text marker that the single "l" set is
            // taken back.
            s.hasWide = false;
            s.size = Size::LongLong;
        }
        break;
    case 'w':
        ++p;
        s.hasWide = true;
        s.size = Size::Long;
        break;
    case 'L':
    case 'q':
        ++p;
        s.size = Size::LongLong; // for floating point L means double, as on Windows
        break;
    case 'z':
    case 't':
        ++p;
        s.size = Size::Pointer;
        break;
    case 'j':
        ++p;
        s.size = Size::Max;
        break;
    case 'I':
        ++p;
        if (p[0] == '6' && p[1] == '4') {
            p += 2;
            s.size = Size::LongLong;
        } else if (p[0] == '3' && p[1] == '2') {
            p += 2;
            s.size = Size::Int32;
        } else {
            // "I" without 32 or 64 means pointer size.
            s.size = Size::Pointer;
        }
        break;
    default:
        break;
    }
    if (!*p)
        return false;
    // A non-ASCII conversion letter becomes 0, which the default case copies back as text.
    s.conv = static_cast<char>(*p < 0x80 ? *p : 0);
    ++p;
    return true;
}

// The integer argument of a conversion, read at the width its size names
// (Windows' long is 32 bits).
long long SignedArg(Size size, va_list& ap)
{
    // Size::Long and Size::Int32 fall to the default and read an int, so "l" reads 32 bits. Char
    // and Short read the promoted int and cut it down; for example, 300 with "hh" gives 44.
    switch (size) {
    case Size::Char:
        return static_cast<signed char>(va_arg(ap, int));
    case Size::Short:
        return static_cast<short>(va_arg(ap, int));
    case Size::LongLong:
        return va_arg(ap, long long);
    case Size::Pointer:
        return va_arg(ap, std::intptr_t);
    case Size::Max:
        return va_arg(ap, std::intmax_t);
    default:
        return va_arg(ap, int);
    }
}

unsigned long long UnsignedArg(Size size, va_list& ap)
{
    switch (size) {
    case Size::Char:
        return static_cast<unsigned char>(va_arg(ap, unsigned));
    case Size::Short:
        return static_cast<unsigned short>(va_arg(ap, unsigned));
    case Size::LongLong:
        return va_arg(ap, unsigned long long);
    case Size::Pointer:
        return va_arg(ap, std::uintptr_t);
    case Size::Max:
        return va_arg(ap, std::uintmax_t);
    default:
        return va_arg(ap, unsigned);
    }
}

template <class C> std::basic_string<C> FormatImpl(const C* format, va_list args)
{
    constexpr bool kWideFormat = sizeof(C) == sizeof(wchar_t);
    std::basic_string<C> out;
    if (!format)
        return out;
    va_list ap;
    // The local copy can be passed by reference to the helpers, which a va_list parameter cannot
    // be on every ABI.
    va_copy(ap, args);
    const C* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const C* start = p++;
        if (*p == '%') {
            out += C('%');
            ++p;
            continue;
        }
        Conversion s;
        if (!ParseConversion(p, s, ap)) {
            out.append(start, p); // an unfinished conversion at the end is kept as text
            break;
        }
        switch (s.conv) {
        case 'd':
        case 'i': {
            const long long v = SignedArg(s.size, ap);
            // Every integer is widened to long long first, so one "ll" format serves all sizes;
            // the flags, width and precision are kept.
            Append(out, FormatNumber(NumberFormat(s, "ll", 'd'), v));
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            const unsigned long long v = UnsignedArg(s.size, ap);
            Append(out, FormatNumber(NumberFormat(s, "ll", s.conv), v));
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            const double v = va_arg(ap, double);
            // Floating point always reads a double, whatever size was given.
            Append(out, FormatNumber(NumberFormat(s, "", s.conv), v));
            break;
        }
        case 'p': {
            const void* v = va_arg(ap, void*);
            // Pointers print as zero-padded uppercase hex with two digits per byte, for example 16
            // digits when pointers are 8 bytes.
            Append(out, FormatNumber(std::string("%0") + std::to_string(2 * sizeof(void*)) + "llX",
                                     static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(v))));
            break;
        }
        case 'c':
        case 'C': {
            // Which width the argument has: the format's own for 'c', the other for 'C'.
            const bool wideArg = s.hasWide || (!s.hasH && ((s.conv == 'c') == kWideFormat));
            // A char argument arrives promoted to int, so an int is read for both widths.
            const int v = va_arg(ap, int);
            std::wstring text;
            if (wideArg)
                text.assign(1, static_cast<wchar_t>(v));
            else
                text = Utf8ToWide(std::string(1, static_cast<char>(v)));
            AppendPadded(out, text, s);
            break;
        }
        case 's':
        case 'S': {
            const bool wideArg = s.hasWide || (!s.hasH && ((s.conv == 's') == kWideFormat));
            // In wide output, "%s" reads a wide string and "%S" a narrow one; in narrow output,
            // the reverse. "h" forces narrow and "l" or "w" forces wide.
            std::wstring text = wideArg ? WideText(va_arg(ap, const wchar_t*), s.precision)
                                        : NarrowText(va_arg(ap, const char*), s.precision);
            AppendPadded(out, text, s);
            break;
        }
        case 'Z':
        case 'n':
            (void)va_arg(ap, void*); // %n is never honoured; counted strings are not used
            break;
        default:
            // An unknown conversion is copied as written, and no argument is read for it.
            out.append(start, p);
            break;
        }
    }
    va_end(ap);
    return out;
}

// On overflow, writes count - 1 units and a terminator and returns -1; for example, "hello" with
// count 4 leaves "hel".
template <class C> int CopyOut(const std::basic_string<C>& text, C* buf, size_t count)
{
    if (!buf || count == 0)
        return -1;
    if (text.size() < count) {
        std::copy(text.begin(), text.end(), buf);
        buf[text.size()] = 0;
        return static_cast<int>(text.size());
    }
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count - 1), buf);
    buf[count - 1] = 0;
    return -1;
}

// On overflow, leaves an empty string instead of a truncated one.
template <class C> int CopyOutOrEmpty(const std::basic_string<C>& text, C* buf, size_t count)
{
    if (!buf || count == 0)
        return -1;
    if (text.size() < count) {
        std::copy(text.begin(), text.end(), buf);
        buf[text.size()] = 0;
        return static_cast<int>(text.size());
    }
    buf[0] = 0;
    return -1;
}

// With _TRUNCATE, behaves as CopyOut. Otherwise, text longer than maxCount is cut to maxCount
// units when those fit in size: "abcdef" with size 10 and maxCount 3 leaves "abc" and returns -1.
// In every other overflow the buffer is left empty.
template <class C> int CopyOutLimited(const std::basic_string<C>& text, C* buf, size_t size, size_t maxCount)
{
    if (!buf || size == 0)
        return -1;
    if (maxCount == _TRUNCATE)
        return CopyOut(text, buf, size);
    if (text.size() <= maxCount && text.size() < size)
        return CopyOut(text, buf, size);
    if (maxCount < size) {
        std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(maxCount), buf);
        buf[maxCount] = 0;
        return -1;
    }
    buf[0] = 0;
    return -1;
}
} // namespace

std::wstring FormatV(const wchar_t* format, va_list args)
{
    return FormatImpl(format, args);
}

std::wstring Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring s = FormatImpl(format, args);
    va_end(args);
    return s;
}

std::string FormatVA(const char* format, va_list args)
{
    return FormatImpl(format, args);
}

std::string FormatA(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = FormatImpl(format, args);
    va_end(args);
    return s;
}
} // namespace vantor::win

using vantor::win::FormatV;
using vantor::win::FormatVA;

// The result is the length without the terminator, or -1 with an empty buffer when the text does
// not fit in count units.
int vswprintf_s(wchar_t* buf, size_t count, const wchar_t* format, va_list args)
{
    return vantor::win::CopyOutOrEmpty(FormatV(format, args), buf, count);
}

int swprintf_s(wchar_t* buf, size_t count, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vswprintf_s(buf, count, format, args);
    va_end(args);
    return n;
}

int vsprintf_s(char* buf, size_t count, const char* format, va_list args)
{
    return vantor::win::CopyOutOrEmpty(FormatVA(format, args), buf, count);
}

int sprintf_s(char* buf, size_t count, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsprintf_s(buf, count, format, args);
    va_end(args);
    return n;
}

// On overflow, the buffer holds the truncated, terminated text and the result is -1.
int _vsnwprintf(wchar_t* buf, size_t count, const wchar_t* format, va_list args)
{
    return vantor::win::CopyOut(FormatV(format, args), buf, count);
}

int _snwprintf(wchar_t* buf, size_t count, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vsnwprintf(buf, count, format, args);
    va_end(args);
    return n;
}

int _vsnprintf(char* buf, size_t count, const char* format, va_list args)
{
    return vantor::win::CopyOut(FormatVA(format, args), buf, count);
}

int _snprintf(char* buf, size_t count, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vsnprintf(buf, count, format, args);
    va_end(args);
    return n;
}

int _vsnwprintf_s(wchar_t* buf, size_t size, size_t maxCount, const wchar_t* format, va_list args)
{
    return vantor::win::CopyOutLimited(FormatV(format, args), buf, size, maxCount);
}

int _snwprintf_s(wchar_t* buf, size_t size, size_t maxCount, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vsnwprintf_s(buf, size, maxCount, format, args);
    va_end(args);
    return n;
}

int _snprintf_s(char* buf, size_t size, size_t maxCount, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vantor::win::CopyOutLimited(FormatVA(format, args), buf, size, maxCount);
    va_end(args);
    return n;
}

// Returns the length the formatted text would have, without the terminator, counted in units of
// its own width.
int _vscwprintf(const wchar_t* format, va_list args)
{
    return static_cast<int>(FormatV(format, args).size());
}

int _scwprintf(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vscwprintf(format, args);
    va_end(args);
    return n;
}

int _vscprintf(const char* format, va_list args)
{
    return static_cast<int>(FormatVA(format, args).size());
}

int _scprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vscprintf(format, args);
    va_end(args);
    return n;
}

// The buffer size is not passed in, so the text is cut to 1023 units plus the terminator; a null
// buffer returns 0 without formatting.
int wvsprintfW(LPWSTR buf, LPCWSTR format, va_list args)
{
    constexpr size_t kLimit = 1024;
    if (!buf)
        return 0;
    std::wstring s = FormatV(format, args);
    if (s.size() >= kLimit)
        s.resize(kLimit - 1);
    std::copy(s.begin(), s.end(), buf);
    buf[s.size()] = 0;
    return static_cast<int>(s.size());
}

int wsprintfW(LPWSTR buf, LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = wvsprintfW(buf, format, args);
    va_end(args);
    return n;
}
