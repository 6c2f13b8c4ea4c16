#include "platform/win/WinProfile.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/FileStamp.h"
#include "platform/win/IniDocument.h"
#include "platform/win/LogBridge.h"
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

// Files keep their parsed form between calls: the settings are read key by key,
// and parsing a large file again at every read stalls the program. An entry is
// used while the file's stamp is unchanged and settled; an entry made too soon after
// the file's last change is checked against the file's bytes before it is used
// (reading is cheap; parsing is not).
constexpr size_t kMaxCachedFiles = 8;
constexpr size_t kMaxCachedBytes = 16u << 20;

using vantor::win::FileStamp;
using vantor::win::Nanoseconds;
using vantor::win::NowNs;

struct CachedFile
{
    IniDocument doc;
    FileStamp stamp;
    std::int64_t checkedAt = 0; // when the file last held doc's bytes (taken before the read)
    std::uint64_t lastUse = 0;
};

std::map<std::string, CachedFile>& Cache()
{
    static auto* cache = new std::map<std::string, CachedFile>;
    return *cache;
}

std::uint64_t g_useCounter = 0;
std::uint64_t g_parses = 0;

// Why a file is not used, or not written, is said once per version of the file, not
// at every read. The texts wait here until the profile lock is let go: the log that takes
// them may read its own settings file meanwhile.
enum class Unused
{
    TooLarge,
    NotAFile,
    Unreadable,
    OnlyNuls,
    ReadOnly
};

std::vector<std::wstring>& PendingReports()
{
    static auto* pending = new std::vector<std::wstring>;
    return *pending;
}
// Set while texts wait, so that a call with nothing to hand over takes no second lock.
std::atomic<bool> g_reportsPending{false};

// Called under the profile lock.
void Report(const std::string& path, Unused why, const struct stat& st, const std::wstring& what)
{
    // The version of each file last reported for each reason.
    using Version = std::tuple<dev_t, ino_t, off_t, std::int64_t>;
    static auto* reported = new std::map<std::pair<std::string, Unused>, Version>;
    const Version version{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim)};
    auto [it, added] = reported->try_emplace({path, why}, version);
    if (!added && it->second == version)
        return;
    it->second = version;
    PendingReports().push_back(L"settings file " + vantor::win::Utf8ToWide(path) + L" " + what + L"\n");
    g_reportsPending = true;
}

std::wstring KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return L"a folder";
    if (S_ISFIFO(mode))
        return L"a FIFO";
    if (S_ISSOCK(mode))
        return L"a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return L"a device";
    return L"no regular file";
}

// A file that could not be read (the last error says why); called under the profile lock.
void ReportUnreadable(const std::string& path, struct stat st)
{
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_TOO_LARGE)
        Report(path, Unused::TooLarge, st,
               L"holds " + std::to_wstring(st.st_size) + L" bytes, more than " +
                   std::to_wstring(IniDocument::kMaxFileBytes) +
                   L" can be read: left as it is, defaults used");
    else if (st.st_ino != 0 && !S_ISREG(st.st_mode))
        Report(path, Unused::NotAFile, st,
               L"is " + KindOf(st.st_mode) + L": not read, defaults used, changes not saved");
    else {
        if (st.st_ino == 0)
            ::stat(path.c_str(), &st);
        Report(path, Unused::Unreadable, st,
               L"cannot be read (error " + std::to_wstring(error) + L"): defaults used, changes not saved");
    }
    SetLastError(error);
}

void Evict()
{
    auto& cache = Cache();
    auto total = [&] {
        size_t bytes = 0;
        for (const auto& [path, entry] : cache)
            bytes += static_cast<size_t>(entry.stamp.size);
        return bytes;
    };
    while (cache.size() > 1 && (cache.size() > kMaxCachedFiles || total() > kMaxCachedBytes)) {
        auto oldest = std::min_element(cache.begin(), cache.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        cache.erase(oldest);
    }
}

// The file's parsed form, read again only when the file changed; null with the
// last error set when the file cannot be used. Called under the profile lock.
IniDocument* OpenProfile(LPCWSTR file)
{
    if (!file || !*file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string path = vantor::win::PathToUtf8(file);
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it != cache.end()) {
        const FileStamp now = FileStamp::OfPath(path);
        if (now == it->second.stamp && (!now.exists || now.SettledBy(it->second.checkedAt))) {
            it->second.lastUse = ++g_useCounter;
            return &it->second.doc;
        }
    }
    const std::int64_t readAt = NowNs();
    std::string bytes;
    struct stat st
    {
    };
    bool exists = false;
    if (!vantor::win::detail::ReadIniFile(path, bytes, st, exists)) {
        if (it != cache.end())
            cache.erase(it);
        ReportUnreadable(path, st);
        return nullptr;
    }
    if (it == cache.end())
        it = cache.emplace(path, CachedFile{}).first;
    CachedFile& entry = it->second;
    const FileStamp stamp = FileStamp::Of(exists, st);
    if (!exists) {
        entry.doc = IniDocument();
    } else if (!(entry.stamp.exists && entry.doc.Exists() && entry.stamp.size == stamp.size &&
                 entry.doc.HoldsBytes(bytes))) {
        entry.doc.Parse(bytes);
        ++g_parses;
        // What a crash can leave of a file: read as empty, the next change written after it.
        if (!bytes.empty() && bytes[0] == '\0' && bytes.find_first_not_of('\0') == std::string::npos)
            Report(path, Unused::OnlyNuls, st,
                   L"holds nothing but " + std::to_wstring(bytes.size()) +
                       L" NUL bytes: no settings read from it");
    }
    entry.stamp = stamp;
    entry.checkedAt = readAt;
    entry.lastUse = ++g_useCounter;
    Evict();
    return &cache.find(path)->second.doc;
}

// Saves an edited document; the cache then holds what was written, or forgets the
// file when the write failed (the document no longer matches it).
BOOL SaveProfile(LPCWSTR file, IniDocument& doc)
{
    const std::string path = vantor::win::PathToUtf8(file);
    const std::int64_t writtenAt = NowNs();
    const bool saved = doc.Save(path, vantor::win::detail::DefaultFileMode());
    const DWORD error = GetLastError();
    struct stat now
    {
    };
    if (!saved && ::stat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
        ((now.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0))
        Report(path, Unused::ReadOnly, now, L"is read-only: kept as it is, changes not saved");
    auto it = Cache().find(path);
    if (it != Cache().end()) {
        struct stat st
        {
        };
        if (saved && ::stat(path.c_str(), &st) == 0) {
            it->second.stamp = FileStamp::Of(true, st);
            doc.MarkExists();
            it->second.checkedAt = writtenAt;
        } else {
            Cache().erase(it);
        }
    }
    SetLastError(error);
    return saved ? TRUE : FALSE;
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

// Hands the waiting texts to the log; called without the profile lock.
void FlushReports()
{
    if (!g_reportsPending.load())
        return;
    std::vector<std::wstring> texts;
    {
        std::lock_guard lock(ProfileMutex());
        texts.swap(PendingReports());
        g_reportsPending = false;
    }
    if (texts.empty())
        return;
    const DWORD error = GetLastError();
    for (const std::wstring& text : texts)
        vantor::win::LogLibraryText(2, text);
    SetLastError(error);
}
} // namespace

namespace vantor::win::detail
{
DWORD ProfileString(const IniDocument* doc, LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buf,
                    DWORD size)
{
    if (!buf || size == 0)
        return 0;
    if (!section) {
        SetLastError(doc ? ERROR_SUCCESS : GetLastError());
        return CopyList(doc ? doc->SectionNames() : std::vector<std::wstring>{}, buf, size);
    }
    if (!key) {
        std::vector<std::wstring> keys;
        if (doc)
            for (auto& [name, value] : doc->Entries(section))
                keys.push_back(name);
        return CopyList(keys, buf, size);
    }
    std::optional<std::wstring> value;
    if (doc)
        value = doc->Value(section, key);
    if (!value) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyValue(TrimTrailing(defaultValue), buf, size);
    }
    SetLastError(ERROR_SUCCESS);
    return CopyValue(*value, buf, size);
}

UINT ProfileInt(const IniDocument* doc, LPCWSTR section, LPCWSTR key, INT defaultValue)
{
    if (!section || !key || !doc)
        return static_cast<UINT>(defaultValue);
    const std::optional<std::wstring> value = doc->Value(section, key);
    if (!value || value->empty())
        return static_cast<UINT>(defaultValue);
    return ParseProfileInt(*value);
}

DWORD ProfileSection(const IniDocument* doc, LPCWSTR section, LPWSTR buf, DWORD size)
{
    if (!buf || size == 0)
        return 0;
    std::vector<std::wstring> lines;
    if (section && doc)
        lines = doc->SectionLines(section);
    return CopyList(lines, buf, size);
}

bool EditProfileString(IniDocument& doc, LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    bool changed = false;
    if (!key)
        changed = doc.DeleteSection(section);
    else if (!value)
        changed = doc.DeleteKey(section, key);
    else
        changed = doc.SetValue(section, key, value);
    // Setting a key of a missing file creates the file even when it adds nothing.
    return changed || (!doc.Exists() && key && value);
}

bool EditProfileSection(IniDocument& doc, LPCWSTR section, LPCWSTR lines)
{
    if (!lines)
        return doc.DeleteSection(section);
    std::vector<std::wstring> list;
    for (const wchar_t* p = lines; *p; p += std::wcslen(p) + 1)
        list.emplace_back(p);
    doc.ReplaceSection(section, list);
    return true;
}
} // namespace vantor::win::detail

using namespace vantor::win::detail;

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buf, DWORD size,
                               LPCWSTR file)
{
    if (!buf || size == 0)
        return 0;
    DWORD n = 0;
    {
        std::lock_guard lock(ProfileMutex());
        n = ProfileString(OpenProfile(file), section, key, defaultValue, buf, size);
    }
    FlushReports();
    return n;
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file)
{
    if (!section || !key)
        return static_cast<UINT>(defaultValue);
    UINT value = 0;
    {
        std::lock_guard lock(ProfileMutex());
        value = ProfileInt(OpenProfile(file), section, key, defaultValue);
    }
    FlushReports();
    return value;
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buf, DWORD size, LPCWSTR file)
{
    if (!buf || size == 0)
        return 0;
    DWORD n = 0;
    {
        std::lock_guard lock(ProfileMutex());
        n = ProfileSection(section ? OpenProfile(file) : nullptr, section, buf, size);
    }
    FlushReports();
    return n;
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buf, DWORD size, LPCWSTR file)
{
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, size, file);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    if (!section) {
        // All three NULL only flushes a cache, which this engine keeps in step itself.
        if (!key && !value)
            return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL done = FALSE;
    {
        std::lock_guard lock(ProfileMutex());
        const FolderLock folderLock(vantor::win::PathToUtf8(file));
        if (IniDocument* doc = OpenProfile(file))
            done = EditProfileString(*doc, section, key, value) ? SaveProfile(file, *doc) : TRUE;
    }
    FlushReports();
    return done;
}

BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR file)
{
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL done = FALSE;
    {
        std::lock_guard lock(ProfileMutex());
        const FolderLock folderLock(vantor::win::PathToUtf8(file));
        if (IniDocument* doc = OpenProfile(file))
            done = EditProfileSection(*doc, section, lines) ? SaveProfile(file, *doc) : TRUE;
    }
    FlushReports();
    return done;
}

namespace vantor::win
{
BOOL ReadSettingsFile(LPCWSTR path, std::string* bytes)
{
    std::string read;
    struct stat st
    {
    };
    bool exists = false;
    if (!path || !detail::ReadIniFile(PathToUtf8(path), read, st, exists))
        return FALSE;
    if (!exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (bytes)
        *bytes = std::move(read);
    return TRUE;
}

void SetProfileWriteLimitForTest(size_t bytes)
{
    detail::SetSaveLimit(bytes);
}

std::uint64_t ProfileParsesForTest()
{
    std::lock_guard lock(ProfileMutex());
    return g_parses;
}
} // namespace vantor::win
