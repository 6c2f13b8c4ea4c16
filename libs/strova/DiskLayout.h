#pragma once

// The layout of a recorder disk: what kind of folder a path is, its day folders,
// the groups its recording names make, the device file and the events index.
// Nothing here opens a video file.

#include <string>
#include <string_view>
#include <vector>

#include "libs/strova/RecordingName.h"
#include "libs/strova/TextUtil.h"
#include "libs/strova/strova_types.h"

namespace strova
{
// Fixed file names (matched without regard to case).
extern const char kDeviceFileName[];  // "DEVICE.INF"
extern const char kEventsFileName[];  // "EVENTS.IDX"
extern const char kOlderMarkerName[]; // "OLDGEN.TAG"
// Index files larger than this are not a recorder's and are not read.
constexpr std::size_t kMaxIndexFileBytes = 4 << 20;
// A record keeps each full path in 260 bytes with its terminator: a recording whose path
// reaches this length cannot be named by one and is left out of the search, never cut.
constexpr std::size_t kMaxRecordPathBytes = sizeof(FILE_GROUP::szPath[0]);

struct DirEntry
{
    std::string name;
    bool isDir = false;
    bool isFile = false;
};

// A path with trailing separators removed ("/" stays). Its other bytes stay as they are:
// '\' is a character of a name here, never a separator.
std::string NormalizePath(std::string_view path);
// The entries of a folder without "." and "..", sorted by name; false when the
// folder cannot be read.
bool ListFolder(const std::string& dir, std::vector<DirEntry>& out);

// What a folder holds.
struct FolderKind
{
    int kind = STROVA_FOLDER_NONE; // STROVA_FOLDER_*
    int dayCount = 0;
};
// Classifies a readable folder; false when it cannot be read. The folder's
// entries are left in `entries` when given.
bool ClassifyFolder(const std::string& dir, FolderKind& out, std::vector<DirEntry>* entries = nullptr);

// Reads DEVICE.INF of `dir` into the records; false when there is none.
bool ReadDeviceFile(const std::string& dir, TERMINAL_INFO* terminal, IO_INFO* io);
// Parses the text of a device file.
void ParseDeviceFile(std::string_view text, TERMINAL_INFO* terminal, IO_INFO* io);

// Parses the text of an events index for the day `date`; bad lines are skipped.
// The result is sorted by time (stable).
std::vector<EVENT_RECORD> ParseEventsIndex(std::string_view text, int year, int month, int day);

// A file whose name parsed as a recording.
struct NamedRecording
{
    long long startKey; // local-epoch seconds of the start
    RecordingName name;
    char file[64]; // the file name
};

// The recordings among a folder's entries.
std::vector<NamedRecording> ParseRecordings(const std::vector<DirEntry>& entries);
// Reads a folder and parses its recording names in one pass (the search's hot
// path: no list of every entry is kept). False when the folder cannot be read.
bool ScanRecordings(const std::string& dir, std::vector<NamedRecording>& out);

// Builds the groups of one folder's recordings in start order and hands each to
// `fn` (the record is reused between calls). Files with the same start form one
// group; recordings whose path reaches kMaxRecordPathBytes are left out, and their
// number is returned. Sorts `recordings`.
int VisitGroups(const std::string& dir, std::vector<NamedRecording>& recordings,
                void (*fn)(const FILE_GROUP& group, void* context), void* context);

// The recording groups of one folder's entries, sorted by start; the number of
// recordings left out for their path's length goes to `leftOut` when given.
std::vector<FILE_GROUP> GroupRecordings(const std::string& dir, const std::vector<DirEntry>& entries,
                                        int* leftOut = nullptr);

// Day folders of a root, by date.
struct DayFolder
{
    int year, month, day;
    std::string path; // without trailing separator
};
std::vector<DayFolder> ListDayFolders(const std::string& root, const std::vector<DirEntry>& entries);
// True when the folder holds at least one file with a recording name.
bool HoldsRecordings(const std::string& dir);
// The path of the file `name` in `dir`, matched without regard to case; empty
// when there is none.
std::string FindFileNoCase(const std::string& dir, const char* name);

// Reads a small text file whole (at most `limit` bytes); false when unreadable or larger.
bool ReadSmallFile(const std::string& path, std::string& out, std::size_t limit);
} // namespace strova
