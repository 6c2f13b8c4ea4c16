/*
 * Writes a recorder disk with one span, plays it through the playback library while logging each
 * frame's bytes and stamp, then feeds the logged frames into speed, I/O and sensor charts. Their
 * stored points are checked against a telemetry model built with the same seed as the disk. SetUp
 * fills m_io, m_events, m_info and m_log, and Feed reads all four, so Feed only runs inside a test
 * body after SetUp. The frame and end callbacks may run on the player's thread, so FrameLog guards
 * its vector with a mutex and counts ends atomically. SecondOf turns a stamp into a second of the
 * day from the span's fixed 10:00 start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "ChartTestEnv.h"
#include "libs/strova/strova.h"
#include "shell/FrameData.h"
#include "telemetry/WndIO.h"
#include "telemetry/WndSensor.h"
#include "telemetry/WndSpeedCurve.h"
#include "tools/mkrecorder/Mkrecorder.h"
#include "tools/mkrecorder/TelemetryModel.h"

using namespace charttest;

namespace
{
// With 12 seconds at 10 frames a second, exactly 120 frames are expected from playback.
constexpr int kFps = 10;
constexpr int kSpanSeconds = 12;
// Used both for the disk and for the model in the test, so the model reproduces the telemetry that
// was written.
constexpr std::uint32_t kSeed = 23;

struct Frame
{
    ULONGLONG stamp;
    std::vector<BYTE> block;
};

struct FrameLog
{
    std::mutex lock;
    std::vector<Frame> frames;
    // Raised by the end callback; SetUp polls it to know playback has finished.
    std::atomic<int> ends{0};
};

// The stamp arrives split into two 32-bit halves and is joined as (high << 32) | low; for example,
// high 1 and low 5 give 4294967301. The log keeps its own copy of the length bytes.
void OnFrameData(STROVA_HPLAYER, const FRAME_DATA* data, int length, DWORD low, DWORD high, void* user)
{
    auto* log = static_cast<FrameLog*>(user);
    const auto* bytes = reinterpret_cast<const BYTE*>(data);
    // Taken for the push_back because the callback and the test thread both touch frames.
    std::lock_guard lk(log->lock);
    log->frames.push_back(Frame{(ULONGLONG(high) << 32) | low, std::vector<BYTE>(bytes, bytes + length)});
}

// A generated recorder disk with one 12-second span at 10:00 whose I/O input goes on
// for three seconds; the frames its playing delivers, through the playback library.
class RecordingFeedTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mkrecorder::DiskOptions o;
        o.root = m_dir.Child("disk");
        o.seed = kSeed;
        o.year = 2026;
        o.month = 3;
        o.day = 5;
        o.channels = 1;
        o.spansPerDay = 1;
        o.spanSeconds = kSpanSeconds;
        o.firstSpanSecond = 10 * 3600;
        o.width = 160;
        o.height = 96;
        o.fps = kFps;
        o.alarmEvery = 1;
        ASSERT_TRUE(mkrecorder::WriteDisk(o, nullptr, nullptr));

        PLUGIN_NAME plugin{};
        FOLDER_INFO folder{};
        // Fills m_io with the input names that Feed later hands to the I/O chart.
        ASSERT_EQ(0, STROVA_CheckFolder(o.root.c_str(), 0, 0, 0, &plugin, &folder, &m_io));
        std::vector<FILE_GROUP> groups;
        // The lambdas have no captures, so they convert to plain callbacks; each found group or
        // event is appended through the user pointer, and each call returns 0.
        STROVA_SearchFile(o.root.c_str(), &plugin, &groups, [](const FILE_GROUP* g, void* user) {
            static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*g);
            return 0;
        });
        ASSERT_EQ(1u, groups.size());
        STROVA_SearchEvent(o.root.c_str(), &plugin, &m_events, [](const EVENT_RECORD* e, void* user) {
            static_cast<std::vector<EVENT_RECORD>*>(user)->push_back(*e);
            return 0;
        });
        ASSERT_EQ(1u, m_events.size());

        const int channels[] = {groups[0].nChannel[0]};
        const HWND windows[] = {nullptr};
        STROVA_HPLAYER player = 0;
        ASSERT_EQ(0, STROVA_OpenFile(&plugin, &groups[0], channels, windows, 1, nullptr, 0, 1, &player));
        ASSERT_EQ(0, STROVA_GetFileInfo(player, &m_info));
        ASSERT_EQ(0, STROVA_SetBFrameCallBack(player, &m_log, OnFrameData));
        ASSERT_EQ(0, STROVA_SetEndCallBack(player, &m_log.ends,
                                           [](int, void* u) { ++*static_cast<std::atomic<int>*>(u); }));
        ASSERT_EQ(0, STROVA_SetPlayRate(player, 3));
        ASSERT_EQ(0, STROVA_Play(player));
        // Polls for at most 600 × 25 ms = 15 seconds, stopping as soon as the end callback has
        // fired.
        for (int i = 0; i < 600 && m_log.ends == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // The file is closed before the asserts, which return early on failure.
        EXPECT_EQ(0, STROVA_CloseFile(player));
        ASSERT_EQ(1, m_log.ends.load());
        // Checked before the test uses frames by index.
        ASSERT_EQ(static_cast<size_t>(kSpanSeconds * kFps), m_log.frames.size());
    }

    // The charts as the main window sets them up when the group opens, fed every frame.
    void Feed()
    {
        // All three charts are created alike, as visible 700×220 children of the host with id 201.
        for (CWnd* chart : std::initializer_list<CWnd*>{&m_speed, &m_io_chart, &m_sensor})
            ASSERT_TRUE(chart->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 220),
                                      &m_env.Host(), 201));
        // The duration is set on the field directly before SetFileInfo.
        m_sensor.m_nDurationMs = m_info.nDurationMs;
        m_sensor.SetFileInfo(&m_info, 0);
        m_speed.Clear();
        m_speed.SetFileInfo(&m_info);
        m_io_chart.SetIoNames(&m_io);
        m_io_chart.Clear();
        m_io_chart.SetFileInfo(&m_info);
        m_io_chart.ResetTimeRange();
        m_sensor.Clear();
        for (const Frame& f : m_log.frames)
            FeedFrame(f.block.data(), static_cast<int>(f.block.size()), f.stamp, &m_speed, &m_sensor,
                      &m_io_chart);
    }
    void TearDown() override
    {
        for (CWnd* chart : std::initializer_list<CWnd*>{&m_speed, &m_io_chart, &m_sensor})
            if (chart->GetSafeHwnd())
                chart->DestroyWindow();
    }
    int SecondOf(ULONGLONG stamp) const
    {
        // Whole seconds from the span start are added to 36000; for example, a stamp 5.3 s after
        // start gives 36005.
        return 10 * 3600 + static_cast<int>((stamp - m_info.ullStartStamp) / 1000000);
    }

    vantor::test::TempDir m_dir;
    ChartEnv m_env;
    IO_INFO m_io{};
    std::vector<EVENT_RECORD> m_events;
    FILE_INFO m_info{};
    FrameLog m_log;
    CWndSpeedCurve m_speed;
    CWndIO m_io_chart;
    CWndSensor m_sensor;
};
} // namespace

TEST_F(RecordingFeedTest, ChartsMatchTheRecordingsTelemetry)
{
    Feed();
    mkrecorder::CTelemetryModel model(kSeed);

    // The window is the recording's 12 seconds at the 5-minute level.
    EXPECT_EQ(0, m_speed.GetTimeScale().GetLevel());
    // 36000 is 10:00:00, the span's first second.
    EXPECT_DOUBLE_EQ(36000, m_speed.GetTimeScale().GetStart());

    // Speed: one point per frame, at its second, in whole km/h of the model at that instant.
    const auto speed = m_speed.GetCurve().GetPoints();
    ASSERT_EQ(m_log.frames.size(), speed.size());
    for (size_t i = 0; i < speed.size(); ++i) {
        const FRAME_DATA want = model.At(m_log.frames[i].stamp);
        GPS_DATA gps{};
        std::memcpy(&gps, want.byRecords, sizeof gps);
        EXPECT_EQ(SecondOf(m_log.frames[i].stamp), speed[i].nSecond) << i;
        // Integer division by 100 drops the fraction, so 7459 becomes 74 km/h.
        EXPECT_EQ(gps.wSpeed / 100u, speed[i].nValue) << i;
    }
    // Known seconds: the first frame of 10:00:05 carries the model's speed of that instant.
    EXPECT_EQ(36005, speed[5 * kFps].nSecond);
    // Index 50 is 5 × kFps, the first frame of 10:00:05.
    EXPECT_EQ(static_cast<unsigned>(model.SpeedKmh(36005.0)), speed[5 * kFps].nValue);

    // I/O: the input of the event is on for its three seconds, every other row off.
    const int input = m_events[0].nType - STROVA_EVENT_IO_BASE;
    ASSERT_GE(input, 1);
    ASSERT_LE(input, 8);
    const SYSTEMTIME& at = m_events[0].stTime;
    // The event time in seconds of the day, milliseconds included.
    const double on = at.wHour * 3600 + at.wMinute * 60 + at.wSecond + at.wMilliseconds / 1000.0;
    for (int row = 0; row < 8; ++row) {
        const auto& points = m_io_chart.GetRow(row).GetPoints();
        ASSERT_EQ(m_log.frames.size(), points.size());
        int high = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const double t = 36000 + (m_log.frames[i].stamp - m_info.ullStartStamp) / 1e6;
            // On means the half-open window from on to on + 3; the 1e-6 shift keeps a frame that
            // lands exactly on either edge on the right side despite rounding.
            const bool expectOn = row == input - 1 && t >= on - 1e-6 && t < on + 3 - 1e-6;
            EXPECT_EQ(expectOn ? 1 : 0, points[i].byState) << "row " << row << " frame " << i;
            EXPECT_EQ(static_cast<unsigned>(SecondOf(m_log.frames[i].stamp)), points[i].nSecond);
            high += points[i].byState;
        }
        // Three seconds at 10 frames a second gives 30 high frames on the event's row and none
        // elsewhere.
        EXPECT_EQ(row == input - 1 ? 3 * kFps : 0, high) << row;
    }
    EXPECT_EQ(std::string(m_io.szName[0]), Utf8(m_io_chart.GetRow(0).GetName()));

    // G axes: every stored point is a frame's value at that frame's second (runs keep their
    // ends), and the markers hold the last frame's values.
    ASSERT_EQ(1u, m_sensor.GetDays().size());
    const SENSOR_DAY& day = m_sensor.GetDays()[0];
    EXPECT_EQ(0, day.nDayKey);
    const std::vector<CURVE_POINT>* axes[] = {&day.vecX, &day.vecY, &day.vecZ};
    for (int axis = 0; axis < 3; ++axis) {
        ASSERT_FALSE(axes[axis]->empty());
        for (const CURVE_POINT& p : *axes[axis]) {
            bool found = false;
            for (const Frame& f : m_log.frames) {
                const FRAME_DATA want = model.At(f.stamp);
                GSENSOR_DATA g{};
                std::memcpy(&g, want.byRecords + sizeof(GPS_DATA), sizeof g);
                // The same integer scaling as the chart, ×1024 / nDivisor; the stored value is
                // allowed to differ by 1.
                const int v = (axis == 0 ? g.nX : axis == 1 ? g.nY : g.nZ) * 1024 / g.nDivisor;
                found |= SecondOf(f.stamp) == p.nSecond && std::abs(v - static_cast<int>(p.nValue)) <= 1;
            }
            EXPECT_TRUE(found) << "axis " << axis << " second " << p.nSecond;
        }
        // The first and last stored points are the span's first and last seconds, 36000 and 36011.
        EXPECT_EQ(36000, axes[axis]->front().nSecond);
        EXPECT_EQ(36000 + kSpanSeconds - 1, axes[axis]->back().nSecond);
    }
    const FRAME_DATA last = model.At(m_log.frames.back().stamp);
    GSENSOR_DATA g{};
    std::memcpy(&g, last.byRecords + sizeof(GPS_DATA), sizeof g);
    // Marker 2 is compared with the Z axis: its y holds the value and its x holds the second of
    // the last frame.
    EXPECT_EQ(g.nZ * 1024 / g.nDivisor, m_sensor.GetMarker(2).y);
    EXPECT_EQ(36000 + kSpanSeconds - 1, m_sensor.GetMarker(2).x);
}
