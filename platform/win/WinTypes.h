/*
 * Defines fixed-width aliases for the Win32 scalar and string types, one distinct pointer type per
 * handle kind, macros that pack and unpack words, colours and HRESULTs, and the basic geometry,
 * time and integer-union records. The memory helpers and MulDiv are inline functions over the C
 * library. Because every handle kind is a pointer to its own struct, passing an HDC where an HWND
 * is expected fails to compile. The static asserts at the end pin the record sizes that binary
 * layouts rely on.
 */
#pragma once

// The basic types and constants of the Win32 subset that the program is written
// against. Sizes follow the 32-bit Windows data model where records depend on
// them (DWORD and LONG are 32 bits); pointer-sized types are pointer-sized here.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstring>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using FLOAT = float;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = wchar_t;
using TCHAR = wchar_t;

using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPBOOL = BOOL*;
using LPINT = int*;
using LPLONG = LONG*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPTSTR = wchar_t*;
using LPCTSTR = const wchar_t*;
using PCHAR = char*;

using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using COLORREF = DWORD;
using LCID = DWORD;
using HRESULT = LONG;

// Handles are opaque values. Kernel objects and windows are ids in the platform's
// handle tables, so a stale handle is detected instead of dereferenced.
using HANDLE = void*;
// Each use declares a fresh struct type and a pointer alias to it, which makes HWND, HDC and the
// other handles mutually incompatible. Only aliases such as HMODULE and HLOCAL convert freely to
// their base handle type.
#define VANTOR_DECLARE_HANDLE(name)                                                                          \
    struct name##__                                                                                          \
    {                                                                                                        \
        int unused;                                                                                          \
    };                                                                                                       \
    using name = name##__*
VANTOR_DECLARE_HANDLE(HWND);
VANTOR_DECLARE_HANDLE(HINSTANCE);
VANTOR_DECLARE_HANDLE(HKEY);
VANTOR_DECLARE_HANDLE(HDC);
VANTOR_DECLARE_HANDLE(HMENU);
VANTOR_DECLARE_HANDLE(HICON);
VANTOR_DECLARE_HANDLE(HCURSOR);
VANTOR_DECLARE_HANDLE(HBITMAP);
VANTOR_DECLARE_HANDLE(HBRUSH);
VANTOR_DECLARE_HANDLE(HPEN);
VANTOR_DECLARE_HANDLE(HFONT);
VANTOR_DECLARE_HANDLE(HRGN);
VANTOR_DECLARE_HANDLE(HGDIOBJ);
VANTOR_DECLARE_HANDLE(HMONITOR);
VANTOR_DECLARE_HANDLE(HGLOBAL);
VANTOR_DECLARE_HANDLE(HIMAGELIST);
VANTOR_DECLARE_HANDLE(HTREEITEM);
using HMODULE = HINSTANCE;
using HLOCAL = HGLOBAL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
// <cstddef> is included above and already defines NULL, so this fallback normally does not apply.
#define NULL nullptr
#endif

// Calling conventions have no meaning here.
#define WINAPI
#define CALLBACK
#define APIENTRY
#define WINAPIV

// Buffer length for a path in characters, terminator included.
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu
// Converts -1 to a pointer, which keeps it distinct from a null handle; functions that report
// failure with this value must be checked against it, not against null.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// Both prefix L because TCHAR is wchar_t: TEXT("a") is L"a".
#define _T(x) L##x
#define TEXT(x) L##x

// The argument goes through DWORD_PTR first so that pointers and negative values give their low 16
// bits: LOWORD(-1) is 0xFFFF.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// a is the low byte and b the high byte: MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b)                                                                                       \
    (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// a is the low word and b the high word: MAKELONG(0x5678, 0x1234) is 0x12345678.
#define MAKELONG(a, b)                                                                                       \
    (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// These go through short so that a coordinate packed as 0xFFFF reads as -1, where LOWORD would
// give 65535.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// Red is the low byte and blue the third byte: RGB(1, 2, 3) is 0x030201.
#define RGB(r, g, b)                                                                                         \
    (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) |         \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE((static_cast<WORD>(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define S_OK 0
#define S_FALSE 1
// Any non-negative HRESULT counts as success, S_FALSE included.
#define SUCCEEDED(hr) ((static_cast<HRESULT>(hr)) >= 0)
#define FAILED(hr) ((static_cast<HRESULT>(hr)) < 0)

struct POINT
{
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct SIZE
{
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// 100-nanosecond intervals since 1601-01-01 UTC, split into two halves.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

// LowPart comes first, so on a little-endian host u overlays the low and high halves of QuadPart;
// HighPart is signed like the whole value.
union LARGE_INTEGER {
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

union ULARGE_INTEGER {
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

// Memory helpers of the Win32 headers, as functions.
inline void ZeroMemory(void* dst, size_t n)
{
    std::memset(dst, 0, n);
}
inline void FillMemory(void* dst, size_t n, int value)
{
    std::memset(dst, value, n);
}
inline void CopyMemory(void* dst, const void* src, size_t n)
{
    std::memcpy(dst, src, n);
}
// Uses memmove, so the two ranges may overlap, unlike CopyMemory.
inline void MoveMemory(void* dst, const void* src, size_t n)
{
    std::memmove(dst, src, n);
}
#define UNREFERENCED_PARAMETER(p) ((void)(p))
// The parameter binds only to a real array, so passing a pointer is a compile error instead of a
// wrong count.
template <class T, size_t N> constexpr size_t _countof(T (&)[N])
{
    return N;
}
#define ARRAYSIZE(a) _countof(a)

// number * numerator / denominator with a 64-bit product, rounded half away from
// zero; -1 when denominator is 0 or the result does not fit in 32 bits.
inline int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const long long product = static_cast<long long>(number) * numerator;
    long long q = product / denominator;
    const long long r = product % denominator;
    // Rounds away from zero when twice the remainder's size reaches the divisor's size. The
    // divisor is widened before negation, so a divisor of INT_MIN does not overflow. MulDiv(5, 1,
    // 2) gives q 2 and r 1, and 2 >= 2, so the result is 3. MulDiv(-5, 1, 2) gives q -2 and r -1,
    // and the signs differ, so the result is -3.
    if (r != 0 &&
        2 * (r < 0 ? -r : r) >= (denominator < 0 ? -static_cast<long long>(denominator) : denominator))
        q += ((product < 0) != (denominator < 0)) ? -1 : 1;
    // Checked after rounding, so a product that rounds past the int range also gives -1.
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using CLSID = GUID;
using IID = GUID;
// Compares the raw bytes; the fields total 4 + 2 + 2 + 8 = 16 bytes, so the comparison covers
// every field.
inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}

// Records that are copied as raw bytes must keep these sizes.
static_assert(sizeof(SYSTEMTIME) == 16);
static_assert(sizeof(FILETIME) == 8);
static_assert(sizeof(RECT) == 16);
