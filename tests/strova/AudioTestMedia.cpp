#include "AudioTestMedia.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/mkrecorder/RecordingWriter.h"
#include "tools/mkrecorder/TelemetryModel.h"

namespace strova::test
{
std::string MakeToneRecording(const std::string& folder, const ToneRecording& recording)
{
    mkrecorder::RecordingJob job;
    char name[80];
    unsigned mask = 0;
    for (int c : recording.channels)
        mask |= 1u << (c - 1);
    const char* ext = recording.kind == RECORDING_MDVX  ? "mdvx"
                      : recording.kind == RECORDING_264 ? "264"
                                                        : "mdv";
    if (recording.channels.size() == 1)
        std::snprintf(name, sizeof name, "CH%02d_20261201_080000_%08d_00000000.%s", recording.channels[0],
                      recording.durationMs, ext);
    else
        std::snprintf(name, sizeof name, "MC%04X_20261201_080000_%08d_00000000.%s", mask,
                      recording.durationMs, ext);
    job.path = folder + "/" + name;
    job.kind = recording.kind;
    job.channels = recording.channels;
    job.start = {2026, 12, 2, 1, 8, 0, 0, 0};
    job.durationMs = recording.durationMs;
    job.width = 160;
    job.height = 96;
    job.fps = 10;
    job.audio = recording.audio;
    job.password = recording.password;
    job.iterations = 1000;
    mkrecorder::CTelemetryModel telemetry(7);
    return mkrecorder::WriteRecording(job, telemetry, nullptr) ? job.path : std::string();
}

std::vector<char> PasswordList(const std::string& password)
{
    std::vector<char> list(40, 0);
    std::memcpy(list.data(), password.data(), std::min<std::size_t>(password.size(), 39));
    return list;
}

std::vector<double> FirstChannel(const std::vector<std::uint8_t>& pcm, const AudioFormat& format)
{
    std::vector<double> out;
    const std::size_t frame = static_cast<std::size_t>(format.BytesPerFrame());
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
        const int now = v > kBand ? 1 : v < -kBand ? -1 : 0;
        if (now != 0 && side != 0 && now != side)
            ++crossings;
        if (now != 0)
            side = now;
    }
    const double seconds = static_cast<double>(samples.size()) / sampleRate;
    return crossings / 2.0 / seconds;
}

double Peak(const std::vector<double>& samples)
{
    double peak = 0;
    for (double v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}
} // namespace strova::test
