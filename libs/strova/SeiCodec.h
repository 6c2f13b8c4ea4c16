#pragma once

// Telemetry in H.264 SEI: every frame of a recording carries its 64-bit
// microsecond stamp and its FRAME_DATA, and the first frame also the recording
// header, as user-data-unregistered messages (payload type 5) under our own UUID.
// Other SEI messages and other UUIDs are ignored.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "libs/strova/strova_types.h"

#pragma pack(push, 1)
// What a recording says about itself in its first frame.
struct STROVA_RECORD_HEADER
{
    WORD wVersion;           // 1
    WORD wChannel;           // channel number 1..16 of this stream
    SYSTEMTIME stStart;      // local start time of the file
    ULONGLONG ullStartStamp; // stamp of the file's first frame
    int nDurationMs;         // planned length; the name and the stream's end decide
    WORD wWidth;
    WORD wHeight;
    DWORD dwFrameRateMilli; // frames per 1000 seconds
    DWORD dwAlarmFlags;
    TERMINAL_INFO terminal;
    IO_INFO io;
    BYTE reserved[32];
};
#pragma pack(pop)
static_assert(sizeof(STROVA_RECORD_HEADER) == 4 + 16 + 8 + 4 + 4 + 4 + 4 + 100 + 344 + 32);

namespace strova
{
// The UUID of our user-data-unregistered messages.
extern const std::uint8_t kSeiUuid[16];

// Message kinds inside our SEI payload.
enum SeiKind : std::uint8_t
{
    SEI_KIND_FRAME = 1,
    SEI_KIND_HEADER = 2,
};

// The telemetry found in (or to be written into) one access unit.
struct SeiTelemetry
{
    bool bHasFrame = false;
    std::uint64_t ullStamp = 0;
    FRAME_DATA frame{}; // valid for FrameDataLength(frame.wFlags) bytes
    bool bHasHeader = false;
    STROVA_RECORD_HEADER header{};
};

// One SEI NAL unit in Annex-B form (start code 00 00 00 01, emulation prevention
// applied) carrying the frame message and, when present, the header message.
std::vector<std::uint8_t> BuildSeiNal(const SeiTelemetry& telemetry);

// Parses one SEI NAL unit given without its start code (first byte is the NAL
// header, emulation prevention still in place). Our messages found are merged into
// `out`; returns true when at least one was found intact.
bool ParseSeiNal(const std::uint8_t* nal, std::size_t size, SeiTelemetry& out);

// Scans an Annex-B access unit (start-code delimited NAL units) for our messages.
bool ScanAnnexB(const std::uint8_t* data, std::size_t size, SeiTelemetry& out);

// Scans a length-prefixed access unit (as MP4 and Matroska keep H.264) with
// `lengthSize`-byte big-endian NAL sizes.
bool ScanLengthPrefixed(const std::uint8_t* data, std::size_t size, int lengthSize, SeiTelemetry& out);

// Returns the Annex-B access unit with `sei` placed before its first slice, so
// that the SEI follows any access unit delimiter, SPS and PPS of the unit.
std::vector<std::uint8_t> InsertBeforeFirstSlice(const std::uint8_t* data, std::size_t size,
                                                 const std::vector<std::uint8_t>& sei);

// Escapes an RBSP (inserts 0x03 after two zero bytes before a byte <= 3) and the reverse.
std::vector<std::uint8_t> EscapeRbsp(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> UnescapeRbsp(const std::uint8_t* data, std::size_t size);
} // namespace strova
