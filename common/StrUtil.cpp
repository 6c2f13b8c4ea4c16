/*
 * Plain helpers over C strings, std strings and malloc'd byte buffers: path cleanup, in-place
 * character replacing and ASCII case folding, splitting lists into vectors, maps or fixed rows,
 * cutting fields off a text, joining, hexadecimal encoding and decoding, and integers as text. The
 * narrow and wide entry points share the templates in the anonymous namespace, so both widths
 * follow the same rules. Nothing is kept between calls. Memory handed back through a char** comes
 * from calloc and is the caller's to free(), and AppendToBuffer grows a caller-owned buffer
 * through its pointer, capacity and used counters.
 */
#include "common/StrUtil.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace
{
// An encoding whose text would reach this many characters, prefix and separators counted, comes
// back as the prefix alone.
constexpr size_t kHexTextLimit = 0x100000;

// Swaps one character a file name cannot hold for a look-alike and returns 1, or leaves it and
// returns 0. The compared values are ASCII, so narrow and wide text behave alike.
template <typename Ch> int FixFileNameChar(Ch* c)
{
    switch (*c) {
    case '"':
        *c = '\'';
        return 1;
    case '*':
        *c = '+';
        return 1;
    case ':':
        *c = ';';
        return 1;
    case '<':
        *c = '(';
        return 1;
    case '>':
        *c = ')';
        return 1;
    case '?':
        *c = '!';
        return 1;
    case '|':
        *c = '-';
        return 1;
    default:
        return 0;
    }
}

template <typename Ch> bool IsSeparator(Ch c)
{
    return c == '\\' || c == '/';
}

// Builds a cleaned copy and then writes it back over path. The copy is never longer than the
// input, so it always fits. Example: C:\a//b?.txt loses the second '/' and turns '?' into '!',
// giving C:\a/b!.txt and FALSE.
template <typename Ch> BOOL SanitizePath(Ch* path)
{
    if (!path) {
        return TRUE;
    }
    std::basic_string<Ch> copy;
    bool changed = false;
    for (const Ch* p = path; *p; ++p) {
        // A separator right after a kept separator is dropped, so any run of mixed '/' and '\'
        // shrinks to its first character.
        if (IsSeparator(*p) && !copy.empty() && IsSeparator(copy.back())) {
            changed = true;
            continue;
        }
        copy.push_back(*p);
    }
    // A drive's colon at position 1 stays.
    for (size_t i = 2; i < copy.size(); ++i) {
        if (FixFileNameChar(&copy[i])) {
            changed = true;
        }
    }
    if (!changed) {
        return TRUE;
    }
    // Written back only when something changed, so an untouched path is never rewritten.
    std::copy(copy.begin(), copy.end(), path);
    path[copy.size()] = 0;
    return FALSE;
}

// The search resumes after each inserted text. Example: in "aaa", replacing "a" by "aa" gives
// "aaaaaa" and does not loop forever.
template <typename Ch> void ReplaceAll(std::basic_string<Ch>& text, const Ch* from, const Ch* to)
{
    if (!from || !to || !*from) {
        return;
    }
    const std::basic_string<Ch> f(from);
    const std::basic_string<Ch> t(to);
    // Equal texts would change nothing, so the scan is skipped.
    if (f == t) {
        return;
    }
    size_t pos = 0;
    while ((pos = text.find(f, pos)) != std::basic_string<Ch>::npos) {
        text.replace(pos, f.size(), t);
        pos += t.size();
    }
}

// Calls emit(token) for every token; the final rest too when keepEmptyLast or not empty.
template <typename Ch, typename Emit>
void ForEachToken(const Ch* text, Ch delimiter, bool keepEmptyLast, Emit emit)
{
    // Empty tokens in the middle are always emitted; keepEmptyLast decides only the empty final
    // rest. Example: "1,,2," gives 1, empty and 2, plus a last empty token when keepEmptyLast is
    // set.
    if (!text) {
        return;
    }
    const Ch* start = text;
    for (const Ch* p = text; *p; ++p) {
        if (*p == delimiter) {
            emit(std::basic_string<Ch>(start, p));
            start = p + 1;
        }
    }
    std::basic_string<Ch> rest(start);
    if (keepEmptyLast || !rest.empty()) {
        emit(rest);
    }
}

// A narrow list read as wide text: a delimiter from 128 up, widened as a signed
// character, never matches, so the whole text is one token.
bool NarrowDelimiterMatches(char delimiter)
{
    return static_cast<unsigned char>(delimiter) < 128;
}

// Fills at most count rows, each with up to 63 characters and zeros to its end. A longer field is
// cut, but the scan still skips its whole length. Rows after the last field keep what they held:
// "ab,cd" with count 3 sets only two rows.
template <typename Ch> void SplitFixed(const Ch* text, Ch delimiter, Ch rows[][64], int count)
{
    if (!text || !rows) {
        return;
    }
    const Ch* p = text;
    for (int i = 0; i < count; ++i) {
        const Ch* end = p;
        while (*end && *end != delimiter) {
            ++end;
        }
        const size_t n = std::min<size_t>(static_cast<size_t>(end - p), 63);
        std::copy(p, p + n, rows[i]);
        std::fill(rows[i] + n, rows[i] + 64, Ch(0));
        if (!*end) {
            return;
        }
        p = end + 1;
    }
}

// The prefix comes once, then two digits and the separator for each byte, the last byte included.
// Example: bytes 0x1F and 0xA0 with prefix "0x" and separator " " give "0x1F A0 ", 2 + 2 × 3 = 8
// characters.
template <typename Ch>
std::basic_string<Ch> HexEncode(const BYTE* data, int length, const Ch* prefix, const Ch* separator,
                                const Ch* digits)
{
    std::basic_string<Ch> out = prefix ? prefix : std::basic_string<Ch>();
    const std::basic_string<Ch> sep = separator ? separator : std::basic_string<Ch>();
    if (length <= 0 || !data) {
        return out;
    }
    const size_t total = out.size() + static_cast<size_t>(length) * (2 + sep.size());
    // Output that would be too large comes back as the prefix alone, which a caller cannot tell
    // apart from an empty input.
    if (total >= kHexTextLimit) {
        return out;
    }
    out.reserve(total);
    for (int i = 0; i < length; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0F]);
        out += sep;
    }
    return out;
}

// Each field takes up to fieldSize − 1 characters off the front of the text and is always
// terminated. Once the text is used up, the remaining fields are skipped and keep their old
// contents. A null field or a size below 1 is skipped without consuming any text. Example:
// "abcdef" with sizes 3 and 3 gives "ab", "cd" and the rest "ef".
std::string* SplitFieldsV(std::string* rest, const char* text, int count, va_list args)
{
    const char* p = text ? text : "";
    for (int i = 0; i < count; ++i) {
        char* field = va_arg(args, char*);
        const int fieldSize = va_arg(args, int);
        if (!*p || !field || fieldSize < 1) {
            continue;
        }
        const size_t n = strnlen(p, static_cast<size_t>(fieldSize - 1));
        std::memcpy(field, p, n);
        field[n] = 0;
        p += n;
    }
    // With a null rest the remainder is simply dropped.
    if (rest) {
        *rest = p;
    }
    return rest;
}

// A length of -1 appends the whole text. A positive length appends up to that many characters,
// stopping at the first terminator. A length of 0, or any other negative value, appends nothing.
// Example: ("abc", 2) adds "ab".
std::string ConcatPairsV(int count, va_list args)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        const char* text = va_arg(args, const char*);
        const int length = va_arg(args, int);
        if (!text) {
            continue;
        }
        if (length == -1) {
            out += text;
        } else if (length > 0) {
            out.append(text, strnlen(text, static_cast<size_t>(length)));
        }
    }
    return out;
}
} // namespace

int FixFileNameCharA(char* c)
{
    return c ? FixFileNameChar(c) : 0;
}

int FixFileNameCharW(wchar_t* c)
{
    return c ? FixFileNameChar(c) : 0;
}

BOOL SanitizePathA(char* path)
{
    return SanitizePath(path);
}

BOOL SanitizePathW(wchar_t* path)
{
    return SanitizePath(path);
}

void ReplaceCharA(char* text, char from, char to)
{
    // When from equals to, the loop ends at once. A from of zero never matches, because the loop
    // stops at the terminator.
    for (; text && *text && from != to; ++text) {
        if (*text == from) {
            *text = to;
        }
    }
}

void ReplaceCharW(wchar_t* text, wchar_t from, wchar_t to)
{
    for (; text && *text && from != to; ++text) {
        if (*text == from) {
            *text = to;
        }
    }
}

void MakeUpperA(char* text)
{
    for (; text && *text; ++text) {
        *text = AsciiUpper(*text);
    }
}

void MakeLowerA(char* text)
{
    for (; text && *text; ++text) {
        *text = AsciiLower(*text);
    }
}

void MakeUpperW(wchar_t* text)
{
    for (; text && *text; ++text) {
        *text = AsciiUpper(*text);
    }
}

void MakeLowerW(wchar_t* text)
{
    for (; text && *text; ++text) {
        *text = AsciiLower(*text);
    }
}

// A null or empty text counts as all digits; signs and spaces do not.
BOOL IsAllDigits(const wchar_t* text)
{
    for (; text && *text; ++text) {
        if (*text < L'0' || *text > L'9') {
            return FALSE;
        }
    }
    return TRUE;
}

void ReplaceAllW(std::wstring& text, const wchar_t* from, const wchar_t* to)
{
    ReplaceAll(text, from, to);
}

void ReplaceAllA(std::string& text, const char* from, const char* to)
{
    ReplaceAll(text, from, to);
}

std::wstring ReplacedCopyW(const wchar_t* text, const wchar_t* from, const wchar_t* to)
{
    // A null text becomes an empty copy, whatever from and to are.
    std::wstring copy = text ? text : L"";
    ReplaceAll(copy, from, to);
    return copy;
}

std::string ReplacedCopyA(const char* text, const char* from, const char* to)
{
    std::string copy = text ? text : "";
    ReplaceAll(copy, from, to);
    return copy;
}

std::string FormatTextA(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A va_list can be walked only once, so a copy measures the length and the original does the
    // writing.
    va_list counting;
    va_copy(counting, args);
    const int n = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    std::string out;
    // n is negative when the format fails and 0 for an empty result; both leave out empty.
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        // The size passed counts the terminator that vsnprintf writes after the n characters.
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    }
    va_end(args);
    return out;
}

std::string ConcatPairsA(int count, ...)
{
    va_list args;
    va_start(args, count);
    std::string out = ConcatPairsV(count, args);
    va_end(args);
    return out;
}

std::string ConcatPairs2A(const char* a, int lenA, const char* b, int lenB)
{
    // Forwards through the variadic form, so each length follows ConcatPairsA's rules.
    return ConcatPairsA(2, a, lenA, b, lenB);
}

std::string ConcatPairs3A(const char* a, int lenA, const char* b, int lenB, const char* c, int lenC)
{
    return ConcatPairsA(3, a, lenA, b, lenB, c, lenC);
}

void SplitStringA(const char* text, char delimiter, std::vector<std::string>& out)
{
    // Keeps a final empty token, so "a," gives two entries; the wide list splitter below drops it.
    ForEachToken(text, delimiter, true, [&](std::string t) { out.push_back(std::move(t)); });
}

void SplitStringListW(const wchar_t* text, wchar_t delimiter, std::vector<std::wstring>& out)
{
    ForEachToken(text, delimiter, false, [&](std::wstring t) { out.push_back(std::move(t)); });
}

void SplitStringW(const wchar_t* text, wchar_t delimiter, std::vector<int>& out)
{
    // Empty tokens are skipped. A token that is not a number becomes 0, because wcstol reads
    // nothing, and every value is narrowed to int.
    ForEachToken(text, delimiter, false, [&](const std::wstring& t) {
        if (!t.empty()) {
            out.push_back(static_cast<int>(std::wcstol(t.c_str(), nullptr, 10)));
        }
    });
}

void SplitIntListA(const char* text, char delimiter, std::vector<int>& out)
{
    // Digits, signs and spaces read the same in UTF-8 and wide form.
    const char delim = NarrowDelimiterMatches(delimiter) ? delimiter : '\0';
    // A delimiter from 128 up is replaced by zero, which the token walk never meets, so the whole
    // text is read as one number.
    ForEachToken(text, delim, false, [&](const std::string& t) {
        if (!t.empty()) {
            out.push_back(static_cast<int>(std::strtol(t.c_str(), nullptr, 10)));
        }
    });
}

void SplitIntMapW(const wchar_t* text, wchar_t delimiter, std::map<int, int>& out)
{
    std::vector<int> values;
    SplitStringW(text, delimiter, values);
    for (int v : values) {
        // Each number becomes a key with value 0. Duplicates collapse, and keys already in out are
        // reset to 0.
        out[v] = 0;
    }
}

void SplitIntMapA(const char* text, char delimiter, std::map<int, int>& out)
{
    std::vector<int> values;
    SplitIntListA(text, delimiter, values);
    for (int v : values) {
        out[v] = 0;
    }
}

void SplitFixedA(const char* text, char delimiter, char rows[][64], int count)
{
    SplitFixed(text, delimiter, rows, count);
}

void SplitFixedW(const wchar_t* text, wchar_t delimiter, wchar_t rows[][64], int count)
{
    SplitFixed(text, delimiter, rows, count);
}

std::string* SplitFieldsA(std::string* rest, const char* text, int count, ...)
{
    va_list args;
    va_start(args, count);
    SplitFieldsV(rest, text, count, args);
    va_end(args);
    return rest;
}

std::string* SplitFields2A(std::string* rest, const char* text, char* f1, int s1, char* f2, int s2)
{
    return SplitFieldsA(rest, text, 2, f1, s1, f2, s2);
}

std::string* SplitFields3A(std::string* rest, const char* text, char* f1, int s1, char* f2, int s2, char* f3,
                           int s3)
{
    return SplitFieldsA(rest, text, 3, f1, s1, f2, s2, f3, s3);
}

// An invalid character counts as 0 here, where HexCharValue gives 0xFF.
int HexDigitValue(char c)
{
    const BYTE v = HexCharValue(c);
    return v == 0xFF ? 0 : v;
}

int HexPairToByte(const char* p)
{
    // Reads p[0] and p[1] without checking them; "7f" gives 127.
    return HexDigitValue(p[0]) * 16 + HexDigitValue(p[1]);
}

BYTE HexCharValue(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<BYTE>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<BYTE>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<BYTE>(c - 'a' + 10);
    }
    return 0xFF;
}

BYTE HexPairValue(const char* p)
{
    return static_cast<BYTE>((HexCharValue(p[0]) << 4) | HexCharValue(p[1]));
}

// A null data or a non-positive length still yields a one-byte empty text. calloc supplies the
// terminator after the 2 × n digits. When the allocation fails, *out is null.
void HexEncodeNew(const BYTE* data, int length, char** out)
{
    if (!out) {
        return;
    }
    const int n = (data && length > 0) ? length : 0;
    *out = static_cast<char*>(std::calloc(static_cast<size_t>(n) * 2 + 1, 1));
    if (!*out) {
        return;
    }
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        (*out)[2 * i] = digits[data[i] >> 4];
        (*out)[2 * i + 1] = digits[data[i] & 0x0F];
    }
}

std::string HexEncodeA(const BYTE* data, int length, const char* prefix, const char* separator)
{
    return HexEncode<char>(data, length, prefix, separator, "0123456789ABCDEF");
}

std::wstring HexEncodeW(const BYTE* data, int length, const wchar_t* prefix, const wchar_t* separator)
{
    return HexEncode<wchar_t>(data, length, prefix, separator, L"0123456789ABCDEF");
}

std::string HexDecodeA(const char* hex, int length)
{
    std::string out;
    if (!hex || length < 0) {
        return out;
    }
    // Never read past the text's end, whatever length says.
    const size_t available = length == 0 ? std::strlen(hex) : strnlen(hex, static_cast<size_t>(length));
    // Pairs are read while two characters remain, so an odd last digit is dropped: "ABC" gives the
    // single byte 0xAB. A zero length means the whole text.
    for (size_t i = 0; i + 1 < available; i += 2) {
        out.push_back(static_cast<char>(HexPairToByte(hex + i)));
    }
    return out;
}

void HexDecodeNew(const std::string& hex, char** out, int* outLength)
{
    // An odd last character is ignored. *outLength is set before the allocation and is reset to 0
    // if the allocation fails.
    const size_t n = hex.size() / 2;
    if (outLength) {
        *outLength = static_cast<int>(n);
    }
    if (!out) {
        return;
    }
    *out = static_cast<char*>(std::calloc(n + 1, 1));
    if (!*out) {
        if (outLength) {
            *outLength = 0;
        }
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        (*out)[i] = static_cast<char>(HexPairToByte(hex.c_str() + 2 * i));
    }
}

std::wstring IntToTextW(int value)
{
    return std::to_wstring(value);
}

std::string IntToTextA(int value)
{
    return std::to_string(value);
}

std::wstring IntToHexTextW(int value)
{
    const std::string narrow = IntToHexTextA(value);
    // Hexadecimal digits are ASCII, so widening each char keeps them as they are.
    return std::wstring(narrow.begin(), narrow.end());
}

std::string IntToHexTextA(int value)
{
    char text[16];
    // The value is printed as unsigned, so -1 gives "FFFFFFFF". At most eight digits are written,
    // well within the buffer.
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    return text;
}

// Copies length bytes after the used part, growing the buffer first when needed. The new capacity
// is the old capacity plus length plus extra, rounded down to a multiple of 4: capacity 10, used
// 8, length 5 and extra 3 give 16. The old contents are copied and the old block freed only after
// the new block exists. A failed allocation therefore leaves buffer, capacity and used as they
// were, and the call returns FALSE.
BOOL AppendToBuffer(const void* data, int length, BYTE** buffer, int* capacity, int* used, int extra)
{
    if (!buffer || !capacity || !used || length < 0 || (length > 0 && !data)) {
        return FALSE;
    }
    const long long needed = static_cast<long long>(*used) + length;
    if (needed > *capacity) {
        const long long grown = (static_cast<long long>(*capacity) + length + (extra > 0 ? extra : 0)) & ~3LL;
        // A capacity beyond the int range is not allocated, and the check below then returns
        // FALSE.
        if (grown <= 0x7FFFFFFF) {
            BYTE* fresh = static_cast<BYTE*>(std::malloc(static_cast<size_t>(grown > 0 ? grown : 1)));
            if (fresh) {
                if (*used > 0 && *buffer) {
                    std::memcpy(fresh, *buffer, static_cast<size_t>(*used));
                }
                std::free(*buffer);
                *buffer = fresh;
                *capacity = static_cast<int>(grown);
            }
        }
    }
    // A small extra may round the new capacity below what is needed.
    if (needed > *capacity) {
        return FALSE;
    }
    if (length > 0) {
        std::memcpy(*buffer + *used, data, static_cast<size_t>(length));
    }
    *used += length;
    return TRUE;
}

// The old contents are freed, not kept. Returns the new zeroed size, or 0 with *p null when size
// is not positive or the allocation fails.
int ReallocZeroed(void** p, int size)
{
    if (!p) {
        return 0;
    }
    std::free(*p);
    *p = nullptr;
    if (size <= 0) {
        return 0;
    }
    *p = std::calloc(static_cast<size_t>(size), 1);
    return *p ? size : 0;
}
