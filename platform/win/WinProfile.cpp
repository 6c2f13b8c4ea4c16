#include "platform/win/WinProfile.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/IniDocument.h"
#include "platform/win/WinError.h"
#include "platform/win/WinText.h"

using vantor::win::detail::IniDocument;

namespace
{
// One lock for every profile call, so a read-modify-write of one thread is never
// interleaved with another thread's.
std::mutex& ProfileMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::wstring TrimTrailing(const wchar_t* s)
{
    std::wstring t = s ? s : L"";
    while (!t.empty() && (t.back() == L' ' || t.back() == L'\t'))
        t.pop_back();
    return t;
}

// Copies text cut at size - 1 characters; returns the count copied.
DWORD CopyValue(const std::wstring& text, LPWSTR buf, DWORD size)
{
    if (!buf || size == 0)
        return 0;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::wmemcpy(buf, text.data(), n);
    buf[n] = 0;
    return static_cast<DWORD>(n);
}

// Writes a list of terminated texts ended by a second terminator. A list that
// does not fit is cut inside its last text and the result is size - 2.
DWORD CopyList(const std::vector<std::wstring>& items, LPWSTR buf, DWORD size)
{
    if (!buf || size == 0)
        return 0;
    if (size == 1) {
        buf[0] = 0;
        return 0;
    }
    DWORD pos = 0;
    for (const auto& item : items) {
        if (item.empty())
            continue;
        const size_t need = item.size() + 1;
        if (pos + need > size - 1) {
            // Room left for part of this text, its terminator and the final one.
            const DWORD room = size - 1 - pos;
            if (room > 0) {
                std::wmemcpy(buf + pos, item.data(), room - 1);
                pos += room - 1;
                buf[pos++] = 0;
            }
            buf[pos] = 0;
            return size - 2;
        }
        std::wmemcpy(buf + pos, item.data(), item.size());
        pos += static_cast<DWORD>(item.size());
        buf[pos++] = 0;
    }
    buf[pos] = 0;
    return pos;
}

bool LoadProfile(LPCWSTR file, IniDocument& doc)
{
    if (!file || !*file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return doc.Load(vantor::win::PathToUtf8(file));
}

BOOL SaveProfile(LPCWSTR file, const IniDocument& doc)
{
    return doc.Save(vantor::win::PathToUtf8(file), vantor::win::detail::DefaultFileMode()) ? TRUE : FALSE;
}

// The value as GetPrivateProfileString reads it, or nothing.
std::optional<std::wstring> ReadValue(LPCWSTR section, LPCWSTR key, LPCWSTR file)
{
    IniDocument doc;
    if (!LoadProfile(file, doc))
        return std::nullopt;
    return doc.Value(section, key);
}

// Leading blanks, sign, then 0x/0o/0b or decimal digits; the digits before the
// first other character count and wrap at 32 bits.
UINT ParseProfileInt(const std::wstring& s)
{
    size_t i = 0;
    while (i < s.size() && s[i] <= L' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) {
        negative = s[i] == L'-';
        ++i;
    }
    unsigned base = 10;
    if (i + 1 < s.size() && s[i] == L'0') {
        const wchar_t p = vantor::win::ToLower(s[i + 1]);
        if (p == L'x')
            base = 16;
        else if (p == L'o')
            base = 8;
        else if (p == L'b')
            base = 2;
        if (base != 10)
            i += 2;
    }
    UINT value = 0;
    for (; i < s.size(); ++i) {
        const wchar_t c = vantor::win::ToLower(s[i]);
        unsigned digit = 0;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<unsigned>(c - L'0');
        else if (c >= L'a' && c <= L'z')
            digit = static_cast<unsigned>(c - L'a' + 10);
        else
            break;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}
} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buf, DWORD size,
                               LPCWSTR file)
{
    std::lock_guard lock(ProfileMutex());
    if (!buf || size == 0)
        return 0;
    IniDocument doc;
    const bool loaded = LoadProfile(file, doc);
    if (!section) {
        SetLastError(loaded ? ERROR_SUCCESS : GetLastError());
        return CopyList(loaded ? doc.SectionNames() : std::vector<std::wstring>{}, buf, size);
    }
    if (!key) {
        std::vector<std::wstring> keys;
        if (loaded)
            for (auto& [name, value] : doc.Entries(section))
                keys.push_back(name);
        return CopyList(keys, buf, size);
    }
    std::optional<std::wstring> value;
    if (loaded)
        value = doc.Value(section, key);
    if (!value) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyValue(TrimTrailing(defaultValue), buf, size);
    }
    SetLastError(ERROR_SUCCESS);
    return CopyValue(*value, buf, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file)
{
    if (!section || !key)
        return static_cast<UINT>(defaultValue);
    std::lock_guard lock(ProfileMutex());
    const std::optional<std::wstring> value = ReadValue(section, key, file);
    if (!value || value->empty())
        return static_cast<UINT>(defaultValue);
    return ParseProfileInt(*value);
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buf, DWORD size, LPCWSTR file)
{
    std::lock_guard lock(ProfileMutex());
    if (!buf || size == 0)
        return 0;
    IniDocument doc;
    std::vector<std::wstring> lines;
    if (section && LoadProfile(file, doc))
        lines = doc.SectionLines(section);
    return CopyList(lines, buf, size);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buf, DWORD size, LPCWSTR file)
{
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, size, file);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    if (!section) {
        // All three NULL only flushes a cache, which this engine does not have.
        if (!key && !value)
            return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(ProfileMutex());
    const vantor::win::detail::FolderLock folderLock(vantor::win::PathToUtf8(file));
    IniDocument doc;
    if (!LoadProfile(file, doc))
        return FALSE;
    bool changed = false;
    if (!key)
        changed = doc.DeleteSection(section);
    else if (!value)
        changed = doc.DeleteKey(section, key);
    else
        changed = doc.SetValue(section, key, value);
    if (!changed && (doc.Exists() || !key || !value))
        return TRUE;
    return SaveProfile(file, doc);
}

BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR file)
{
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(ProfileMutex());
    const vantor::win::detail::FolderLock folderLock(vantor::win::PathToUtf8(file));
    IniDocument doc;
    if (!LoadProfile(file, doc))
        return FALSE;
    if (!lines) {
        if (!doc.DeleteSection(section))
            return TRUE;
        return SaveProfile(file, doc);
    }
    std::vector<std::wstring> list;
    for (const wchar_t* p = lines; *p; p += std::wcslen(p) + 1)
        list.emplace_back(p);
    doc.ReplaceSection(section, list);
    return SaveProfile(file, doc);
}

namespace vantor::win
{
void SetProfileWriteLimitForTest(size_t bytes)
{
    detail::SetSaveLimit(bytes);
}
} // namespace vantor::win
