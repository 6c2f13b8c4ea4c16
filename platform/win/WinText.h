#pragma once

// Wide text, code pages and the string helpers of the Win32 subset. The "ANSI"
// code page is UTF-8; Chinese code pages convert through iconv. Wide characters
// are 32 bits here, so a count of wide characters is a count of code points.

#include <cstddef>
#include <string>

#include "platform/win/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_GBK 936
#define CP_BIG5 950
#define CP_UTF8 65001
#define CP_GB18030 54936

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

// The valid UTF-8 character that starts p (n >= 1 bytes): its length (1 to 4) and code
// point. 0 when p starts none (a stray continuation byte, an overlong form, a surrogate, a
// value past U+10FFFF, a cut character); prefix, when given, then gets the length of the
// longest valid start of one (at least 1), which a decoder replaces as a whole.
size_t Utf8CharacterAt(const unsigned char* p, size_t n, char32_t& cp, size_t* prefix = nullptr);

// Converts src (srcLen units, -1 = up to and including the terminator) from code
// page cp to wide text. With dstLen 0 returns the needed count. Returns 0 with
// ERROR_INSUFFICIENT_BUFFER when dst is too small (dst then holds as much as fits,
// terminated) or ERROR_NO_UNICODE_TRANSLATION for invalid input under
// MB_ERR_INVALID_CHARS; invalid input otherwise becomes U+FFFD.
int MultiByteToWideChar(UINT cp, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
// The reverse; unmappable characters become lpDefaultChar (or "?") and set
// *lpUsedDefaultChar. UTF-8 targets take neither argument.
int WideCharToMultiByte(UINT cp, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);
// The active code pages: UTF-8.
UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT cp);

// The lstr family; NULL arguments are treated as empty texts, as on Windows.
int lstrlenW(LPCWSTR s);
int lstrlenA(LPCSTR s);
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
// Copies at most max - 1 characters and always terminates.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max);
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
inline int lstrlen(LPCWSTR s)
{
    return lstrlenW(s);
}
inline LPWSTR lstrcpy(LPWSTR dst, LPCWSTR src)
{
    return lstrcpyW(dst, src);
}
inline LPWSTR lstrcpyn(LPWSTR dst, LPCWSTR src, int max)
{
    return lstrcpynW(dst, src, max);
}
inline LPWSTR lstrcat(LPWSTR dst, LPCWSTR src)
{
    return lstrcatW(dst, src);
}
inline int lstrcmp(LPCWSTR a, LPCWSTR b)
{
    return lstrcmpW(a, b);
}
inline int lstrcmpi(LPCWSTR a, LPCWSTR b)
{
    return lstrcmpiW(a, b);
}

// Case mapping of whole texts and single characters (Unicode simple case rules,
// independent of the user's locale).
LPWSTR CharLowerW(LPWSTR s);
LPWSTR CharUpperW(LPWSTR s);
DWORD CharLowerBuffW(LPWSTR s, DWORD count);
DWORD CharUpperBuffW(LPWSTR s, DWORD count);
inline LPWSTR CharLower(LPWSTR s)
{
    return CharLowerW(s);
}
inline LPWSTR CharUpper(LPWSTR s)
{
    return CharUpperW(s);
}
inline DWORD CharLowerBuff(LPWSTR s, DWORD count)
{
    return CharLowerBuffW(s, count);
}
inline DWORD CharUpperBuff(LPWSTR s, DWORD count)
{
    return CharUpperBuffW(s, count);
}

// The C run time's text helpers that the program uses. The case-insensitive
// compares fold only the ASCII letters, as the run time does in its default locale.
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t n);
inline int wcsicmp(const wchar_t* a, const wchar_t* b)
{
    return _wcsicmp(a, b);
}
inline int stricmp(const char* a, const char* b)
{
    return _stricmp(a, b);
}
wchar_t* _wcslwr(wchar_t* s);
wchar_t* _wcsupr(wchar_t* s);
char* _strlwr(char* s);
char* _strupr(char* s);
// Number parsing as the run time does it: leading blanks, sign, digits; 0 for garbage.
int _wtoi(const wchar_t* s);
long _wtol(const wchar_t* s);
LONGLONG _wtoi64(const wchar_t* s);
LONGLONG _atoi64(const char* s);
double _wtof(const wchar_t* s);
// Integer to text in the given radix (2..36), lower-case digits.
wchar_t* _itow(int value, wchar_t* buf, int radix);
wchar_t* _i64tow(LONGLONG value, wchar_t* buf, int radix);
wchar_t* _ui64tow(ULONGLONG value, wchar_t* buf, int radix);
char* _itoa(int value, char* buf, int radix);

// Safe copies: errno-style results; on overflow the destination is emptied and
// STRUNCATE / ERANGE returned, or, with _TRUNCATE as count, cut and terminated.
using errno_t = int;
#define _TRUNCATE (static_cast<size_t>(-1))
#define STRUNCATE 80
errno_t wcscpy_s(wchar_t* dst, size_t dstSize, const wchar_t* src);
errno_t wcsncpy_s(wchar_t* dst, size_t dstSize, const wchar_t* src, size_t count);
errno_t wcscat_s(wchar_t* dst, size_t dstSize, const wchar_t* src);
errno_t strcpy_s(char* dst, size_t dstSize, const char* src);
errno_t strncpy_s(char* dst, size_t dstSize, const char* src, size_t count);
errno_t strcat_s(char* dst, size_t dstSize, const char* src);
// The array forms take the size from the array.
template <size_t N> errno_t wcscpy_s(wchar_t (&dst)[N], const wchar_t* src)
{
    return wcscpy_s(dst, N, src);
}
template <size_t N> errno_t wcsncpy_s(wchar_t (&dst)[N], const wchar_t* src, size_t count)
{
    return wcsncpy_s(dst, N, src, count);
}
template <size_t N> errno_t wcscat_s(wchar_t (&dst)[N], const wchar_t* src)
{
    return wcscat_s(dst, N, src);
}
template <size_t N> errno_t strcpy_s(char (&dst)[N], const char* src)
{
    return strcpy_s(dst, N, src);
}
template <size_t N> errno_t strncpy_s(char (&dst)[N], const char* src, size_t count)
{
    return strncpy_s(dst, N, src, count);
}
template <size_t N> errno_t strcat_s(char (&dst)[N], const char* src)
{
    return strcat_s(dst, N, src);
}

namespace vantor::win
{
// Whole-string conversions used by the layer itself. Invalid input becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& utf8);
std::wstring Utf8ToWide(const char* utf8, size_t len);
std::string WideToUtf8(const std::wstring& wide);
std::string WideToUtf8(const wchar_t* wide, size_t len);
// A path or any text handed to POSIX: UTF-8 of the wide form; NULL gives "".
std::string PathToUtf8(LPCWSTR path);
// Conversions through a code page (CP_ACP, CP_UTF8, 936, 950, ...). ok is set to
// false when the code page is unknown.
std::wstring CodePageToWide(UINT cp, const std::string& bytes, bool* ok = nullptr);
std::string WideToCodePage(UINT cp, const std::wstring& wide, bool* ok = nullptr);
// Simple Unicode case mapping of one character and case-insensitive comparison.
wchar_t ToLower(wchar_t c);
wchar_t ToUpper(wchar_t c);
int CompareNoCase(const std::wstring& a, const std::wstring& b);
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);
} // namespace vantor::win
