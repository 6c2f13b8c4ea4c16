/*
 * Builds a whole sample recorder disk from DiskOptions in one pass. WriteDisk checks the options
 * and creates the root, then either writes only an older-generation marker or writes a device file
 * and the day folders. Each day folder gets the recordings for every span (one file per channel,
 * or one per span when channels share a file) plus an EVENTS.IDX that lists the alarm inputs. The
 * terminal details, alarm choices and telemetry all come from generators seeded from o.seed.
 * WriteRecording writes each file, and one telemetry model is shared across all of them.
 */
#include "tools/mkrecorder/Mkrecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "libs/strova/RecordingName.h"

namespace fs = std::filesystem;

namespace mkrecorder
{
namespace
{
// Copies into a fixed char array, truncating to size - 1 bytes and zero-filling the rest so the
// copy is terminated; size must be at least 1.
void CopyText(char* dst, std::size_t size, const std::string& text)
{
    std::memset(dst, 0, size);
    std::memcpy(dst, text.data(), std::min(size - 1, text.size()));
}

// Writes a sibling .part file first and renames it over path only after the flush succeeds, so a
// failed write leaves no half-written file under the final name. The inner scope closes the stream
// before the rename.
bool WriteText(const fs::path& path, const std::string& text)
{
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    return !ec;
}

std::string DeviceFileText(const TERMINAL_INFO& t, const IO_INFO& io)
{
    // Key=value lines, with one IO line per counted input numbered from 1; the eight sample names
    // give IO1= through IO8=.
    std::string s = "Format=STROVA-DISK 2\n";
    s += std::string("Name=") + t.szName0 + "\n";
    s += std::string("Driver=") + t.szDriverName + "\n";
    s += std::string("Plate=") + t.szPlateNumber + "\n";
    s += std::string("DriverNumber=") + t.szDriverNumber + "\n";
    for (int i = 0; i < io.nCount; ++i)
        s += "IO" + std::to_string(i + 1) + "=" + io.szName[i] + "\n";
    return s;
}

// Returns true only when every check passes; otherwise it stores the first failure in this order.
// Spans may not overlap, and the last start, firstSpanSecond + (spansPerDay - 1) *
// spanStepSeconds, must fall inside the day. The sample options give 27000 + 3 * 7200 = 48600,
// which passes.
bool CheckOptions(const DiskOptions& o, std::string& error)
{
    if (o.root.empty())
        error = "no root folder";
    else if (o.days < 1 || o.days > 366 || !strova::IsValidDate(o.year, o.month, o.day))
        error = "bad days or first day";
    else if (o.channels < 1 || o.channels > 16)
        error = "channels must be 1 to 16";
    else if (o.spansPerDay < 0 || o.spanSeconds < 1 || o.spanStepSeconds < o.spanSeconds)
        error = "bad spans";
    else if (o.firstSpanSecond < 0 ||
             o.firstSpanSecond + static_cast<long long>(o.spansPerDay - 1) * o.spanStepSeconds >= 86400)
        error = "spans do not start within the day";
    else if (o.bare264 && o.multiChannelFile)
        error = "a .264 file carries one channel";
    else
        return true;
    return false;
}
} // namespace

TERMINAL_INFO SampleTerminal(std::uint32_t seed)
{
    TERMINAL_INFO t{};
    CRandom r(seed);
    char plate[20];
    // Every value is drawn from r in a fixed order, so a seed always yields the same plate, bus
    // name and driver number. Reordering these calls changes all three.
    std::snprintf(plate, sizeof plate, "B-VT %04d", r.Below(10000));
    CopyText(t.szName0, sizeof t.szName0, "Bus " + std::to_string(100 + r.Below(900)));
    CopyText(t.szDriverName, sizeof t.szDriverName, "J. Sample");
    CopyText(t.szPlateNumber, sizeof t.szPlateNumber, plate);
    CopyText(t.szDriverNumber, sizeof t.szDriverNumber, "DRV-" + std::to_string(1000 + r.Below(9000)));
    return t;
}

IO_INFO SampleIoNames()
{
    static const char* const kNames[] = {"Brake", "Left turn", "Right turn", "Reverse",
                                         "Door",  "Emergency", "High beam",  "Horn"};
    IO_INFO io{};
    // All eight names are filled and nCount matches them; DeviceFileText writes one line per
    // counted name.
    for (int i = 0; i < 8; ++i)
        CopyText(io.szName[i], sizeof io.szName[i], kNames[i]);
    io.nCount = 8;
    return io;
}

DiskOptions SampleDiskOptions(const std::string& root)
{
    DiskOptions o;
    o.root = root;
    o.seed = 2026;
    o.days = 3;
    o.channels = 4;
    o.spansPerDay = 4;
    o.spanSeconds = 20;
    // The first span starts at 07:30 and later ones every two hours: 07:30, 09:30, 11:30 and
    // 13:30.
    o.firstSpanSecond = 7 * 3600 + 30 * 60;
    o.spanStepSeconds = 2 * 3600;
    o.width = 352;
    o.height = 288;
    o.fps = 15;
    o.audio = true;
    o.alarmEvery = 3;
    o.password = "vantor";
    o.protectEvery = 4; // the last span of each day
    return o;
}

bool WriteDisk(const DiskOptions& o, DiskSummary* summary, std::string* error)
{
    std::string reason;
    DiskSummary sum;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!CheckOptions(o, reason))
        return fail(reason);
    std::error_code ec;
    fs::create_directories(o.root, ec);
    if (ec)
        return fail("cannot create " + o.root + ": " + ec.message());
    // An older-generation disk holds only the marker file: summary receives an empty DiskSummary,
    // and no device file or days are written.
    if (o.olderGeneration) {
        if (!WriteText(fs::path(o.root) / "OLDGEN.TAG", "older recorder generation\n"))
            return fail("cannot write the marker");
        if (summary)
            *summary = sum;
        return true;
    }
    // Built once, so every recording on the disk carries the same terminal record and I/O names.
    const TERMINAL_INFO terminal = SampleTerminal(o.seed);
    const IO_INFO io = SampleIoNames();
    if (o.deviceFile && !WriteText(fs::path(o.root) / "DEVICE.INF", DeviceFileText(terminal, io)))
        return fail("cannot write the device file");

    // One telemetry model spans the whole disk. Each alarm input is added to it before that span's
    // recordings are written.
    CTelemetryModel telemetry(o.seed);
    // Alarm choices come from their own generator, seeded from o.seed mixed with a fixed mask.
    CRandom random(o.seed ^ 0xA5A5A5A5u);
    const long long firstDay = strova::DaysFromCivil(o.year, o.month, o.day);
    for (int d = 0; d < o.days; ++d) {
        const SYSTEMTIME date = strova::SystemTimeFromLocalEpochMs((firstDay + d) * 86400000ll);
        const std::string dayName = strova::FormatDayFolderName(date.wYear, date.wMonth, date.wDay);
        const fs::path dayDir = fs::path(o.root) / dayName;
        fs::create_directories(dayDir, ec);
        if (ec)
            return fail("cannot create " + dayDir.string());
        sum.dayFolders.push_back(dayDir.string());
        std::string events = "STROVA-EVENTS 1\n";
        for (int s = 0; s < o.spansPerDay; ++s) {
            // Span start in local epoch ms. In the sample, span 2 starts 27000 + 2 * 7200 = 41400
            // s into the day, which is 11:30.
            const long long startMs = ((firstDay + d) * 86400ll + o.firstSpanSecond +
                                       static_cast<long long>(s) * o.spanStepSeconds) *
                                      1000;
            const SYSTEMTIME start = strova::SystemTimeFromLocalEpochMs(startMs);
            unsigned alarm = 0;
            // Counts spans from 1, so alarmEvery 3 marks the 3rd, 6th and so on of each day; with
            // four spans only the third gets an alarm.
            if (o.alarmEvery > 0 && (s + 1) % o.alarmEvery == 0) {
                // An I/O input goes on for a few seconds inside the span.
                const int input = 1 + random.Below(8);
                // The input turns on at a whole second within the first half of the span and lasts
                // 3 s. max(1, ...) keeps the bound at least 1 when spanSeconds is 1.
                const long long at = startMs + 1000ll * random.Below(std::max(1, o.spanSeconds / 2));
                telemetry.AddInputSpan({at, at + 3000, input});
                // The flag bit is the input number itself, so input 3 sets 0x8.
                alarm = 1u << input;
                const SYSTEMTIME t = strova::SystemTimeFromLocalEpochMs(at);
                char line[64];
                // Writes one line per alarm: the local time to the ms, the event code for the
                // input, then the fixed fields 0 and 00000001.
                std::snprintf(line, sizeof line, "%02d:%02d:%02d.%03d %d %d %08X\n", t.wHour, t.wMinute,
                              t.wSecond, t.wMilliseconds, STROVA_EVENT_IO_BASE + input, 0, 1u);
                events += line;
                ++sum.events;
                ++sum.alarmGroups;
            }
            const bool protect =
                !o.password.empty() && (o.protectEvery <= 1 || (s + 1) % o.protectEvery == 0);
            RecordingJob job;
            job.kind = protect ? strova::RECORDING_MDVX
                               : (o.bare264 ? strova::RECORDING_264 : strova::RECORDING_MDV);
            job.start = start;
            job.durationMs = o.spanSeconds * 1000;
            job.width = o.width;
            job.height = o.height;
            job.fps = o.fps;
            job.gop = o.gop;
            job.audio = o.audio;
            job.alarmFlags = alarm;
            job.terminal = terminal;
            job.io = io;
            job.password = protect ? o.password : std::string();
            job.iterations = o.iterations;
            job.seed = o.seed;
            std::vector<std::vector<int>> files;
            // Either one file carries all channels, or each channel gets its own file;
            // CheckOptions already refused the shared-file case for .264.
            if (o.multiChannelFile) {
                files.emplace_back();
                for (int c = 1; c <= o.channels; ++c)
                    files.back().push_back(c);
            } else {
                for (int c = 1; c <= o.channels; ++c)
                    files.push_back({c});
            }
            for (const auto& channels : files) {
                strova::RecordingName name;
                for (int c : channels)
                    name.uChannelMask |= 1u << (c - 1);
                name.stStart = start;
                name.nDurationMs = job.durationMs;
                name.uAlarmFlags = alarm;
                name.kind = job.kind;
                job.channels = channels;
                job.path = (dayDir / strova::FormatRecordingName(name)).string();
                if (!WriteRecording(job, telemetry, &reason))
                    return fail(job.path + ": " + reason);
                sum.files.push_back(job.path);
            }
            // groups counts spans, not files: the sample's 3 days of 4 spans give 12 groups and 48
            // files.
            ++sum.groups;
        }
        // The events index is written even when no span had an alarm, and then holds only its
        // first line.
        if (!WriteText(dayDir / "EVENTS.IDX", events))
            return fail("cannot write the events index of " + dayName);
    }
    if (summary)
        *summary = sum;
    return true;
}
} // namespace mkrecorder
