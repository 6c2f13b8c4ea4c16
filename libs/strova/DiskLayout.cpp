/*
 * Reads a recorder disk's folders with POSIX calls and turns what it finds into records: sorted
 * folder listings, the device file's key=value lines, the lines of the events index, and recording
 * file names gathered into groups by start time. ClassifyFolder lists a folder once and decides
 * its kind from its entries. VisitGroups sorts parsed recordings by start and then by file name,
 * and fills one reused FILE_GROUP per start, which it hands to a callback; GroupRecordings keeps
 * copies. The parse functions take text that has already been read, so ReadSmallFile and
 * ReadDeviceFile do the I/O for them.
 */
#include "libs/strova/DiskLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace strova
{
const char kDeviceFileName[] = "DEVICE.INF";
const char kEventsFileName[] = "EVENTS.IDX";
const char kOlderMarkerName[] = "OLDGEN.TAG";

namespace
{
// Clears the whole field and then copies at most size - 1 bytes, so the field always ends in a
// zero and a longer value is cut: size 8 with "ABCDEFGHIJ" keeps "ABCDEFG". `size` must be at
// least 1.
void CopyField(char* dst, std::size_t size, std::string_view value)
{
    std::memset(dst, 0, size);
    std::memcpy(dst, value.data(), std::min(size - 1, value.size()));
}

// The first regular file in list order whose name matches. The pointer points into `entries` and
// lasts only while that vector is unchanged.
const DirEntry* FindFile(const std::vector<DirEntry>& entries, const char* name)
{
    for (const auto& e : entries) {
        if (e.isFile && EqualsNoCase(e.name, name))
            return &e;
    }
    return nullptr;
}

// Accepts digits only, with no sign or spaces, and at most `maxDigits` of them, so a limit of 9
// cannot overflow an int. "07" gives 7. On a bad character `value` keeps whatever was built up to
// that point.
bool ParseUInt(std::string_view s, int& value, int maxDigits)
{
    if (s.empty() || static_cast<int>(s.size()) > maxDigits)
        return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Fixed columns, for example "12:05:09.250 3 2 0000001A": separators at 2, 5 and 8, three
// millisecond digits, and a space at 12. The date comes from the caller, not from the line.
bool ParseEventLine(std::string_view line, int year, int month, int day, EVENT_RECORD& ev)
{
    // HH:MM:SS.mmm TYPE CHANNEL PARAM
    if (line.size() < 12 || line[2] != ':' || line[5] != ':' || line[8] != '.' || line.size() < 13 ||
        line[12] != ' ')
        return false;
    int h, m, s, ms;
    if (!ParseUInt(line.substr(0, 2), h, 2) || !ParseUInt(line.substr(3, 2), m, 2) ||
        !ParseUInt(line.substr(6, 2), s, 2) || !ParseUInt(line.substr(9, 3), ms, 3) || h > 23 || m > 59 ||
        s > 59)
        return false;
    std::string_view rest = line.substr(13);
    std::string_view fields[3];
    // Splits on single spaces into exactly three fields. The first two must each be followed by a
    // space, and the third must end the line, so a trailing space rejects it. A double space makes
    // an empty field, which ParseUInt refuses.
    for (int i = 0; i < 3; ++i) {
        const auto sp = rest.find(' ');
        fields[i] = rest.substr(0, sp);
        if (i < 2) {
            if (sp == std::string_view::npos)
                return false;
            rest = rest.substr(sp + 1);
        } else if (sp != std::string_view::npos) {
            return false;
        }
    }
    int type, channel;
    // ParseUInt takes no sign, so channels 0 through 16 get past this check.
    if (!ParseUInt(fields[0], type, 9) || !ParseUInt(fields[1], channel, 2) || channel > 16 ||
        fields[2].size() != 8)
        return false;
    unsigned param = 0;
    if (!ParseHex(fields[2], 0, 8, param))
        return false;
    // Starts from an empty record so that the fields not set below are zero.
    ev = EVENT_RECORD{};
    ev.stTime.wYear = static_cast<WORD>(year);
    ev.stTime.wMonth = static_cast<WORD>(month);
    ev.stTime.wDay = static_cast<WORD>(day);
    ev.stTime.wHour = static_cast<WORD>(h);
    ev.stTime.wMinute = static_cast<WORD>(m);
    ev.stTime.wSecond = static_cast<WORD>(s);
    ev.stTime.wMilliseconds = static_cast<WORD>(ms);
    // The day of the week of the date's local midnight: days since the epoch times 86400000 ms per
    // day.
    ev.stTime.wDayOfWeek =
        SystemTimeFromLocalEpochMs(DaysFromCivil(year, month, day) * 86400000ll).wDayOfWeek;
    ev.nType = type;
    ev.nChannel = channel;
    ev.dwParam = param;
    return true;
}

// Hands each '\n'-separated line to `fn` with one trailing '\r' removed, so CRLF text works. An
// empty line in the middle is still passed on. A last line without '\n' is passed on. Text that
// ends in '\n' yields no empty last line.
template <typename Fn> void ForEachLine(std::string_view text, Fn fn)
{
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        fn(line);
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
}
} // namespace

// "/a/b//" becomes "/a/b", and "///" becomes "/".
std::string NormalizePath(std::string_view path)
{
    std::string p(path);
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

bool ListFolder(const std::string& dir, std::vector<DirEntry>& out)
{
    out.clear();
    // An empty path lists the current directory.
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
            continue;
        DirEntry entry;
        entry.name = e->d_name;
        if (e->d_type == DT_DIR) {
            entry.isDir = true;
        } else if (e->d_type == DT_REG) {
            entry.isFile = true;
        } else {
            // Links and file systems that do not report the type.
            struct stat st;
            // stat follows links, so a link to a folder counts as a folder. When stat fails, the
            // entry is listed with neither flag set.
            if (stat((dir + "/" + entry.name).c_str(), &st) == 0) {
                entry.isDir = S_ISDIR(st.st_mode);
                entry.isFile = S_ISREG(st.st_mode);
            }
        }
        out.push_back(std::move(entry));
    }
    closedir(d);
    // Byte order of the names, so upper case sorts before lower case.
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

// Reads in 8 KiB chunks. It fails as soon as the total would pass `limit`, leaving `out` holding
// what was read so far. A file of exactly `limit` bytes passes. A read error also gives false.
bool ReadSmallFile(const std::string& path, std::string& out, std::size_t limit)
{
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[8192];
    std::size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (out.size() + n > limit) {
            ok = false;
            break;
        }
        out.append(buf, n);
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Both records are reset first, so keys that are absent stay zero. The key is everything before
// the first '=' and the value everything after it, untrimmed, so "Name = X" matches no key. When a
// key repeats, the later line wins.
void ParseDeviceFile(std::string_view text, TERMINAL_INFO* terminal, IO_INFO* io)
{
    if (terminal)
        *terminal = TERMINAL_INFO{};
    if (io)
        *io = IO_INFO{};
    ForEachLine(text, [&](std::string_view line) {
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            return;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        if (terminal) {
            if (key == "Name")
                CopyField(terminal->szName0, sizeof terminal->szName0, value);
            else if (key == "Driver")
                CopyField(terminal->szDriverName, sizeof terminal->szDriverName, value);
            else if (key == "Plate")
                CopyField(terminal->szPlateNumber, sizeof terminal->szPlateNumber, value);
            else if (key == "DriverNumber")
                CopyField(terminal->szDriverNumber, sizeof terminal->szDriverNumber, value);
        }
        int n = 0;
        // "IO3=Door" fills szName[2] and raises nCount to at least 3. nCount is the highest number
        // seen, not the number of lines. "IO03" is read as 3 too.
        if (io && key.size() > 2 && key.substr(0, 2) == "IO" && ParseUInt(key.substr(2), n, 2) && n >= 1 &&
            n <= 16) {
            CopyField(io->szName[n - 1], sizeof io->szName[n - 1], value);
            io->nCount = std::max(io->nCount, n);
        }
    });
}

// Fails when the folder cannot be listed, has no device file, or the file is unreadable or larger
// than 64 KiB.
bool ReadDeviceFile(const std::string& dir, TERMINAL_INFO* terminal, IO_INFO* io)
{
    std::vector<DirEntry> entries;
    if (!ListFolder(dir, entries))
        return false;
    const DirEntry* e = FindFile(entries, kDeviceFileName);
    std::string text;
    if (!e || !ReadSmallFile(dir + "/" + e->name, text, 64 * 1024))
        return false;
    ParseDeviceFile(text, terminal, io);
    return true;
}

// Without the exact header "STROVA-EVENTS 1" as the first line (after '\r' removal), no line is
// taken at all. Lines that do not parse are skipped.
std::vector<EVENT_RECORD> ParseEventsIndex(std::string_view text, int year, int month, int day)
{
    std::vector<EVENT_RECORD> events;
    bool first = true;
    bool valid = false;
    ForEachLine(text, [&](std::string_view line) {
        if (first) {
            first = false;
            valid = line == "STROVA-EVENTS 1";
            return;
        }
        EVENT_RECORD ev;
        if (valid && ParseEventLine(line, year, month, day, ev))
            events.push_back(ev);
    });
    // Sorted by local-epoch milliseconds. Being stable, it keeps events with the same time in file
    // order.
    std::stable_sort(events.begin(), events.end(), [](const EVENT_RECORD& a, const EVENT_RECORD& b) {
        const auto ka = LocalEpochSeconds(a.stTime) * 1000 + a.stTime.wMilliseconds;
        const auto kb = LocalEpochSeconds(b.stTime) * 1000 + b.stTime.wMilliseconds;
        return ka < kb;
    });
    return events;
}

namespace
{
// Names of 64 bytes or more are refused, so the copy with its terminator fits `rec.file`. `rec` is
// reused by callers, and its fields may be partly written when this returns false.
bool ParseInto(const char* file, NamedRecording& rec)
{
    const std::size_t len = std::strlen(file);
    if (len >= sizeof rec.file || !ParseRecordingName(std::string_view(file, len), rec.name))
        return false;
    std::memcpy(rec.file, file, len + 1);
    rec.startKey = LocalEpochSeconds(rec.name.stStart);
    return true;
}

// Adds channel `ch` of `path` to the group, keeping the entries in channel order.
bool AddChannel(FILE_GROUP& g, int ch, const char* path, std::size_t pathLen, bool isProtected)
{
    // A channel the group already holds is refused, so of two files for one channel, the one
    // sorted first is kept.
    if (g.nCount >= 16 || std::find(g.nChannel, g.nChannel + g.nCount, ch) != g.nChannel + g.nCount)
        return false; // full, or a second file for a channel the group has
    // One insertion-sort step that moves each higher channel up a slot together with its path and
    // protected bit. With channels {1,4}, adding 2 moves 4 to slot 2 and puts 2 in slot 1, giving
    // {1,2,4}.
    int at = g.nCount;
    while (at > 0 && g.nChannel[at - 1] > ch) {
        g.nChannel[at] = g.nChannel[at - 1];
        std::memcpy(g.szPath[at], g.szPath[at - 1], sizeof g.szPath[at]);
        const bool prot = (g.nProtectedMask >> (at - 1)) & 1;
        g.nProtectedMask = (g.nProtectedMask & ~(1 << at)) | (prot ? 1 << at : 0);
        --at;
    }
    g.nChannel[at] = ch;
    // The slot is zeroed first, so the bytes after the path are zero. pathLen is below the slot's
    // size, so a terminator remains.
    std::memset(g.szPath[at], 0, sizeof g.szPath[at]);
    std::memcpy(g.szPath[at], path, pathLen);
    g.nProtectedMask = (g.nProtectedMask & ~(1 << at)) | (isProtected ? 1 << at : 0);
    ++g.nCount;
    return true;
}
} // namespace

// In the order of `entries`; `rec` is overwritten for each entry.
std::vector<NamedRecording> ParseRecordings(const std::vector<DirEntry>& entries)
{
    std::vector<NamedRecording> out;
    NamedRecording rec;
    for (const auto& e : entries) {
        if (e.isFile && ParseInto(e.name.c_str(), rec))
            out.push_back(rec);
    }
    return out;
}

bool ScanRecordings(const std::string& dir, std::vector<NamedRecording>& out)
{
    out.clear();
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    NamedRecording rec;
    while (const dirent* e = readdir(d)) {
        // The name is parsed before its type is checked, so stat runs only for names that parse
        // and whose type is not reported as regular. The result is in readdir order, unsorted.
        if (e->d_type == DT_DIR || !ParseInto(e->d_name, rec))
            continue;
        if (e->d_type != DT_REG) {
            struct stat st;
            if (stat((dir + "/" + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        out.push_back(rec);
    }
    closedir(d);
    return true;
}

int VisitGroups(const std::string& dir, std::vector<NamedRecording>& recs,
                void (*fn)(const FILE_GROUP& group, void* context), void* context)
{
    std::sort(recs.begin(), recs.end(), [](const NamedRecording& a, const NamedRecording& b) {
        return a.startKey != b.startKey ? a.startKey < b.startKey : std::strcmp(a.file, b.file) < 0;
    });
    // One record, reused for every group, so `fn` must copy whatever it keeps.
    auto group = std::make_unique<FILE_GROUP>();
    FILE_GROUP& g = *group;
    std::memset(&g, 0, sizeof g);
    // "dir/" once; each file name is appended behind it.
    char path[kMaxRecordPathBytes];
    // For the root, the path becomes "/name" rather than "//name".
    const std::size_t dirLen = dir == "/" ? 0 : dir.size();
    // When the folder path alone fills the buffer, no recording can fit, so all of them count as
    // left out.
    if (dirLen + 1 >= sizeof path)
        return static_cast<int>(recs.size());
    int leftOut = 0;
    std::memcpy(path, dir.data(), dirLen);
    path[dirLen] = '/';
    // Instead of clearing every path for each group, only the slots the previous group filled
    // beyond the new count are zeroed, after the group is built.
    int used = 0; // path slots the previous group filled
    std::size_t i = 0;
    while (i < recs.size()) {
        // Everything but the paths is cleared here; the paths as they are filled.
        std::memset(reinterpret_cast<char*>(&g) + offsetof(FILE_GROUP, nChannel), 0,
                    sizeof g - offsetof(FILE_GROUP, nChannel));
        const RecordingName& first = recs[i].name;
        g.stStart = first.stStart;
        g.ullStartStamp = StampFromLocalTime(first.stStart);
        const long long key = recs[i].startKey;
        // Files whose starts fall in the same second form one group, taken in file-name order
        // thanks to the sort.
        for (; i < recs.size() && recs[i].startKey == key; ++i) {
            const NamedRecording& r = recs[i];
            const std::size_t fileLen = std::strlen(r.file);
            const std::size_t n = dirLen + 1 + fileLen;
            if (n >= sizeof path) {
                ++leftOut; // does not fit the record: left out, not cut
                continue;
            }
            std::memcpy(path + dirLen + 1, r.file, fileLen + 1);
            bool added = false;
            // Each channel bit adds the same path in its own slot. A mask of 0x5 gives channels 1
            // and 3, both with this file.
            for (int ch = 1; ch <= 16; ++ch) {
                if (r.name.uChannelMask & (1u << (ch - 1)))
                    added |= AddChannel(g, ch, path, n, r.name.kind == RECORDING_MDVX);
            }
            // Only files that added a channel count toward the group's duration (the longest) and
            // its alarm flags (OR'd together).
            if (added) {
                g.nDurationMs = std::max(g.nDurationMs, r.name.nDurationMs);
                g.nAlarmFlags |= static_cast<int>(r.name.uAlarmFlags);
            }
        }
        for (int slot = g.nCount; slot < used; ++slot)
            std::memset(g.szPath[slot], 0, sizeof g.szPath[slot]);
        used = g.nCount;
        // A group whose files were all left out or refused as duplicates is not handed on.
        if (g.nCount > 0)
            fn(g, context);
    }
    return leftOut;
}

std::vector<FILE_GROUP> GroupRecordings(const std::string& dir, const std::vector<DirEntry>& entries,
                                        int* leftOut)
{
    std::vector<FILE_GROUP> out;
    auto recs = ParseRecordings(entries);
    // The lambda captures nothing, so it converts to the plain function pointer VisitGroups takes.
    // Each group is copied into `out`.
    const int tooLong = VisitGroups(
        dir, recs,
        [](const FILE_GROUP& g, void* ctx) { static_cast<std::vector<FILE_GROUP>*>(ctx)->push_back(g); },
        &out);
    if (leftOut)
        *leftOut = tooLong;
    return out;
}

// Keeps the order of `entries`, and ListFolder sorts by name.
std::vector<DayFolder> ListDayFolders(const std::string& root, const std::vector<DirEntry>& entries)
{
    std::vector<DayFolder> days;
    for (const auto& e : entries) {
        DayFolder d;
        if (e.isDir && ParseDayFolderName(e.name, d.year, d.month, d.day)) {
            d.path = (root == "/" ? "" : root) + "/" + e.name;
            days.push_back(d);
        }
    }
    // Names are YYYYMMDD, so name order is date order.
    return days;
}

bool HoldsRecordings(const std::string& dir)
{
    // Small reads: the first recording name usually comes within the first few
    // entries, and a big day folder need not be read whole to know it holds one.
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    alignas(8) char buf[2048];
    RecordingName name;
    bool found = false;
    for (;;) {
        // A raw Linux getdents64 read of up to 2 KiB of records, aligned for dirent64. It stops at
        // the end (0), on an error (negative) or at the first match. Entries of unknown type are
        // tested by name alone.
        const long n = syscall(SYS_getdents64, fd, buf, sizeof buf);
        if (n <= 0)
            break;
        for (long pos = 0; pos < n && !found;) {
            const auto* e = reinterpret_cast<const struct dirent64*>(buf + pos);
            found = e->d_type != DT_DIR && ParseRecordingName(e->d_name, name);
            pos += e->d_reclen;
        }
        if (found)
            break;
    }
    close(fd);
    return found;
}

std::string FindFileNoCase(const std::string& dir, const char* name)
{
    // The usual spelling first, so that a big folder is listed only when it is not there.
    struct stat st;
    // A path that exists under the exact name but is not a regular file gives an empty result
    // without the folder being listed.
    if (stat((dir + "/" + name).c_str(), &st) == 0)
        return S_ISREG(st.st_mode) ? dir + "/" + name : std::string();
    DIR* d = opendir(dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (const dirent* e = readdir(d)) {
        // Only folders are skipped here, so links and entries of unknown type can match.
        if (e->d_type != DT_DIR && EqualsNoCase(e->d_name, name)) {
            found = dir + "/" + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// The tests run in this order: the older-generation marker; day folders or a device file (root);
// the first file with a recording name (a day folder when the folder's own last name parses as a
// date, else a files folder); any plain video name; otherwise none. dayCount is set on every path
// but the first, yet it is above zero only for a root.
bool ClassifyFolder(const std::string& dir, FolderKind& out, std::vector<DirEntry>* listed)
{
    out = FolderKind{};
    std::vector<DirEntry> own;
    std::vector<DirEntry>& entries = listed ? *listed : own;
    if (!ListFolder(dir, entries))
        return false;
    if (FindFile(entries, kOlderMarkerName)) {
        out.kind = STROVA_FOLDER_OLDER;
        return true;
    }
    out.dayCount = static_cast<int>(ListDayFolders(dir, entries).size());
    if (out.dayCount > 0 || FindFile(entries, kDeviceFileName)) {
        out.kind = STROVA_FOLDER_ROOT;
        return true;
    }
    bool plain = false;
    RecordingName name;
    for (const auto& e : entries) {
        if (!e.isFile)
            continue;
        if (ParseRecordingName(e.name, name)) {
            // `dir` should have no trailing '/', as NormalizePath leaves it, or its last name
            // would be empty.
            const auto slash = dir.find_last_of('/');
            int y, m, d;
            out.kind = ParseDayFolderName(slash == std::string::npos ? dir : dir.substr(slash + 1), y, m, d)
                           ? STROVA_FOLDER_DAY
                           : STROVA_FOLDER_FILES;
            return true;
        }
        plain = plain || IsPlainVideoExtension(e.name);
    }
    out.kind = plain ? STROVA_FOLDER_PLAIN : STROVA_FOLDER_NONE;
    return true;
}
} // namespace strova
