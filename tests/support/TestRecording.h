#pragma once

// Recordings written by the test recorder for tests that play, search, convert or export
// them. A builder starts from the tests' usual clip (channel 1, 1 December 2026 08:00:00
// local, ten seconds of 128x64 pictures at 10 frames a second, named as a recorder names
// it); a test sets only what it looks at.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "libs/strova/RecordingName.h"
#include "libs/strova/strova_types.h"
#include "tools/mkrecorder/RecordingWriter.h"

namespace vantor::test
{
// The local start the test recordings share: Tuesday 1 December 2026, 08:00:00.
inline constexpr SYSTEMTIME kRecordingStart = {2026, 12, 2, 1, 8, 0, 0, 0};

class RecordingBuilder
{
public:
    explicit RecordingBuilder(std::string folder);

    RecordingBuilder& Channels(std::vector<int> channels);
    RecordingBuilder& Start(const SYSTEMTIME& start);
    RecordingBuilder& Duration(int ms);
    RecordingBuilder& Size(int width, int height);
    RecordingBuilder& Fps(int fps);
    RecordingBuilder& Gop(int frames);
    RecordingBuilder& Audio(bool audio = true);
    // Without it the kind follows the password: protected with one, plain without.
    RecordingBuilder& Kind(strova::RecordingKind kind);
    // Key derivation is cheap by default so that protected files write quickly.
    RecordingBuilder& Password(std::string password, std::uint32_t iterations = 1000);
    RecordingBuilder& Plate(const std::string& plate);
    RecordingBuilder& Driver(const std::string& driver);
    // The seed of the telemetry the frames carry; the same seed gives the same frames.
    RecordingBuilder& Seed(std::uint32_t seed);
    // A bare file name instead of the recorder's name for these fields.
    RecordingBuilder& FileName(std::string name);

    // The job as it would be written, its path in the folder.
    mkrecorder::RecordingJob Job() const;
    std::string Path() const { return Job().path; }
    // Writes the file: its path, or empty with the reason in *error.
    std::string Write(std::string* error = nullptr) const;

private:
    std::string m_folder;
    std::string m_name;
    std::optional<strova::RecordingKind> m_kind;
    std::uint32_t m_seed = 3;
    mkrecorder::RecordingJob m_job;
};

// A group of `channels` one-channel recordings of `durationMs` at 10 frames a second,
// starting at kRecordingStart, written into `folder` (an empty group on failure).
FILE_GROUP MakeGroup(const std::string& folder, int channels, int durationMs);
// The same as MakeGroup starting at hour:minute:second of that day.
FILE_GROUP MakeGroupAt(const std::string& folder, int channels, int durationMs, int hour, int minute,
                       int second);
// The groups as the found records the video dialog is handed, all other fields zero.
std::vector<SEARCH_FILE_RECORD> Records(const std::vector<FILE_GROUP>& groups);
// What each frame of such a recording carries, and its stamp.
void ExpectedFrames(int durationMs, std::vector<FRAME_DATA>& frames, std::vector<unsigned long long>& stamps);
} // namespace vantor::test
