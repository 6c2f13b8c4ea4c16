#pragma once

// Recordings for the GPS-export tests and what their telemetry says, frame by frame.

#include <cstdint>
#include <string>
#include <vector>

#include "libs/strova/strova_types.h"
#include "libs/trakdump/trakdump.h"

namespace trakdump::test
{
struct Recording
{
    std::string path;
    FILE_GROUP group{};
    std::vector<std::uint64_t> stamps; // every frame's stamp, in order
    std::vector<FRAME_DATA> frames;    // what each frame carries
};

struct RecordingShape
{
    int durationMs = 3000;
    int fps = 10;
    std::uint32_t seed = 5;
    std::string plate = "B-VT 23";
    std::string driver = "Vantor";
    std::string password; // non-empty: a protected .mdvx
};

// Writes a one-channel recording into `folder`; path empty on failure.
Recording MakeRecording(const std::string& folder, const RecordingShape& shape);

// Runs one job to its end: open (with `passwords` for a protected recording), export (type 0:
// none), start, wait for the end callback. Returns the end code, or -1 when a call failed
// (`error` says which).
struct JobResult
{
    int end = -1;
    std::string path;
    std::vector<std::uint64_t> stamps; // frames the frame callback saw
    std::string error;
};
JobResult RunJob(const FILE_GROUP& group, int type, const std::string& proposed, int startMs, int endMs,
                 const std::vector<std::string>& passwords = {});

// The passwords as the library takes them: consecutive 40-byte NUL-padded entries.
std::vector<char> PasswordEntries(const std::vector<std::string>& passwords);

// Runs a command through the shell; its exit status.
int RunCommand(const std::string& command);
bool HaveCommand(const std::string& name);
} // namespace trakdump::test
