#pragma once

#include <memory>

#include "libs/strova/AudioOutput.h"

class QAudioSink;
class QIODevice;

namespace strova
{
// Called by the library's start on the application's thread: the media backend is made there,
// so that it outlives the groups whose sound threads use it.
void PrepareAudioDevices();

// The desktop's default sound device through Qt Multimedia. Lives and is used on the audio
// thread only, which runs its events.
class AudioDevice : public IAudioOutput
{
public:
    AudioDevice();
    ~AudioDevice() override;

    bool Open(AudioFormat& format) override;
    std::int64_t FreeBytes() override;
    std::int64_t QueuedBytes() override;
    void Write(const std::uint8_t* data, std::size_t bytes, std::int64_t stamp) override;
    bool Healthy() override;

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_io = nullptr;
};
} // namespace strova
