#pragma once

// Conversions between wide text and the 8-bit encodings the program meets:
// Acsii = the ANSI code page (UTF-8 here), Utf8, Gbk (936), Big5 (950),
// Unicode = wide text. Named source-2-target; New gives a buffer the caller
// frees with delete[], Str a string object.
//
// Into a caller's buffer the result is the count written including the
// terminator, or 0 when a pointer is null, the conversion fails or the text
// does not fit. The buffer is always left terminated when it has room for a
// terminator: a text that does not fit leaves as much as fits, cut at a
// character boundary. Invalid UTF-8 input becomes U+FFFD.

#include <string>

#include "platform/win/WinTypes.h"

int Unicode2Acsii(const wchar_t* src, char* dst, int dstBytes);
int Acsii2Unicode(const char* src, wchar_t* dst, int dstChars);
int Unicode2Utf8(const wchar_t* src, char* dst, int dstBytes);
int Utf82Unicode(const char* src, wchar_t* dst, int dstChars);
int Unicode2Gbk(const wchar_t* src, char* dst, int dstBytes);
int Unicode2Big5(const wchar_t* src, char* dst, int dstBytes);
// These two return the length of the whole converted text (without its
// terminator), also when less of it fitted into dst.
int Utf82Acsii(const char* src, char* dst, int dstBytes);
int Acsii2Utf8(const char* src, char* dst, int dstBytes);
// UTF-8 text as GBK in simplified / as Big5 in traditional Chinese characters.
int Utf82GbkSimplified(const char* src, char* dst, int dstChars);
int Utf82Big5Traditional(const char* src, char* dst, int dstChars);

// New buffers hold the terminated result; the count includes the terminator.
// 0 leaves *out unset.
int Utf82UnicodeNew(const char* src, wchar_t** out);
int Acsii2UnicodeNew(const char* src, wchar_t** out);
int Unicode2AcsiiNew(const wchar_t* src, char** out);
int Unicode2Utf8New(const wchar_t* src, char** out);
int Utf82AcsiiNew(const char* src, char** out);
int Acsii2Utf8New(const char* src, char** out);

// Source lengths: -1 for a terminated text, else exactly that many units.
std::wstring Acsii2UnicodeStr(const char* src, int srcBytes = -1);
std::wstring Acsii2UnicodeStr(const std::string& src);
std::wstring Utf82UnicodeStr(const char* src, int srcBytes = -1);
std::wstring Utf82UnicodeStr(const std::string& src);
std::string Unicode2AcsiiStr(const wchar_t* src, int srcChars = -1);
std::string Unicode2AcsiiStr(const std::wstring& src);
std::string Unicode2Utf8Str(const wchar_t* src, int srcChars = -1);
std::string Unicode2Utf8Str(const std::wstring& src);
std::string Unicode2GbkStr(const wchar_t* src, int srcChars = -1);
std::string Unicode2GbkStr(const std::wstring& src);
std::string Utf82AcsiiStr(const char* src, int srcBytes = -1);
std::string Utf82AcsiiStr(const std::string& src);
std::string Acsii2Utf8Str(const char* src, int srcBytes = -1);
std::string Acsii2Utf8Str(const std::string& src);
std::string Utf82GbkStr(const char* src, int srcBytes = -1);
std::string Utf82GbkStr(const std::string& src);

BOOL IsUtf8BomFile(const char* path);
