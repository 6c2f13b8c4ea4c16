/*
 * Tests AudioPlayer's sync planning and volume scaling as plain functions, then plays recording
 * groups through the STROVA_ calls into a TestOutput installed by SetAudioOutputFactory.
 * TestOutput stands in for a device: it reports free and queued bytes as if a 200 ms buffer
 * drained in real time, and it passes every write to a TestOutputBoard shared with the test. A
 * test calls Mark to forget earlier writes, waits on the board for a given amount of sound, then
 * checks its stamps, pitch and level. SetUp installs the factory before any player opens, and
 * TearDown closes the player and then removes the factory.
 */
#include <atomic>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "AudioTestMedia.h"
#include "PlayerTestMedia.h"
#include "libs/strova/AudioPlayer.h"
#include "tests/support/TestPaths.h"

using namespace strova;
using namespace strova::test;
using vantor::test::TempDir;

namespace
{
using Plan = AudioPlayer::Plan;

// The sync rule: sound within ~60 ms of where it belongs plays, further off it is cut or padded,
// and a jump of more than a second is read afresh unless it was just read afresh.
TEST(AudioPlanTest, KeepsTheSoundCloseToTheClock)
{
    struct Case
    {
        const char* name;
        std::int64_t next;
        std::int64_t due;
        bool sought;
        Plan::Kind kind;
        std::int64_t micros;
    };
    // Gaps of 50 ms either way still play. In "late", the next sound is at 4.8 s while the clock
    // is at 5.0 s, so 200 ms is dropped. In "early", the sound is 300 ms ahead, so 300 ms of
    // padding goes first. A gap of 4 s seeks, unless the sound was just sought, in which case the
    // whole 2 s is dropped or padded.
    const Case cases[] = {
        {"on time", 5000000, 5000000, false, Plan::Play, 0},
        {"a little late", 4950000, 5000000, false, Plan::Play, 0},
        {"a little early", 5050000, 5000000, false, Plan::Play, 0},
        {"late", 4800000, 5000000, false, Plan::Drop, 200000},
        {"early", 5300000, 5000000, false, Plan::Pad, 300000},
        {"clock jumped ahead", 1000000, 5000000, false, Plan::Seek, 0},
        {"clock jumped back", 9000000, 5000000, false, Plan::Seek, 0},
        {"read afresh, landed before", 3000000, 5000000, true, Plan::Drop, 2000000},
        {"read afresh, sound resumes later", 7000000, 5000000, true, Plan::Pad, 2000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan p = AudioPlayer::PlanNext(c.next, c.due, c.sought);
        EXPECT_EQ(c.kind, p.kind);
        EXPECT_EQ(c.micros, p.micros);
    }
}

// The volume scales every sample format around its own silence.
TEST(AudioVolumeTest, ScalesEachSampleFormat)
{
    struct Case
    {
        AudioFormat format;
        int percent;
        double gain;
    };
    // Above 100 percent, the volume plays at unit gain: 250 gives 1.0.
    const Case cases[] = {
        {{8000, 1, AudioSampleKind::U8}, 50, 0.5},   {{8000, 1, AudioSampleKind::S16}, 50, 0.5},
        {{8000, 1, AudioSampleKind::S32}, 25, 0.25}, {{8000, 1, AudioSampleKind::Float}, 50, 0.5},
        {{8000, 1, AudioSampleKind::S16}, 0, 0.0},   {{8000, 1, AudioSampleKind::U8}, 0, 0.0},
        {{8000, 1, AudioSampleKind::S16}, 100, 1.0}, {{8000, 1, AudioSampleKind::Float}, 250, 1.0},
    };
    // All values lie within [-1, 1), so the integer casts below cannot overflow: -0.9 times 2^31
    // still fits in an int32.
    const double values[] = {0.75, -0.5, 0.25, -0.9};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.format.kind) << " at " << c.percent);
        std::vector<std::uint8_t> pcm;
        for (double v : values) {
            std::uint8_t bytes[4] = {};
            switch (c.format.kind) {
            case AudioSampleKind::U8:
                // U8 is centred on 128: 0.75 becomes 224 and -0.9 becomes 12, so scaling must work
                // around 128, not 0.
                bytes[0] = static_cast<std::uint8_t>(128 + v * 128);
                break;
            case AudioSampleKind::S16: {
                const auto s = static_cast<std::int16_t>(v * 32768);
                std::memcpy(bytes, &s, 2);
                break;
            }
            case AudioSampleKind::S32: {
                const auto s = static_cast<std::int32_t>(v * 2147483648.0);
                std::memcpy(bytes, &s, 4);
                break;
            }
            case AudioSampleKind::Float: {
                const auto s = static_cast<float>(v);
                std::memcpy(bytes, &s, 4);
                break;
            }
            }
            // Only BytesPerSample bytes of the 4-byte buffer are kept; the format is mono, so each
            // value is one frame.
            pcm.insert(pcm.end(), bytes, bytes + c.format.BytesPerSample());
        }
        // ApplyVolume changes the buffer in place, and it is then read back as doubles.
        AudioPlayer::ApplyVolume(pcm.data(), pcm.size(), c.format.kind, c.percent);
        const std::vector<double> out = FirstChannel(pcm, c.format);
        ASSERT_EQ(std::size(values), out.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(values[i] * c.gain, out[i], 0.01);
    }
}

// In place of the sound device: takes PCM at the pace a device would and keeps what it got.
struct Heard
{
    std::int64_t stamp = 0;
    std::vector<std::uint8_t> pcm;
};

// Add may come from a thread other than the test's, so the mutex guards the list, and the
// condition variable wakes WaitFor on each write.
class TestOutputBoard
{
public:
    // The format that TestOutput::Open hands back to the player, whatever format the player asked
    // for.
    AudioFormat format{44100, 2, AudioSampleKind::S16};
    // When false, TestOutput::Open fails after being counted.
    bool device = true;

    void Add(std::int64_t stamp, const std::uint8_t* data, std::size_t bytes)
    {
        std::lock_guard lk(m_lock);
        m_heard.push_back({stamp, std::vector<std::uint8_t>(data, data + bytes)});
        m_cv.notify_all();
    }
    void Mark()
    {
        std::lock_guard lk(m_lock);
        // Later calls to Since and WaitFor see only what was written after this.
        m_heard.clear();
    }
    // Waits until what came since the mark satisfies `pred`; false on time-out.
    bool WaitFor(const std::function<bool(const std::vector<Heard>&)>& pred, int timeoutMs = 20000)
    {
        std::unique_lock lk(m_lock);
        // pred is checked under the lock, at the start and after each write, until it holds or the
        // time runs out.
        return m_cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return pred(m_heard); });
    }
    std::vector<Heard> Since()
    {
        std::lock_guard lk(m_lock);
        return m_heard;
    }
    int Opened() const { return m_opened; }
    void CountOpen() { ++m_opened; }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<Heard> m_heard;
    // Counts calls to Open, including failed ones.
    std::atomic<int> m_opened{0};
};

class TestOutput : public IAudioOutput
{
public:
    explicit TestOutput(TestOutputBoard& board) : m_board(board) {}
    bool Open(AudioFormat& format) override
    {
        m_board.CountOpen();
        if (!m_board.device)
            return false;
        // Both the caller's format and the format used for the byte sums below become the board's
        // format.
        format = m_format = m_board.format;
        return true;
    }
    std::int64_t FreeBytes() override
    {
        // Free space is the 200 ms buffer minus what is still queued, never below zero.
        return std::max<std::int64_t>(0, m_format.BytesOfMicros(kBufferMicros) - QueuedBytes());
    }
    std::int64_t QueuedBytes() override
    {
        // What is queued is the time left until the written sound has drained at real-time pace.
        return m_format.BytesOfMicros(std::max<std::int64_t>(0, m_heardUntil - Now()));
    }
    void Write(const std::uint8_t* data, std::size_t bytes, std::int64_t stamp) override
    {
        // If the buffer had drained, the new sound starts now; otherwise it queues after the old.
        // A write of 100 ms moves the end 100 ms past whichever is later.
        m_heardUntil =
            std::max(m_heardUntil, Now()) + m_format.MicrosOfBytes(static_cast<std::int64_t>(bytes));
        m_board.Add(stamp, data, bytes);
    }

private:
    static constexpr std::int64_t kBufferMicros = 200000;
    static std::int64_t Now()
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    TestOutputBoard& m_board;
    AudioFormat m_format;
    std::int64_t m_heardUntil = 0;
};

double Seconds(const std::vector<Heard>& heard, const AudioFormat& f)
{
    std::int64_t bytes = 0;
    for (const Heard& h : heard)
        bytes += static_cast<std::int64_t>(h.pcm.size());
    return static_cast<double>(f.MicrosOfBytes(bytes)) / 1e6;
}

// The writes that carry sound, not silence.
std::vector<Heard> Loud(const std::vector<Heard>& heard, const AudioFormat& f)
{
    std::vector<Heard> loud;
    for (const Heard& h : heard)
        if (Peak(FirstChannel(h.pcm, f)) > 0.01)
            loud.push_back(h);
    return loud;
}

// What was written after the first `seconds`: a write under way at a change may still carry
// what came before it.
std::vector<Heard> Settled(const std::vector<Heard>& heard, const AudioFormat& f, double seconds = 0.15)
{
    std::vector<Heard> out;
    double at = 0;
    for (const Heard& h : heard) {
        // at is the length of all the earlier writes, so a write is kept only if it starts at or
        // after seconds. With 0.1 s writes and the default 0.15, the third write, starting at 0.2
        // s, is the first one kept.
        if (at >= seconds)
            out.push_back(h);
        at += static_cast<double>(f.MicrosOfBytes(static_cast<std::int64_t>(h.pcm.size()))) / 1e6;
    }
    return out;
}

std::vector<double> Wave(const std::vector<Heard>& heard, const AudioFormat& f)
{
    std::vector<std::uint8_t> pcm;
    for (const Heard& h : heard)
        pcm.insert(pcm.end(), h.pcm.begin(), h.pcm.end());
    return FirstChannel(pcm, f);
}

// A group of two channels, 220 Hz on the first and 440 Hz on the second, played into the test
// output.
class AudioGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda gives each player a TestOutput bound to m_out; it must be installed before
        // Open.
        SetAudioOutputFactory([this] { return std::make_unique<TestOutput>(m_out); });
        // Two 4 s recordings, channels 1 and 2, which hold the 220 Hz and 440 Hz tones.
        m_paths = {MakeToneRecording(m_dir.Str(), {RECORDING_MDV, {1}, 4000, true, ""}),
                   MakeToneRecording(m_dir.Str(), {RECORDING_MDV, {2}, 4000, true, ""})};
        ASSERT_FALSE(m_paths[0].empty());
        ASSERT_FALSE(m_paths[1].empty());
    }
    void TearDown() override
    {
        if (m_player)
            STROVA_CloseFile(m_player);
        // An empty factory restores the default output for the tests that follow.
        SetAudioOutputFactory({});
    }
    void Open()
    {
        FILE_GROUP group = GroupOf(m_paths);
        const int channels[] = {1, 2};
        const HWND windows[] = {SinkBoard::Window(1), SinkBoard::Window(2)};
        ASSERT_EQ(0, STROVA_OpenFile(nullptr, &group, channels, windows, 2, nullptr, 0, 1, &m_player));
        FILE_INFO info{};
        ASSERT_EQ(0, STROVA_GetFileInfo(m_player, &info));
        // The group's start stamp is the reference against which the tests measure the written
        // stamps.
        m_start = static_cast<std::int64_t>(info.ullStartStamp);
    }
    // Waits for `seconds` of sound since the mark.
    std::vector<Heard> WaitLoud(double seconds)
    {
        const AudioFormat f = m_out.format;
        // An EXPECT rather than an ASSERT, so a time-out is recorded and whatever did arrive is
        // still returned.
        EXPECT_TRUE(
            m_out.WaitFor([&](const std::vector<Heard>& h) { return Seconds(Loud(h, f), f) >= seconds; }));
        return Loud(m_out.Since(), f);
    }
    // Waits for `seconds` of anything since the mark.
    std::vector<Heard> WaitAny(double seconds)
    {
        const AudioFormat f = m_out.format;
        EXPECT_TRUE(m_out.WaitFor([&](const std::vector<Heard>& h) { return Seconds(h, f) >= seconds; }));
        return m_out.Since();
    }

    TempDir m_dir;
    SinkBoard m_board;
    TestOutputBoard m_out;
    std::vector<std::string> m_paths;
    STROVA_HPLAYER m_player = 0;
    std::int64_t m_start = 0;
};

// The channel the sound call chooses is heard, at its own pitch, from where the pictures are.
TEST_F(AudioGroupTest, PlaysTheChosenChannelAlongTheClock)
{
    Open();
    // The argument is the position in the open call, so 1 picks channel 2 and its 440 Hz tone.
    ASSERT_EQ(0, STROVA_PlaySound(m_player, 1));
    ASSERT_EQ(0, STROVA_Play(m_player));
    std::vector<Heard> heard = WaitLoud(0.5);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(440.0, ZeroCrossingHz(Wave(heard, m_out.format), m_out.format.sampleRate), 440 * 0.05);
    // The first loud write must carry a stamp within 150 ms of the group's start.
    EXPECT_NEAR(0.0, static_cast<double>(heard.front().stamp - m_start), 150000.0);

    // Another channel: its sound replaces the first.
    ASSERT_EQ(0, STROVA_StopSound(m_player));
    ASSERT_EQ(0, STROVA_PlaySound(m_player, 0));
    // The pause and Mark drop the writes that still carry the old channel; Settled then trims
    // another 0.15 s, so 0.65 s of waiting leaves about 0.5 s to measure.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_out.Mark();
    heard = Settled(WaitLoud(0.65), m_out.format);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(220.0, ZeroCrossingHz(Wave(heard, m_out.format), m_out.format.sampleRate), 220 * 0.05);

    // A seek: the sound comes from the new place, not from where it was.
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 2500));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_out.Mark();
    heard = WaitLoud(0.2);
    ASSERT_FALSE(heard.empty());
    EXPECT_GE(heard.front().stamp - m_start, 2400000);
    EXPECT_LE(heard.front().stamp - m_start, 3200000);
}

// After the group played to its end, a seek back brings the sound back from there.
TEST_F(AudioGroupTest, SoundComesBackAfterTheEnd)
{
    Open();
    std::atomic<int> ends{0};
    STROVA_SetEndCallBack(m_player, &ends, [](int, void* user) { ++*static_cast<std::atomic<int>*>(user); });
    ASSERT_EQ(0, STROVA_PlaySound(m_player, 1));
    // Starting 0.5 s before the end of the 4 s recordings makes the end callback come quickly.
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 3500));
    ASSERT_EQ(0, STROVA_Play(m_player));
    // Waits for the end callback for up to 400 rounds of 50 ms, about 20 s.
    for (int i = 0; i < 400 && ends == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GT(ends.load(), 0);

    m_out.Mark();
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 1000));
    // After the end, Play must be called again to restart from the sought time.
    ASSERT_EQ(0, STROVA_Play(m_player));
    const std::vector<Heard> heard = WaitLoud(0.2);
    ASSERT_FALSE(heard.empty());
    EXPECT_GE(heard.front().stamp - m_start, 900000);
    EXPECT_LE(heard.front().stamp - m_start, 1700000);
}

// The sound of a channel is found where the pictures are: the right stream of a file that
// carries several channels, and inside a protected recording with the password it opened with.
TEST_F(AudioGroupTest, FindsTheChannelsSoundInSharedAndProtectedFiles)
{
    struct Case
    {
        const char* name;
        ToneRecording recording;
        int sound; // position in the open call
        double toneHz;
    };
    const Case cases[] = {
        {"second channel of a shared file", {RECORDING_MDV, {1, 3}, 3000, true, ""}, 1, 660},
        {"protected", {RECORDING_MDVX, {2}, 3000, true, "drive safe"}, 0, 440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeToneRecording(m_dir.Str(), c.recording);
        ASSERT_FALSE(path.empty());
        FILE_GROUP group{};
        std::vector<int> channels;
        for (std::size_t i = 0; i < c.recording.channels.size(); ++i) {
            // Every channel of the shared file uses the same path.
            std::strncpy(group.szPath[i], path.c_str(), sizeof group.szPath[i] - 1);
            group.nChannel[i] = c.recording.channels[i];
            channels.push_back(c.recording.channels[i]);
        }
        group.nCount = static_cast<int>(channels.size());
        const std::vector<char> passwords = PasswordList(c.recording.password);
        // No windows are passed here, and the password list holds a single entry.
        ASSERT_EQ(0, STROVA_OpenFile(nullptr, &group, channels.data(), nullptr, group.nCount,
                                     passwords.data(), 1, 1, &m_player));
        m_out.Mark();
        ASSERT_EQ(0, STROVA_PlaySound(m_player, c.sound));
        ASSERT_EQ(0, STROVA_Play(m_player));
        const std::vector<Heard> heard = WaitLoud(0.4);
        EXPECT_NEAR(c.toneHz, ZeroCrossingHz(Wave(heard, m_out.format), m_out.format.sampleRate),
                    c.toneHz * 0.05);
        // The player is closed and reset inside the loop, so TearDown does not close it a second
        // time.
        STROVA_CloseFile(m_player);
        m_player = 0;
    }
}

// The sound is heard only at normal speed forwards: other rates, pause, stepping and key-frame
// play are silent, while the output keeps being fed.
TEST_F(AudioGroupTest, SilentUnlessPlayingAtNormalSpeed)
{
    struct Case
    {
        const char* name;
        std::function<void(STROVA_HPLAYER)> apply;
        bool heard;
    };
    const Case cases[] = {
        {"normal speed", [](STROVA_HPLAYER) {}, true},
        {"twice as fast", [](STROVA_HPLAYER h) { STROVA_SetPlayRate(h, 1); }, false},
        {"half speed", [](STROVA_HPLAYER h) { STROVA_SetPlayRate(h, -1); }, false},
        {"paused", [](STROVA_HPLAYER h) { STROVA_Pause(h, TRUE); }, false},
        {"stepping", [](STROVA_HPLAYER h) { STROVA_PlayOneFrame(h, FALSE, FALSE); }, false},
        {"key frames forwards", [](STROVA_HPLAYER h) { STROVA_SetFrameMode(h, 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens the group afresh, so no earlier change carries over.
        Open();
        ASSERT_EQ(0, STROVA_PlaySound(m_player, 1));
        ASSERT_EQ(0, STROVA_Play(m_player));
        // Sound must already be playing, so any later silence comes from the change.
        WaitLoud(0.1); // sounding before the change
        c.apply(m_player);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        m_out.Mark();
        if (c.name == std::string("stepping"))
            for (int i = 0; i < 3; ++i)
                STROVA_PlayOneFrame(m_player, FALSE, FALSE);
        // WaitAny also counts silent writes, since the output keeps being fed; Settled then drops
        // the first 0.15 s, which may still hold sound from before.
        const std::vector<Heard> heard = Settled(WaitAny(0.55), m_out.format);
        ASSERT_FALSE(heard.empty());
        const double peak = Peak(Wave(heard, m_out.format));
        if (c.heard)
            EXPECT_GT(peak, 0.02);
        else
            EXPECT_EQ(0.0, peak);
        STROVA_CloseFile(m_player);
        m_player = 0;
    }
}

// The volume scales the sound as it is written; a group opens at half, 0 silences it, more
// than 100 plays as recorded.
TEST_F(AudioGroupTest, VolumeScalesTheSound)
{
    Open();
    ASSERT_EQ(0, STROVA_PlaySound(m_player, 1));
    ASSERT_EQ(0, STROVA_Play(m_player));
    const double opening = Peak(Wave(WaitLoud(0.3), m_out.format));
    ASSERT_EQ(0, STROVA_SetVolume(m_player, 100));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_out.Mark();
    const double full = Peak(Wave(Settled(WaitLoud(0.45), m_out.format), m_out.format));
    ASSERT_GT(full, 0.1);
    // The peak at the opening volume is about half the peak at 100, which shows that a group opens
    // at half volume.
    EXPECT_NEAR(0.5, opening / full, 0.06);
    const struct
    {
        WORD volume;
        double share;
    } cases[] = {{10, 0.1}, {0, 0.0}, {1000, 1.0}, {50, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        ASSERT_EQ(0, STROVA_SetVolume(m_player, c.volume));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_out.Mark();
        const double peak = Peak(Wave(Settled(WaitAny(0.45), m_out.format), m_out.format));
        EXPECT_NEAR(c.share, peak / full, 0.06);
    }
}

// Without a sound device (or with the device and no application around it, as here) every sound
// call succeeds and the pictures go on.
TEST_F(AudioGroupTest, WithoutADeviceTheCallsSucceedAndThePicturesGoOn)
{
    for (const bool testOutput : {true, false}) {
        SCOPED_TRACE(testOutput ? "output without a device" : "the desktop's device");
        m_out.device = false;
        // The second round removes the factory, so the player falls back to its default output.
        if (!testOutput)
            SetAudioOutputFactory({});
        Open();
        EXPECT_EQ(0, STROVA_PlaySound(m_player, 1));
        EXPECT_EQ(0, STROVA_SetVolume(m_player, 80));
        EXPECT_EQ(0, STROVA_StopSound(m_player));
        EXPECT_EQ(0, STROVA_PlaySound(m_player, 0));
        ASSERT_EQ(0, STROVA_Play(m_player));
        auto sink = m_board.Sink(1);
        const int before = sink->Count();
        // The pictures keep arriving: at least ten more reach the first window's sink.
        EXPECT_TRUE(sink->WaitFor([&](const std::vector<SeenPicture>& seen) {
            return static_cast<int>(seen.size()) >= before + 10;
        }));
        int ms = 0;
        EXPECT_EQ(0, STROVA_GetPlayTime(m_player, &ms));
        EXPECT_GT(ms, 500);
        EXPECT_EQ(0, STROVA_CloseFile(m_player));
        m_player = 0;
    }
    // TestOutput::Open was tried at least once but failed, so nothing was ever written to the
    // board.
    EXPECT_GE(m_out.Opened(), 1);
    EXPECT_TRUE(m_out.Since().empty());
}
} // namespace
