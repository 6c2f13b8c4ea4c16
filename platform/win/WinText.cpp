/*
 * Converts text between UTF-8, wide strings and other code pages, and supplies the Win32 and C
 * run-time string helpers built on that. UTF-8 and each code page selector that IsUtf8CodePage
 * accepts go through the hand-written decoder and encoder; other code pages are named for iconv by
 * IconvName and converted by DecodeIconv or EncodeIconv. The encoders can record where each
 * character ends, which lets WideCharToMultiByte fill a short buffer with whole characters and
 * still terminate it. Win32 case mapping maps ASCII directly and other characters through a lazily
 * created C.UTF-8 locale, while the underscore run-time functions fold only ASCII and parse
 * numbers in the C locale.
 */
#include "platform/win/WinText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <type_traits>
#include <vector>

#include <iconv.h>
#include <locale.h>

#include "platform/win/WinError.h"

namespace vantor::win
{
namespace
{
// U+FFFD, written in place of every sequence or unit that cannot be decoded or encoded.
constexpr wchar_t kReplacement = 0xFFFD;

// Decodes UTF-8; each invalid sequence (its maximal valid prefix) becomes U+FFFD.
bool DecodeUtf8(const char* s, size_t n, std::wstring& out)
{
    // Appends to out rather than replacing it, and returns false if any replacement was written.
    bool invalid = false;
    // Each step consumes at least one byte and adds exactly one character, so n bytes never yield
    // more than n characters and one reservation covers the worst case.
    out.reserve(out.size() + n);
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        char32_t cp = 0;
        size_t prefix = 1;
        // For the bytes E2 82 41, Utf8CharacterAt returns 0 with prefix 2, so one U+FFFD replaces
        // both bytes and decoding resumes at 41.
        const size_t length = Utf8CharacterAt(p + i, n - i, cp, &prefix);
        if (length == 0) {
            out.push_back(kReplacement);
            invalid = true;
            i += prefix;
            continue;
        }
        // The code point is stored in a single wchar_t, not split into surrogates.
        out.push_back(static_cast<wchar_t>(cp));
        i += length;
    }
    return !invalid;
}

// Reads one code point from wide text, joining a UTF-16 surrogate pair held in
// two units. Returns false for a lone surrogate or a value past U+10FFFF.
bool NextCodePoint(const wchar_t* s, size_t n, size_t& i, unsigned& cp)
{
    // Precondition i < n. Advances i past one unit, or two when a high surrogate is followed by a
    // low one. Example: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const auto c = static_cast<unsigned>(s[i++]);
    if (c >= 0xD800 && c <= 0xDBFF && i < n) {
        const auto d = static_cast<unsigned>(s[i]);
        if (d >= 0xDC00 && d <= 0xDFFF) {
            ++i;
            cp = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
            return true;
        }
    }
    // A lone surrogate is still returned in cp but reported invalid, and EncodeUtf8 then writes
    // U+FFFD instead.
    cp = c;
    return !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// Writes cp in one to four bytes chosen by its range. Example: 0xE9 gives 0xC0 | 3 = C3 and 0x80 |
// 0x29 = A9.
void AppendUtf8(unsigned cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Encodes to UTF-8, recording where each character ends so a cut never splits one.
bool EncodeUtf8(const wchar_t* s, size_t n, std::string& out, std::vector<size_t>* ends)
{
    // Appends to out; ends receives the size of out after each character, so offsets are relative
    // to this text only when out starts empty. Returns false if any unit was replaced.
    bool invalid = false;
    size_t i = 0;
    while (i < n) {
        unsigned cp = 0;
        if (!NextCodePoint(s, n, i, cp)) {
            cp = kReplacement;
            invalid = true;
        }
        AppendUtf8(cp, out);
        if (ends)
            ends->push_back(out.size());
    }
    return !invalid;
}

// The ANSI, OEM, Mac and thread selectors all resolve to UTF-8 here, matching what GetACP and
// GetOEMCP report.
bool IsUtf8CodePage(UINT cp)
{
    return cp == CP_ACP || cp == CP_OEMCP || cp == CP_MACCP || cp == CP_THREAD_ACP || cp == CP_UTF8;
}

// iconv's name for a Windows code page; nullptr when there is none.
const char* IconvName(UINT cp, char* scratch, size_t scratchSize)
{
    // The generic name is written into scratch, so the returned pointer lives only as long as
    // scratch; 24 characters hold "CP" plus any UINT's ten digits.
    switch (cp) {
    case CP_GBK:
    case CP_GB18030:
        return "GB18030"; // a superset of GBK, so every GBK text reads and round-trips
    case CP_BIG5:
        return "CP950";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    case 1200:
    case 1201:
        return nullptr; // UTF-16 is not a code page for these functions
    default:
        std::snprintf(scratch, scratchSize, "CP%u", cp);
        return scratch;
    }
}

// Owns an iconv descriptor and closes it on destruction; copying is deleted so it is closed once.
// iconv_open reports failure as (iconv_t)-1, which Ok tests, and a failed descriptor is not
// closed.
class Iconv
{
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (Ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Decodes bytes of a code page; undecodable bytes become U+FFFD one by one.
bool DecodeIconv(const char* name, const char* s, size_t n, std::wstring& out, bool& invalid)
{
    // Returns false only when iconv cannot open the code page; undecodable input is reported
    // through invalid instead.
    Iconv cd("WCHAR_T", name);
    if (!cd.Ok())
        return false;
    invalid = false;
    std::vector<wchar_t> buf(n + 8);
    char* in = const_cast<char*>(s);
    size_t inLeft = n;
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(buf.data());
        // E2BIG only means the buffer filled: what was converted is appended and the loop
        // continues from where iconv stopped.
        size_t outLeft = buf.size() * sizeof(wchar_t);
        const size_t r = iconv(cd.Get(), &in, &inLeft, &outp, &outLeft);
        // errno is saved before out.append, which may change it.
        const int err = errno;
        out.append(buf.data(), reinterpret_cast<wchar_t*>(outp) - buf.data());
        // On an invalid or truncated sequence one byte is skipped and replaced, and the conversion
        // state is reset so the next byte starts clean; skipping a byte also keeps the loop
        // advancing. A truncated tail thus becomes one U+FFFD per byte.
        if (r == static_cast<size_t>(-1) && err != E2BIG) {
            out.push_back(kReplacement);
            invalid = true;
            ++in;
            --inLeft;
            iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return true;
}

// Encodes one character at a time so that every character's end is known and an
// unmappable one becomes the default character.
bool EncodeIconv(const char* name, const wchar_t* s, size_t n, const std::string& defaultChar,
                 std::string& out, std::vector<size_t>* ends, bool& usedDefault)
{
    // Feeds one wchar_t per call and flushes the shift state after each, so every character's
    // bytes stand alone. If iconv fails or leaves input unconsumed, defaultChar is appended
    // instead; ends gets one entry per unit either way.
    Iconv cd(name, "WCHAR_T");
    if (!cd.Ok())
        return false;
    usedDefault = false;
    for (size_t i = 0; i < n; ++i) {
        wchar_t c = s[i];
        char* in = reinterpret_cast<char*>(&c);
        size_t inLeft = sizeof(wchar_t);
        char buf[16];
        char* outp = buf;
        size_t outLeft = sizeof(buf);
        const size_t r = iconv(cd.Get(), &in, &inLeft, &outp, &outLeft);
        iconv(cd.Get(), nullptr, nullptr, &outp, &outLeft); // flush any shift state
        // Only the conversion call's result and leftover input decide the fallback; the flush's
        // result is not checked.
        if (r == static_cast<size_t>(-1) || inLeft != 0) {
            out += defaultChar;
            usedDefault = true;
        } else {
            out.append(buf, outp - buf);
        }
        if (ends)
            ends->push_back(out.size());
    }
    return true;
}

// Created once on first use and kept for the process; null if C.UTF-8 cannot be created, and then
// ToLower and ToUpper leave non-ASCII characters unchanged.
locale_t CaseLocale()
{
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}
} // namespace

// Invalid sequences become U+FFFD; DecodeUtf8's result is discarded, so callers cannot tell.
std::wstring Utf8ToWide(const char* utf8, size_t len)
{
    std::wstring out;
    DecodeUtf8(utf8, len, out);
    return out;
}

std::wstring Utf8ToWide(const std::string& utf8)
{
    return Utf8ToWide(utf8.data(), utf8.size());
}

std::string WideToUtf8(const wchar_t* wide, size_t len)
{
    std::string out;
    EncodeUtf8(wide, len, out, nullptr);
    return out;
}

std::string WideToUtf8(const std::wstring& wide)
{
    return WideToUtf8(wide.data(), wide.size());
}

// A null path gives an empty string.
std::string PathToUtf8(LPCWSTR path)
{
    return path ? WideToUtf8(path, std::wcslen(path)) : std::string();
}

// ok goes false only when the code page has no iconv name or iconv cannot open it; undecodable
// bytes still give true, with U+FFFD in the text. Example: code page 1200 returns an empty string
// with ok false.
std::wstring CodePageToWide(UINT cp, const std::string& bytes, bool* ok)
{
    if (ok)
        *ok = true;
    if (IsUtf8CodePage(cp))
        return Utf8ToWide(bytes);
    char scratch[24];
    const char* name = IconvName(cp, scratch, sizeof(scratch));
    std::wstring out;
    bool invalid = false;
    if (!name || !DecodeIconv(name, bytes.data(), bytes.size(), out, invalid)) {
        if (ok)
            *ok = false;
        return {};
    }
    return out;
}

// Unmappable characters become '?' and ok stays true; for UTF-8 selectors invalid units become
// U+FFFD.
std::string WideToCodePage(UINT cp, const std::wstring& wide, bool* ok)
{
    if (ok)
        *ok = true;
    if (IsUtf8CodePage(cp))
        return WideToUtf8(wide);
    char scratch[24];
    const char* name = IconvName(cp, scratch, sizeof(scratch));
    std::string out;
    bool used = false;
    if (!name || !EncodeIconv(name, wide.data(), wide.size(), "?", out, nullptr, used)) {
        if (ok)
            *ok = false;
        return {};
    }
    return out;
}

// ASCII is mapped without the locale, so it works even when CaseLocale is null. Example: L'A'
// (0x41) + 32 is 0x61, L'a'.
wchar_t ToLower(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    locale_t loc = CaseLocale();
    return loc ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
}

wchar_t ToUpper(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    locale_t loc = CaseLocale();
    return loc ? static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), loc)) : c;
}

// Compares lowered characters by their wchar_t values, then by length, so "ab" orders before "abc"
// and "ABC" equals "abc". Returns -1, 0 or 1.
int CompareNoCase(const std::wstring& a, const std::wstring& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wchar_t x = ToLower(a[i]), y = ToLower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The size check skips the character loop when lengths differ.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
} // namespace vantor::win

// Returns the sequence length (1 to 4) and sets cp, or 0 for invalid input; prefix then holds the
// bytes of the maximal valid prefix, at least 1. n must be at least 1. Example: F0 9F 98 80 builds
// 0x1F, then 0x7D8, then 0x1F600, and returns 4.
size_t Utf8CharacterAt(const unsigned char* p, size_t n, char32_t& cp, size_t* prefix)
{
    if (prefix)
        *prefix = 1;
    const unsigned c = p[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t need = 0;
    // The first continuation byte's range rules out overlong forms, surrogates and values
    // past U+10FFFF.
    unsigned lo = 0x80, hi = 0xBF;
    // C0 and C1 could only encode ASCII in two bytes, so they fall to the invalid case along with
    // 80..BF and F5..FF.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        cp = c & 0x0F;
        // E0 must be followed by A0..BF, ruling out overlong forms, and ED by 80..9F, ruling out
        // surrogates.
        lo = c == 0xE0 ? 0xA0 : lo;
        hi = c == 0xED ? 0x9F : hi;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07;
        // F0 needs 90..BF to avoid overlong forms; F4 needs 80..8F to stay at or below U+10FFFF.
        lo = c == 0xF0 ? 0x90 : lo;
        hi = c == 0xF4 ? 0x8F : hi;
    } else {
        return 0;
    }
    size_t got = 0;
    // Stops at the first byte out of range or at the end of input, so a truncated sequence gives a
    // prefix equal to the bytes present.
    while (got < need && 1 + got < n) {
        const unsigned b = p[1 + got];
        if (b < lo || b > hi)
            break;
        cp = (cp << 6) | (b & 0x3F);
        // Only the first continuation byte has a narrowed range.
        lo = 0x80;
        hi = 0xBF;
        ++got;
    }
    if (prefix)
        *prefix = 1 + got;
    return got == need ? need + 1 : 0;
}

using namespace vantor::win;

int MultiByteToWideChar(UINT cp, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen)
{
    // With srcLen -1 the terminator is converted and counted. Returns the number of wide
    // characters written, or with dstLen 0 the size needed.
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst) ||
        (dst && reinterpret_cast<const void*>(dst) == reinterpret_cast<const void*>(src))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t n = srcLen < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
    std::wstring wide;
    bool valid = true;
    if (IsUtf8CodePage(cp)) {
        valid = DecodeUtf8(src, n, wide);
    } else {
        char scratch[24];
        const char* name = IconvName(cp, scratch, sizeof(scratch));
        bool invalid = false;
        if (!name || !DecodeIconv(name, src, n, wide, invalid)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        valid = !invalid;
    }
    // Without MB_ERR_INVALID_CHARS invalid input is not an error and the U+FFFD replacements are
    // returned.
    if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
        if (dstLen > 0)
            dst[0] = 0;
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (wide.size() > static_cast<size_t>(INT_MAX)) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return 0;
    }
    const int count = static_cast<int>(wide.size());
    if (dstLen == 0)
        return count;
    if (count > dstLen) {
        // Never leave the caller an unterminated buffer.
        std::wmemcpy(dst, wide.data(), static_cast<size_t>(dstLen - 1));
        // Example: 5 characters into dstLen 3 copies the first 2 and a terminator, then returns 0.
        dst[dstLen - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wmemcpy(dst, wide.data(), wide.size());
    return count;
}

int WideCharToMultiByte(UINT cp, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar)
{
    // Validated like MultiByteToWideChar, except that dst may equal src.
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t n = srcLen < 0 ? std::wcslen(src) + 1 : static_cast<size_t>(srcLen);
    std::string bytes;
    std::vector<size_t> ends;
    // Cleared first so every path that reaches the conversion leaves it defined.
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = FALSE;
    if (IsUtf8CodePage(cp)) {
        // Only CP_UTF8 itself rejects a default character or its flag; the other UTF-8 selectors
        // ignore them and *lpUsedDefaultChar stays FALSE.
        if (cp == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Without WC_ERR_INVALID_CHARS lone surrogates quietly become the three bytes of U+FFFD.
        if (!EncodeUtf8(src, n, bytes, &ends) && (flags & WC_ERR_INVALID_CHARS)) {
            if (dstLen > 0)
                dst[0] = 0;
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        char scratch[24];
        const char* name = IconvName(cp, scratch, sizeof(scratch));
        bool used = false;
        // Only the first byte of lpDefaultChar is used; without it, '?' is.
        const std::string def = lpDefaultChar ? std::string(lpDefaultChar, 1) : std::string("?");
        if (!name || !EncodeIconv(name, src, n, def, bytes, &ends, used)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (lpUsedDefaultChar)
            *lpUsedDefaultChar = used ? TRUE : FALSE;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return 0;
    }
    const int count = static_cast<int>(bytes.size());
    if (dstLen == 0)
        return count;
    if (count > dstLen) {
        // Keep the whole characters that fit before a terminator.
        size_t keep = 0;
        // Example: bytes 'a', C3 A9, 'b' have ends 1, 3, 4; with dstLen 3 only ends up to 2 fit,
        // so keep is 1 and dst gets 'a' and a terminator rather than half of the second character.
        for (size_t end : ends) {
            if (end > static_cast<size_t>(dstLen - 1))
                break;
            keep = end;
        }
        std::memcpy(dst, bytes.data(), keep);
        dst[keep] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, bytes.data(), bytes.size());
    return count;
}

UINT GetACP()
{
    // Every ANSI and OEM conversion is UTF-8 here.
    return CP_UTF8;
}

UINT GetOEMCP()
{
    return CP_UTF8;
}

BOOL IsValidCodePage(UINT cp)
{
    // Otherwise a code page is valid when iconv can open a decoder for its name; the descriptor is
    // closed at once. 1200 and 1201 give FALSE since IconvName names them nothing.
    if (IsUtf8CodePage(cp))
        return TRUE;
    char scratch[24];
    const char* name = IconvName(cp, scratch, sizeof(scratch));
    if (!name)
        return FALSE;
    iconv_t cd = iconv_open("WCHAR_T", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return FALSE;
    iconv_close(cd);
    return TRUE;
}

int lstrlenW(LPCWSTR s)
{
    // A null string counts as empty, as in the other lstr functions here.
    return s ? static_cast<int>(std::wcslen(s)) : 0;
}

int lstrlenA(LPCSTR s)
{
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src)
{
    if (!dst)
        return nullptr;
    return std::wcscpy(dst, src ? src : L"");
}

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max)
{
    // max counts the terminator: at most max - 1 characters are copied and dst is terminated
    // whenever max > 0. Example: L"hello" with max 3 gives L"he".
    if (!dst || max <= 0)
        return dst;
    int i = 0;
    if (src)
        for (; i < max - 1 && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src)
{
    if (!dst)
        return nullptr;
    return std::wcscat(dst, src ? src : L"");
}

int lstrcmpW(LPCWSTR a, LPCWSTR b)
{
    // Ordinal comparison of wchar_t values, normalised to -1, 0 or 1.
    const int r = std::wcscmp(a ? a : L"", b ? b : L"");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b)
{
    // Uses locale-aware CompareNoCase, unlike _wcsicmp, which folds only ASCII.
    return CompareNoCase(a ? a : L"", b ? b : L"");
}

DWORD CharLowerBuffW(LPWSTR s, DWORD count)
{
    // Maps exactly count units in place, terminators included, and returns count; null returns 0.
    if (!s)
        return 0;
    for (DWORD i = 0; i < count; ++i)
        s[i] = ToLower(s[i]);
    return count;
}

DWORD CharUpperBuffW(LPWSTR s, DWORD count)
{
    if (!s)
        return 0;
    for (DWORD i = 0; i < count; ++i)
        s[i] = ToUpper(s[i]);
    return count;
}

LPWSTR CharLowerW(LPWSTR s)
{
    // A value below 0x10000 is a single character passed in the pointer, as on Windows.
    const auto v = reinterpret_cast<ULONG_PTR>(s);
    if (v < 0x10000)
        return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(ToLower(static_cast<wchar_t>(v))));
    // Otherwise s must be terminated; it is mapped in place and the same pointer returned.
    CharLowerBuffW(s, static_cast<DWORD>(std::wcslen(s)));
    return s;
}

LPWSTR CharUpperW(LPWSTR s)
{
    const auto v = reinterpret_cast<ULONG_PTR>(s);
    if (v < 0x10000)
        return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(ToUpper(static_cast<wchar_t>(v))));
    CharUpperBuffW(s, static_cast<DWORD>(std::wcslen(s)));
    return s;
}

namespace
{
template <class C> C AsciiLower(C c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<C>(c + 32) : c;
}
template <class C> C AsciiUpper(C c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<C>(c - 32) : c;
}

// Compares unsigned values after ASCII folding, so a char byte above 0x7F orders after 'z'. Stops
// at a difference, a shared terminator or after n units. Example: "Abc" against "aBd" differs at
// index 2, giving -1.
template <class C> int AsciiCompareN(const C* a, const C* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        using U = std::make_unsigned_t<C>;
        const auto x = static_cast<U>(AsciiLower(a[i])), y = static_cast<U>(AsciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

// Maps in place up to the terminator; null is returned unchanged.
template <class C> C* AsciiMap(C* s, C (*map)(C))
{
    if (s)
        for (C* p = s; *p; ++p)
            *p = map(*p);
    return s;
}

// The C locale, so '.' is the decimal point for _wtof whatever the process locale; created once
// and kept.
locale_t NumericLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Writes digits least significant first into tmp, then reverses them after an optional '-'. Digits
// above 9 are lowercase letters, and a radix outside 2..36 gives an empty string. 72 units cover
// the 64 binary digits of a ULONGLONG. Example: 255 in radix 16 gives "ff".
template <class C> C* IntegerToText(ULONGLONG magnitude, bool negative, C* buf, int radix)
{
    if (!buf)
        return buf;
    if (radix < 2 || radix > 36) {
        buf[0] = 0;
        return buf;
    }
    C tmp[72];
    int n = 0;
    do {
        const auto d = static_cast<int>(magnitude % static_cast<unsigned>(radix));
        tmp[n++] = static_cast<C>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude);
    int i = 0;
    if (negative)
        buf[i++] = '-';
    while (n)
        buf[i++] = tmp[--n];
    buf[i] = 0;
    return buf;
}

ULONGLONG Magnitude(LONGLONG v)
{
    // Negates in unsigned arithmetic, so LLONG_MIN gives 9223372036854775808 without signed
    // overflow.
    return v < 0 ? 0ull - static_cast<ULONGLONG>(v) : static_cast<ULONGLONG>(v);
}

// Copies at most count characters of src and terminates. Returns 0 if they fit, STRUNCATE with a
// truncated copy when count is _TRUNCATE, otherwise ERANGE with dst emptied. Example: dstSize 4
// and "hello" give "hel" under _TRUNCATE, "" otherwise. Null or zero-size dst gives EINVAL without
// writing; null src empties dst.
template <class C> errno_t CopyBounded(C* dst, size_t dstSize, const C* src, size_t count)
{
    if (!dst || dstSize == 0)
        return EINVAL;
    if (!src) {
        dst[0] = 0;
        return EINVAL;
    }
    size_t len = 0;
    while (len < count && src[len])
        ++len;
    if (len < dstSize) {
        std::copy(src, src + len, dst);
        dst[len] = 0;
        return 0;
    }
    if (count == _TRUNCATE) {
        std::copy(src, src + dstSize - 1, dst);
        dst[dstSize - 1] = 0;
        return STRUNCATE;
    }
    dst[0] = 0;
    return ERANGE;
}

// An unterminated dst fails with EINVAL after being emptied, and any failure of the copy empties
// all of dst. Example: "ab" in size 4 plus "cd" leaves room for one character and the terminator,
// so ERANGE and dst becomes "".
template <class C> errno_t AppendBounded(C* dst, size_t dstSize, const C* src)
{
    if (!dst || dstSize == 0)
        return EINVAL;
    size_t len = 0;
    while (len < dstSize && dst[len])
        ++len;
    if (len == dstSize) {
        dst[0] = 0;
        return EINVAL;
    }
    const errno_t r = CopyBounded(dst + len, dstSize - len, src, static_cast<size_t>(-2));
    if (r != 0)
        dst[0] = 0;
    return r;
}
} // namespace

int _wcsicmp(const wchar_t* a, const wchar_t* b)
{
    // Folds only ASCII letters, so other characters compare by value; returns -1, 0 or 1.
    return AsciiCompareN(a, b, static_cast<size_t>(-1));
}

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n)
{
    return AsciiCompareN(a, b, n);
}

int _stricmp(const char* a, const char* b)
{
    return AsciiCompareN(a, b, static_cast<size_t>(-1));
}

int _strnicmp(const char* a, const char* b, size_t n)
{
    return AsciiCompareN(a, b, n);
}

wchar_t* _wcslwr(wchar_t* s)
{
    return AsciiMap<wchar_t>(s, AsciiLower<wchar_t>);
}

wchar_t* _wcsupr(wchar_t* s)
{
    return AsciiMap<wchar_t>(s, AsciiUpper<wchar_t>);
}

char* _strlwr(char* s)
{
    return AsciiMap<char>(s, AsciiLower<char>);
}

char* _strupr(char* s)
{
    return AsciiMap<char>(s, AsciiUpper<char>);
}

int _wtoi(const wchar_t* s)
{
    // Values out of range saturate at INT_MIN or INT_MAX.
    const long v = _wtol(s);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

long _wtol(const wchar_t* s)
{
    // Base 10; wcstol skips leading white space and stops at the first non-digit. Null gives 0.
    if (!s)
        return 0;
    return std::wcstol(s, nullptr, 10);
}

LONGLONG _wtoi64(const wchar_t* s)
{
    return s ? std::wcstoll(s, nullptr, 10) : 0;
}

LONGLONG _atoi64(const char* s)
{
    return s ? std::strtoll(s, nullptr, 10) : 0;
}

double _wtof(const wchar_t* s)
{
    if (!s)
        return 0.0;
    // Falls back to the process locale's wcstod only if the C locale could not be created.
    locale_t loc = NumericLocale();
    return loc ? wcstod_l(s, nullptr, loc) : std::wcstod(s, nullptr);
}

wchar_t* _itow(int value, wchar_t* buf, int radix)
{
    // As the run time: only radix 10 gives a sign; other radixes show the bits.
    if (radix == 10)
        return IntegerToText(Magnitude(value), value < 0, buf, radix);
    // Example: with a 32-bit unsigned, -1 in radix 16 becomes 0xffffffff and prints "ffffffff".
    return IntegerToText(static_cast<unsigned>(value), false, buf, radix);
}

wchar_t* _i64tow(LONGLONG value, wchar_t* buf, int radix)
{
    if (radix == 10)
        return IntegerToText(Magnitude(value), value < 0, buf, radix);
    return IntegerToText(static_cast<ULONGLONG>(value), false, buf, radix);
}

wchar_t* _ui64tow(ULONGLONG value, wchar_t* buf, int radix)
{
    // Never signed, in any radix.
    return IntegerToText(value, false, buf, radix);
}

char* _itoa(int value, char* buf, int radix)
{
    if (radix == 10)
        return IntegerToText(Magnitude(value), value < 0, buf, radix);
    return IntegerToText(static_cast<unsigned>(value), false, buf, radix);
}

errno_t wcscpy_s(wchar_t* dst, size_t dstSize, const wchar_t* src)
{
    // Fails with ERANGE and an empty dst when src and its terminator do not fit.
    return CopyBounded(dst, dstSize, src, static_cast<size_t>(-2));
}

errno_t wcsncpy_s(wchar_t* dst, size_t dstSize, const wchar_t* src, size_t count)
{
    return CopyBounded(dst, dstSize, src, count);
}

errno_t wcscat_s(wchar_t* dst, size_t dstSize, const wchar_t* src)
{
    // dst must already be terminated within dstSize.
    return AppendBounded(dst, dstSize, src);
}

errno_t strcpy_s(char* dst, size_t dstSize, const char* src)
{
    return CopyBounded(dst, dstSize, src, static_cast<size_t>(-2));
}

errno_t strncpy_s(char* dst, size_t dstSize, const char* src, size_t count)
{
    return CopyBounded(dst, dstSize, src, count);
}

errno_t strcat_s(char* dst, size_t dstSize, const char* src)
{
    return AppendBounded(dst, dstSize, src);
}
