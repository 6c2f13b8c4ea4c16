#pragma once

// The sample recorder generator: writes a recorder disk (day folders, named
// recordings with telemetry, events index, device file) deterministically from a
// seed. Used by the `mkrecorder` command, by scripts/run.sh (through the command)
// and by tests, which make tiny disks in temporary folders.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkrecorder/FrameArt.h"
#include "tools/mkrecorder/RecordingWriter.h"

namespace mkrecorder
{
struct DiskOptions
{
    std::string root; // created when missing
    std::uint32_t seed = 1;
    int year = 2026, month = 12, day = 1; // first day
    int days = 1;
    int channels = 4; // 1..16
    int spansPerDay = 2;
    int spanSeconds = 10;
    int firstSpanSecond = 8 * 3600; // second of the day the first span starts
    int spanStepSeconds = 600;      // start to start
    int width = 352;
    int height = 288;
    int fps = 10;
    int gop = 0; // 0: a key frame every second
    bool audio = false;
    int alarmEvery = 3;   // every n-th span of a day has an alarm; 0: none
    std::string password; // protected spans use it
    int protectEvery = 0; // every n-th span is protected (.mdvx); 0: all when a password is given
    std::uint32_t iterations = 200000; // key derivation of protected spans
    bool bare264 = false;              // .264 files instead of .mdv
    bool multiChannelFile = false;     // all channels of a span in one file
    bool olderGeneration = false;      // write only the older-generation marker
    bool deviceFile = true;
};

// What was written, for tests and the command's summary.
struct DiskSummary
{
    std::vector<std::string> dayFolders;
    std::vector<std::string> files;
    int groups = 0;
    int alarmGroups = 0;
    int events = 0;
};

// The terminal record and I/O names a disk made from this seed carries.
TERMINAL_INFO SampleTerminal(std::uint32_t seed);
IO_INFO SampleIoNames();

// Writes the disk; false with a reason in *error.
bool WriteDisk(const DiskOptions& options, DiskSummary* summary, std::string* error);

// The small sample disk that scripts/run.sh shows: three days, four channels,
// short spans, one alarm span a day, one protected span (password "vantor").
DiskOptions SampleDiskOptions(const std::string& root);
} // namespace mkrecorder
