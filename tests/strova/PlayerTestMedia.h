#pragma once

// Recordings and a picture sink for the player tests. The pictures carry their frame number as
// twelve black or white columns (bit 0 on the left), so a test reads back which frame shows.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "libs/strova/strova.h"
#include "libs/strova/strova_sink.h"

namespace strova::test
{
struct VideoShape
{
    int frames = 100;
    int fps = 25;
    int gop = 25;
    int width = 192;
    int height = 96;
    std::string format = "mpegts"; // FFmpeg muxer name
};

// What cameras and phones write besides: other frame rates, B-frames, sound.
struct CameraTraits
{
    std::string rate;   // frame rate as FFmpeg reads it ("30000/1001"); empty: the shape's fps
    int bframes = 0;    // B-frames between references
    bool audio = false; // a sine tone as AAC beside the pictures
};

// The plugin that takes a folder and the groups the library's search lists for it, in the
// order it reports them; a folder no plugin takes fails the test.
void SearchGroups(const std::string& folder, PLUGIN_NAME& plugin, std::vector<FILE_GROUP>& groups);

// Writes a plain video (no telemetry) whose frame n shows the number n; false when FFmpeg's
// tool failed.
bool MakeCountingVideo(const std::string& path, const VideoShape& shape, const CameraTraits& traits = {});
// Writes a one-channel recording of the generator into `folder` (frames read back as `mark`);
// its path, empty on failure.
std::string MakeRecording(const std::string& folder, const VideoShape& shape);
// The frame number a BGRA picture shows; -1 when it shows none.
int ReadFrameNumber(const std::uint8_t* bgra, int width, int height, int stride);

struct SeenPicture
{
    int channel = 0;
    int number = -1; // our counting pictures
    int mark = -1;   // the generator's pictures: frame number and channel from their block row
    int markChannel = 0;
    std::uint64_t stamp = 0;
    int width = 0;
    int height = 0;
    STROVA_VIEW view{};
};

// Collects what each window is shown.
class RecordingSink : public IStrovaFrameSink
{
public:
    void OnPicture(const STROVA_PICTURE& picture) override;
    void OnClosed(int channel) override;
    std::vector<SeenPicture> Seen();
    SeenPicture Last();
    int Count();
    bool Closed();
    // Waits until `pred` holds for what was seen; false on time-out.
    bool WaitFor(const std::function<bool(const std::vector<SeenPicture>&)>& pred, int timeoutMs = 20000);

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<SeenPicture> m_seen;
    bool m_closed = false;
};

// Registers a factory that gives every window id its own RecordingSink for the test's life.
class SinkBoard
{
public:
    SinkBoard();
    ~SinkBoard();
    std::shared_ptr<RecordingSink> Sink(int window);
    static HWND Window(int id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }

private:
    static std::shared_ptr<IStrovaFrameSink> Make(HWND hwnd, void* user);
    std::mutex m_lock;
    std::vector<std::shared_ptr<RecordingSink>> m_sinks;
};

// A group of the given files, channel n+1 at position n.
FILE_GROUP GroupOf(const std::vector<std::string>& paths);
} // namespace strova::test

namespace strova::test
{
struct DecodedImage
{
    int width = 0;
    int height = 0;
    int number = -1; // frame number the picture shows
};
// Decodes a BMP or JPEG file with FFmpeg; width 0 when it does not decode.
DecodedImage DecodeImageFile(const std::string& path);
} // namespace strova::test
