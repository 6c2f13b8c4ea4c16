#pragma once

// The INI file model behind the profile functions and the registry store. Lines
// keep their original bytes so an edit rewrites only the lines it changes.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace vantor::win::detail
{
enum class IniEncoding
{
    Utf8,
    Utf8Bom,
    Utf16Le,
    Utf16Be
};

class IniDocument
{
public:
    // Reads the file; a missing file gives an empty document (Exists() false).
    // False with the last error set when the file exists but cannot be read.
    bool Load(const std::string& path);
    // Writes to a temporary file in the same folder and renames it over the old
    // one; the old file stays whole when anything fails. newFileMode applies
    // when the file did not exist (the old mode is kept otherwise).
    // keepMode false gives an existing file newFileMode too.
    bool Save(const std::string& path, unsigned newFileMode, bool keepMode = true) const;
    bool Exists() const { return m_exists; }

    std::vector<std::wstring> SectionNames() const;
    // Trimmed, unquoted value of the first key in the first section of that name.
    std::optional<std::wstring> Value(const std::wstring& section, const std::wstring& key) const;
    // "key=value" pairs (keys and values trimmed, quotes kept) of the first such section.
    std::vector<std::pair<std::wstring, std::wstring>> Entries(const std::wstring& section) const;
    bool HasSection(const std::wstring& section) const;
    // The section's lines as GetPrivateProfileSection lists them: "key=value" for
    // entries, the trimmed text of lines without "="; no blanks or comments.
    std::vector<std::wstring> SectionLines(const std::wstring& section) const;

    // Each returns whether the document changed.
    bool SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    bool DeleteKey(const std::wstring& section, const std::wstring& key);
    bool DeleteSection(const std::wstring& section);
    // Replaces the section's body by the given lines (creating the section).
    bool ReplaceSection(const std::wstring& section, const std::vector<std::wstring>& lines);
    // Adds an empty section when there is none of that name.
    bool EnsureSection(const std::wstring& section);
    // Section names that start with prefix (without regard to case), in file order.
    std::vector<std::wstring> SectionsStartingWith(const std::wstring& prefix) const;

private:
    struct Line
    {
        std::string raw;   // bytes as in the file, line end included
        std::wstring text; // decoded, line end removed
    };
    enum class Kind
    {
        Blank,
        Comment,
        Section,
        Entry,
        Other
    };
    struct Parsed
    {
        Kind kind = Kind::Other;
        std::wstring name;  // section or key, trimmed
        std::wstring value; // trimmed, quotes kept
    };

    static Parsed Parse(const std::wstring& text);
    // [begin, end) lines of the first section of that name; begin is its header.
    bool FindSection(const std::wstring& section, size_t& begin, size_t& end) const;
    std::string Encode(const std::wstring& text) const;
    Line MakeLine(const std::wstring& text) const;
    void EnsureEndsWithLineEnd(size_t index);

    std::vector<Line> m_lines;
    IniEncoding m_encoding = IniEncoding::Utf8;
    std::wstring m_eol = L"\r\n";
    bool m_exists = false;
};

// Holds an exclusive lock on the folder of a file for a read-modify-write, so two
// processes editing the same file never lose each other's change. Best effort:
// where the folder cannot be locked the edit goes ahead unlocked.
class FolderLock
{
public:
    explicit FolderLock(const std::string& filePath);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

// The file mode a new file gets under the process's umask.
unsigned DefaultFileMode();
// Test hook shared by every atomic save: fail after this many bytes.
void SetSaveLimit(size_t bytes);
} // namespace vantor::win::detail
