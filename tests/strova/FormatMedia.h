#pragma once

// Reading generated recordings back in tests: demux every video packet with its
// telemetry, and decode pictures to read their frame marks.

#include <cstdint>
#include <string>
#include <vector>

#include "libs/strova/SeiCodec.h"

namespace formattest
{
struct VideoPacket
{
    int stream = 0;
    std::int64_t pts = 0;
    bool key = false;
    bool hasTelemetry = false;
    strova::SeiTelemetry telemetry;
};

struct DecodedMark
{
    int stream = 0;
    int frame = -1;
    int channel = -1;
};

// Every video packet of the file; for .mdvx the password list is used.
// Returns false when the file does not open.
bool ReadVideoPackets(const std::string& path, std::vector<VideoPacket>& out, const char* passwords = nullptr,
                      int count = 0);
// Decodes every picture and reads its frame mark. With `firstPicturePgm` the
// luma of the first picture is saved there (a PGM file) for a person to look at.
bool DecodeMarks(const std::string& path, std::vector<DecodedMark>& out, const char* passwords = nullptr,
                 int count = 0, const std::string& firstPicturePgm = {});
} // namespace formattest

namespace formattest
{
// Copies the streams of `src` into an MP4 file whose container says it was
// created at `creationTime` (ISO 8601 UTC); false on failure.
bool RemuxToMp4(const std::string& src, const std::string& dst, const char* creationTime);
} // namespace formattest
