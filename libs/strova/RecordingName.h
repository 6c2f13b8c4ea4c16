#pragma once

// Names of recording files on a recorder disk. A name carries the channel (or the
// channels of a multi-channel file), the start, the length and the alarm bits, so
// that a search lists folders and never opens a video file:
//
//   CH01_20261201_083000_00600000_00000000.mdv    one channel (01..16)
//   MC000F_20261201_083000_00600000_00000004.mdv  channels 1-4 in one file (hex mask)
//
// date YYYYMMDD, time HHMMSS (local), length in milliseconds (8 digits), alarm bits
// (8 hex digits), extension .mdv, .mdvx or .264 (case-insensitive). Day folders are
// named YYYYMMDD.

#include <string>
#include <string_view>

#include "libs/strova/strova_types.h"

namespace strova
{
enum RecordingKind
{
    RECORDING_MDV = 1,
    RECORDING_MDVX = 2,
    RECORDING_264 = 3,
};

struct RecordingName
{
    unsigned uChannelMask = 0; // bit c-1 for channel c
    SYSTEMTIME stStart{};
    int nDurationMs = 0;
    unsigned uAlarmFlags = 0;
    RecordingKind kind = RECORDING_MDV;
};

// Parses a bare file name (no folder). False when it is not a recording name:
// wrong shape, channel outside 1..16, impossible date or time, unknown extension.
bool ParseRecordingName(std::string_view name, RecordingName& out);

// The file name for a recording; empty when the fields cannot form a valid name.
std::string FormatRecordingName(const RecordingName& name);

// Parses a day folder name "YYYYMMDD" into year, month, day.
bool ParseDayFolderName(std::string_view name, int& year, int& month, int& day);
std::string FormatDayFolderName(int year, int month, int day);

// A real calendar date, years 1970..2099.
bool IsValidDate(int year, int month, int day);

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
long long DaysFromCivil(int year, int month, int day);
// Seconds since 1970 of a local wall-clock time, counted as if it were UTC. This
// is the clock of recording stamps (times 1 000 000).
long long LocalEpochSeconds(const SYSTEMTIME& st);
// The inverse: a SYSTEMTIME (with its weekday) from local-epoch milliseconds.
SYSTEMTIME SystemTimeFromLocalEpochMs(long long ms);

// The stamp of a wall-clock time: microseconds since 1970, local time counted as UTC.
inline ULONGLONG StampFromLocalTime(const SYSTEMTIME& st)
{
    return static_cast<ULONGLONG>(LocalEpochSeconds(st)) * 1000000ull + st.wMilliseconds * 1000ull;
}

// File extension (lower case, with dot) of a kind.
const char* RecordingExtension(RecordingKind kind);

// Extensions of plain video files a folder search lists when no recording names are found.
bool IsPlainVideoExtension(std::string_view name);
} // namespace strova
