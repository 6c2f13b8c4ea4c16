/*
 * Keeps an INI file as a list of lines, each holding its exact raw bytes next to a parsed view of
 * kind, name and value, so Bytes() gives back the loaded file byte for byte wherever nothing was
 * edited. Load reads the file through ReadIniFile, and Parse detects the byte order mark, splits
 * lines and records the file's line end. Edits add or replace raw lines encoded in the file's own
 * encoding and line end. Reparse then rebuilds the parsed view and Reindex rebuilds the section
 * index from those bytes. Save writes Bytes() to a temporary file in the same folder, syncs it and
 * renames it over the target. FolderLock serializes callers on the folder, and SetSaveLimit caps
 * how many bytes any later Save may write.
 */
#include "platform/win/IniDocument.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/WinError.h"
#include "platform/win/WinText.h"

namespace vantor::win::detail
{
namespace
{
// SIZE_MAX means no limit. Save reads the value once, as the byte budget for that one write.
std::atomic<size_t> g_saveLimit{SIZE_MAX};

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

// Sections and keys compare by this form, as EqualsNoCase compares them.
std::wstring Fold(std::wstring s)
{
    for (auto& c : s)
        c = ToLower(c);
    return s;
}

std::wstring Trim(const std::wstring& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

void AppendUtf16(std::string& out, unsigned unit, bool bigEndian)
{
    const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>((unit >> 8) & 0xFF);
    if (bigEndian) {
        out.push_back(hi);
        out.push_back(lo);
    } else {
        out.push_back(lo);
        out.push_back(hi);
    }
}

std::wstring DecodeUtf16(const std::string& bytes, bool bigEndian)
{
    std::wstring out;
    const size_t units = bytes.size() / 2;
    auto unitAt = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]),
                   b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (size_t i = 0; i < units; ++i) {
        const unsigned u = static_cast<unsigned>(unitAt(i));
        // A high surrogate followed by a low one combines into one code point above U+FFFF: D83D
        // DE00 gives 0x1F600. Lone surrogates become U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const unsigned v = static_cast<unsigned>(unitAt(i + 1));
            if (v >= 0xDC00 && v <= 0xDFFF) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00)));
                ++i;
                continue;
            }
        }
        out.push_back((u >= 0xD800 && u <= 0xDFFF) ? L'\xFFFD' : static_cast<wchar_t>(u));
    }
    // A final odd byte cannot form a unit and becomes U+FFFD.
    if (bytes.size() % 2)
        out.push_back(L'\xFFFD');
    return out;
}

std::wstring StripLineEnd(std::wstring s)
{
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r'))
        s.pop_back();
    return s;
}

std::wstring Unquote(const std::wstring& v)
{
    // Only matching quotes of the same kind are removed: "a" and 'a' lose them, "a' keeps them.
    if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A value is written on one line: line breaks inside it would start new lines.
std::wstring OneLine(const std::wstring& v)
{
    std::wstring s = v;
    for (auto& c : s)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    return s;
}

// Loops over short writes and retries on EINTR. With a budget, writing stops with ENOSPC once the
// budget is used up and data remains, and the budget is left reduced by what was written.
bool WriteAll(int fd, const std::string& data, size_t& budget)
{
    size_t done = 0;
    while (done < data.size()) {
        size_t chunk = data.size() - done;
        if (budget != SIZE_MAX) {
            if (budget == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, budget);
        }
        const ssize_t n = ::write(fd, data.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
        if (budget != SIZE_MAX)
            budget -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

FolderLock::FolderLock(const std::string& filePath)
{
    // "a/b.ini" locks "a", "/b.ini" locks "/", and "b.ini" locks ".".
    const size_t slash = filePath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : filePath.substr(0, slash));
    // The folder is locked rather than the file because Save replaces the file by rename, and a
    // lock on the old file would not cover the new one. If the open fails, no lock is taken.
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

void SetSaveLimit(size_t bytes)
{
    g_saveLimit = bytes;
}

unsigned DefaultFileMode()
{
    // Read the umask without changing it (umask() would race with other threads).
    unsigned mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) {
            // The octal value after "Umask:" replaces the fallback of 022. A umask of 022 gives
            // mode 0644.
            mask = static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    return 0666u & ~mask;
}

bool ReadIniFile(const std::string& path, std::string& bytes, struct stat& fileStat, bool& exists)
{
    bytes.clear();
    exists = false;
    fileStat = {};
    // Non-blocking, so that a FIFO in the file's place cannot hold the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        // A missing file or missing folder is not an error: the call succeeds with exists false.
        if (err == ENOENT || err == ENOTDIR)
            return true;
        return FailWithErrno(err);
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &fileStat) != 0)
        return FailWithErrno(errno);
    exists = true;
    if (!S_ISREG(fileStat.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (fileStat.st_size > static_cast<off_t>(IniDocument::kMaxFileBytes))
        return Fail(ERROR_FILE_TOO_LARGE);
    // One spare byte beyond the stated size lets growth show as a full buffer instead of a clean
    // end. With a size of 100, the buffer holds 101; filling it doubles the buffer, capped at
    // kMaxFileBytes + 1, and filling that cap fails.
    bytes.resize(static_cast<size_t>(fileStat.st_size) + 1);
    size_t done = 0;
    // The file may grow while it is read: never read past the bound.
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > IniDocument::kMaxFileBytes) {
                bytes.clear();
                return Fail(ERROR_FILE_TOO_LARGE);
            }
            bytes.resize(std::min(bytes.size() * 2, IniDocument::kMaxFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.clear();
            return FailWithErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return true;
}

bool IniDocument::Load(const std::string& path, struct stat* fileStat)
{
    // State is reset before reading, so a failed load leaves an empty document in UTF-8 with CRLF.
    m_lines.clear();
    m_tail.clear();
    m_exists = false;
    m_encoding = IniEncoding::Utf8;
    m_eol = L"\r\n";
    Reindex();
    std::string bytes;
    struct stat st
    {
    };
    bool exists = false;
    const bool ok = ReadIniFile(path, bytes, st, exists);
    // fileStat is filled even on failure, with zeros when the file could not be opened.
    if (fileStat)
        *fileStat = st;
    if (!ok)
        return false;
    if (exists)
        Parse(bytes);
    return true;
}

void IniDocument::Parse(const std::string& bytes)
{
    m_lines.clear();
    m_tail.clear();
    m_exists = true;
    m_encoding = IniEncoding::Utf8;
    m_eol = L"\r\n";
    size_t pos = 0;
    size_t unit = 1;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        m_encoding = IniEncoding::Utf8Bom;
        pos = 3;
    } else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) {
        m_encoding = IniEncoding::Utf16Le;
        pos = 2;
        unit = 2;
    } else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0) {
        m_encoding = IniEncoding::Utf16Be;
        pos = 2;
        unit = 2;
    }
    const bool bigEndian = m_encoding == IniEncoding::Utf16Be;
    size_t limit = bytes.size();
    // An odd UTF-16 byte at the end is kept aside in m_tail, so that Bytes() gives it back
    // unchanged.
    if (unit == 2 && (limit - pos) % 2 != 0) {
        --limit;
        m_tail = bytes.substr(limit);
    }
    bool eolKnown = false;
    while (pos < limit) {
        size_t end = pos;
        bool found = false;
        if (unit == 1) {
            const void* lf = std::memchr(bytes.data() + pos, '\n', limit - pos);
            found = lf != nullptr;
            end = found ? static_cast<size_t>(static_cast<const char*>(lf) - bytes.data()) + 1 : limit;
        } else {
            // The search moves unit by unit, so a '\n' byte that is half of another character
            // never splits a line.
            while (end + unit <= limit) {
                const bool lf = bigEndian ? (bytes[end] == 0 && bytes[end + 1] == '\n')
                                          : (bytes[end] == '\n' && bytes[end + 1] == 0);
                end += unit;
                if (lf) {
                    found = true;
                    break;
                }
            }
            if (!found)
                end = limit;
        }
        std::string raw = bytes.substr(pos, end - pos);
        const std::wstring decoded = unit == 1 ? Utf8ToWide(raw) : DecodeUtf16(raw, bigEndian);
        // The first line that ends in a line feed decides the line end for new lines; a file
        // without any line feed keeps CRLF.
        if (!eolKnown && found) {
            eolKnown = true;
            m_eol = (decoded.size() >= 2 && decoded[decoded.size() - 2] == L'\r') ? L"\r\n" : L"\n";
        }
        // raw keeps the line end so Bytes() round-trips; the parsed text has it stripped.
        m_lines.push_back(ParseLine(std::move(raw), StripLineEnd(decoded)));
        pos = end;
    }
    Reindex();
}

std::string IniDocument::Bytes() const
{
    std::string data;
    switch (m_encoding) {
    case IniEncoding::Utf8Bom:
        data = "\xEF\xBB\xBF";
        break;
    case IniEncoding::Utf16Le:
        data = "\xFF\xFE";
        break;
    case IniEncoding::Utf16Be:
        data = "\xFE\xFF";
        break;
    case IniEncoding::Utf8:
        break;
    }
    size_t total = data.size() + m_tail.size();
    for (const Line& line : m_lines)
        total += line.raw.size();
    data.reserve(total);
    for (const Line& line : m_lines)
        data += line.raw;
    data += m_tail;
    return data;
}

bool IniDocument::Save(const std::string& path, unsigned newFileMode, bool keepMode) const
{
    // Write through a symbolic link to the file it names, keeping the link.
    std::string target = path;
    // realpath resolves a symbolic link, so the rename replaces the file it names and the link
    // stays. If realpath fails, the path is used as given.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat st
    {
    };
    const bool existed = ::stat(target.c_str(), &st) == 0;
    // The rename would replace what the folder lets us replace: the file's own mode
    // decides, as the read-only attribute does (for the superuser too).
    if (existed &&
        (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0))
        return Fail(ERROR_ACCESS_DENIED);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary file sits in the target's own folder, so the rename stays within one
    // filesystem. For example, "/etc/x.ini" gives "/etc/.x.ini.XXXXXX".
    std::string temp = folder + (folder.back() == '/' ? "" : "/") + "." + base + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int err = errno;
        SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err));
        return false;
    }
    const std::string data = Bytes();
    size_t budget = g_saveLimit.load();
    bool ok = WriteAll(fd, data, budget) &&
              ::fchmod(fd, existed && keepMode ? (st.st_mode & 07777) : newFileMode) == 0 && ::fsync(fd) == 0;
    // errno is captured before close and unlink can change it.
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return FailWithErrno(err);
    }
    return true;
}

// Reports whether bytes equal what Bytes() would give, without building that string.
bool IniDocument::HoldsBytes(const std::string& bytes) const
{
    const std::string bom = m_encoding == IniEncoding::Utf8Bom   ? "\xEF\xBB\xBF"
                            : m_encoding == IniEncoding::Utf16Le ? "\xFF\xFE"
                            : m_encoding == IniEncoding::Utf16Be ? "\xFE\xFF"
                                                                 : "";
    if (bytes.compare(0, bom.size(), bom) != 0)
        return false;
    size_t pos = bom.size();
    for (const Line& line : m_lines) {
        if (bytes.compare(pos, line.raw.size(), line.raw) != 0)
            return false;
        pos += line.raw.size();
    }
    return bytes.size() == pos + m_tail.size() && bytes.compare(pos, m_tail.size(), m_tail) == 0;
}

IniDocument::Line IniDocument::ParseLine(std::string raw, const std::wstring& text)
{
    Line line;
    line.raw = std::move(raw);
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    if (b == e) {
        line.kind = Kind::Blank;
    } else if (text[b] == L';') {
        line.kind = Kind::Comment;
    } else if (text[b] == L'[') {
        line.kind = Kind::Section;
        // The name runs to the last ']' on the line, or to the line end if there is none; it is
        // then trimmed.
        const size_t close = text.rfind(L']', e - 1);
        const size_t nameEnd = close == std::wstring::npos || close == b ? e : close;
        line.name = Trim(text.substr(b + 1, nameEnd - b - 1));
    } else {
        // The first '=' splits the line. "  Key = Val  " gives name "Key" and value "Val"; a
        // non-blank line with no '=' is kept as Other.
        const size_t eq = text.find(L'=', b);
        if (eq == std::wstring::npos || eq >= e) {
            line.kind = Kind::Other;
            line.name = text.substr(b, e - b);
        } else {
            line.kind = Kind::Entry;
            line.name = Trim(text.substr(b, eq - b));
            line.value = Trim(text.substr(eq + 1, e - eq - 1));
        }
    }
    return line;
}

std::wstring IniDocument::TextOf(const Line& line) const
{
    const bool utf16 = m_encoding == IniEncoding::Utf16Le || m_encoding == IniEncoding::Utf16Be;
    return StripLineEnd(utf16 ? DecodeUtf16(line.raw, m_encoding == IniEncoding::Utf16Be)
                              : Utf8ToWide(line.raw));
}

void IniDocument::Reindex()
{
    m_sections.clear();
    m_firstSection.clear();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Section)
            continue;
        // Each section spans from its header to the next header or the end of the file. Lines
        // before the first header belong to no section.
        if (!m_sections.empty())
            m_sections.back().end = i;
        m_sections.push_back(Section{i, m_lines.size()});
        // emplace leaves an existing entry in place, so the first of several sections with one
        // folded name is the one found.
        m_firstSection.emplace(Fold(m_lines[i].name), m_sections.size() - 1);
    }
}

bool IniDocument::FindSection(const std::wstring& section, size_t& begin, size_t& end) const
{
    // The lookup trims and folds the name, so " MAIN " finds [main].
    const auto it = m_firstSection.find(Fold(Trim(section)));
    if (it == m_firstSection.end())
        return false;
    begin = m_sections[it->second].begin;
    end = m_sections[it->second].end;
    return true;
}

std::vector<std::wstring> IniDocument::SectionNames() const
{
    std::vector<std::wstring> names;
    names.reserve(m_sections.size());
    for (const Section& s : m_sections)
        names.push_back(m_lines[s.begin].name);
    return names;
}

std::vector<std::wstring> IniDocument::SectionsStartingWith(const std::wstring& prefix) const
{
    std::vector<std::wstring> names;
    for (const Section& s : m_sections) {
        const std::wstring& name = m_lines[s.begin].name;
        // An empty prefix matches every section.
        if (name.size() >= prefix.size() && EqualsNoCase(name.substr(0, prefix.size()), prefix))
            names.push_back(name);
    }
    return names;
}

bool IniDocument::HasSection(const std::wstring& section) const
{
    size_t b = 0, e = 0;
    return FindSection(section, b, e);
}

std::optional<std::wstring> IniDocument::Value(const std::wstring& section, const std::wstring& key) const
{
    size_t b = 0, e = 0;
    if (!FindSection(section, b, e))
        return std::nullopt;
    const std::wstring wanted = Trim(key);
    for (size_t i = b + 1; i < e; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Entry && EqualsNoCase(line.name, wanted))
            return Unquote(line.value);
    }
    return std::nullopt;
}

std::vector<std::pair<std::wstring, std::wstring>> IniDocument::Entries(const std::wstring& section) const
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    size_t b = 0, e = 0;
    if (!FindSection(section, b, e))
        return out;
    for (size_t i = b + 1; i < e; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Entry)
            out.emplace_back(line.name, line.value);
    }
    return out;
}

std::vector<std::wstring> IniDocument::SectionLines(const std::wstring& section) const
{
    std::vector<std::wstring> out;
    size_t b = 0, e = 0;
    if (!FindSection(section, b, e))
        return out;
    for (size_t i = b + 1; i < e; ++i) {
        const Line& line = m_lines[i];
        // Entries come back trimmed as name=value; blank and comment lines are left out.
        if (line.kind == Kind::Entry)
            out.push_back(line.name + L"=" + line.value);
        else if (line.kind == Kind::Other)
            out.push_back(line.name);
    }
    return out;
}

std::string IniDocument::Encode(const std::wstring& text) const
{
    if (m_encoding == IniEncoding::Utf8 || m_encoding == IniEncoding::Utf8Bom)
        return WideToUtf8(text);
    const bool be = m_encoding == IniEncoding::Utf16Be;
    std::string out;
    for (wchar_t wc : text) {
        auto c = static_cast<unsigned>(wc);
        // Values outside Unicode and lone surrogates become U+FFFD. 0x1F600 becomes 0xF600 after
        // the subtraction, which gives D83D then DE00.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            AppendUtf16(out, 0xD800 + (c >> 10), be);
            AppendUtf16(out, 0xDC00 + (c & 0x3FF), be);
        } else {
            AppendUtf16(out, c, be);
        }
    }
    return out;
}

void IniDocument::Reparse()
{
    // Parse re-derives kinds and the index from the bytes; it also sets m_exists, so the earlier
    // value is restored.
    const bool exists = m_exists;
    const std::string bytes = Bytes();
    Parse(bytes);
    m_exists = exists;
}

IniDocument::Line IniDocument::MakeLine(const std::wstring& text) const
{
    return ParseLine(Encode(text + m_eol), text);
}

void IniDocument::EnsureEndsWithLineEnd(size_t index)
{
    if (index >= m_lines.size())
        return;
    Line& line = m_lines[index];
    const std::string eolBytes = Encode(m_eol);
    const std::string lf = Encode(L"\n");
    // The check is against the line feed in the file's encoding. A last line without one would
    // otherwise run into the line appended after it.
    if (line.raw.size() < lf.size() || line.raw.compare(line.raw.size() - lf.size(), lf.size(), lf) != 0)
        line.raw += eolBytes;
}

bool IniDocument::EnsureSection(const std::wstring& section)
{
    // Returns false when the section already exists, and true when a header was appended.
    if (HasSection(section))
        return false;
    if (!m_lines.empty())
        EnsureEndsWithLineEnd(m_lines.size() - 1);
    m_lines.push_back(MakeLine(L"[" + Trim(section) + L"]"));
    Reparse();
    return true;
}

bool IniDocument::SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    const std::wstring wantedKey = Trim(key);
    const std::wstring newValue = OneLine(value);
    size_t b = 0, e = 0;
    // A missing section is appended at the end of the file, and the entry goes right after its
    // header.
    if (!FindSection(section, b, e)) {
        EnsureSection(section);
        m_lines.push_back(MakeLine(wantedKey + L"=" + newValue));
        Reparse();
        return true;
    }
    size_t lastContent = b;
    for (size_t i = b + 1; i < e; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Entry && EqualsNoCase(line.name, wantedKey)) {
            // The entry keeps the key's existing spelling, and an unchanged line returns false
            // without editing anything.
            const std::wstring text = line.name + L"=" + newValue;
            if (text == TextOf(line))
                return false;
            // The last line of a file may have had no line end; keep it that way.
            const std::string lf = Encode(L"\n");
            const std::string& old = line.raw;
            const bool hadEol =
                old.size() >= lf.size() && old.compare(old.size() - lf.size(), lf.size(), lf) == 0;
            m_lines[i] = hadEol ? MakeLine(text) : ParseLine(Encode(text), text);
            Reparse();
            return true;
        }
        // New keys go after the last non-blank line of the section, so the blank lines before the
        // next header stay in place.
        if (line.kind != Kind::Blank)
            lastContent = i;
    }
    EnsureEndsWithLineEnd(lastContent);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1),
                   MakeLine(wantedKey + L"=" + newValue));
    Reparse();
    return true;
}

bool IniDocument::DeleteKey(const std::wstring& section, const std::wstring& key)
{
    size_t b = 0, e = 0;
    if (!FindSection(section, b, e))
        return false;
    const std::wstring wanted = Trim(key);
    for (size_t i = b + 1; i < e; ++i) {
        const Line& line = m_lines[i];
        // Only the first matching entry is removed.
        if (line.kind == Kind::Entry && EqualsNoCase(line.name, wanted)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            Reparse();
            return true;
        }
    }
    return false;
}

bool IniDocument::DeleteSection(const std::wstring& section)
{
    size_t b = 0, e = 0;
    if (!FindSection(section, b, e))
        return false;
    // Everything from the header up to the next header goes, including trailing blank and comment
    // lines.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(b),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(e));
    Reparse();
    return true;
}

bool IniDocument::ReplaceSection(const std::wstring& section, const std::vector<std::wstring>& lines)
{
    size_t b = 0, e = 0;
    if (!FindSection(section, b, e)) {
        EnsureSection(section);
        for (const auto& l : lines)
            m_lines.push_back(MakeLine(OneLine(l)));
        Reparse();
        return true;
    }
    // Keep the blank lines that separate this section from the next one.
    size_t bodyEnd = e;
    while (bodyEnd > b + 1 && m_lines[bodyEnd - 1].kind == Kind::Blank)
        --bodyEnd;
    std::vector<Line> body;
    for (const auto& l : lines)
        body.push_back(MakeLine(OneLine(l)));
    // The header line needs a line end, or the first new line would join it.
    EnsureEndsWithLineEnd(b);
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(b + 1),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(bodyEnd));
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(b + 1),
                   std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
    Reparse();
    return true;
}
} // namespace vantor::win::detail
