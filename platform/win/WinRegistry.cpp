/*
 * Emulates the registry calls on one INI file, the store: each key is a section named by its full
 * backslash path from its root, and each value is an entry with an escaped name and a typed text
 * encoding of its data. Every call runs through WithKey, which takes the process's registry mutex,
 * and for a change also the store's folder lock, then loads the store, resolves the handle to a
 * path and checks the key still exists before the call's own body runs and, if it changed
 * something, saves. An open key is a kernel object holding only its path, so a handle reports
 * ERROR_KEY_DELETED once its section is gone. HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER are roots
 * that exist without a section, while HKEY_CLASSES_ROOT and HKEY_USERS are refused.
 */
#include "platform/win/WinRegistry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/win/IniDocument.h"
#include "platform/win/WinError.h"
#include "platform/win/WinFormat.h"
#include "platform/win/WinHandles.h"
#include "platform/win/WinText.h"

using namespace vantor::win;
using vantor::win::detail::IniDocument;
using vantor::win::detail::KernelObject;
using vantor::win::detail::ObjectKind;

namespace
{
// An open key: the full path of its section, root name included.
class KeyObject : public KernelObject
{
public:
    explicit KeyObject(std::wstring path) : KernelObject(ObjectKind::RegistryKey), path(std::move(path)) {}
    // Const: a handle always names the same path, whatever happens to the store.
    const std::wstring path;
};

std::mutex& RegistryMutex()
{
    // Allocated and never freed, so the mutex is still valid for calls made while other statics
    // are being destroyed.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

const wchar_t* RootName(HKEY key)
{
    // Only these two handles map to root names; for any other handle the result is null and PathOf
    // looks it up as an open key.
    if (key == HKEY_LOCAL_MACHINE)
        return L"HKEY_LOCAL_MACHINE";
    if (key == HKEY_CURRENT_USER)
        return L"HKEY_CURRENT_USER";
    return nullptr;
}

bool IsForeignRoot(HKEY key)
{
    // These roots have no place in the store: PathOf refuses them, yet RegCloseKey accepts them.
    return key == HKEY_CLASSES_ROOT || key == HKEY_USERS;
}

// Percent-escapes what the INI form cannot hold as it is: '%', brackets, '=',
// quotes, control characters and blanks at either end.
std::wstring Escape(const std::wstring& s, const wchar_t* special)
{
    std::wstring out;
    // Each escaped character becomes '%' and two hex digits, so with "=" special "a=b" gives
    // "a%3Db" and " x" gives "%20x".
    for (size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        // A blank is escaped only as the first or last character, the places where the INI reader
        // would trim it.
        const bool edgeBlank = (c == L' ' || c == L'\t') && (i == 0 || i + 1 == s.size());
        if (c < 0x20 || c == 0x7F || c == L'%' || edgeBlank || std::wcschr(special, c))
            out += Format(L"%%%02X", static_cast<unsigned>(c) & 0xFF);
        else
            out += c;
    }
    return out;
}

std::wstring Unescape(const std::wstring& s)
{
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' not followed by two hex digits is kept as it is; "a%3Db" becomes "a=b".
        if (s[i] == L'%' && i + 2 < s.size() + 0 && std::iswxdigit(static_cast<wint_t>(s[i + 1])) &&
            std::iswxdigit(static_cast<wint_t>(s[i + 2]))) {
            out += static_cast<wchar_t>(std::wcstoul(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::wstring ValueKey(const std::wstring& name)
{
    // The unnamed default value is stored as "@"; because '@' is escaped, a value really named "@"
    // becomes "%40" and cannot collide with it.
    return name.empty() ? L"@" : Escape(name, L"[]=;\"'@");
}

std::wstring ValueNameOf(const std::wstring& key)
{
    return key == L"@" ? std::wstring() : Unescape(key);
}

// The key path under a parent: segments escaped, empty segments dropped.
std::optional<std::wstring> JoinPath(const std::wstring& parent, LPCWSTR subKey)
{
    std::wstring path = parent;
    // A null subKey yields the parent's own path, so opening with it gives a new handle to the
    // same key.
    if (!subKey)
        return path;
    std::wstring segment;
    const std::wstring sub = subKey;
    // Running to i == size flushes the last segment; "Software\\\\App\\" under HKEY_CURRENT_USER
    // gives "HKEY_CURRENT_USER\Software\App", empty segments dropped.
    for (size_t i = 0; i <= sub.size(); ++i) {
        if (i == sub.size() || sub[i] == L'\\') {
            if (!segment.empty()) {
                // The limit counts unescaped characters; callers turn the failure into
                // ERROR_INVALID_PARAMETER or, in RegDeleteKeyW, ERROR_ACCESS_DENIED.
                if (segment.size() > 255)
                    return std::nullopt;
                // Brackets are escaped so a segment cannot end the section header early; '%' is
                // escaped too, so SubKeys can unescape the name exactly.
                path += L"\\" + Escape(segment, L"[]");
            }
            segment.clear();
        } else {
            segment += sub[i];
        }
    }
    return path;
}

std::string StorePath()
{
    return WideToUtf8(RegistryStorePath());
}

bool LoadStore(IniDocument& doc)
{
    return doc.Load(StorePath());
}

LSTATUS SaveStore(const IniDocument& doc)
{
    // The folder exists: StoreLock made it (private to the user) before loading.
    if (!doc.Save(StorePath(), 0600, false))
        return static_cast<LSTATUS>(GetLastError());
    return ERROR_SUCCESS;
}

// Serialises edits of the store between processes (the folder is made first).
class StoreLock
{
public:
    // The lock member is built from MakeFolder's result, so the folders exist before the lock is
    // taken on them.
    StoreLock() : m_lock(MakeFolder()) {}

private:
    static std::string MakeFolder()
    {
        const std::string path = StorePath();
        // Only the store's folder and its parent are made, both with mode 0700; a failing mkdir,
        // as for a folder already there, is ignored.
        const std::string folder = path.substr(0, path.rfind('/'));
        ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        return path;
    }
    detail::FolderLock m_lock;
};

// Resolves key (a root or an open key) to its section path.
LSTATUS PathOf(HKEY key, std::wstring& path)
{
    if (IsForeignRoot(key))
        return ERROR_ACCESS_DENIED;
    if (const wchar_t* root = RootName(key)) {
        path = root;
        return ERROR_SUCCESS;
    }
    // A closed handle or a handle of another kind is not found and gives ERROR_INVALID_HANDLE.
    auto k = detail::Find<KeyObject>(reinterpret_cast<HANDLE>(key), ObjectKind::RegistryKey);
    if (!k)
        return ERROR_INVALID_HANDLE;
    path = k->path;
    return ERROR_SUCCESS;
}

bool IsRootPath(const std::wstring& path)
{
    // A path without a backslash is a bare root name.
    return path.find(L'\\') == std::wstring::npos;
}

bool KeyExists(const IniDocument& doc, const std::wstring& path)
{
    // Roots always exist although they have no section.
    return IsRootPath(path) || doc.HasSection(path);
}

// The key's section must still be there (it may have been deleted while open).
LSTATUS OpenForUse(HKEY key, IniDocument& doc, std::wstring& path)
{
    if (LSTATUS r = PathOf(key, path); r != ERROR_SUCCESS)
        return r;
    if (!LoadStore(doc))
        return static_cast<LSTATUS>(GetLastError());
    return KeyExists(doc, path) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Runs use(doc, path) on the loaded store and the key's section path, under the
// registry's lock; a change also holds the store's lock across processes, so
// that its load and save see no other process's edit in between.
enum class Access
{
    Read,
    Change
};
template <class Use> LSTATUS WithKey(HKEY key, Access access, Use use)
{
    // The process mutex comes first, then the store lock, then the load; both are released in
    // reverse order on return, after any save.
    std::lock_guard lock(RegistryMutex());
    std::optional<StoreLock> storeLock;
    if (access == Access::Change)
        storeLock.emplace();
    // A fresh document per call, so each call works on the file as it stands once the locks are
    // held.
    IniDocument doc;
    std::wstring path;
    if (LSTATUS r = OpenForUse(key, doc, path); r != ERROR_SUCCESS)
        return r;
    return use(doc, path);
}

struct Value
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

std::wstring Hex(const std::vector<BYTE>& data)
{
    std::wstring out;
    // Lowercase byte pairs joined by commas: {0x01, 0xAB} gives "01,ab".
    for (size_t i = 0; i < data.size(); ++i)
        out += Format(i ? L",%02x" : L"%02x", data[i]);
    return out;
}

std::vector<BYTE> FromHex(const std::wstring& s)
{
    std::vector<BYTE> out;
    size_t i = 0;
    // Non-hex characters such as commas are skipped and two characters are read at a time, so
    // "1,ab" gives {0x01, 0xAB}: a lone digit before a comma still makes a byte.
    while (i + 1 < s.size() + 1 && i < s.size()) {
        if (!std::iswxdigit(static_cast<wint_t>(s[i]))) {
            ++i;
            continue;
        }
        out.push_back(static_cast<BYTE>(std::wcstoul(s.substr(i, 2).c_str(), nullptr, 16)));
        i += 2;
    }
    return out;
}

std::vector<BYTE> WideBytes(const std::wstring& text)
{
    // The terminator is included: (size + 1) * sizeof(wchar_t) bytes.
    std::vector<BYTE> out((text.size() + 1) * sizeof(wchar_t));
    std::memcpy(out.data(), text.c_str(), out.size());
    return out;
}

// "sz:text", "expand:text", "dword:0000002a", "qword:...", "hex:01,02",
// "hex(7):..." for any other type.
std::wstring EncodeValue(const Value& v)
{
    switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // The data is cut to whole wide characters and then to its first NUL, so the terminator
        // and anything after it are not stored.
        std::wstring text(reinterpret_cast<const wchar_t*>(v.data.data()), v.data.size() / sizeof(wchar_t));
        text = text.c_str(); // up to the terminator
        return (v.type == REG_SZ ? L"sz:" : L"expand:") + Escape(text, L"\"'");
    }
    case REG_DWORD: {
        DWORD d = 0;
        // Relies on the data holding a whole DWORD, which RegSetValueExW and DecodeValue both
        // ensure; 42 gives "dword:0000002a".
        std::memcpy(&d, v.data.data(), sizeof(d));
        return Format(L"dword:%08x", d);
    }
    case REG_QWORD: {
        ULONGLONG q = 0;
        std::memcpy(&q, v.data.data(), sizeof(q));
        return Format(L"qword:%016I64x", q);
    }
    case REG_BINARY:
        return L"hex:" + Hex(v.data);
    default:
        // The type is written in hex, so REG_MULTI_SZ appears as "hex(7):".
        return Format(L"hex(%x):", v.type) + Hex(v.data);
    }
}

std::optional<Value> DecodeValue(const std::wstring& s)
{
    Value v;
    auto rest = [&](size_t n) { return s.substr(n); };
    if (s.rfind(L"sz:", 0) == 0 || s.rfind(L"expand:", 0) == 0) {
        // The two string prefixes differ in their first letter, which picks the type and the
        // length of the prefix to skip.
        const bool sz = s[0] == L's';
        v.type = sz ? REG_SZ : REG_EXPAND_SZ;
        // Decoding adds the terminator back, so a read returns the string with its NUL.
        v.data = WideBytes(Unescape(rest(sz ? 3 : 7)));
    } else if (s.rfind(L"dword:", 0) == 0) {
        v.type = REG_DWORD;
        // Text that is not hex decodes to 0 rather than failing.
        const auto d = static_cast<DWORD>(std::wcstoul(rest(6).c_str(), nullptr, 16));
        v.data.resize(sizeof(d));
        std::memcpy(v.data.data(), &d, sizeof(d));
    } else if (s.rfind(L"qword:", 0) == 0) {
        v.type = REG_QWORD;
        const ULONGLONG q = std::wcstoull(rest(6).c_str(), nullptr, 16);
        v.data.resize(sizeof(q));
        std::memcpy(v.data.data(), &q, sizeof(q));
    } else if (s.rfind(L"hex:", 0) == 0) {
        v.type = REG_BINARY;
        v.data = FromHex(rest(4));
    } else if (s.rfind(L"hex(", 0) == 0) {
        const size_t close = s.find(L"):");
        if (close == std::wstring::npos)
            return std::nullopt;
        // The type is the hex number between "hex(" and "):".
        v.type = static_cast<DWORD>(std::wcstoul(s.substr(4, close - 4).c_str(), nullptr, 16));
        v.data = FromHex(s.substr(close + 2));
    } else {
        return std::nullopt; // not ours: a hand edit gone wrong is skipped, not trusted
    }
    return v;
}

// The section's raw entries (quotes kept); Value() would strip one pair.
std::vector<std::pair<std::wstring, std::wstring>> RawEntries(const IniDocument& doc,
                                                              const std::wstring& path)
{
    return doc.Entries(path);
}

std::optional<Value> FindValue(const IniDocument& doc, const std::wstring& path, const std::wstring& name)
{
    const std::wstring key = ValueKey(name);
    // The first case-insensitive match wins; if it does not decode, the value counts as missing
    // even when a later duplicate would decode.
    for (auto& [k, v] : RawEntries(doc, path))
        if (EqualsNoCase(k, key))
            return DecodeValue(v);
    return std::nullopt;
}

// Copies data out as the registry API does: size query, ERROR_MORE_DATA.
LSTATUS CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (type)
        *type = v.type;
    const auto needed = static_cast<DWORD>(v.data.size());
    // Without a buffer the call is a size query and succeeds.
    if (!data) {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    if (!size)
        return ERROR_INVALID_PARAMETER;
    // A short buffer gets nothing copied but learns the size it needs; the type is reported in
    // every case.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, v.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS CopyName(const std::wstring& name, LPWSTR buf, LPDWORD chars)
{
    if (!buf || !chars)
        return ERROR_INVALID_PARAMETER;
    // On input *chars counts the terminator, on output it does not: "Run" needs at least 4 and
    // returns 3; a short buffer leaves *chars as it was.
    if (name.size() + 1 > *chars)
        return ERROR_MORE_DATA;
    std::wmemcpy(buf, name.c_str(), name.size() + 1);
    *chars = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Direct sub-keys of path, in the order they were made.
std::vector<std::wstring> SubKeys(const IniDocument& doc, const std::wstring& path)
{
    std::vector<std::wstring> names;
    const std::wstring prefix = path + L"\\";
    for (const auto& section : doc.SectionsStartingWith(prefix)) {
        const std::wstring rest = section.substr(prefix.size());
        // Only sections exactly one level below path are sub-keys.
        if (!rest.empty() && rest.find(L'\\') == std::wstring::npos)
            names.push_back(Unescape(rest));
    }
    return names;
}
} // namespace

namespace vantor::win
{
std::wstring RegistryStorePath()
{
    std::string base;
    // XDG_CONFIG_HOME is used only when absolute; HOME=/home/u gives
    // /home/u/.config/vantor/registry.ini, and with neither set the store goes under /tmp.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    return Utf8ToWide(base + "/vantor/registry.ini");
}
} // namespace vantor::win

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return WithKey(key, Access::Read, [&](IniDocument& doc, const std::wstring& parent) -> LSTATUS {
        const std::optional<std::wstring> path = JoinPath(parent, subKey);
        if (!path)
            return ERROR_INVALID_PARAMETER;
        if (!KeyExists(doc, *path))
            return ERROR_FILE_NOT_FOUND;
        *result = reinterpret_cast<HKEY>(detail::AddObject(std::make_shared<KeyObject>(*path)));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return WithKey(key, Access::Change, [&](IniDocument& doc, const std::wstring& parent) -> LSTATUS {
        const std::optional<std::wstring> path = JoinPath(parent, subKey);
        if (!path)
            return ERROR_INVALID_PARAMETER;
        const bool existed = KeyExists(doc, *path);
        if (!existed) {
            // Every missing key on the way is made too, parents first.
            for (size_t pos = path->find(L'\\'); pos != std::wstring::npos;
                 pos = path->find(L'\\', pos + 1)) {
                const size_t next = path->find(L'\\', pos + 1);
                doc.EnsureSection(next == std::wstring::npos ? *path : path->substr(0, next));
            }
            // The store is written only when a key was made.
            if (LSTATUS r = SaveStore(doc); r != ERROR_SUCCESS)
                return r;
        }
        if (disposition)
            *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
        *result = reinterpret_cast<HKEY>(detail::AddObject(std::make_shared<KeyObject>(*path)));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    // Roots need no handle, so closing one always succeeds.
    if (RootName(key) || IsForeignRoot(key))
        return ERROR_SUCCESS;
    if (!detail::Find<KeyObject>(reinterpret_cast<HANDLE>(key), ObjectKind::RegistryKey))
        return ERROR_INVALID_HANDLE;
    detail::RemoveObject(reinterpret_cast<HANDLE>(key));
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    return WithKey(key, Access::Read, [&](IniDocument& doc, const std::wstring& path) -> LSTATUS {
        // A null name means the default value.
        const std::optional<Value> v = FindValue(doc, path, valueName ? valueName : L"");
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        return CopyData(*v, type, data, size);
    });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    // Null data with size 0 is accepted and stores empty data.
    if (!data && size)
        return ERROR_NOACCESS;
    Value v;
    v.type = type;
    v.data.assign(data, data + size);
    if ((type == REG_DWORD && size != sizeof(DWORD)) || (type == REG_QWORD && size != sizeof(ULONGLONG)))
        return ERROR_INVALID_PARAMETER;
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        v.data.resize((size / sizeof(wchar_t)) * sizeof(wchar_t));
    return WithKey(key, Access::Change, [&](IniDocument& doc, const std::wstring& path) -> LSTATUS {
        if (IsRootPath(path))
            return ERROR_ACCESS_DENIED; // values live in keys below the roots
        const std::wstring name = ValueKey(valueName ? valueName : L"");
        const std::wstring encoded = EncodeValue(v);
        // Written as "name=value" with the value's quotes escaped, so nothing is stripped on reading.
        if (!doc.SetValue(path, name, encoded))
            return ERROR_SUCCESS;
        return SaveStore(doc);
    });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    return WithKey(key, Access::Change, [&](IniDocument& doc, const std::wstring& path) -> LSTATUS {
        // Nothing deleted means the value was not there, and the store is left as it is.
        if (!doc.DeleteKey(path, ValueKey(valueName ? valueName : L"")))
            return ERROR_FILE_NOT_FOUND;
        return SaveStore(doc);
    });
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    // An empty subKey, by contrast, resolves to the open key itself, which is then deleted if it
    // has no sub-keys.
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    return WithKey(key, Access::Change, [&](IniDocument& doc, const std::wstring& parent) -> LSTATUS {
        const std::optional<std::wstring> path = JoinPath(parent, subKey);
        // Roots and over-long segments are refused alike.
        if (!path || IsRootPath(*path))
            return ERROR_ACCESS_DENIED;
        if (!doc.HasSection(*path))
            return ERROR_FILE_NOT_FOUND;
        // Only a key without sub-keys can be deleted.
        if (!doc.SectionsStartingWith(*path + L"\\").empty())
            return ERROR_ACCESS_DENIED;
        // A duplicate section left by a hand edit goes too.
        while (doc.DeleteSection(*path)) {
        }
        return SaveStore(doc);
    });
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD, LPWSTR className,
                      LPDWORD classChars, LPFILETIME lastWrite)
{
    return WithKey(key, Access::Read, [&](IniDocument& doc, const std::wstring& path) -> LSTATUS {
        const std::vector<std::wstring> keys = SubKeys(doc, path);
        // The store is reloaded on each call, so indexes shift if another caller edits between
        // calls.
        if (index >= keys.size())
            return ERROR_NO_MORE_ITEMS;
        if (className && classChars && *classChars > 0) {
            className[0] = 0;
            *classChars = 0;
        }
        if (lastWrite)
            *lastWrite = FILETIME{0, 0};
        return CopyName(keys[index], name, nameChars);
    });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize)
{
    return WithKey(key, Access::Read, [&](IniDocument& doc, const std::wstring& path) -> LSTATUS {
        std::vector<std::pair<std::wstring, Value>> values;
        // Entries that do not decode are skipped and never counted by index, while every duplicate
        // name that decodes is listed.
        for (auto& [k, v] : RawEntries(doc, path))
            if (auto decoded = DecodeValue(v))
                values.emplace_back(ValueNameOf(k), std::move(*decoded));
        if (index >= values.size())
            return ERROR_NO_MORE_ITEMS;
        const auto& [valueName, value] = values[index];
        // The name is copied first; if its buffer is too small, no data is copied.
        if (LSTATUS r = CopyName(valueName, name, nameChars); r != ERROR_SUCCESS)
            return r;
        return CopyData(value, type, data, dataSize);
    });
}
