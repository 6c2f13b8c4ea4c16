/*
 * Keeps the config file path and the language in globals behind one mutex, and reads map-kind
 * settings from an INI file through the profile API. ConfigFile falls back to MapType.ini beside
 * the executable. ReadKind scans the numbered MAP_ sections for the kind and picks a caption in
 * the current language. The settings are copied under the lock and the file is read without it, so
 * a setting changed mid-read applies to later reads.
 */
#include "libs/geomo/MapConfig.h"

#include <mutex>

#include "platform/win/WinProcess.h"
#include "platform/win/WinProfile.h"

namespace geomo
{
namespace
{
std::mutex g_lock;
std::wstring g_configFile;
std::wstring g_language = L"chinese";

std::wstring Text(const std::wstring& file, const std::wstring& section, const wchar_t* key)
{
    // A value longer than the buffer comes back truncated; a missing key gives an empty string.
    wchar_t buf[2048] = {};
    GetPrivateProfileStringW(section.c_str(), key, L"", buf, 2048, file.c_str());
    return buf;
}

// The caption key's language: its place in the program's language list, english 0 and
// chinese 1.
int LanguageIndex(const std::wstring& language)
{
    // Any name other than chinese, including unknown names, selects index 0.
    return language == L"chinese" ? 1 : 0;
}
} // namespace

void SetConfigFile(const std::wstring& path)
{
    std::lock_guard lk(g_lock);
    g_configFile = path;
}

void SetLanguage(const std::wstring& language)
{
    std::lock_guard lk(g_lock);
    g_language = language;
}

std::wstring ConfigFile()
{
    std::lock_guard lk(g_lock);
    if (!g_configFile.empty())
        return g_configFile;
    wchar_t exe[1024] = {};
    DWORD n = GetModuleFileNameW(nullptr, exe, 1024);
    std::wstring folder(exe, n);
    // The folder ends at the last '/'. With none, the bare name MapType.ini is returned.
    std::size_t slash = folder.rfind(L'/');
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
    return folder + L"MapType.ini";
}

KindConfig ReadKind(int kind)
{
    KindConfig k;
    k.kind = kind;
    k.caption = std::to_wstring(kind);
    std::wstring file = ConfigFile();
    std::wstring language;
    {
        std::lock_guard lk(g_lock);
        language = g_language;
    }
    // Scans MAP_0 up to MAP_{COUNT-1}, capped at 64 sections; with no COUNT, one section is read.
    // The first section whose VALUE equals kind wins. A section without VALUE reads as 0 and so
    // matches kind 0.
    int count = static_cast<int>(GetPrivateProfileIntW(L"CONFIG", L"COUNT", 1, file.c_str()));
    for (int i = 0; i < count && i < 64; ++i) {
        std::wstring section = L"MAP_" + std::to_wstring(i);
        if (static_cast<int>(GetPrivateProfileIntW(section.c_str(), L"VALUE", 0, file.c_str())) != kind)
            continue;
        std::wstring key = L"Caption_" + std::to_wstring(LanguageIndex(language));
        std::wstring caption = Text(file, section, key.c_str());
        // An empty caption in the current language falls back to Caption_0, and then to the kind
        // number set above.
        if (caption.empty())
            caption = Text(file, section, L"Caption_0");
        if (!caption.empty())
            k.caption = caption;
        k.tileUrl = Text(file, section, L"TILEURL");
        k.attribution = Text(file, section, L"ATTRIBUTION");
        break;
    }
    // A URL that is not http(s), or lacks any placeholder, is dropped so the map draws its grid.
    if (!IsUsableTileUrl(k.tileUrl))
        k.tileUrl.clear();
    return k;
}

std::int64_t CacheBoundBytes()
{
    int mb = static_cast<int>(GetPrivateProfileIntW(L"CONFIG", L"TILECACHEMB", 256, ConfigFile().c_str()));
    // Zero, negative or non-numeric values become 1 MB. For example, 256 gives 268435456 bytes.
    if (mb < 1)
        mb = 1;
    return static_cast<std::int64_t>(mb) * 1024 * 1024;
}

std::vector<int> ParseKindList(const wchar_t* list)
{
    std::vector<int> kinds;
    if (!list)
        return kinds;
    std::wstring text(list);
    std::size_t start = 0;
    // The `<=` lets a trailing comma produce one more empty part, which is skipped. For example,
    // "0,,3," gives {0, 3}.
    while (start <= text.size()) {
        std::size_t comma = text.find(L',', start);
        std::wstring part =
            text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        // Accepts only digits, at most nine of them, so stoi can neither overflow nor throw. Parts
        // such as " 1" or "-1" are skipped.
        if (!part.empty() && part.size() < 10 && part.find_first_not_of(L"0123456789") == std::wstring::npos)
            kinds.push_back(std::stoi(part));
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return kinds;
}

bool IsUsableTileUrl(const std::wstring& url)
{
    // A rfind at position 0 tests for a prefix; the match is case-sensitive.
    bool scheme = url.rfind(L"http://", 0) == 0 || url.rfind(L"https://", 0) == 0;
    return scheme && url.find(L"{z}") != std::wstring::npos && url.find(L"{x}") != std::wstring::npos &&
           url.find(L"{y}") != std::wstring::npos;
}
} // namespace geomo
