#pragma once

// Where the sound of an opened group goes. The audio thread owns one output at a time and asks it
// how much it can take; the default output is the desktop's sound device, tests put their own in
// its place.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace strova
{
enum class AudioSampleKind
{
    U8,
    S16,
    S32,
    Float,
};

// Interleaved PCM as the output wants it.
struct AudioFormat
{
    int sampleRate = 48000;
    int channels = 2;
    AudioSampleKind kind = AudioSampleKind::S16;

    int BytesPerSample() const;
    int BytesPerFrame() const { return BytesPerSample() * channels; }
    std::int64_t MicrosOfBytes(std::int64_t bytes) const;
    std::int64_t BytesOfMicros(std::int64_t micros) const; // whole frames
};

class IAudioOutput
{
public:
    virtual ~IAudioOutput() = default;
    // Called on the audio thread before anything else; false when there is no device to play on.
    // On success `format` holds what the output wants.
    virtual bool Open(AudioFormat& format) = 0;
    // Bytes that can be written now without waiting.
    virtual std::int64_t FreeBytes() = 0;
    // Bytes written but not heard yet.
    virtual std::int64_t QueuedBytes() = 0;
    // Whole frames only; `stamp` is the group time of the first frame (silence carries the time
    // it stands for).
    virtual void Write(const std::uint8_t* data, std::size_t bytes, std::int64_t stamp) = 0;
    // False once the device went away; the group then goes on without sound.
    virtual bool Healthy() { return true; }
};

using AudioOutputFactory = std::function<std::unique_ptr<IAudioOutput>()>;

// Process-wide; groups that start their sound afterwards use it. An empty factory restores the
// sound device.
void SetAudioOutputFactory(AudioOutputFactory factory);
std::unique_ptr<IAudioOutput> MakeAudioOutput();
} // namespace strova
