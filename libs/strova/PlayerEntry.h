#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace strova
{
struct FrameDeleter
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

inline FramePtr RefFrame(const AVFrame* src)
{
    FramePtr f(av_frame_alloc());
    if (f && av_frame_ref(f.get(), src) < 0)
        f.reset();
    return f;
}

// One time point of a channel on its way from the decoder to the screen: a decoded picture, or
// only the telemetry of a frame that was not decoded (key frames only).
struct PlayerEntry
{
    std::int64_t stamp = 0;
    FramePtr frame;
    std::vector<std::uint8_t> data; // FRAME_DATA bytes, empty when the frame carried none
    bool bKey = false;
    bool bSeekResult = false; // the picture a seek or step asked for
    std::uint64_t gen = 0;
};

// What every thread of one group shares: one lock, and the presenter's wake-up.
struct GroupSync
{
    std::mutex mutex;
    std::condition_variable presenter;
};

// How a channel moves through its file.
enum class RunMode
{
    Forward,      // every frame
    ForwardKeys,  // key frames only, forwards
    BackwardKeys, // key frames only, backwards
};

// Where a seek or step lands, relative to the target stamp.
enum class SeekKind
{
    Exact,     // the last picture at or before the target
    NextFrame, // the first picture after the target
    NextKey,   // the first key frame after the target
    PrevKey,   // the last key frame before the target
    PrevFrame, // the last picture before the target
};

struct SeekCommand
{
    std::uint64_t gen = 0;
    SeekKind kind = SeekKind::Exact;
    std::int64_t target = 0;
    RunMode mode = RunMode::Forward;
};
} // namespace strova
