/*
 * CString keeps its text in a std::wstring and offers the MFC-style API over it. Index and length
 * arguments are clamped or checked rather than trusted, and null C-string arguments act as empty
 * text. UTF-8 conversions go through QString, and formatting goes through vantor::win::FormatV.
 * Trimming, spanning, tokenizing and FindOneOf take their character sets as null-terminated wide
 * strings tested by InSet.
 */
#include "platform/afx/String.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include <QString>

#include "platform/win/WinFormat.h"

namespace
{
// The default set for the argument-free Trim, TrimLeft and TrimRight.
const wchar_t kWhite[] = L" \t\r\n\f\v";

bool InSet(wchar_t ch, const wchar_t* set)
{
    // wcschr also finds the terminator, so ch != 0 keeps L'\0' out of every set; a null set
    // matches nothing.
    return set && std::wcschr(set, ch) != nullptr && ch != 0;
}

std::wstring FormatList(const wchar_t* format, va_list args)
{
    // A null format gives empty text, so Format(nullptr) clears the string and
    // AppendFormat(nullptr) adds nothing.
    return format ? vantor::win::FormatV(format, args) : std::wstring();
}
} // namespace

CString::CString(const wchar_t* text)
{
    if (text)
        m_str = text;
}

CString::CString(const wchar_t* text, int length)
{
    // Exactly length characters are copied, so text need not be terminated within them; a length
    // of 0 or less gives empty text.
    if (text && length > 0)
        m_str.assign(text, static_cast<size_t>(length));
}

CString::CString(const char* utf8)
{
    if (utf8)
        m_str = QString::fromUtf8(utf8).toStdWString();
}

CString::CString(wchar_t ch, int repeat)
{
    if (repeat > 0)
        m_str.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const wchar_t* text)
{
    m_str = text ? std::wstring(text) : std::wstring();
    return *this;
}

CString& CString::operator=(const char* utf8)
{
    *this = CString(utf8);
    return *this;
}

CString& CString::operator=(wchar_t ch)
{
    m_str.assign(1, ch);
    return *this;
}

wchar_t CString::GetAt(int index) const
{
    // Out-of-range reads give L'\0' instead of failing.
    return (index >= 0 && index < GetLength()) ? m_str[static_cast<size_t>(index)] : L'\0';
}

void CString::SetAt(int index, wchar_t ch)
{
    // Out-of-range writes are dropped silently.
    if (index >= 0 && index < GetLength())
        m_str[static_cast<size_t>(index)] = ch;
}

wchar_t* CString::GetBuffer(int minLength)
{
    // Grows with zeros up to minLength but never shrinks. The pointer stays usable only until the
    // string changes again; call ReleaseBuffer after writing through it.
    if (minLength > GetLength())
        m_str.resize(static_cast<size_t>(minLength), L'\0');
    return m_str.data();
}

wchar_t* CString::GetBufferSetLength(int length)
{
    m_str.resize(static_cast<size_t>(std::max(length, 0)), L'\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length ends the text at the first L'\0' in the buffer: ten characters holding
    // "abc" and then zeros become "abc". A length above the current one is ignored.
    if (newLength < 0)
        m_str.resize(std::wcslen(m_str.c_str()));
    else if (newLength < GetLength())
        m_str.resize(static_cast<size_t>(newLength));
}

CString& CString::operator+=(const CString& other)
{
    m_str += other.m_str;
    return *this;
}

CString& CString::operator+=(const wchar_t* text)
{
    if (text)
        m_str += text;
    return *this;
}

CString& CString::operator+=(wchar_t ch)
{
    m_str.push_back(ch);
    return *this;
}

void CString::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    m_str = FormatList(format, args);
    va_end(args);
}

void CString::FormatV(const wchar_t* format, va_list args)
{
    m_str = FormatList(format, args);
}

void CString::AppendFormat(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    m_str += FormatList(format, args);
    va_end(args);
}

int CString::Compare(const wchar_t* other) const
{
    const int r = std::wcscmp(m_str.c_str(), other ? other : L"");
    // wcscmp's sign is turned into -1, 0 or 1, and a null argument compares as empty.
    return (r > 0) - (r < 0);
}

int CString::CompareNoCase(const wchar_t* other) const
{
    const wchar_t* a = m_str.c_str();
    const wchar_t* b = other ? other : L"";
    // Each pair is lowercased by towlower under the current C locale. The loop stops at the first
    // difference or at a shared terminator, so an L'\0' inside the text ends the comparison there.
    for (;; ++a, ++b) {
        const wint_t ca = std::towlower(static_cast<wint_t>(*a));
        const wint_t cb = std::towlower(static_cast<wint_t>(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_str.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    // Example: "hello" with Right(3) starts at 5 - 3 = 2 and gives "llo"; a count above the length
    // gives the whole text.
    return CString(m_str.substr(static_cast<size_t>(GetLength() - count)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // first is clamped before count is fitted to what remains: "hello" with Mid(3, 10) gives "lo",
    // and Mid(-2, 2) gives "he".
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const wchar_t* set) const
{
    size_t n = 0;
    while (n < m_str.size() && InSet(m_str[n], set))
        ++n;
    return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(const wchar_t* set) const
{
    size_t n = 0;
    while (n < m_str.size() && !InSet(m_str[n], set))
        ++n;
    return CString(m_str.substr(0, n));
}

// Skips delimiters from start, returns the run before the next delimiter, and sets start just past
// that delimiter. When only delimiters remain it returns empty text and sets start to -1, and
// every later call then returns empty. Example: "a,,b" with ",": "a" with start 2, then "b" with
// start 4, then empty with start -1.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const
{
    if (start < 0)
        return CString();
    size_t pos = static_cast<size_t>(start);
    while (pos < m_str.size() && InSet(m_str[pos], delimiters))
        ++pos;
    if (pos >= m_str.size()) {
        start = -1;
        return CString();
    }
    size_t end = pos;
    while (end < m_str.size() && !InSet(m_str[end], delimiters))
        ++end;
    start = static_cast<int>(std::min(end + 1, m_str.size()));
    return CString(m_str.substr(pos, end - pos));
}

int CString::Find(wchar_t ch, int start) const
{
    // A start at or beyond the length finds nothing.
    if (start < 0 || start >= GetLength())
        return -1;
    const size_t pos = m_str.find(ch, static_cast<size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const wchar_t* sub, int start) const
{
    // Unlike the character search, start may equal the length, where an empty sub is found.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const size_t pos = m_str.find(sub, static_cast<size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const
{
    const size_t pos = m_str.rfind(ch);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const wchar_t* set) const
{
    for (size_t i = 0; i < m_str.size(); ++i)
        if (InSet(m_str[i], set))
            return static_cast<int>(i);
    return -1;
}

int CString::Replace(wchar_t from, wchar_t to)
{
    int n = 0;
    for (wchar_t& ch : m_str)
        if (ch == from)
            ch = to, ++n;
    return n;
}

int CString::Replace(const wchar_t* from, const wchar_t* to)
{
    // An empty or null pattern replaces nothing and returns 0.
    if (!from || !*from)
        return 0;
    const std::wstring f(from);
    const std::wstring t(to ? to : L"");
    int n = 0;
    std::wstring out;
    size_t pos = 0;
    // Searching resumes after each match, so text that was put in is never matched again: "aaa"
    // with "aa" replaced by "a" gives "aa" and returns 1.
    for (;;) {
        const size_t hit = m_str.find(f, pos);
        if (hit == std::wstring::npos)
            break;
        out.append(m_str, pos, hit - pos);
        out += t;
        pos = hit + f.size();
        ++n;
    }
    // The text is swapped only when something matched, so with no match m_str is left untouched.
    if (n) {
        out.append(m_str, pos, std::wstring::npos);
        m_str.swap(out);
    }
    return n;
}

int CString::Remove(wchar_t ch)
{
    const size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    // Returns how many characters were removed.
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, wchar_t ch)
{
    // An index outside the text is clamped to the nearest end, so the insert never fails; the new
    // length is returned.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* text)
{
    index = std::clamp(index, 0, GetLength());
    if (text)
        m_str.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A count running past the end erases up to the end; a bad index or a count of 0 or less
    // changes nothing.
    if (index >= 0 && index < GetLength() && count > 0)
        m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (wchar_t& ch : m_str)
        ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
    return *this;
}

CString& CString::MakeLower()
{
    for (wchar_t& ch : m_str)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

CString& CString::Trim()
{
    // The right side is trimmed before the left, so the left trim has less to shift.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(wchar_t ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::Trim(const wchar_t* set)
{
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft()
{
    return TrimLeft(kWhite);
}

CString& CString::TrimLeft(wchar_t ch)
{
    const wchar_t set[2] = {ch, 0};
    return TrimLeft(set);
}

CString& CString::TrimLeft(const wchar_t* set)
{
    size_t n = 0;
    while (n < m_str.size() && InSet(m_str[n], set))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(kWhite);
}

CString& CString::TrimRight(wchar_t ch)
{
    const wchar_t set[2] = {ch, 0};
    return TrimRight(set);
}

CString& CString::TrimRight(const wchar_t* set)
{
    size_t n = m_str.size();
    while (n > 0 && InSet(m_str[n - 1], set))
        --n;
    m_str.resize(n);
    return *this;
}

std::string CString::ToUtf8() const
{
    // QString::toStdString encodes as UTF-8.
    return QString::fromStdWString(m_str).toStdString();
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.Str() + b.Str());
}

CString operator+(const CString& a, const wchar_t* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const wchar_t* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, wchar_t b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(wchar_t a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

bool operator==(const CString& a, const CString& b)
{
    // Compares the whole stored text, including any L'\0' inside it, while the wchar_t* forms stop
    // at the first L'\0'.
    return a.Str() == b.Str();
}
bool operator==(const CString& a, const wchar_t* b)
{
    return a.Compare(b) == 0;
}
bool operator==(const wchar_t* a, const CString& b)
{
    return b.Compare(a) == 0;
}
bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}
bool operator!=(const CString& a, const wchar_t* b)
{
    return !(a == b);
}
bool operator!=(const wchar_t* a, const CString& b)
{
    return !(a == b);
}
bool operator<(const CString& a, const CString& b)
{
    // Compares character code values in order, not by locale.
    return a.Str() < b.Str();
}
bool operator>(const CString& a, const CString& b)
{
    return a.Str() > b.Str();
}
