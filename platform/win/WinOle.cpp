/*
 * Keeps a process-wide table of clipboard format names, numbered from 0xC000 in order of first
 * registration and matched without regard to case. It also maps formats to MIME types for drag
 * data and back again. ClipboardFormatOfMime registers any name it has not seen, so a type carried
 * by another window still gets a number.
 */
#include "platform/win/WinOle.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>
#include <vector>

namespace
{
constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;
const std::wstring kMimePrefix = L"application/x-vantor-cf-";

struct Registry
{
    std::mutex lock;
    std::vector<std::wstring> names; // index = format - kFirstRegistered, as first spelt
    // Lowercased name to number. It grows together with names, so names.size() is always the count
    // registered.
    std::map<std::wstring, UINT> byFolded;
};

Registry& Formats()
{
    static Registry registry;
    return registry;
}

std::wstring Folded(const std::wstring& name)
{
    std::wstring out = name;
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

std::wstring NameOf(UINT format)
{
    Registry& r = Formats();
    std::lock_guard<std::mutex> guard(r.lock);
    // The lower bound is checked first, so the subtraction cannot wrap.
    if (format < kFirstRegistered || format - kFirstRegistered >= r.names.size())
        return std::wstring();
    return r.names[format - kFirstRegistered];
}
} // namespace

// Example: "Vantor Clip" registered first gets 0xC000. Later, "vantor clip" returns 0xC000, and
// the stored name keeps the first spelling.
UINT RegisterClipboardFormatW(LPCWSTR name)
{
    if (!name || !*name)
        return 0;
    Registry& r = Formats();
    std::lock_guard<std::mutex> guard(r.lock);
    const std::wstring folded = Folded(name);
    const auto it = r.byFolded.find(folded);
    if (it != r.byFolded.end())
        return it->second;
    // At most 0x4000 names fit (0xC000 to 0xFFFF). When that many exist, size exceeds 0x3FFF and 0
    // is returned.
    if (r.names.size() > kLastRegistered - kFirstRegistered)
        return 0;
    const UINT format = kFirstRegistered + static_cast<UINT>(r.names.size());
    r.names.emplace_back(name);
    r.byFolded[folded] = format;
    return format;
}

int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int size)
{
    const std::wstring name = NameOf(format);
    if (name.empty() || !buffer || size <= 0)
        return 0;
    // Example: the name "abcdef" with size 4 copies "abc", adds the terminator and returns 3.
    const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    name.copy(buffer, n);
    buffer[n] = L'\0';
    return static_cast<int>(n);
}

namespace vantor::win
{
std::wstring ClipboardFormatMime(UINT format)
{
    switch (format) {
    case CF_TEXT:
        return L"text/plain";
    case CF_UNICODETEXT:
        return L"text/plain;charset=utf-8";
    case CF_HDROP:
        return L"text/uri-list";
    default:
        break;
    }
    const std::wstring name = NameOf(format);
    return name.empty() ? std::wstring() : kMimePrefix + name;
}

UINT ClipboardFormatOfMime(const std::wstring& mime)
{
    if (mime == L"text/plain")
        return CF_TEXT;
    if (mime == L"text/plain;charset=utf-8")
        return CF_UNICODETEXT;
    if (mime == L"text/uri-list")
        return CF_HDROP;
    // A string that is only the prefix, or does not start with it, stands for no format.
    if (mime.size() <= kMimePrefix.size() || mime.compare(0, kMimePrefix.size(), kMimePrefix) != 0)
        return 0;
    return RegisterClipboardFormatW(mime.c_str() + kMimePrefix.size());
}
} // namespace vantor::win
