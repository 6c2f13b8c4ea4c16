#pragma once

// A large recorder disk for the search benchmarks: 30 days x 8 channels x 96 spans of
// 15 minutes (23 040 recording names) with a device file and an events index per day.
// The search never opens a recording, so the files are empty. Every tenth span is an
// alarm recording with its event in the index.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "libs/strova/RecordingName.h"

namespace bench
{
constexpr int kNamesOnlyDays = 30;
constexpr int kNamesOnlyChannels = 8;
constexpr int kNamesOnlySpans = 96;
constexpr int kNamesOnlyFiles = kNamesOnlyDays * kNamesOnlyChannels * kNamesOnlySpans;

inline void WriteNamesOnlyDisk(const std::filesystem::path& root)
{
    std::filesystem::create_directories(root);
    std::ofstream(root / "DEVICE.INF") << "Format=STROVA-DISK 2\nName=Bench\nIO1=Brake\n";
    const long long firstDay = strova::DaysFromCivil(2026, 11, 1);
    for (int d = 0; d < kNamesOnlyDays; ++d) {
        const SYSTEMTIME date = strova::SystemTimeFromLocalEpochMs((firstDay + d) * 86400000ll);
        const std::filesystem::path day =
            root / strova::FormatDayFolderName(date.wYear, date.wMonth, date.wDay);
        std::filesystem::create_directories(day);
        std::ofstream events(day / "EVENTS.IDX");
        events << "STROVA-EVENTS 1\n";
        for (int s = 0; s < kNamesOnlySpans; ++s) {
            strova::RecordingName name;
            name.stStart = strova::SystemTimeFromLocalEpochMs(((firstDay + d) * 86400ll + s * 900) * 1000);
            name.nDurationMs = 900000;
            name.uAlarmFlags = s % 10 == 0 ? 2u : 0u;
            if (name.uAlarmFlags) {
                char line[64];
                std::snprintf(line, sizeof line, "%02d:%02d:05.000 1001 0 00000001\n", name.stStart.wHour,
                              name.stStart.wMinute);
                events << line;
            }
            for (int c = 1; c <= kNamesOnlyChannels; ++c) {
                name.uChannelMask = 1u << (c - 1);
                std::ofstream(day / strova::FormatRecordingName(name));
            }
        }
    }
}
} // namespace bench
