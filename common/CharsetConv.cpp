/*
 * Converts text between wide strings and 8-bit code pages with MultiByteToWideChar and
 * WideCharToMultiByte. ToWide and FromWide do every conversion: a first call sizes the result and
 * a second fills it. Conversions between two 8-bit forms pass through wide text. Buffer variants
 * convert the whole text first and then copy what fits, cut at a character boundary; New variants
 * copy the result into a new[] buffer, and Str variants return it. The Chinese form mappings
 * decode UTF-8, map it with LCMapStringW and encode it in GBK or Big5.
 */
#include "common/CharsetConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/Win32.h"
#include "platform/win/WinSystem.h"

namespace
{
// The whole text in wide form; a terminated source (-1) loses its terminator.
std::wstring ToWide(UINT cp, const char* src, int srcBytes)
{
    std::wstring out;
    // A null source or a zero length gives an empty string without calling Windows; a length of -1
    // means the source is terminated.
    if (!src || srcBytes == 0)
        return out;
    // Called with no output buffer, it returns the needed count, which for a terminated source
    // includes the terminator.
    int count = MultiByteToWideChar(cp, 0, src, srcBytes, nullptr, 0);
    if (count <= 0)
        return out;
    out.resize(static_cast<size_t>(count));
    count = MultiByteToWideChar(cp, 0, src, srcBytes, out.data(), count);
    // If the second call fails, the string ends up empty, because a negative count is clamped to
    // zero.
    out.resize(static_cast<size_t>(std::max(count, 0)));
    // For "ab" with -1 the count is 3, the last unit being L'\0'; dropping it leaves a length of
    // 2.
    if (srcBytes < 0 && !out.empty() && out.back() == L'\0')
        out.pop_back();
    return out;
}

std::string FromWide(UINT cp, const wchar_t* src, int srcChars)
{
    std::string out;
    if (!src || srcChars == 0)
        return out;
    int count = WideCharToMultiByte(cp, 0, src, srcChars, nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        return out;
    out.resize(static_cast<size_t>(count));
    count = WideCharToMultiByte(cp, 0, src, srcChars, out.data(), count, nullptr, nullptr);
    out.resize(static_cast<size_t>(std::max(count, 0)));
    if (srcChars < 0 && !out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

// Bytes of text that fit into maxBytes without splitting a character of cp:
// every character is converted alone, which holds for the stateless code
// pages used here.
size_t FittingBytes(UINT cp, const std::wstring& text, size_t maxBytes)
{
    // With maxBytes 3 and two characters of two bytes each, the first fits (used 2) and the second
    // would need 4, so 2 is returned.
    size_t used = 0;
    for (wchar_t c : text) {
        const int n = WideCharToMultiByte(cp, 0, &c, 1, nullptr, 0, nullptr, nullptr);
        if (n <= 0 || used + static_cast<size_t>(n) > maxBytes)
            break;
        used += static_cast<size_t>(n);
    }
    return used;
}

// Length of the longest prefix of UTF-8 bytes within maxBytes that ends on a
// character boundary.
size_t Utf8Boundary(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    // For "aé" as bytes 61 C3 A9 with maxBytes 2, text[2] is a continuation byte, so n drops to 1,
    // where C3 starts a character; only "a" is kept. text[n] is in range because n is below
    // text.size().
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

// CP_ACP is cut by UTF-8 rules, which relies on the ANSI code page being UTF-8 as the header
// states; other code pages go through FittingBytes.
bool IsUtf8CodePage(UINT cp)
{
    return cp == CP_ACP || cp == CP_UTF8;
}

// Wide text to 8 bits into a caller's buffer. A text that does not fit leaves
// its longest whole-character prefix, terminated, and gives 0.
int WideToBuffer(UINT cp, const wchar_t* src, char* dst, int dstBytes)
{
    if (!src || !dst || dstBytes <= 0)
        return 0;
    // Copied to learn the length, so the converted bytes carry no terminator of their own.
    const std::wstring wide(src);
    const std::string bytes = FromWide(cp, wide.c_str(), static_cast<int>(wide.size()));
    // Empty bytes for non-empty text means the conversion failed. An empty source goes on instead
    // and returns 1 with dst empty.
    if (bytes.empty() && !wide.empty()) {
        dst[0] = '\0';
        return 0;
    }
    // room excludes the terminator, so dstBytes 1 leaves room 0 and only an empty text fits.
    const size_t room = static_cast<size_t>(dstBytes) - 1;
    if (bytes.size() <= room) {
        std::memcpy(dst, bytes.data(), bytes.size());
        dst[bytes.size()] = '\0';
        return static_cast<int>(bytes.size()) + 1;
    }
    const size_t keep = IsUtf8CodePage(cp) ? Utf8Boundary(bytes, room) : FittingBytes(cp, wide, room);
    std::memcpy(dst, bytes.data(), keep);
    dst[keep] = '\0';
    // Lets GetLastError tell a cut text apart from other zero results.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
}

int BytesToWideBuffer(UINT cp, const char* src, wchar_t* dst, int dstChars)
{
    if (!src || !dst || dstChars <= 0)
        return 0;
    const std::wstring wide = ToWide(cp, src, -1);
    const size_t room = static_cast<size_t>(dstChars) - 1;
    const size_t keep = std::min(wide.size(), room);
    std::wmemcpy(dst, wide.data(), keep);
    dst[keep] = L'\0';
    // The cut prefix stays in dst even though 0 is returned.
    if (wide.size() > room) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return static_cast<int>(keep) + 1;
}

// Copies a UTF-8 result into dst, cut at a character boundary and terminated;
// returns the length of the whole text.
int CopyUtf8Cut(const std::string& text, char* dst, int dstBytes)
{
    if (!dst || dstBytes <= 0)
        return 0;
    // A 10-byte text with dstBytes 4 keeps at most 3 bytes but returns 10, so a result of dstBytes
    // or more tells the caller the text was cut.
    const size_t keep = Utf8Boundary(text, static_cast<size_t>(dstBytes) - 1);
    std::memcpy(dst, text.data(), keep);
    dst[keep] = '\0';
    return static_cast<int>(text.size());
}

template <typename Char> int NewBuffer(const std::basic_string<Char>& text, Char** out)
{
    // The count includes the terminator, and the caller frees the buffer with delete[]. An empty
    // text still gets a one-character buffer and a count of 1.
    Char* buffer = new Char[text.size() + 1];
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = Char(0);
    *out = buffer;
    return static_cast<int>(text.size()) + 1;
}

// UTF-8 text in the other form of Chinese characters, written in code page cp.
// When the system has no mapping tables the characters stay as they are.
int MapChineseForm(const char* src, DWORD mapFlags, UINT cp, char* dst, int dstChars)
{
    if (!src || !dst)
        return 0;
    // Both directions use the simplified Chinese locale; only the flags choose the target form.
    const std::wstring wide = ToWide(CP_UTF8, src, -1);
    std::wstring mapped = wide;
    const int srcLen = static_cast<int>(wide.size());
    // An empty text skips mapping and ends as an empty, terminated dst with result 1.
    const int n = wide.empty()
                      ? 0
                      : LCMapStringW(LOCALE_CHINESE_SIMPLIFIED, mapFlags, wide.c_str(), srcLen, nullptr, 0);
    if (n > 0) {
        mapped.assign(static_cast<size_t>(n), L'\0');
        // If the second call writes a different count, the unmapped text is used, as it is when
        // the size query gives 0.
        if (LCMapStringW(LOCALE_CHINESE_SIMPLIFIED, mapFlags, wide.c_str(), srcLen, mapped.data(), n) != n)
            mapped = wide;
    }
    return WideToBuffer(cp, mapped.c_str(), dst, dstChars);
}
} // namespace

int Unicode2Acsii(const wchar_t* src, char* dst, int dstBytes)
{
    return WideToBuffer(CP_ACP, src, dst, dstBytes);
}

int Acsii2Unicode(const char* src, wchar_t* dst, int dstChars)
{
    return BytesToWideBuffer(CP_ACP, src, dst, dstChars);
}

int Unicode2Utf8(const wchar_t* src, char* dst, int dstBytes)
{
    return WideToBuffer(CP_UTF8, src, dst, dstBytes);
}

int Utf82Unicode(const char* src, wchar_t* dst, int dstChars)
{
    return BytesToWideBuffer(CP_UTF8, src, dst, dstChars);
}

int Unicode2Gbk(const wchar_t* src, char* dst, int dstBytes)
{
    return WideToBuffer(CP_GBK, src, dst, dstBytes);
}

int Unicode2Big5(const wchar_t* src, char* dst, int dstBytes)
{
    return WideToBuffer(CP_BIG5, src, dst, dstBytes);
}

int Utf82Acsii(const char* src, char* dst, int dstBytes)
{
    if (!src || !dst)
        return 0;
    // The text is converted whole as UTF-8 first, so the cut follows UTF-8 boundaries and the full
    // length is returned.
    return CopyUtf8Cut(Utf82AcsiiStr(src), dst, dstBytes);
}

int Acsii2Utf8(const char* src, char* dst, int dstBytes)
{
    if (!src || !dst)
        return 0;
    return CopyUtf8Cut(Acsii2Utf8Str(src), dst, dstBytes);
}

int Utf82GbkSimplified(const char* src, char* dst, int dstChars)
{
    return MapChineseForm(src, LCMAP_SIMPLIFIED_CHINESE, CP_GBK, dst, dstChars);
}

// Delivered in Big5, the code page of traditional characters, so that every
// mapped character has its bytes.
int Utf82Big5Traditional(const char* src, char* dst, int dstChars)
{
    return MapChineseForm(src, LCMAP_TRADITIONAL_CHINESE, CP_BIG5, dst, dstChars);
}

int Utf82UnicodeNew(const char* src, wchar_t** out)
{
    // Null arguments give 0 and leave *out untouched.
    if (!src || !out)
        return 0;
    return NewBuffer(Utf82UnicodeStr(src), out);
}

int Acsii2UnicodeNew(const char* src, wchar_t** out)
{
    if (!src || !out)
        return 0;
    return NewBuffer(Acsii2UnicodeStr(src), out);
}

int Unicode2AcsiiNew(const wchar_t* src, char** out)
{
    if (!src || !out)
        return 0;
    return NewBuffer(Unicode2AcsiiStr(src), out);
}

int Unicode2Utf8New(const wchar_t* src, char** out)
{
    if (!src || !out)
        return 0;
    return NewBuffer(Unicode2Utf8Str(src), out);
}

int Utf82AcsiiNew(const char* src, char** out)
{
    if (!src || !out)
        return 0;
    return NewBuffer(Utf82AcsiiStr(src), out);
}

int Acsii2Utf8New(const char* src, char** out)
{
    if (!src || !out)
        return 0;
    return NewBuffer(Acsii2Utf8Str(src), out);
}

std::wstring Acsii2UnicodeStr(const char* src, int srcBytes)
{
    return ToWide(CP_ACP, src, srcBytes);
}

std::wstring Acsii2UnicodeStr(const std::string& src)
{
    // The string overloads pass the exact size, so embedded nul characters are converted and no
    // terminator is dropped.
    return ToWide(CP_ACP, src.data(), static_cast<int>(src.size()));
}

std::wstring Utf82UnicodeStr(const char* src, int srcBytes)
{
    return ToWide(CP_UTF8, src, srcBytes);
}

std::wstring Utf82UnicodeStr(const std::string& src)
{
    return ToWide(CP_UTF8, src.data(), static_cast<int>(src.size()));
}

std::string Unicode2AcsiiStr(const wchar_t* src, int srcChars)
{
    return FromWide(CP_ACP, src, srcChars);
}

std::string Unicode2AcsiiStr(const std::wstring& src)
{
    return FromWide(CP_ACP, src.data(), static_cast<int>(src.size()));
}

std::string Unicode2Utf8Str(const wchar_t* src, int srcChars)
{
    return FromWide(CP_UTF8, src, srcChars);
}

std::string Unicode2Utf8Str(const std::wstring& src)
{
    return FromWide(CP_UTF8, src.data(), static_cast<int>(src.size()));
}

std::string Unicode2GbkStr(const wchar_t* src, int srcChars)
{
    return FromWide(CP_GBK, src, srcChars);
}

std::string Unicode2GbkStr(const std::wstring& src)
{
    return FromWide(CP_GBK, src.data(), static_cast<int>(src.size()));
}

std::string Utf82AcsiiStr(const char* src, int srcBytes)
{
    // Two steps through wide text; if either step fails, the result is empty.
    return Unicode2AcsiiStr(Utf82UnicodeStr(src, srcBytes));
}

std::string Utf82AcsiiStr(const std::string& src)
{
    return Unicode2AcsiiStr(Utf82UnicodeStr(src));
}

std::string Acsii2Utf8Str(const char* src, int srcBytes)
{
    return Unicode2Utf8Str(Acsii2UnicodeStr(src, srcBytes));
}

std::string Acsii2Utf8Str(const std::string& src)
{
    return Unicode2Utf8Str(Acsii2UnicodeStr(src));
}

std::string Utf82GbkStr(const char* src, int srcBytes)
{
    return Unicode2GbkStr(Utf82UnicodeStr(src, srcBytes));
}

std::string Utf82GbkStr(const std::string& src)
{
    return Unicode2GbkStr(Utf82UnicodeStr(src));
}

BOOL IsUtf8BomFile(const char* path)
{
    if (!path)
        return FALSE;
    // A file that cannot be opened or is shorter than three bytes counts as having no mark.
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return FALSE;
    unsigned char head[3] = {0, 0, 0};
    const size_t n = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return (n == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) ? TRUE : FALSE;
}
