/*
 * Helpers that name conversion output and choose its sources: name builders and cleaners, a
 * unique-path finder, whole-second time arithmetic and the merge helpers. BuildMergeEntries
 * summarizes the found records per channel for the merge list, CollectMerge picks one channel's
 * files for a time-of-day range, and PackPaths lays those files out as the library's fixed
 * 260-byte fields. Only MakeUniquePath touches the disk.
 */
#include "export/ConvertNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/afx/OleDateTime.h"
#include "platform/win/WinFile.h"

#include "common/CharsetConv.h"
#include "common/FileUtil.h"

namespace convert
{
namespace
{
constexpr std::size_t kPathBytes = STROVA_PATH_SIZE;
// A recorder's file name holds its length in milliseconds as eight digits.
constexpr std::size_t kLengthDigits = 8;
// The largest value eight digits can hold; a longer range leaves the length field as it is.
constexpr long long kMaxNameLengthMs = 99999999;

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// Stops at the first NUL or after `bytes`, so a field filled to its end is not read past.
std::string FieldText(const char* field, std::size_t bytes)
{
    return std::string(field, strnlen(field, bytes));
}
} // namespace

CString NameFromSource(const wchar_t* source)
{
    const std::wstring text = source ? source : L"";
    std::size_t slash = std::wstring::npos;
    // Ends as the index of the last '/' or '\', or npos when there is none.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsSeparator(text[i]))
            slash = i;
    const std::size_t begin = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = text.rfind(L'.');
    // A dot at the very start of the text is not taken as an extension: ".mdv" gives ".mdv".
    if (dot != std::wstring::npos && dot > 0) {
        // When the last dot is in a folder name, as in "/a.b/c", dot 2 lies before slash 4 and the
        // name is empty.
        if (slash != std::wstring::npos && dot < slash)
            return CString();
        return CString(text.substr(begin, dot - begin).c_str());
    }
    return CString(text.substr(begin).c_str());
}

CString NameFromPlate(const char* plate, const SYSTEMTIME& now, int channel)
{
    CString prefix;
    if (plate && *plate) {
        // At most 20 bytes of the plate are read, so an unterminated plate field is not overrun.
        prefix = CString(Acsii2UnicodeStr(plate, static_cast<int>(strnlen(plate, 20))).c_str());
        prefix += L"_";
    }
    CString name;
    // The channel is always two digits at the end (channel 3 gives "_03"); without a plate the
    // name starts with the year.
    name.Format(L"%s%04d%02d%02d_%02d%02d%02d_%02d", prefix.GetString(), now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, channel);
    return name;
}

CString CleanName(const CString& name)
{
    std::wstring text = name.GetString();
    // Separators and control characters (below 0x20, and DEL) become '_', so the name cannot leave
    // the output folder.
    for (wchar_t& c : text)
        if (IsSeparator(c) || c < 0x20 || c == 0x7f)
            c = L'_';
    // The name is cut to kMaxNameChars before the dot check, which then sees the cut text.
    if (text.size() > static_cast<std::size_t>(kMaxNameChars))
        text.resize(kMaxNameChars);
    // A name of dots alone would name the folder or its parent.
    if (!text.empty() && text.find_first_not_of(L'.') == std::wstring::npos)
        text.assign(text.size(), L'_');
    return CString(text.c_str());
}

std::string SourceForRange(const char* path, const SYSTEMTIME& groupStart, const SYSTEMTIME& rangeStart,
                           long long rangeMs)
{
    std::string text = path ? path : "";
    char from[16], to[16];
    std::snprintf(from, sizeof from, "%02d%02d%02d", groupStart.wHour, groupStart.wMinute,
                  groupStart.wSecond);
    std::snprintf(to, sizeof to, "%02d%02d%02d", rangeStart.wHour, rangeStart.wMinute, rangeStart.wSecond);
    // Only the file name is searched, so digits in a folder name are never touched.
    const std::size_t slash = text.find_last_of("/\\");
    const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t at = text.find(from, begin);
    if (at == std::string::npos)
        return text;
    // Example: "D:/rec/CH01_101500_00600000.mdv" with group start 10:15:00, range start 10:20:00
    // and 120000 ms gives "D:/rec/CH01_102000_00120000.mdv".
    text.replace(at, 6, to);
    const std::size_t field = at + 7;
    // The length is rewritten only when '_' and exactly eight digits follow the time; otherwise
    // the text comes back with only the time replaced.
    if (rangeMs < 0 || rangeMs > kMaxNameLengthMs || field + kLengthDigits > text.size() ||
        text[at + 6] != '_')
        return text;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!std::all_of(text.begin() + field, text.begin() + field + kLengthDigits, isDigit) ||
        (field + kLengthDigits < text.size() && isDigit(text[field + kLengthDigits])))
        return text;
    char length[16];
    std::snprintf(length, sizeof length, "%08lld", rangeMs);
    text.replace(field, kLengthDigits, length);
    return text;
}

CString MergeName(int channel, const SYSTEMTIME& day, const SYSTEMTIME& from, const SYSTEMTIME& to)
{
    CString name;
    name.Format(L"%d-%04d%02d%02d-%02d%02d%02d-%02d%02d%02d", channel, day.wYear, day.wMonth, day.wDay,
                from.wHour, from.wMinute, from.wSecond, to.wHour, to.wMinute, to.wSecond);
    return name;
}

long long WholeSeconds(const COleDateTimeSpan& span)
{
    // llround rounds half away from zero, so 2.5 s gives 3 and -2.5 s gives -3.
    return std::llround(span.GetTotalSeconds());
}

BOOL RangeWithinRecording(const COleDateTime& from, const COleDateTime& to, const COleDateTime& fileStart,
                          const COleDateTime& fileEnd)
{
    // Because whole seconds are compared, a picker value that differs from the file's bounds by
    // less than half a second passes.
    return WholeSeconds(to - from) >= 0 && WholeSeconds(from - fileStart) >= 0 &&
           WholeSeconds(fileEnd - to) >= 0;
}

CString MakeUniquePath(const CString& folder, const CString& name, const CString& ext, bool reserve)
{
    // Suffixes run from none up to "_99999"; when they run out, the result is empty.
    for (int k = 0; k < 100000; ++k) {
        CString path = folder + name;
        if (k) {
            CString suffix;
            suffix.Format(L"_%d", k);
            path += suffix;
        }
        path += ext;
        // The check uses the ANSI form that the library receives; suffixes only lengthen the path,
        // so the first path that is too long ends the search.
        if (Unicode2AcsiiStr(path.GetString()).size() >= kPathBytes)
            return CString();
        // Without reserve nothing is created; a name is only checked to be free.
        if (!reserve) {
            if (!IsFileExist(path) && !IsDirectory(path))
                return path;
            continue;
        }
        // Created only when no file of that name exists: nothing is ever overwritten.
        HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
            return path;
        }
        // CREATE_NEW failed although nothing exists at that path, so a further suffix would fail
        // the same way.
        if (!IsFileExist(path) && !IsDirectory(path))
            return CString(); // the folder itself cannot be written
    }
    return CString();
}

SYSTEMTIME AddSeconds(const SYSTEMTIME& t, long long seconds)
{
    COleDateTimeSpan span;
    // Splits the seconds into whole days and the remaining seconds: 90061 s gives 1 day and 3661
    // s.
    span.SetDateTimeSpan(static_cast<LONG>(seconds / 86400), 0, 0, static_cast<int>(seconds % 86400));
    SYSTEMTIME out{};
    (COleDateTime(t) + span).GetAsSystemTime(out);
    return out;
}

int DiffTimeOfDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    // Example: 10:00:05 against 09:59:50 gives 36005 - 35990 = 15.
    return (a.wHour * 3600 + a.wMinute * 60 + a.wSecond) - (b.wHour * 3600 + b.wMinute * 60 + b.wSecond);
}

std::vector<MERGE_ENTRY> BuildMergeEntries(const std::vector<SEARCH_FILE_RECORD>& records)
{
    // Keyed by channel, so the output comes out in ascending channel order.
    std::map<int, MERGE_ENTRY> entries;
    for (const SEARCH_FILE_RECORD& r : records) {
        const FILE_GROUP& g = r.group;
        // The end is taken to the whole second; the milliseconds of the duration are dropped.
        const SYSTEMTIME end = AddSeconds(g.stStart, g.nDurationMs / 1000);
        for (int i = 0; i < std::clamp(g.nCount, 0, STROVA_MAX_CHANNELS); ++i) {
            auto [it, added] = entries.try_emplace(g.nChannel[i]);
            MERGE_ENTRY& e = it->second;
            if (added) {
                e.channel = g.nChannel[i];
                // firstStart comes from the first record seen and lastEnd from the last, so the
                // span follows record order, not the earliest and latest times.
                e.firstStart = g.stStart;
            }
            // count is the number of records that hold the channel.
            ++e.count;
            e.lastEnd = end;
        }
    }
    std::vector<MERGE_ENTRY> out;
    for (auto& [channel, e] : entries)
        out.push_back(e);
    return out;
}

CString FormatMergeSpan(const MERGE_ENTRY& e)
{
    const SYSTEMTIME& a = e.firstStart;
    const SYSTEMTIME& b = e.lastEnd;
    CString text;
    // Within one year only the end's time is shown, even when the span crosses days.
    if (a.wYear == b.wYear)
        text.Format(L"%04d-%02d-%02d %02d:%02d:%02d - %02d:%02d:%02d", a.wYear, a.wMonth, a.wDay, a.wHour,
                    a.wMinute, a.wSecond, b.wHour, b.wMinute, b.wSecond);
    else
        text.Format(L"%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d", a.wYear, a.wMonth,
                    a.wDay, a.wHour, a.wMinute, a.wSecond, b.wYear, b.wMonth, b.wDay, b.wHour, b.wMinute,
                    b.wSecond);
    return text;
}

BOOL CollectMerge(const std::vector<SEARCH_FILE_RECORD>& records, int channel, const SYSTEMTIME& from,
                  const SYSTEMTIME& to, MERGE_COLLECTION& out)
{
    out = MERGE_COLLECTION{};
    for (const SEARCH_FILE_RECORD& r : records) {
        const FILE_GROUP& g = r.group;
        const SYSTEMTIME& t = g.stStart;
        const SYSTEMTIME e = AddSeconds(t, g.nDurationMs / 1000);
        // There are three ways into [from, to): starting in it, ending in it, or starting before
        // it and ending at or after to. Example: with from 10:00 and to 10:30, a 10-minute record
        // starting at 09:55 ends at 10:05 and is taken.
        const bool startIn = DiffTimeOfDay(t, from) >= 0 && DiffTimeOfDay(t, to) < 0;
        const bool endIn = DiffTimeOfDay(e, from) >= 0 && DiffTimeOfDay(e, to) < 0;
        const bool spans = DiffTimeOfDay(t, from) < 0 && DiffTimeOfDay(e, to) >= 0;
        if (!startIn && !endIn && !spans)
            continue;
        for (int i = 0; i < std::clamp(g.nCount, 0, STROVA_MAX_CHANNELS); ++i) {
            if (g.nChannel[i] != channel)
                continue;
            if (out.paths.empty()) {
                // The first record taken fixes startSec as from minus its start: 10:00 against
                // 09:55 gives 300.
                out.startSec = DiffTimeOfDay(from, t);
                out.firstStart = t;
            }
            // Each further record of the channel moves endSec to `to` minus that record's start: a
            // last record at 10:05 with to at 10:30 gives 1500.
            out.endSec = DiffTimeOfDay(to, t);
            out.paths.push_back(FieldText(g.szPath[i], kPathBytes));
            // Only one path is taken per record, even if the channel appears twice in its group.
            break;
        }
    }
    return out.paths.empty() ? FALSE : TRUE;
}

std::vector<char> PackPaths(const std::vector<std::string>& paths)
{
    std::vector<char> packed(paths.size() * kPathBytes, 0);
    // At most 259 bytes of each path are copied, so every field keeps a closing NUL.
    for (std::size_t i = 0; i < paths.size(); ++i)
        std::memcpy(packed.data() + i * kPathBytes, paths[i].data(),
                    std::min(paths[i].size(), kPathBytes - 1));
    return packed;
}
} // namespace convert
