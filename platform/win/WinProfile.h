#pragma once

// The INI profile functions. Sections and keys compare without regard to case,
// the first match wins, values are trimmed and lose one pair of enclosing quotes.
// Files are read as UTF-8 (with or without BOM) or UTF-16 with BOM; a write keeps
// every other line byte for byte, keeps the file's encoding and line ends, and
// goes to a temporary file in the same folder that is renamed over the old one,
// under a lock on the folder so that two processes never lose each other's edit.
// A file name without a folder is taken relative to the current directory.
// A file is parsed once per change and kept parsed between calls; a file larger
// than 4 MiB is not read: reads give the defaults, writes fail and leave it as it
// is, and the log says so once. So does a folder, FIFO or other non-file in the
// file's place (never waited on), a file that cannot be read, one of nothing but
// NUL bytes (read as empty) and a read-only file (read, never replaced).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

// Reads a value into buf (cut at size - 1 characters; the result is the count
// copied). A NULL key lists the keys of the section, a NULL section the section
// names, each terminated and the list ended by a second terminator; a list that is
// cut returns size - 2. A missing file, section or key gives the default.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buf, DWORD size,
                               LPCWSTR file);
// Leading blanks and sign, then decimal digits or 0x hexadecimal (0o octal and
// 0b binary too); the leading digits count, garbage gives 0; a missing or empty
// value gives the default.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// The section's lines ("key=value", or the bare text of a line without "=";
// no blanks or comments) in a double-terminated list.
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buf, DWORD size, LPCWSTR file);
DWORD GetPrivateProfileSectionNamesW(LPWSTR buf, DWORD size, LPCWSTR file);
// Replaces or appends the key; a NULL value deletes the key, a NULL key the section.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
// Replaces the section's lines by the double-terminated list of "key=value" texts.
BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR file);

inline DWORD GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buf,
                                     DWORD size, LPCWSTR file)
{
    return GetPrivateProfileStringW(section, key, defaultValue, buf, size, file);
}
inline UINT GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file)
{
    return GetPrivateProfileIntW(section, key, defaultValue, file);
}
inline DWORD GetPrivateProfileSection(LPCWSTR section, LPWSTR buf, DWORD size, LPCWSTR file)
{
    return GetPrivateProfileSectionW(section, buf, size, file);
}
inline DWORD GetPrivateProfileSectionNames(LPWSTR buf, DWORD size, LPCWSTR file)
{
    return GetPrivateProfileSectionNamesW(buf, size, file);
}
inline BOOL WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    return WritePrivateProfileStringW(section, key, value, file);
}
inline BOOL WritePrivateProfileSection(LPCWSTR section, LPCWSTR lines, LPCWSTR file)
{
    return WritePrivateProfileSectionW(section, lines, file);
}

namespace vantor::win::detail
{
class IniDocument;

// The profile calls on a file's parsed form, without the file (null: a file that could
// not be read): what the functions above do once they hold it. The edits return whether
// the file must be saved.
DWORD ProfileString(const IniDocument* doc, LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buf,
                    DWORD size);
UINT ProfileInt(const IniDocument* doc, LPCWSTR section, LPCWSTR key, INT defaultValue);
DWORD ProfileSection(const IniDocument* doc, LPCWSTR section, LPWSTR buf, DWORD size);
bool EditProfileString(IniDocument& doc, LPCWSTR section, LPCWSTR key, LPCWSTR value);
bool EditProfileSection(IniDocument& doc, LPCWSTR section, LPCWSTR lines);
} // namespace vantor::win::detail

namespace vantor::win
{
// Reads a small file of the settings folder whole into bytes, without waiting on it:
// FALSE when it is missing, no regular file (a FIFO, say), unreadable or over 4 MiB.
BOOL ReadSettingsFile(LPCWSTR path, std::string* bytes);

// Fault injection for tests of the atomic write: when set, a profile write fails
// after writing this many bytes of the temporary file, as on a full disk.
// SIZE_MAX (the default) disables it.
void SetProfileWriteLimitForTest(size_t bytes);
// How many times a settings file has been parsed: once per change of the file.
std::uint64_t ProfileParsesForTest();
} // namespace vantor::win
