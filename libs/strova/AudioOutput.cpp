/*
 * Holds the PCM size arithmetic and a process-wide output factory guarded by a mutex;
 * MakeAudioOutput calls the factory when one is set and otherwise returns the Qt sound device.
 */
#include "libs/strova/AudioOutput.h"

#include <mutex>

#include "libs/strova/AudioDevice.h"

namespace strova
{
namespace
{
std::mutex g_factoryLock;
AudioOutputFactory g_factory;
} // namespace

int AudioFormat::BytesPerSample() const
{
    switch (kind) {
    case AudioSampleKind::U8:
        return 1;
    case AudioSampleKind::S16:
        return 2;
    case AudioSampleKind::S32:
        return 4;
    case AudioSampleKind::Float:
        return 4;
    }
    // Reached only for a value outside the enumerators; treated as 16-bit.
    return 2;
}

std::int64_t AudioFormat::MicrosOfBytes(std::int64_t bytes) const
{
    // Partial frames are dropped and the time rounds down: at 48 kHz stereo S16, 1000 bytes are
    // 250 frames, 5208 µs.
    const std::int64_t frames = bytes / BytesPerFrame();
    return frames * 1000000 / sampleRate;
}

std::int64_t AudioFormat::BytesOfMicros(std::int64_t micros) const
{
    // Divides before multiplying by the frame size, so the result is whole frames: 200000 µs at 48
    // kHz are 9600 frames.
    return micros * sampleRate / 1000000 * BytesPerFrame();
}

void SetAudioOutputFactory(AudioOutputFactory factory)
{
    std::lock_guard lk(g_factoryLock);
    g_factory = std::move(factory);
}

std::unique_ptr<IAudioOutput> MakeAudioOutput()
{
    {
        std::lock_guard lk(g_factoryLock);
        // The factory runs while the lock is held, so it must not call SetAudioOutputFactory
        // itself.
        if (g_factory)
            return g_factory();
    }
    return std::make_unique<AudioDevice>();
}
} // namespace strova
