/*
 * Wraps a std::string as a byte text with index, search, trim, edit and formatting helpers, plus
 * free comparison and concatenation operators and factory functions. Every member works on m_str
 * alone, and positions come back as int with -1 for not found. A null const char* argument is
 * handled as no text or no match instead of being passed to the standard library. Comparisons are
 * byte-wise through std::string::compare, or ASCII case-folded through a helper that stops at the
 * first zero byte. Formatting measures first and then writes, and file loading reads a whole file
 * or its first bytes into the text.
 */
#include "common/AnsiString.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/win/WinText.h"

#include "common/StrUtil.h"

namespace
{
// Message carried by every std::out_of_range thrown from GetAt, SetAt and Insert.
const char kBadPosition[] = "invalid string position";

// Compares two terminated texts without regard to ASCII case.
int CompareNoCaseTerminated(const char* a, const char* b)
{
    // Both pointers advance together and the loop ends at the first differing folded byte or at
    // the shared terminator, so "abc" against "ABD" returns 'c' - 'd', that is -1.
    for (;; ++a, ++b) {
        const int ca = static_cast<unsigned char>(AsciiLower(*a));
        const int cb = static_cast<unsigned char>(AsciiLower(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

// Value of a comparison against a null text.
int CompareWithNull(const std::string& s)
{
    // A null text compares like no text at all: equal to an empty string, otherwise the sign of
    // the first byte read as signed char, so "A" gives 65.
    return s.empty() ? 0 : static_cast<signed char>(s[0]);
}
} // namespace

CAnsiString::CAnsiString(const char* text) : m_str(text ? text : "")
{
}

CAnsiString::CAnsiString(std::string text) : m_str(std::move(text))
{
}

CAnsiString::CAnsiString(char c) : m_str(1, c)
{
}

CAnsiString& CAnsiString::operator=(const char* text)
{
    m_str = text ? text : "";
    return *this;
}

CAnsiString& CAnsiString::operator=(char c)
{
    m_str.assign(1, c);
    return *this;
}

CAnsiString& CAnsiString::operator=(const CAnsiString& other)
{
    // An equal text is not reassigned, so the current storage is kept.
    if (this != &other && m_str != other.m_str)
        m_str = other.m_str;
    return *this;
}

CAnsiString& CAnsiString::operator=(const std::string& text)
{
    if (m_str != text)
        m_str = text;
    return *this;
}

char* CAnsiString::GetBuffer(int minLength)
{
    // Only growth happens here; a minLength at or below the length leaves the text as it is, so
    // the buffer is never shortened.
    if (minLength > GetLength())
        m_str.resize(static_cast<size_t>(minLength), '\0');
    return m_str.data();
}

char CAnsiString::GetAt(int index) const
{
    // A negative index turns into a very large unsigned value, so this one test rejects both
    // negative and too-large indexes.
    if (static_cast<unsigned>(index) >= m_str.size())
        throw std::out_of_range(kBadPosition);
    return m_str[static_cast<size_t>(index)];
}

void CAnsiString::SetAt(int index, char c)
{
    if (static_cast<unsigned>(index) >= m_str.size())
        throw std::out_of_range(kBadPosition);
    m_str[static_cast<size_t>(index)] = c;
}

int CAnsiString::Compare(const char* text) const
{
    if (!text)
        return CompareWithNull(m_str);
    return m_str.compare(text);
}

int CAnsiString::Compare(const CAnsiString& other) const
{
    return m_str.compare(other.m_str);
}

int CAnsiString::CompareNoCase(const char* text) const
{
    if (!text)
        return CompareWithNull(m_str);
    return CompareNoCaseTerminated(m_str.c_str(), text);
}

int CAnsiString::CompareNoCase(const CAnsiString& other) const
{
    // Folding goes through the terminated forms, so bytes after an embedded zero are never
    // compared.
    return CompareNoCaseTerminated(m_str.c_str(), other.m_str.c_str());
}

int CAnsiString::Find(char c, int start) const
{
    // A negative start searches from the beginning; a start past the end finds nothing and gives
    // -1.
    if (start < 0)
        start = 0;
    const size_t pos = m_str.find(c, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CAnsiString::Find(const char* text, int start) const
{
    if (!text)
        return -1;
    if (start < 0)
        start = 0;
    const size_t pos = m_str.find(text, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CAnsiString::ReverseFind(char c) const
{
    const size_t pos = m_str.rfind(c);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CAnsiString::FindOneOf(const char* set) const
{
    if (!set)
        return -1;
    const size_t pos = m_str.find_first_of(set);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

void CAnsiString::MakeUpper()
{
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), AsciiUpper<char>);
}

void CAnsiString::MakeLower()
{
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), AsciiLower<char>);
}

void CAnsiString::MakeReverse()
{
    // Reversal covers only the bytes before the first zero byte, so "ab\0cd" becomes "ba\0cd".
    const size_t end = std::min(m_str.find('\0'), m_str.size());
    std::reverse(m_str.begin(), m_str.begin() + static_cast<std::ptrdiff_t>(end));
}

int CAnsiString::Replace(char oldChar, char newChar)
{
    if (m_str.empty() || oldChar == newChar)
        return 0;
    int count = 0;
    for (char& c : m_str) {
        if (c == oldChar) {
            c = newChar;
            ++count;
        }
    }
    return count;
}

int CAnsiString::Replace(const char* oldText, const char* newText)
{
    // An empty old text would match everywhere and never advance.
    if (m_str.empty() || !oldText || !newText || !*oldText || std::strcmp(oldText, newText) == 0)
        return 0;
    const size_t oldLen = std::strlen(oldText);
    const size_t newLen = std::strlen(newText);
    int count = 0;
    // Searching resumes after the inserted text, so text containing oldText is not matched again:
    // replacing "a" with "aa" in "aa" gives "aaaa" and a count of 2.
    for (size_t pos = m_str.find(oldText); pos != std::string::npos; pos = m_str.find(oldText, pos)) {
        m_str.replace(pos, oldLen, newText);
        pos += newLen;
        ++count;
    }
    return count;
}

int CAnsiString::Remove(char c)
{
    const size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), c), m_str.end());
    // The count is the drop in length, so removing 'l' from "hello" returns 2.
    return static_cast<int>(before - m_str.size());
}

int CAnsiString::Delete(int index, int count)
{
    // A bad index or a count of zero or less leaves the text alone; a count past the end erases
    // only what remains, so Delete(1, 99) on "abc" leaves "a" and returns 1.
    if (index < 0 || index >= GetLength() || count <= 0)
        return GetLength();
    m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

int CAnsiString::Insert(int index, const char* text)
{
    // An index equal to the length is allowed and appends; a negative index is rejected through
    // the unsigned cast, as in GetAt. A null text inserts nothing but still returns the length.
    if (static_cast<unsigned>(index) > m_str.size())
        throw std::out_of_range(kBadPosition);
    if (text)
        m_str.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CAnsiString::Insert(int index, char c)
{
    if (static_cast<unsigned>(index) > m_str.size())
        throw std::out_of_range(kBadPosition);
    m_str.insert(static_cast<size_t>(index), 1, c);
    return GetLength();
}

void CAnsiString::TrimLeft(char c)
{
    const size_t first = m_str.find_first_not_of(c);
    // A text made only of c is kept as it is.
    if (first != std::string::npos)
        m_str.erase(0, first);
}

void CAnsiString::TrimRight(char c)
{
    // As with TrimLeft, a text made only of c is kept.
    const size_t last = m_str.find_last_not_of(c);
    if (last != std::string::npos)
        m_str.erase(last + 1);
}

void CAnsiString::TrimZeros()
{
    // Unlike TrimRight, a storage of nothing but zeros holds no text at all.
    const size_t last = m_str.find_last_not_of('\0');
    m_str.erase(last == std::string::npos ? 0 : last + 1);
}

void CAnsiString::TrimLeft(const char* text)
{
    if (!text || !*text)
        return;
    const size_t len = std::strlen(text);
    size_t start = 0;
    // Strips whole repeated copies of text, not single characters: "ababx" with "ab" becomes "x",
    // while "abax" becomes "ax".
    while (m_str.compare(start, len, text) == 0 && m_str.size() - start >= len)
        start += len;
    m_str.erase(0, start);
}

void CAnsiString::TrimRight(const char* text)
{
    if (!text || !*text)
        return;
    const size_t len = std::strlen(text);
    size_t end = m_str.size();
    // Testing end >= len first keeps end - len from wrapping below zero; "x--" with "-" becomes
    // "x".
    while (end >= len && m_str.compare(end - len, len, text) == 0)
        end -= len;
    m_str.erase(end);
}

void CAnsiString::AppendSeparator(const char* separator)
{
    // No separator is written before the first item, so a list grows as "a", then "a, b".
    if (!m_str.empty() && separator)
        m_str += separator;
}

void CAnsiString::AppendListItem(const char* item, const char* separator)
{
    // An empty or null item adds neither separator nor text.
    if (!item || !*item)
        return;
    AppendSeparator(separator);
    m_str += item;
}

CAnsiString& CAnsiString::operator+=(const char* text)
{
    if (text)
        m_str += text;
    return *this;
}

CAnsiString& CAnsiString::operator+=(const CAnsiString& other)
{
    m_str += other.m_str;
    return *this;
}

CAnsiString& CAnsiString::operator+=(char c)
{
    m_str += c;
    return *this;
}

int CAnsiString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = FormatV(format, args);
    va_end(args);
    return n;
}

int CAnsiString::FormatV(const char* format, va_list args)
{
    if (!format)
        return -1;
    // A va_list used by one vsnprintf call cannot be reused, so the measuring pass works on a copy
    // and the writing pass gets the original.
    va_list counting;
    va_copy(counting, args);
    const int n = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    // A failed measure returns -1 and leaves m_str untouched.
    if (n < 0)
        return -1;
    std::string text(static_cast<size_t>(n), '\0');
    // The size n + 1 lets the terminator land in the slot std::string keeps after its last byte.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    m_str = std::move(text);
    return n;
}

int CAnsiString::LoadFile(FILE* file, int maxBytes)
{
    Empty();
    if (!file)
        return 0;
    // The size comes from seeking to the end; an empty file, or a failed seek or ftell, leaves the
    // text empty.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            // maxBytes only caps the read: with a 1000-byte file, 200 reads 200 bytes, while 0 or
            // 5000 reads all 1000.
            const long want = (maxBytes > 0 && maxBytes < size) ? maxBytes : size;
            m_str.resize(static_cast<size_t>(want));
            // A file that shrank or failed mid-read keeps only what was read.
            m_str.resize(std::fread(m_str.data(), 1, m_str.size(), file));
        }
    }
    // Reached on every path once file is non-null, including an empty or unreadable file.
    std::fclose(file);
    return GetLength();
}

int CAnsiString::LoadFile(const char* path, int maxBytes)
{
    Empty();
    if (!path)
        return 0;
    // A failed open passes null on, which the FILE* form turns into an empty text and a result of
    // 0.
    return LoadFile(std::fopen(path, "rb"), maxBytes);
}

int CAnsiString::LoadFile(const wchar_t* path, int maxBytes)
{
    Empty();
    if (!path)
        return 0;
    // The wide path is converted by PathToUtf8 and opened through the char form.
    const std::string narrow = vantor::win::PathToUtf8(path);
    return LoadFile(narrow.c_str(), maxBytes);
}

CAnsiString CAnsiString::Left(int n) const
{
    if (n <= 0)
        return CAnsiString();
    // substr clamps n, so Left(10) on "abc" returns "abc".
    return CAnsiString(m_str.substr(0, static_cast<size_t>(n)));
}

CAnsiString CAnsiString::Right(int n) const
{
    if (n <= 0)
        return CAnsiString();
    if (n >= GetLength())
        return CAnsiString(m_str);
    return CAnsiString(m_str.substr(m_str.size() - static_cast<size_t>(n)));
}

CAnsiString CAnsiString::Mid(int start) const
{
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return CAnsiString();
    return CAnsiString(m_str.substr(static_cast<size_t>(start)));
}

CAnsiString CAnsiString::Mid(int start, int count) const
{
    if (start < 0)
        start = 0;
    if (count <= 0 || start >= GetLength())
        return CAnsiString();
    // substr clamps count to the bytes left, so Mid(1, 99) on "abc" gives "bc".
    return CAnsiString(m_str.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

bool operator==(const CAnsiString& a, const CAnsiString& b)
{
    return a.Compare(b) == 0;
}
bool operator==(const CAnsiString& a, const char* b)
{
    return a.Compare(b) == 0;
}
bool operator==(const char* a, const CAnsiString& b)
{
    return b.Compare(a) == 0;
}
bool operator!=(const CAnsiString& a, const CAnsiString& b)
{
    return a.Compare(b) != 0;
}
bool operator!=(const CAnsiString& a, const char* b)
{
    return a.Compare(b) != 0;
}
bool operator!=(const char* a, const CAnsiString& b)
{
    return b.Compare(a) != 0;
}
bool operator<(const CAnsiString& a, const CAnsiString& b)
{
    return a.Compare(b) < 0;
}
bool operator<(const CAnsiString& a, const char* b)
{
    return a.Compare(b) < 0;
}
bool operator<(const char* a, const CAnsiString& b)
{
    // With the plain text on the left the comparison runs from b's side with the sign flipped: "a"
    // < s holds when s.Compare("a") > 0.
    return b.Compare(a) > 0;
}
bool operator>(const CAnsiString& a, const CAnsiString& b)
{
    return a.Compare(b) > 0;
}
bool operator>(const CAnsiString& a, const char* b)
{
    return a.Compare(b) > 0;
}
bool operator>(const char* a, const CAnsiString& b)
{
    return b.Compare(a) < 0;
}
bool operator<=(const CAnsiString& a, const CAnsiString& b)
{
    return a.Compare(b) <= 0;
}
bool operator<=(const CAnsiString& a, const char* b)
{
    return a.Compare(b) <= 0;
}
bool operator<=(const char* a, const CAnsiString& b)
{
    return b.Compare(a) >= 0;
}
bool operator>=(const CAnsiString& a, const CAnsiString& b)
{
    return a.Compare(b) >= 0;
}
bool operator>=(const CAnsiString& a, const char* b)
{
    return a.Compare(b) >= 0;
}
bool operator>=(const char* a, const CAnsiString& b)
{
    return b.Compare(a) <= 0;
}

CAnsiString operator+(const CAnsiString& a, const CAnsiString& b)
{
    return CAnsiString(a.Str() + b.Str());
}

CAnsiString operator+(const CAnsiString& a, char c)
{
    return CAnsiString(a.Str() + c);
}

CAnsiString operator+(char c, const CAnsiString& a)
{
    return CAnsiString(c + a.Str());
}

CAnsiString operator+(const char* text, const CAnsiString& a)
{
    // A null text joins as nothing, giving a copy of a.
    return text ? CAnsiString(text + a.Str()) : CAnsiString(a.Str());
}

CAnsiString operator+(const CAnsiString& a, const char* text)
{
    return text ? CAnsiString(a.Str() + text) : CAnsiString(a.Str());
}

CAnsiString AnsiStringFromText(const char* text)
{
    return CAnsiString(text);
}

CAnsiString AnsiStringFromStdString(const std::string& text)
{
    // Going through c_str cuts the copy at the first zero byte, so "ab\0c" yields "ab", whereas
    // the std::string constructor keeps all four bytes.
    return CAnsiString(std::string(text.c_str()));
}

CAnsiString AnsiStringFromInt(int value, const char* format)
{
    CAnsiString s;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format must take exactly one int; with none given, "%d" is used.
    s.Format(format ? format : "%d", value);
#pragma GCC diagnostic pop
    return s;
}

CAnsiString AnsiStringFromUInt(unsigned value, const char* format)
{
    CAnsiString s;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    s.Format(format ? format : "%u", value);
#pragma GCC diagnostic pop
    return s;
}

CAnsiString AnsiStringFromDouble(double value, const char* format)
{
    CAnsiString s;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    s.Format(format ? format : "%lf", value);
#pragma GCC diagnostic pop
    // Only a fraction loses its trailing zeros: "%.0f" of 100 stays "100",
    // and an exponent ("1.5e+10") or "inf" is never touched.
    const std::string& t = s.Str();
    const size_t dot = t.find('.');
    if (dot == std::string::npos || t.find_first_not_of("0123456789", dot + 1) != std::string::npos)
        return s;
    // The cut ends after the last nonzero digit: "%lf" of 2.5 gives "2.500000", trimmed to "2.5";
    // of 2 it gives "2.000000", trimmed to "2." and then given back one zero.
    std::string trimmed = t.substr(0, t.find_last_not_of('0') + 1);
    if (trimmed.back() == '.')
        trimmed += '0';
    return CAnsiString(std::move(trimmed));
}
