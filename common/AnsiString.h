#pragma once

// CAnsiString: the library's value class for 8-bit texts (UTF-8, another code
// page, or plain bytes). Positions are byte indexes; a failed search gives -1.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/win/WinTypes.h"

class CAnsiString
{
public:
    CAnsiString() = default;
    CAnsiString(const char* text);
    // A copy keeps every byte, so that copying never depends on whether the
    // compiler elides it.
    CAnsiString(const CAnsiString& other) = default;
    CAnsiString(CAnsiString&& other) noexcept = default;
    // Keeps the whole byte string, zero bytes included.
    CAnsiString(std::string text);
    explicit CAnsiString(char c);

    CAnsiString& operator=(const char* text);
    CAnsiString& operator=(char c);
    CAnsiString& operator=(const CAnsiString& other);
    CAnsiString& operator=(CAnsiString&& other) noexcept = default;
    CAnsiString& operator=(const std::string& text);

    void Empty() { m_str.clear(); }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty() ? TRUE : FALSE; }
    const char* GetString() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    const std::string& Str() const { return m_str; }
    // Grows the text with zero bytes to minLength; the storage stays writable
    // until the next change of the text.
    char* GetBuffer(int minLength);

    // Index errors throw std::out_of_range("invalid string position").
    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char c);

    int Compare(const char* text) const;
    int Compare(const CAnsiString& other) const;
    int CompareNoCase(const char* text) const;
    int CompareNoCase(const CAnsiString& other) const;

    int Find(char c) const { return Find(c, 0); }
    int Find(char c, int start) const;
    int Find(const char* text) const { return Find(text, 0); }
    int Find(const char* text, int start) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* set) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    int Replace(char oldChar, char newChar);
    int Replace(const char* oldText, const char* newText);
    int Remove(char c);
    int Delete(int index, int count = 1);
    int Insert(int index, const char* text);
    int Insert(int index, char c);

    void TrimLeft(char c);
    void TrimRight(char c);
    void TrimLeftSpaces() { TrimLeft(' '); }
    void TrimRightSpaces() { TrimRight(' '); }
    void TrimZeros();
    void TrimLeft(const char* text);
    void TrimRight(const char* text);

    void AppendSeparator(const char* separator);
    void AppendListItem(const char* item, const char* separator);

    CAnsiString& operator+=(const char* text);
    CAnsiString& operator+=(const CAnsiString& other);
    CAnsiString& operator+=(char c);

    // printf-style; returns the new length, or -1 with the text unchanged.
    int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Reads at most maxBytes (0 or less: all) from the start of a file.
    // The FILE* form closes the file it is given.
    int LoadFile(FILE* file, int maxBytes = 0);
    int LoadFile(const char* path, int maxBytes = 0);
    int LoadFile(const wchar_t* path, int maxBytes = 0);

    CAnsiString Left(int n) const;
    CAnsiString Right(int n) const;
    CAnsiString Mid(int start) const;
    CAnsiString Mid(int start, int count) const;

private:
    int FormatV(const char* format, va_list args);

    std::string m_str;
};

bool operator==(const CAnsiString& a, const CAnsiString& b);
bool operator==(const CAnsiString& a, const char* b);
bool operator==(const char* a, const CAnsiString& b);
bool operator!=(const CAnsiString& a, const CAnsiString& b);
bool operator!=(const CAnsiString& a, const char* b);
bool operator!=(const char* a, const CAnsiString& b);
bool operator<(const CAnsiString& a, const CAnsiString& b);
bool operator<(const CAnsiString& a, const char* b);
bool operator<(const char* a, const CAnsiString& b);
bool operator>(const CAnsiString& a, const CAnsiString& b);
bool operator>(const CAnsiString& a, const char* b);
bool operator>(const char* a, const CAnsiString& b);
bool operator<=(const CAnsiString& a, const CAnsiString& b);
bool operator<=(const CAnsiString& a, const char* b);
bool operator<=(const char* a, const CAnsiString& b);
bool operator>=(const CAnsiString& a, const CAnsiString& b);
bool operator>=(const CAnsiString& a, const char* b);
bool operator>=(const char* a, const CAnsiString& b);

CAnsiString operator+(const CAnsiString& a, const CAnsiString& b);
CAnsiString operator+(const CAnsiString& a, char c);
CAnsiString operator+(char c, const CAnsiString& a);
CAnsiString operator+(const char* text, const CAnsiString& a);
CAnsiString operator+(const CAnsiString& a, const char* text);

CAnsiString AnsiStringFromText(const char* text);
CAnsiString AnsiStringFromStdString(const std::string& text);
CAnsiString AnsiStringFromInt(int value, const char* format = nullptr);
CAnsiString AnsiStringFromUInt(unsigned value, const char* format = nullptr);
// Shortest-looking decimal: trailing fractional zeros go, one stays after the
// point ("%lf" of 2 is "2.0"); a text without a fraction is left as formatted.
CAnsiString AnsiStringFromDouble(double value, const char* format = nullptr);
