#pragma once

// Text and byte-buffer helpers: file-name-safe texts, replacing, case, splitting
// lists, fixed-width fields, joining, hexadecimal and numbers as text.
// Stateless; callable from any thread. Case rules are ASCII only.

#include <map>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

// File names and paths.
int FixFileNameCharA(char* c);
int FixFileNameCharW(wchar_t* c);
// Collapses runs of separators and replaces characters a file name cannot hold.
// TRUE when nothing had to change.
BOOL SanitizePathA(char* path);
BOOL SanitizePathW(wchar_t* path);

// Characters and case.
// One character folded by the "C" locale's rule: only the ASCII letters change.
template <typename Ch> constexpr Ch AsciiUpper(Ch c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<Ch>(c - 'a' + 'A') : c;
}
template <typename Ch> constexpr Ch AsciiLower(Ch c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<Ch>(c - 'A' + 'a') : c;
}
void ReplaceCharA(char* text, char from, char to);
void ReplaceCharW(wchar_t* text, wchar_t from, wchar_t to);
void MakeUpperA(char* text);
void MakeLowerA(char* text);
void MakeUpperW(wchar_t* text);
void MakeLowerW(wchar_t* text);
BOOL IsAllDigits(const wchar_t* text);

// Substrings. An inserted text is never searched again; an empty `from` changes nothing.
void ReplaceAllW(std::wstring& text, const wchar_t* from, const wchar_t* to);
void ReplaceAllA(std::string& text, const char* from, const char* to);
std::wstring ReplacedCopyW(const wchar_t* text, const wchar_t* from, const wchar_t* to);
std::string ReplacedCopyA(const char* text, const char* from, const char* to);
// printf into a text as long as the result needs: nothing is ever cut. Empty when the
// format fails.
std::string FormatTextA(const char* format, ...) __attribute__((format(printf, 1, 2)));
// count pairs of (const char* text, int length); length -1 takes the whole text.
std::string ConcatPairsA(int count, ...);
std::string ConcatPairs2A(const char* a, int lenA, const char* b, int lenB);
std::string ConcatPairs3A(const char* a, int lenA, const char* b, int lenB, const char* c, int lenC);

// Splitting. None of these clears its output first.
void SplitStringA(const char* text, char delimiter, std::vector<std::string>& out);
void SplitStringListW(const wchar_t* text, wchar_t delimiter, std::vector<std::wstring>& out);
void SplitStringW(const wchar_t* text, wchar_t delimiter, std::vector<int>& out);
void SplitIntListA(const char* text, char delimiter, std::vector<int>& out);
void SplitIntMapW(const wchar_t* text, wchar_t delimiter, std::map<int, int>& out);
void SplitIntMapA(const char* text, char delimiter, std::map<int, int>& out);
void SplitFixedA(const char* text, char delimiter, char rows[][64], int count);
void SplitFixedW(const wchar_t* text, wchar_t delimiter, wchar_t rows[][64], int count);
// count pairs of (char* field, int fieldSize) cut off the front of text; returns rest.
std::string* SplitFieldsA(std::string* rest, const char* text, int count, ...);
std::string* SplitFields2A(std::string* rest, const char* text, char* f1, int s1, char* f2, int s2);
std::string* SplitFields3A(std::string* rest, const char* text, char* f1, int s1, char* f2, int s2, char* f3,
                           int s3);

// Hexadecimal.
int HexDigitValue(char c);
int HexPairToByte(const char* p);
BYTE HexCharValue(char c);
BYTE HexPairValue(const char* p);
// *out is a new zeroed buffer (release with free()).
void HexEncodeNew(const BYTE* data, int length, char** out);
std::string HexEncodeA(const BYTE* data, int length, const char* prefix, const char* separator);
std::wstring HexEncodeW(const BYTE* data, int length, const wchar_t* prefix, const wchar_t* separator);
std::string HexDecodeA(const char* hex, int length);
// *out is a new buffer of *outLength + 1 bytes (release with free()).
void HexDecodeNew(const std::string& hex, char** out, int* outLength);

// Numbers as text.
std::wstring IntToTextW(int value);
std::string IntToTextA(int value);
std::wstring IntToHexTextW(int value);
std::string IntToHexTextA(int value);

// Growable buffers, allocated with malloc() and released with free().
BOOL AppendToBuffer(const void* data, int length, BYTE** buffer, int* capacity, int* used, int extra);
int ReallocZeroed(void** p, int size);
