#pragma once

// The INI file model behind the profile functions and the registry store. Lines
// keep their original bytes so an edit rewrites only the lines it changes.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/WinTypes.h"

struct stat;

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
    // Far beyond any settings file the program writes; a larger file is refused
    // whole (ERROR_FILE_TOO_LARGE) rather than parsed, so it cannot stall start-up.
    static constexpr size_t kMaxFileBytes = 4u << 20;

    // Reads the file; a missing file gives an empty document (Exists() false).
    // False with the last error set when the file exists but cannot be read or
    // is larger than kMaxFileBytes. fileStat, when given, receives the status of
    // the file that was read.
    bool Load(const std::string& path, struct stat* fileStat = nullptr);
    // Parses the bytes of a file that exists, in one pass.
    void Parse(const std::string& bytes);
    // The file's bytes as Save writes them.
    std::string Bytes() const;
    // Whether bytes are what Bytes() would give, without building that copy.
    bool HoldsBytes(const std::string& bytes) const;
    // Writes to a temporary file in the same folder and renames it over the old
    // one; the old file stays whole when anything fails. newFileMode applies
    // when the file did not exist (the old mode is kept otherwise).
    // keepMode false gives an existing file newFileMode too. A file that is
    // read-only or not this user's to write, or that is no regular file, is
    // never replaced (ERROR_ACCESS_DENIED).
    bool Save(const std::string& path, unsigned newFileMode, bool keepMode = true) const;
    bool Exists() const { return m_exists; }
    // After a successful Save of a document that was made for a missing file.
    void MarkExists() { m_exists = true; }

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
    enum class Kind : unsigned char
    {
        Blank,
        Comment,
        Section,
        Entry,
        Other
    };
    // Each line is parsed once, when it is read or made.
    struct Line
    {
        std::string raw; // bytes as in the file, line end included
        Kind kind = Kind::Other;
        std::wstring name;  // section or key, trimmed; the trimmed text of an Other line
        std::wstring value; // trimmed, quotes kept
    };
    struct Section
    {
        size_t begin; // the header line
        size_t end;   // the next header or the end of the file
    };

    static Line ParseLine(std::string raw, const std::wstring& text);
    // The decoded text of a line without its line end.
    std::wstring TextOf(const Line& line) const;
    // Rebuilds the section index after lines were read, added or removed.
    void Reindex();
    // Parses the document's own bytes again after an edit: a name with a line break
    // in it reads back as the file will, not as it was given.
    void Reparse();
    // [begin, end) lines of the first section of that name; begin is its header.
    bool FindSection(const std::wstring& section, size_t& begin, size_t& end) const;
    std::string Encode(const std::wstring& text) const;
    Line MakeLine(const std::wstring& text) const;
    void EnsureEndsWithLineEnd(size_t index);

    std::vector<Line> m_lines;
    // A UTF-16 file's last byte when its byte count is odd: no whole character, so it
    // is kept after the lines rather than in one, where it would shift every unit
    // written after it.
    std::string m_tail;
    std::vector<Section> m_sections; // in file order
    // Folded section name to its first section in m_sections.
    std::unordered_map<std::wstring, size_t> m_firstSection;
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

// Reads a settings file whole, refusing one that is not a regular file or is larger
// than IniDocument::kMaxFileBytes. A missing file gives true with exists false.
// fileStat is the status of the file read.
bool ReadIniFile(const std::string& path, std::string& bytes, struct stat& fileStat, bool& exists);

// The file mode a new file gets under the process's umask.
unsigned DefaultFileMode();
// Test hook shared by every atomic save: fail after this many bytes.
void SetSaveLimit(size_t bytes);
} // namespace vantor::win::detail
