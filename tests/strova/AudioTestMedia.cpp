/*
 * Writes short synthetic recordings that carry a tone and turns decoded PCM into numbers a sound
 * test can check. FirstChannel reduces interleaved PCM of any supported sample kind to one channel
 * of doubles, which ZeroCrossingHz and Peak then measure. PasswordList builds the fixed-width,
 * zero-terminated password entry that goes with a protected recording.
 */
#include "AudioTestMedia.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/support/TestRecording.h"

namespace strova::test
{
std::string MakeToneRecording(const std::string& folder, const ToneRecording& recording)
{
    // Picture size, frame rate and seed are fixed here; only the fields of `recording` vary.
    return vantor::test::RecordingBuilder(folder)
        .Kind(recording.kind)
        .Channels(recording.channels)
        .Duration(recording.durationMs)
        .Size(160, 96)
        .Fps(10)
        .Audio(recording.audio)
        .Password(recording.password)
        .Seed(7)
        .Write();
}

std::vector<char> PasswordList(const std::string& password)
{
    // Holds 40 bytes, but at most 39 are copied, so the last byte always stays 0 and ends the
    // entry even for a long password.
    std::vector<char> list(40, 0);
    std::memcpy(list.data(), password.data(), std::min<std::size_t>(password.size(), 39));
    return list;
}

std::vector<double> FirstChannel(const std::vector<std::uint8_t>& pcm, const AudioFormat& format)
{
    std::vector<double> out;
    const std::size_t frame = static_cast<std::size_t>(format.BytesPerFrame());
    // Steps one whole frame at a time and reads only its first sample; a trailing partial frame is
    // dropped. For S16 stereo the frame is 4 bytes, and a sample of -16384 becomes -0.5.
    for (std::size_t at = 0; at + frame <= pcm.size(); at += frame) {
        const std::uint8_t* p = pcm.data() + at;
        switch (format.kind) {
        case AudioSampleKind::U8:
            out.push_back((p[0] - 128) / 128.0);
            break;
        case AudioSampleKind::S16: {
            std::int16_t v;
            std::memcpy(&v, p, sizeof v);
            out.push_back(v / 32768.0);
            break;
        }
        case AudioSampleKind::S32: {
            std::int32_t v;
            std::memcpy(&v, p, sizeof v);
            out.push_back(v / 2147483648.0);
            break;
        }
        case AudioSampleKind::Float: {
            float v;
            std::memcpy(&v, p, sizeof v);
            out.push_back(v);
            break;
        }
        }
    }
    return out;
}

double ZeroCrossingHz(const std::vector<double>& samples, int sampleRate)
{
    if (samples.size() < 2)
        return 0;
    // Coding noise wobbles around zero; a crossing counts only from one side of a band to the other.
    constexpr double kBand = 0.02;
    int crossings = 0;
    int side = 0;
    for (double v : samples) {
        // Samples inside ±kBand keep the previous side. A sine of 220 Hz over 1 s crosses about
        // 440 times, and dividing by 2 and by 1 s gives 220.
        const int now = v > kBand ? 1 : v < -kBand ? -1 : 0;
        if (now != 0 && side != 0 && now != side)
            ++crossings;
        if (now != 0)
            side = now;
    }
    const double seconds = static_cast<double>(samples.size()) / sampleRate;
    return crossings / 2.0 / seconds;
}

// Largest absolute sample; 0 for an empty input.
double Peak(const std::vector<double>& samples)
{
    double peak = 0;
    for (double v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}
} // namespace strova::test
