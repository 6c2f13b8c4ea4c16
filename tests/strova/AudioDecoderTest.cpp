/*
 * Tests AudioDecoder against tone recordings made by MakeToneRecording. A parameterised test opens
 * one channel of a recording in a chosen output format and calls Next until it returns false. It
 * checks that the chunk stamps run on without gaps, that the total length matches the recording,
 * and that the pitch and loudness are right. Other tests check that recordings without sound for
 * the channel fail in Open and give no chunks, and that Seek lands at or shortly before the
 * requested time.
 */
#include <gtest/gtest.h>

#include "AudioTestMedia.h"
#include "libs/strova/AudioDecoder.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

extern "C" {
#include <libavutil/error.h>
}

using namespace strova;
using namespace strova::test;
using vantor::test::TempDir;

namespace
{
// Stamps are in microseconds, as the comparisons with MicrosOfBytes show; the first chunk must
// come within 30 ms of this value.
constexpr std::int64_t kFirstStamp = 1796112000000000; // any group time: the sound must follow it

// One decode run: the recording to build, which of its channels to read, the output format, and
// the expected pitch.
struct DecodeCase
{
    const char* name;
    ToneRecording recording;
    // Position in the recording's channel list: with channels {1, 3}, ordinal 1 reads channel 3.
    // In these cases the tone is 220 Hz times the channel number.
    int ordinal;
    AudioFormat format;
    double toneHz;
};

using vantor::test::PrintTo;

class AudioDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

// The whole track comes out in the output's format, as long as the recording, with the tone of
// the channel asked for, starting at the channel's first picture.
TEST_P(AudioDecodeTest, ConvertsTheChannelsToneToTheOutputFormat)
{
    const DecodeCase& c = GetParam();
    TempDir dir;
    const std::string path = MakeToneRecording(dir.Str(), c.recording);
    ASSERT_FALSE(path.empty());
    AudioTrack track;
    track.path = path;
    track.ordinal = c.ordinal;
    track.firstStamp = kFirstStamp;
    // Only a protected recording gets a password list, with a count of one.
    if (!c.recording.password.empty()) {
        track.passwords = PasswordList(c.recording.password);
        track.passwordCount = 1;
    }
    AudioDecoder decoder;
    ASSERT_EQ(0, decoder.Open(track, c.format));

    std::vector<std::uint8_t> pcm;
    AudioChunk chunk;
    std::int64_t firstChunk = -1;
    std::int64_t expectedNext = -1;
    while (decoder.Next(chunk)) {
        // Each chunk holds whole frames only; a frame is never split between chunks.
        ASSERT_EQ(0u, chunk.pcm.size() % static_cast<std::size_t>(c.format.BytesPerFrame()));
        if (firstChunk < 0)
            firstChunk = chunk.stamp;
        else // stamps run on with the sound, without gaps or jumps
            EXPECT_NEAR(static_cast<double>(expectedNext), static_cast<double>(chunk.stamp), 2000.0);
        // The next chunk should start where this one's sound ends, within 2 ms.
        expectedNext = chunk.stamp + c.format.MicrosOfBytes(static_cast<std::int64_t>(chunk.pcm.size()));
        pcm.insert(pcm.end(), chunk.pcm.begin(), chunk.pcm.end());
    }
    EXPECT_NEAR(static_cast<double>(kFirstStamp), static_cast<double>(firstChunk), 30000.0);

    // Length is frames divided by sample rate: 2000 ms at 48000 Hz should give about 96000 frames,
    // within 60 ms.
    const double seconds =
        static_cast<double>(pcm.size() / static_cast<std::size_t>(c.format.BytesPerFrame())) /
        c.format.sampleRate;
    EXPECT_NEAR(c.recording.durationMs / 1000.0, seconds, 0.06);
    const std::vector<double> wave = FirstChannel(pcm, c.format);
    // The pitch tolerance is 3%: 440 Hz may read from 426.8 to 453.2.
    EXPECT_NEAR(c.toneHz, ZeroCrossingHz(wave, c.format.sampleRate), c.toneHz * 0.03);
    EXPECT_GT(Peak(wave), 0.1); // the tone is loud, not a converted silence
}

// The lambda names each instance after DecodeCase::name, so a failure shows the case.
INSTANTIATE_TEST_SUITE_P(
    Formats, AudioDecodeTest,
    ::testing::Values(
        DecodeCase{
            "mono_s16_48k", {RECORDING_MDV, {2}, 2000, true, ""}, 0, {48000, 1, AudioSampleKind::S16}, 440},
        DecodeCase{"stereo_float_44k",
                   {RECORDING_MDV, {2}, 2000, true, ""},
                   0,
                   {44100, 2, AudioSampleKind::Float},
                   440},
        DecodeCase{
            "stereo_s32_22k", {RECORDING_MDV, {2}, 2000, true, ""}, 0, {22050, 2, AudioSampleKind::S32}, 440},
        DecodeCase{
            "mono_u8_8k", {RECORDING_MDV, {2}, 2000, true, ""}, 0, {8000, 1, AudioSampleKind::U8}, 440},
        DecodeCase{"second_channel_of_a_shared_file",
                   {RECORDING_MDV, {1, 3}, 2000, true, ""},
                   1,
                   {48000, 2, AudioSampleKind::S16},
                   660},
        DecodeCase{"first_channel_of_a_shared_file",
                   {RECORDING_MDV, {1, 3}, 2000, true, ""},
                   0,
                   {48000, 2, AudioSampleKind::S16},
                   220},
        DecodeCase{"protected",
                   {RECORDING_MDVX, {1}, 2000, true, "open sesame"},
                   0,
                   {48000, 1, AudioSampleKind::S16},
                   220}),
    [](const auto& info) { return std::string(info.param.name); });

// Recordings that carry no sound for the channel give an error, and nothing to play.
TEST(AudioDecoderTest, ChannelsWithoutSoundOpenToNothing)
{
    // Every case must fail in Open with a nonzero code, and Next must then return false with
    // nothing to deliver.
    TempDir dir;
    struct Case
    {
        const char* name;
        std::string path;
        int ordinal;
    };
    const std::vector<Case> cases = {
        {"no audio track", MakeToneRecording(dir.Str(), {RECORDING_MDV, {4}, 1000, false, ""}), 0},
        {"bare stream", MakeToneRecording(dir.Str(), {RECORDING_264, {5}, 1000, true, ""}), 0},
        {"no such channel", MakeToneRecording(dir.Str(), {RECORDING_MDV, {6}, 1000, true, ""}), 1},
        {"missing file", dir.Child("CH01_20261201_080000_00001000_00000000.mdv"), 0},
        {"protected without its password",
         MakeToneRecording(dir.Str(), {RECORDING_MDVX, {7}, 1000, true, "secret"}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioTrack track;
        track.path = c.path;
        track.ordinal = c.ordinal;
        AudioDecoder decoder;
        // A default AudioFormat is enough here because Open is expected to fail before any
        // conversion.
        EXPECT_NE(0, decoder.Open(track, AudioFormat{}));
        AudioChunk chunk;
        EXPECT_FALSE(decoder.Next(chunk));
    }
}

// A seek lands at or a little before the time asked for, so nothing of it is skipped.
TEST(AudioDecoderTest, SeekLandsAtOrJustBeforeTheTime)
{
    TempDir dir;
    AudioTrack track;
    track.path = MakeToneRecording(dir.Str(), {RECORDING_MDV, {1}, 3000, true, ""});
    track.firstStamp = kFirstStamp;
    AudioDecoder decoder;
    ASSERT_EQ(0, decoder.Open(track, AudioFormat{}));
    AudioChunk chunk;
    // The targets go forwards, then back, then forwards again, so Seek is tested in both
    // directions on the same decoder.
    for (const std::int64_t ms : {2000, 500, 2500}) {
        SCOPED_TRACE(ms);
        const std::int64_t target = kFirstStamp + ms * 1000;
        ASSERT_TRUE(decoder.Seek(target));
        ASSERT_TRUE(decoder.Next(chunk));
        EXPECT_LE(chunk.stamp, target);
        // A landing point up to 600 ms before the target is accepted; landing after it would skip
        // sound.
        EXPECT_GE(chunk.stamp, target - 600000);
    }
}
} // namespace
