#pragma once

// What a conversion writes and from which files: output names and unique paths, the per-channel
// summary of a day's recordings (the merge list) and the files and offsets of a merged job.
// Channel numbers are those of the library's groups (counted from 1).

#include <string>
#include <vector>

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "libs/strova/strova_types.h"

namespace convert
{
// Longest file name (without folder and extension) a conversion makes.
constexpr int kMaxNameChars = 120;

// The file name of a source path without folder and extension ("/a/b/CH01_x.mdv" gives
// "CH01_x"); a dot only in a folder name gives an empty name.
CString NameFromSource(const wchar_t* source);
// Plate number (ANSI, may be empty) and the time: "<plate>_YYYYMMDD_hhmmss_CC".
CString NameFromPlate(const char* plate, const SYSTEMTIME& now, int channel);
// `name` with path separators and control characters replaced by '_' and at most kMaxNameChars
// characters long: a name taken from recording texts can only name a file in the output folder.
CString CleanName(const CString& name);
// The source path with the first occurrence of the group start's "hhmmss" in its file name
// replaced by the range start's, so that a file named after its start is named after the range.
// When a recorder's eight-digit length follows ("hhmmss_LLLLLLLL") and `rangeMs` is not
// negative, the length becomes the range's, so that a clip names its own length.
std::string SourceForRange(const char* path, const SYSTEMTIME& groupStart, const SYSTEMTIME& rangeStart,
                           long long rangeMs);
// "<channel>-YYYYMMDD-hhmmss-hhmmss" of a merged job, dated with the day of its recordings.
CString MergeName(int channel, const SYSTEMTIME& day, const SYSTEMTIME& from, const SYSTEMTIME& to);
// folder + name + ext, or with "_1", "_2", ... before ext while a file or folder of that path
// exists. Empty when the ANSI form would not fit the library's 260-byte path field. With
// `reserve` the path is created empty so that nothing else takes it, and a folder that cannot
// be written gives empty.
CString MakeUniquePath(const CString& folder, const CString& name, const CString& ext, bool reserve = false);

// Whole seconds of a span, rounded half away from zero.
long long WholeSeconds(const COleDateTimeSpan& span);
// TRUE when from..to, to the whole second, lies within fileStart..fileEnd and from is not after to.
BOOL RangeWithinRecording(const COleDateTime& from, const COleDateTime& to, const COleDateTime& fileStart,
                          const COleDateTime& fileEnd);

// One row of the merge list: what the day holds of one channel.
struct MERGE_ENTRY
{
    int channel = 0;
    int count = 0;
    SYSTEMTIME firstStart{};
    SYSTEMTIME lastEnd{};
};
// One entry per channel found in the records, ascending by channel.
std::vector<MERGE_ENTRY> BuildMergeEntries(const std::vector<SEARCH_FILE_RECORD>& records);
// "first start - hh:mm:ss" of the last end, or both in full when their years differ.
CString FormatMergeSpan(const MERGE_ENTRY& entry);

// The files of one channel that a merged job joins, in record order, with the range start
// counted from the first file's start and the range end from the last file's start (seconds).
struct MERGE_COLLECTION
{
    std::vector<std::string> paths;
    int startSec = 0;
    int endSec = 0;
    SYSTEMTIME firstStart{}; // start of the first collected record: the day the file is named with
};
// Records lie in [from, to) when their start or end does, or when they span it; compared by
// time of day. FALSE when no record of the range holds the channel.
BOOL CollectMerge(const std::vector<SEARCH_FILE_RECORD>& records, int channel, const SYSTEMTIME& from,
                  const SYSTEMTIME& to, MERGE_COLLECTION& out);
// The paths as n consecutive zero-filled 260-byte fields.
std::vector<char> PackPaths(const std::vector<std::string>& paths);

// stStart plus whole seconds.
SYSTEMTIME AddSeconds(const SYSTEMTIME& t, long long seconds);
// Seconds of the day of a minus those of b; dates ignored.
int DiffTimeOfDay(const SYSTEMTIME& a, const SYSTEMTIME& b);
} // namespace convert
