#pragma once

// Writes one recording file: H.264 from libx264 (one stream per channel), an
// optional tone per channel, telemetry SEI in every access unit, muxed as MPEG-TS
// (.mdv), encrypted MPEG-TS (.mdvx) or a bare H.264 stream (.264).

#include <cstdint>
#include <string>
#include <vector>

#include "libs/strova/RecordingName.h"
#include "libs/strova/strova_types.h"
#include "tools/mkrecorder/TelemetryModel.h"

namespace mkrecorder
{
struct RecordingJob
{
    std::string path; // full path of the file to write
    strova::RecordingKind kind = strova::RECORDING_MDV;
    std::vector<int> channels = {1}; // 1..16, ascending; .264 takes one
    SYSTEMTIME start{};              // local start time
    int durationMs = 10000;
    int width = 352;
    int height = 288;
    int fps = 10;
    int gop = 0; // frames between key frames; 0: one a second
    bool audio = false;
    unsigned alarmFlags = 0;
    TERMINAL_INFO terminal{};
    IO_INFO io{};
    std::string password;              // .mdvx only
    std::uint32_t iterations = 200000; // .mdvx key derivation
    std::uint64_t seed = 1;            // for the .mdvx salt and counter
};

// Writes the file; false with a reason in *error. A failed write leaves no file.
bool WriteRecording(const RecordingJob& job, CTelemetryModel& telemetry, std::string* error);

// Frames a recording of this length and rate holds, and the stamp of frame i.
int FrameCount(int durationMs, int fps);
std::uint64_t FrameStamp(std::uint64_t startStamp, int frame, int fps);
} // namespace mkrecorder
