#pragma once

// printf-style formatting with the Windows meaning of the format. In a wide
// format %s and %c take wide arguments and %S and %C narrow (UTF-8) ones; in a
// narrow format it is the other way round. %ld/%lu/%lx take 32-bit values as on
// Windows, %I64d and %lld 64-bit ones, %Id pointer-sized ones. Numbers always use
// the "C" locale. %n writes nothing. Formats are never handed to glibc whole.
// glibc's own swprintf, vswprintf and wprintf read %s as narrow: never give them
// a format written for this layer; use the functions below.

#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/win/WinText.h"
#include "platform/win/WinTypes.h"

namespace vantor::win
{
std::wstring FormatV(const wchar_t* format, va_list args);
std::wstring Format(const wchar_t* format, ...);
std::string FormatVA(const char* format, va_list args);
std::string FormatA(const char* format, ...);
} // namespace vantor::win

// Writes at most count - 1 characters and a terminator. Returns the length, or -1
// with an empty buffer when the text does not fit.
int swprintf_s(wchar_t* buf, size_t count, const wchar_t* format, ...);
int vswprintf_s(wchar_t* buf, size_t count, const wchar_t* format, va_list args);
int sprintf_s(char* buf, size_t count, const char* format, ...);
int vsprintf_s(char* buf, size_t count, const char* format, va_list args);
// Returns the length, or -1 when the text was cut. Unlike the original, a cut text
// is always terminated (the last character of the buffer becomes the terminator).
int _snwprintf(wchar_t* buf, size_t count, const wchar_t* format, ...);
int _vsnwprintf(wchar_t* buf, size_t count, const wchar_t* format, va_list args);
int _snprintf(char* buf, size_t count, const char* format, ...);
int _vsnprintf(char* buf, size_t count, const char* format, va_list args);
// maxCount of _TRUNCATE cuts to the buffer and returns -1; otherwise at most
// maxCount characters are written, and a text that does not fit empties the buffer.
int _snwprintf_s(wchar_t* buf, size_t size, size_t maxCount, const wchar_t* format, ...);
int _vsnwprintf_s(wchar_t* buf, size_t size, size_t maxCount, const wchar_t* format, va_list args);
int _snprintf_s(char* buf, size_t size, size_t maxCount, const char* format, ...);
// The array forms take the size from the array.
template <size_t N> int swprintf_s(wchar_t (&buf)[N], const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vswprintf_s(buf, N, format, args);
    va_end(args);
    return n;
}
template <size_t N> int sprintf_s(char (&buf)[N], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsprintf_s(buf, N, format, args);
    va_end(args);
    return n;
}
template <size_t N> int _snwprintf_s(wchar_t (&buf)[N], size_t maxCount, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vsnwprintf_s(buf, N, maxCount, format, args);
    va_end(args);
    return n;
}

// The length the formatted text would have, without its terminator.
int _scwprintf(const wchar_t* format, ...);
int _vscwprintf(const wchar_t* format, va_list args);
int _scprintf(const char* format, ...);
int _vscprintf(const char* format, va_list args);
// The window-library formatter: output is limited to 1024 characters.
int wvsprintfW(LPWSTR buf, LPCWSTR format, va_list args);
int wsprintfW(LPWSTR buf, LPCWSTR format, ...);
inline int wvsprintf(LPWSTR buf, LPCWSTR format, va_list args) { return wvsprintfW(buf, format, args); }
inline int wsprintf(LPWSTR buf, LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = wvsprintfW(buf, format, args);
    va_end(args);
    return n;
}
