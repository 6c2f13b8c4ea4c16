#pragma once

// Recordings with a tone and what the sound tests read out of PCM. The recorder generator writes
// a sine of 220 Hz times the channel number for every channel.

#include <cstdint>
#include <string>
#include <vector>

#include "libs/strova/AudioOutput.h"
#include "libs/strova/RecordingName.h"

namespace strova::test
{
struct ToneRecording
{
    RecordingKind kind = RECORDING_MDV;
    std::vector<int> channels = {2};
    int durationMs = 2000;
    bool audio = true;
    std::string password; // protected recordings
};

// Writes the recording into `folder`; its path, empty on failure.
std::string MakeToneRecording(const std::string& folder, const ToneRecording& recording);
// 40-byte password entries as the open call takes them.
std::vector<char> PasswordList(const std::string& password);

// The first channel of interleaved PCM, as values around 0.
std::vector<double> FirstChannel(const std::vector<std::uint8_t>& pcm, const AudioFormat& format);
// Frequency by counting sign changes.
double ZeroCrossingHz(const std::vector<double>& samples, int sampleRate);
double Peak(const std::vector<double>& samples);
} // namespace strova::test
