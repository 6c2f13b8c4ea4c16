/*
 * Builds test recordings through the recorder tool. RecordingBuilder collects a job over the
 * default clip, Job derives its kind and file name, and Write hands it with seeded telemetry to
 * the writer. MakeGroupAt writes one single-channel file per channel into a FILE_GROUP, Records
 * wraps groups as zeroed search records, and ExpectedFrames regenerates the frames and stamps of
 * such a group from the same seed and frame rate.
 */
#include "tests/support/TestRecording.h"

#include <cstring>
#include <utility>

#include "tools/mkrecorder/TelemetryModel.h"

namespace vantor::test
{
namespace
{
void CopyField(char* field, std::size_t size, const std::string& text)
{
    // strncpy does not terminate text that fills the field, so the last byte is set to zero;
    // longer text is cut at size - 1 characters.
    std::strncpy(field, text.c_str(), size - 1);
    field[size - 1] = '\0';
}
} // namespace

RecordingBuilder::RecordingBuilder(std::string folder) : m_folder(std::move(folder))
{
    m_job.start = kRecordingStart;
    m_job.width = 128;
    m_job.height = 64;
}

RecordingBuilder& RecordingBuilder::Channels(std::vector<int> channels)
{
    m_job.channels = std::move(channels);
    return *this;
}

RecordingBuilder& RecordingBuilder::Start(const SYSTEMTIME& start)
{
    m_job.start = start;
    return *this;
}

RecordingBuilder& RecordingBuilder::Duration(int ms)
{
    m_job.durationMs = ms;
    return *this;
}

RecordingBuilder& RecordingBuilder::Size(int width, int height)
{
    m_job.width = width;
    m_job.height = height;
    return *this;
}

RecordingBuilder& RecordingBuilder::Fps(int fps)
{
    m_job.fps = fps;
    return *this;
}

RecordingBuilder& RecordingBuilder::Gop(int frames)
{
    m_job.gop = frames;
    return *this;
}

RecordingBuilder& RecordingBuilder::Audio(bool audio)
{
    m_job.audio = audio;
    return *this;
}

RecordingBuilder& RecordingBuilder::Kind(strova::RecordingKind kind)
{
    m_kind = kind;
    return *this;
}

RecordingBuilder& RecordingBuilder::Password(std::string password, std::uint32_t iterations)
{
    m_job.password = std::move(password);
    m_job.iterations = iterations;
    return *this;
}

RecordingBuilder& RecordingBuilder::Plate(const std::string& plate)
{
    CopyField(m_job.terminal.szPlateNumber, sizeof m_job.terminal.szPlateNumber, plate);
    return *this;
}

RecordingBuilder& RecordingBuilder::Driver(const std::string& driver)
{
    CopyField(m_job.terminal.szDriverName, sizeof m_job.terminal.szDriverName, driver);
    return *this;
}

RecordingBuilder& RecordingBuilder::Seed(std::uint32_t seed)
{
    m_seed = seed;
    return *this;
}

RecordingBuilder& RecordingBuilder::FileName(std::string name)
{
    m_name = std::move(name);
    return *this;
}

mkrecorder::RecordingJob RecordingBuilder::Job() const
{
    mkrecorder::RecordingJob job = m_job;
    // An explicit Kind wins; otherwise an empty password gives MDV and any password MDVX.
    job.kind = m_kind.value_or(job.password.empty() ? strova::RECORDING_MDV : strova::RECORDING_MDVX);
    std::string name = m_name;
    if (name.empty()) {
        strova::RecordingName fields;
        // Channels 1 to 16 become mask bits 0 to 15 and others are dropped; e.g. {1, 3} gives
        // 0b101 = 5.
        for (int c : job.channels)
            if (c >= 1 && c <= 16)
                fields.uChannelMask |= 1u << (c - 1);
        fields.stStart = job.start;
        fields.nDurationMs = job.durationMs;
        fields.uAlarmFlags = job.alarmFlags;
        fields.kind = job.kind;
        name = strova::FormatRecordingName(fields);
    }
    // No name for these fields leaves the path empty, and the write refuses it.
    job.path = name.empty() ? std::string() : m_folder + "/" + name;
    return job;
}

std::string RecordingBuilder::Write(std::string* error) const
{
    const mkrecorder::RecordingJob job = Job();
    // An empty path is reported before any telemetry is built or any file written.
    if (job.path.empty()) {
        if (error)
            *error = "no recording name for these channels, start and length";
        return {};
    }
    // A fresh model from the builder's seed, so two writes with the same seed carry the same
    // frames.
    mkrecorder::CTelemetryModel telemetry(m_seed);
    return mkrecorder::WriteRecording(job, telemetry, error) ? job.path : std::string();
}

namespace
{
// The groups' telemetry seed and frame rate, which ExpectedFrames repeats.
constexpr std::uint32_t kGroupSeed = 9;
constexpr int kGroupFps = 10;
} // namespace

std::vector<SEARCH_FILE_RECORD> Records(const std::vector<FILE_GROUP>& groups)
{
    std::vector<SEARCH_FILE_RECORD> records(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        // Each record is zeroed before the group is copied in, so every other field reads zero.
        std::memset(&records[i], 0, sizeof(SEARCH_FILE_RECORD));
        records[i].group = groups[i];
    }
    return records;
}

FILE_GROUP MakeGroup(const std::string& folder, int channels, int durationMs)
{
    // Hour 8 at 00:00 is kRecordingStart's own time, which is what ExpectedFrames assumes.
    return MakeGroupAt(folder, channels, durationMs, 8, 0, 0);
}

FILE_GROUP MakeGroupAt(const std::string& folder, int channels, int durationMs, int hour, int minute,
                       int second)
{
    SYSTEMTIME start = kRecordingStart;
    start.wHour = static_cast<WORD>(hour);
    start.wMinute = static_cast<WORD>(minute);
    start.wSecond = static_cast<WORD>(second);
    FILE_GROUP group;
    std::memset(&group, 0, sizeof group);
    for (int c = 1; c <= channels; ++c) {
        const std::string path = RecordingBuilder(folder)
                                     .Channels({c})
                                     .Start(start)
                                     .Duration(durationMs)
                                     .Fps(kGroupFps)
                                     .Seed(kGroupSeed)
                                     .Write();
        // One failed write abandons the whole group, though files already written stay in the
        // folder.
        if (path.empty())
            return FILE_GROUP{};
        // Slot c - 1 holds channel c; the path is cut to fit, and the slot stays terminated
        // because the group was zeroed.
        std::strncpy(group.szPath[c - 1], path.c_str(), sizeof group.szPath[0] - 1);
        group.nChannel[c - 1] = c;
    }
    group.nCount = channels;
    group.stStart = start;
    group.nDurationMs = durationMs;
    // The same conversion ExpectedFrames applies, so stamps of a group started at kRecordingStart
    // line up with it.
    group.ullStartStamp = strova::StampFromLocalTime(start);
    return group;
}

void ExpectedFrames(int durationMs, std::vector<FRAME_DATA>& frames, std::vector<unsigned long long>& stamps)
{
    mkrecorder::CTelemetryModel telemetry(kGroupSeed);
    const std::uint64_t start = strova::StampFromLocalTime(kRecordingStart);
    // Repeats MakeGroup's writes with seed 9 and 10 frames a second from kRecordingStart, so these
    // match a group started at 08:00:00 but not one made by MakeGroupAt at another time.
    for (int i = 0; i < mkrecorder::FrameCount(durationMs, kGroupFps); ++i) {
        stamps.push_back(mkrecorder::FrameStamp(start, i, kGroupFps));
        frames.push_back(telemetry.At(stamps.back()));
    }
}
} // namespace vantor::test
