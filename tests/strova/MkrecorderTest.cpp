/*
 * Tests of the mkrecorder disk writer: each test starts from TinyDisk, changes a few options,
 * calls WriteDisk into a temporary folder and reads the result back through the summary, the index
 * files, the parsed recording names, formattest's packet and picture readers, or the telemetry
 * model directly. The checks cover folder layout and counts, byte-identical output for one seed,
 * per-frame stamps and telemetry, alarm inputs, frame marks drawn into pictures, protected and
 * bare stream forms, refusal of impossible options without leftovers, and how plausibly the
 * simulated vehicle moves.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "FormatMedia.h"
#include "libs/strova/CryptoIo.h"
#include "libs/strova/RecordingName.h"
#include "tests/support/TestPaths.h"
#include "tools/mkrecorder/Mkrecorder.h"

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::TempDir;

namespace
{
// A small disk so the tests run quickly; their counts follow from these values: 2 days × 3 spans =
// 6 groups, × 2 channels = 12 files, and 2 s at 5 fps = 10 frames per file.
mkrecorder::DiskOptions TinyDisk(const std::string& root)
{
    mkrecorder::DiskOptions o;
    o.root = root;
    o.seed = 7;
    o.days = 2;
    o.channels = 2;
    o.spansPerDay = 3;
    o.spanSeconds = 2;
    o.width = 192;
    o.height = 128;
    o.fps = 5;
    o.alarmEvery = 2;
    o.iterations = 1000;
    return o;
}

// Relative paths of every entry, folders included, sorted so that two trees compare as lists
// whatever order the iterator yields.
std::vector<std::string> SortedFiles(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Three fixed-size entries; "secret", which the protected test uses, is the third, so a count of 2
// stops before it and a count of 3 reaches it.
char g_passwords[3][strova::kPasswordEntrySize] = {"first", "", "secret"};
} // namespace

TEST(Mkrecorder, WritesDayFoldersWithNamedRecordingsAndIndexes)
{
    TempDir dir;
    mkrecorder::DiskSummary sum;
    std::string error;
    ASSERT_TRUE(mkrecorder::WriteDisk(TinyDisk(dir.Str()), &sum, &error)) << error;

    EXPECT_EQ(2u, sum.dayFolders.size());
    // 6 groups = 2 days × 3 spans; 12 files = 6 groups × 2 channels.
    EXPECT_EQ(6, sum.groups);
    EXPECT_EQ(12u, sum.files.size());
    EXPECT_EQ(2, sum.alarmGroups); // span 2 of each day
    EXPECT_TRUE(fs::is_directory(dir.Path() / "20261201"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "20261202"));
    for (const auto& file : sum.files) {
        strova::RecordingName name;
        ASSERT_TRUE(strova::ParseRecordingName(fs::path(file).filename().string(), name)) << file;
        EXPECT_EQ(2000, name.nDurationMs);
        EXPECT_EQ(strova::RECORDING_MDV, name.kind);
        EXPECT_TRUE(fs::file_size(file) > 0);
    }
    const std::string device = ReadFile(dir.Path() / "DEVICE.INF");
    EXPECT_NE(std::string::npos, device.find("Format=STROVA-DISK 2\n"));
    EXPECT_NE(std::string::npos,
              device.find(std::string("Plate=") + mkrecorder::SampleTerminal(7).szPlateNumber));
    EXPECT_NE(std::string::npos, device.find("IO8=Horn\n"));
    const std::string events = ReadFile(dir.Path() / "20261201" / "EVENTS.IDX");
    EXPECT_EQ(0u, events.find("STROVA-EVENTS 1\n"));
    // The header line plus one more line.
    EXPECT_EQ(2, std::count(events.begin(), events.end(), '\n'));
    // No part files are left behind.
    for (const auto& name : SortedFiles(dir.Path()))
        EXPECT_EQ(std::string::npos, name.find(".part")) << name;
}

// a and b get identical options; c differs only by seed 8. The password and protectEvery bring
// protected files into the comparison too.
TEST(Mkrecorder, SameSeedSameBytesOtherSeedOtherDisk)
{
    TempDir a, b, c;
    auto o = TinyDisk(a.Str());
    o.days = 1;
    o.password = "pw";
    o.protectEvery = 3;
    ASSERT_TRUE(mkrecorder::WriteDisk(o, nullptr, nullptr));
    o.root = b.Str();
    ASSERT_TRUE(mkrecorder::WriteDisk(o, nullptr, nullptr));
    o.root = c.Str();
    o.seed = 8;
    ASSERT_TRUE(mkrecorder::WriteDisk(o, nullptr, nullptr));

    const auto files = SortedFiles(a.Path());
    ASSERT_EQ(files, SortedFiles(b.Path()));
    for (const auto& f : files) {
        // Folders appear in the list but only regular files are compared by content.
        if (fs::is_regular_file(a.Path() / f)) {
            EXPECT_TRUE(ReadFile(a.Path() / f) == ReadFile(b.Path() / f)) << f;
        }
    }
    EXPECT_NE(ReadFile(a.Path() / "DEVICE.INF"), ReadFile(c.Path() / "DEVICE.INF"));
    // The day folder sorts before DEVICE.INF (digits precede capitals), so files[1] is the first
    // entry inside that folder.
    EXPECT_FALSE(ReadFile(a.Path() / files[1]) == ReadFile(c.Path() / files[1])) << files[1];
}

TEST(Mkrecorder, EveryFrameCarriesItsStampAndTelemetry)
{
    TempDir dir;
    mkrecorder::DiskSummary sum;
    auto o = TinyDisk(dir.Str());
    o.days = 1;
    ASSERT_TRUE(mkrecorder::WriteDisk(o, &sum, nullptr));

    // Channels 1 and 2 of the first span.
    std::vector<formattest::VideoPacket> ch1, ch2;
    ASSERT_TRUE(formattest::ReadVideoPackets(sum.files[0], ch1));
    ASSERT_TRUE(formattest::ReadVideoPackets(sum.files[1], ch2));
    // Channel 1 and 2 must hold the same number of packets for the per-index comparison below.
    ASSERT_EQ(10u, ch1.size()); // 2 s at 5 fps
    ASSERT_EQ(ch1.size(), ch2.size());

    // Year, month, weekday, day, hour, ...: 08:00:00 on the first day, where the first span
    // begins.
    const SYSTEMTIME start = {2026, 12, 0, 1, 8, 0, 0, 0};
    const std::uint64_t startStamp = strova::StampFromLocalTime(start);
    for (std::size_t i = 0; i < ch1.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ch1[i].hasTelemetry);
        ASSERT_TRUE(ch1[i].telemetry.bHasFrame);
        // Stamps are in microseconds; 200000 per frame is 1/5 s, so frame 3 is start + 600000.
        EXPECT_EQ(startStamp + i * 200000, ch1[i].telemetry.ullStamp);
        // Key frame every second, header only in the first frame.
        EXPECT_EQ(i % 5 == 0, ch1[i].key);
        EXPECT_EQ(i == 0, ch1[i].telemetry.bHasHeader);
        // Both channels report the same vehicle for the same instant.
        EXPECT_EQ(ch1[i].telemetry.ullStamp, ch2[i].telemetry.ullStamp);
        EXPECT_EQ(0, std::memcmp(&ch1[i].telemetry.frame, &ch2[i].telemetry.frame, sizeof(FRAME_DATA)));

        const FRAME_DATA& fd = ch1[i].telemetry.frame;
        ASSERT_EQ(FRAME_DATA_GPS | FRAME_DATA_GSENSOR | FRAME_DATA_STATUS, fd.wFlags);
        GPS_DATA gps;
        GSENSOR_DATA g;
        STATUS_DATA st;
        // The records lie back to back in byRecords: GPS at offset 0, G-sensor at 44, status at
        // 68; memcpy copies the packed structs out without unaligned reads.
        std::memcpy(&gps, fd.byRecords, sizeof gps);
        std::memcpy(&g, fd.byRecords + 44, sizeof g);
        std::memcpy(&st, fd.byRecords + 68, sizeof st);
        EXPECT_EQ(1, +gps.nValid);
        EXPECT_LT(+gps.wAngle, 360);
        // Speed is in hundredths of km/h, so this bounds it at 130 km/h.
        EXPECT_LE(+gps.wSpeed, 130 * 100);
        EXPECT_NEAR(52.5, +gps.dLatitude, 0.5);
        EXPECT_NEAR(13.4, +gps.dLongitude, 0.5);
        EXPECT_EQ(1024, +g.nDivisor);
        // A Z reading near the divisor is about 1 g, the vehicle resting on its wheels.
        EXPECT_NEAR(1024, +g.nZ, 16);
        EXPECT_TRUE(st.byAcc == 1 || gps.wSpeed == 0);
    }
    const STROVA_RECORD_HEADER& h = ch2[0].telemetry.header;
    EXPECT_EQ(2, +h.wChannel); // + reads the packed field by value
    EXPECT_EQ(startStamp, +h.ullStartStamp);
    EXPECT_EQ(2000, +h.nDurationMs);
    EXPECT_EQ(192, +h.wWidth);
    // The frame rate is in thousandths: 5000 means 5 fps.
    EXPECT_EQ(5000u, +h.dwFrameRateMilli);
    EXPECT_STREQ(mkrecorder::SampleTerminal(7).szPlateNumber, h.terminal.szPlateNumber);
    EXPECT_EQ(8, +h.io.nCount);
    EXPECT_STREQ("Brake", h.io.szName[0]);
}

TEST(Mkrecorder, AlarmSpanSetsTheInputOfItsEvent)
{
    TempDir dir;
    mkrecorder::DiskSummary sum;
    auto o = TinyDisk(dir.Str());
    o.days = 1;
    o.spanSeconds = 8;
    ASSERT_TRUE(mkrecorder::WriteDisk(o, &sum, nullptr));
    strova::RecordingName name;
    // Files run span by span, channels within a span, so files[2] is channel 1 of the second span.
    ASSERT_TRUE(strova::ParseRecordingName(fs::path(sum.files[2]).filename().string(), name));
    ASSERT_NE(0u, name.uAlarmFlags);
    int input = 0;
    // Index of the lowest set alarm bit; e.g. flags 0x08 give input 3, which is then checked as
    // I/O bit 2 (mask 0x04).
    while (!(name.uAlarmFlags & (1u << input)))
        ++input;
    std::vector<formattest::VideoPacket> packets;
    ASSERT_TRUE(formattest::ReadVideoPackets(sum.files[2], packets));
    int framesWithInput = 0;
    for (const auto& p : packets) {
        STATUS_DATA st;
        std::memcpy(&st, p.telemetry.frame.byRecords + 68, sizeof st);
        if (st.byIoInputs & (1u << (input - 1))) {
            ++framesWithInput;
        }
        // No other input may be on in any frame.
        EXPECT_EQ(0, st.byIoInputs & ~(1u << (input - 1)));
    }
    // Of the 40 frames of an 8 s span, 15 carry the input.
    EXPECT_EQ(15, framesWithInput); // on for 3 s at 5 fps
}

TEST(Mkrecorder, PicturesShowFrameNumberAndChannel)
{
    TempDir dir;
    mkrecorder::DiskSummary sum;
    auto o = TinyDisk(dir.Str());
    o.days = 1;
    o.spansPerDay = 1;
    o.channels = 3;
    // All three channels share one file, so one file is expected instead of three.
    o.multiChannelFile = true;
    o.audio = true;
    ASSERT_TRUE(mkrecorder::WriteDisk(o, &sum, nullptr));
    ASSERT_EQ(1u, sum.files.size());
    EXPECT_EQ("MC0007_20261201_080000_00002000_00000000.mdv", fs::path(sum.files[0]).filename().string());

    std::vector<formattest::DecodedMark> marks;
    fs::create_directories(vantor::test::ArtifactDir());
    const fs::path picture = vantor::test::ArtifactDir() / "mkrecorder-first-picture.pgm";
    ASSERT_TRUE(formattest::DecodeMarks(sum.files[0], marks, nullptr, 0, picture.string()));
    // 30 marks = 3 streams × 10 frames.
    ASSERT_EQ(30u, marks.size());
    // The PGM holds a header plus the 192×128 luma bytes, so it must exceed their count.
    EXPECT_GT(fs::file_size(picture), 192u * 128u);
    // Per-stream counters: each stream's marks must arrive in order from frame 0, and stream i
    // shows channel i + 1.
    int next[3] = {0, 0, 0};
    for (const auto& m : marks) {
        ASSERT_GE(m.stream, 0);
        ASSERT_LT(m.stream, 3);
        EXPECT_EQ(m.stream + 1, m.channel);
        EXPECT_EQ(next[m.stream]++, m.frame);
    }
}

TEST(Mkrecorder, ProtectedAndBareStreamFormsCarryTheSameTelemetry)
{
    TempDir dir;
    mkrecorder::DiskSummary sum;
    auto o = TinyDisk(dir.Str());
    o.days = 1;
    o.spansPerDay = 2;
    o.channels = 1;
    o.bare264 = true;
    o.password = "secret";
    // With two spans and protectEvery 2, the asserts below expect the first file bare and the
    // second protected.
    o.protectEvery = 2;
    ASSERT_TRUE(mkrecorder::WriteDisk(o, &sum, nullptr));
    ASSERT_EQ(2u, sum.files.size());
    ASSERT_EQ(".264", fs::path(sum.files[0]).extension().string());
    ASSERT_EQ(".mdvx", fs::path(sum.files[1]).extension().string());

    std::vector<formattest::VideoPacket> bare, locked;
    ASSERT_TRUE(formattest::ReadVideoPackets(sum.files[0], bare));
    ASSERT_EQ(10u, bare.size());
    EXPECT_TRUE(bare[0].telemetry.bHasHeader);
    EXPECT_TRUE(bare[9].hasTelemetry);

    // Without passwords, and with only the first two entries, the protected file does not open;
    // the third entry opens it.
    EXPECT_FALSE(formattest::ReadVideoPackets(sum.files[1], locked));
    EXPECT_FALSE(formattest::ReadVideoPackets(sum.files[1], locked, g_passwords[0], 2));
    ASSERT_TRUE(formattest::ReadVideoPackets(sum.files[1], locked, g_passwords[0], 3));
    ASSERT_EQ(10u, locked.size());
    // 600000000 µs is 600 s: the second span starts ten minutes after the first.
    EXPECT_EQ(bare[0].telemetry.ullStamp + 600000000ull, locked[0].telemetry.ullStamp); // next span
    std::vector<formattest::DecodedMark> marks;
    ASSERT_TRUE(formattest::DecodeMarks(sum.files[1], marks, g_passwords[0], 3));
    ASSERT_EQ(10u, marks.size());
    // The last of 10 decoded frames is numbered 9.
    EXPECT_EQ(9, marks.back().frame);
}

TEST(Mkrecorder, RefusesImpossibleDisks)
{
    // A description and a function that breaks one option of an otherwise valid disk.
    struct Case
    {
        const char* what;
        void (*change)(mkrecorder::DiskOptions&);
    };
    const Case cases[] = {
        {"no channels", [](mkrecorder::DiskOptions& o) { o.channels = 0; }},
        {"17 channels", [](mkrecorder::DiskOptions& o) { o.channels = 17; }},
        {"bad first day", [](mkrecorder::DiskOptions& o) { o.month = 2, o.day = 30; }},
        {"spans overlap", [](mkrecorder::DiskOptions& o) { o.spanStepSeconds = 1; }},
        {"spans past the day", [](mkrecorder::DiskOptions& o) { o.firstSpanSecond = 86000; }},
        {"odd width", [](mkrecorder::DiskOptions& o) { o.width = 193; }},
        {"too small", [](mkrecorder::DiskOptions& o) { o.width = 64; }},
        {"several channels in a .264",
         [](mkrecorder::DiskOptions& o) { o.bare264 = o.multiChannelFile = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto o = TinyDisk(dir.Str());
        o.days = 1;
        c.change(o);
        std::string error;
        EXPECT_FALSE(mkrecorder::WriteDisk(o, nullptr, &error));
        EXPECT_FALSE(error.empty());
        // Nothing half-written stays behind.
        for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
            EXPECT_FALSE(e.is_regular_file() && e.path().extension() != ".INF") << e.path();
    }
}

TEST(Mkrecorder, VehicleDrivesPlausiblyAndParksWithTheIgnitionOff)
{
    // The model is queried directly with seed 5; no disk is written.
    mkrecorder::CTelemetryModel model(5);
    const std::uint64_t day = strova::StampFromLocalTime({2026, 12, 0, 1, 0, 0, 0, 0});
    int parked = 0, moving = 0;
    double lastLat = 0, lastLon = 0;
    // One sample per second from 06:00 to 08:00, 7200 in all.
    for (int s = 6 * 3600; s < 8 * 3600; ++s) {
        const FRAME_DATA fd = model.At(day + static_cast<std::uint64_t>(s) * 1000000);
        GPS_DATA gps;
        GSENSOR_DATA g;
        STATUS_DATA st;
        std::memcpy(&gps, fd.byRecords, sizeof gps);
        std::memcpy(&g, fd.byRecords + 44, sizeof g);
        std::memcpy(&st, fd.byRecords + 68, sizeof st);
        if (st.byAcc == 0) {
            ++parked;
            ASSERT_EQ(0, +gps.wSpeed) << s;
        } else if (gps.wSpeed > 0) {
            ++moving;
        }
        ASSERT_LE(+gps.wSpeed, 90 * 100) << s;
        // No jumps: at most 90 km/h for one second, and under 0.5 g along the road.
        if (s > 6 * 3600) {
            // Degrees become metres: 111320 m per degree of latitude, longitude scaled by 0.61,
            // close to the cosine of 52.5°. The 26 m bound sits just above 25 m, one second at 90
            // km/h.
            const double dy = (+gps.dLatitude - lastLat) * 111320.0;
            const double dx = (+gps.dLongitude - lastLon) * 111320.0 * 0.61;
            ASSERT_LT(std::sqrt(dx * dx + dy * dy), 26.0) << s;
        }
        // 512 is half the divisor of 1024, i.e. 0.5 g.
        ASSERT_LT(std::abs(+g.nX), 512) << s;
        lastLat = +gps.dLatitude;
        lastLon = +gps.dLongitude;
    }
    EXPECT_EQ(2 * 120, parked); // two minutes in each of the two hours
    // More than 6000 of the 7200 sampled seconds show the vehicle moving.
    EXPECT_GT(moving, 6000);
}
