#pragma once

// What MapType.ini says about a map kind, and the library-wide settings: the file's place
// and the interface language. Read when a map is made; a change shows on the next map.

#include <cstdint>
#include <string>
#include <vector>

namespace geomo
{
struct KindConfig
{
    int kind = 0;
    std::wstring caption;     // in the interface language; the kind number when none is set
    std::wstring tileUrl;     // empty: no tile server, the map draws its grid
    std::wstring attribution; // shown while tiles show
};

void SetConfigFile(const std::wstring& path);
void SetLanguage(const std::wstring& language);
// MapType.ini in use.
std::wstring ConfigFile();
// The section whose VALUE is `kind`; defaults when there is none.
KindConfig ReadKind(int kind);
// [CONFIG] TILECACHEMB in bytes (default 256 MB, at least 1 MB).
std::int64_t CacheBoundBytes();
// "0,1,3" to {0, 1, 3}; parts that are not numbers are skipped.
std::vector<int> ParseKindList(const wchar_t* list);
// A tile URL the map may fetch from: http or https with {z}, {x} and {y}.
bool IsUsableTileUrl(const std::wstring& url);
} // namespace geomo
