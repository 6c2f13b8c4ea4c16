// mkrecorder: writes a sample recorder disk.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "tools/mkrecorder/Mkrecorder.h"

namespace
{
// Values in parentheses are the defaults that apply when an option is not given.
void Usage()
{
    std::printf("usage: mkrecorder --sample DIR\n"
                "       mkrecorder [options] DIR\n"
                "Writes a recorder disk into DIR (created when missing).\n"
                "  --sample            the small sample disk: 3 days, 4 channels, 20 s spans,\n"
                "                      one alarm span and one protected span (password \"vantor\") a day\n"
                "  --seed N            seed of everything random (1)\n"
                "  --date YYYYMMDD     first day (20261201)\n"
                "  --days N            days (1)\n"
                "  --channels N        channels 1..16 (4)\n"
                "  --spans N           spans per day (2)\n"
                "  --span-seconds N    length of a span (10)\n"
                "  --first-second N    second of the day the first span starts (28800)\n"
                "  --step-seconds N    start-to-start distance of spans (600)\n"
                "  --size WxH          picture size (352x288)\n"
                "  --fps N             frame rate (10)\n"
                "  --gop N             frames between key frames (one second)\n"
                "  --audio             a tone per channel (MP2)\n"
                "  --alarm-every N     every n-th span of a day is an alarm span, 0 none (3)\n"
                "  --password TEXT     protect spans with this password (.mdvx)\n"
                "  --protect-every N   only every n-th span is protected (all)\n"
                "  --iterations N      key-derivation iterations of protected spans (200000)\n"
                "  --264               bare .264 files instead of .mdv\n"
                "  --multi             all channels of a span in one file\n"
                "  --older             write an older-generation disk (marker only)\n");
}

// Accepts only a whole base-10 number. Empty text, trailing characters such as "12x", and values
// beyond ±1e9 fail, which keeps the cast to int exact.
bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < -1000000000 || v > 1000000000)
        return false;
    value = static_cast<int>(v);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Keeps the FFmpeg libraries quiet below error level while the encoder runs.
    av_log_set_level(AV_LOG_ERROR);
    mkrecorder::DiskOptions o;
    std::string root;
    bool sample = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The argument after this one, or null at the end of the list.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        int n = 0;
        // Consumes the next argument only when it parses, by advancing i. On failure the field is
        // left as it was and the caller reports the option.
        auto number = [&](int& field) {
            if (!next || !ParseInt(next, n))
                return false;
            field = n;
            ++i;
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--sample") {
            sample = true;
        } else if (arg == "--seed") {
            int seed = 0;
            ok = number(seed);
            // Negative values wrap in the unsigned cast: -1 becomes 4294967295.
            o.seed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--date") {
            int date = 0;
            ok = number(date);
            // 20261201 splits into year 2026, month 12, day 1. No calendar check is made here.
            o.year = date / 10000;
            o.month = date / 100 % 100;
            o.day = date % 100;
        } else if (arg == "--days") {
            ok = number(o.days);
        } else if (arg == "--channels") {
            ok = number(o.channels);
        } else if (arg == "--spans") {
            ok = number(o.spansPerDay);
        } else if (arg == "--span-seconds") {
            ok = number(o.spanSeconds);
        } else if (arg == "--first-second") {
            ok = number(o.firstSpanSecond);
        } else if (arg == "--step-seconds") {
            ok = number(o.spanStepSeconds);
        } else if (arg == "--size") {
            // Expects WIDTHxHEIGHT, such as 640x480. The value is skipped whether or not it
            // parses.
            ok = next && std::sscanf(next, "%dx%d", &o.width, &o.height) == 2;
            ++i;
        } else if (arg == "--fps") {
            ok = number(o.fps);
        } else if (arg == "--gop") {
            ok = number(o.gop);
        } else if (arg == "--audio") {
            o.audio = true;
        } else if (arg == "--alarm-every") {
            ok = number(o.alarmEvery);
        } else if (arg == "--password") {
            ok = next != nullptr;
            // Taken verbatim, so a password may begin with '-'.
            if (ok)
                o.password = argv[++i];
        } else if (arg == "--protect-every") {
            ok = number(o.protectEvery);
        } else if (arg == "--iterations") {
            int it = 0;
            // Zero or negative iteration counts are rejected.
            ok = number(it) && it > 0;
            o.iterations = static_cast<std::uint32_t>(it);
        } else if (arg == "--264") {
            o.bare264 = true;
        } else if (arg == "--multi") {
            o.multiChannelFile = true;
        } else if (arg == "--older") {
            o.olderGeneration = true;
        } else if (!arg.empty() && arg[0] != '-' && root.empty()) {
            root = arg;
        } else {
            ok = false;
        }
        if (!ok) {
            // Every bad option prints the usage and exits with 2, before anything is written.
            std::fprintf(stderr, "mkrecorder: bad argument %s\n", arg.c_str());
            Usage();
            return 2;
        }
    }
    if (root.empty()) {
        Usage();
        return 2;
    }
    // --sample replaces every option parsed so far with the sample set, so other options given
    // with it have no effect. root is assigned afterwards so it survives.
    if (sample)
        o = mkrecorder::SampleDiskOptions(root);
    o.root = root;
    mkrecorder::DiskSummary summary;
    std::string error;
    // On success WriteDisk fills summary, which the report below prints. A failure exits with 1.
    if (!mkrecorder::WriteDisk(o, &summary, &error)) {
        std::fprintf(stderr, "mkrecorder: %s\n", error.c_str());
        return 1;
    }
    std::printf("mkrecorder: %zu days, %d groups (%d with alarms), %zu files, %d events in %s\n",
                summary.dayFolders.size(), summary.groups, summary.alarmGroups, summary.files.size(),
                summary.events, root.c_str());
    // Exit codes: 0 written, 1 write failed, 2 bad command line.
    return 0;
}
