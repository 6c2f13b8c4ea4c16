/*
 * Builds test recordings through the generator and runs export jobs through the library's C API
 * for the tests. MakeRecording writes the recording, then rebuilds the expected frames and stamps
 * from a telemetry model seeded like the recording, and fills a one-channel FILE_GROUP. RunJob
 * opens the group with an optional password list and an optional export. It then collects frame
 * stamps and the end code through callbacks into a Waiter and blocks until the end callback or a
 * 30-second timeout. The Waiter's mutex guards the data that library callbacks and the waiting
 * test thread share.
 */
#include "TrakdumpMedia.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "libs/strova/RecordingName.h"
#include "tests/support/TestRecording.h"
#include "tools/mkrecorder/RecordingWriter.h"
#include "tools/mkrecorder/TelemetryModel.h"

namespace trakdump::test
{
namespace
{
// done and code are set by the end callback; stamps collects one entry per frame callback. All of
// them are accessed under lock.
struct Waiter
{
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    int code = -1;
    std::vector<std::uint64_t> stamps;
};

void OnFrame(int, const FRAME_DATA*, int, DWORD low, DWORD high, void* user)
{
    auto* w = static_cast<Waiter*>(user);
    std::lock_guard lk(w->lock);
    // Rebuilds the 64-bit stamp from the two 32-bit halves the callback passes.
    w->stamps.push_back(static_cast<std::uint64_t>(high) << 32 | low);
}

void OnEnd(int code, void* user)
{
    auto* w = static_cast<Waiter*>(user);
    std::lock_guard lk(w->lock);
    w->code = code;
    // done is set under the lock before notifying, so a waiter that checks its predicate
    // afterwards cannot miss the end.
    w->done = true;
    w->cv.notify_all();
}

void CopyField(char* field, std::size_t size, const std::string& text)
{
    // Copies at most size - 1 bytes and relies on the destination already being zeroed for the
    // terminator.
    std::strncpy(field, text.c_str(), size - 1);
}
} // namespace

Recording MakeRecording(const std::string& folder, const RecordingShape& shape)
{
    Recording r;
    const vantor::test::RecordingBuilder recording = vantor::test::RecordingBuilder(folder)
                                                         .Duration(shape.durationMs)
                                                         .Fps(shape.fps)
                                                         .Password(shape.password)
                                                         .Plate(shape.plate)
                                                         .Driver(shape.driver)
                                                         .Seed(shape.seed);
    std::string error;
    r.path = recording.Write(&error);
    // On a write failure, the empty path is returned and the callers' ASSERTs stop the test.
    if (r.path.empty()) {
        std::fprintf(stderr, "recording not written: %s\n", error.c_str());
        return r;
    }
    const SYSTEMTIME startTime = recording.Job().start;
    const std::uint64_t start = strova::StampFromLocalTime(startTime);
    // Using the same seed lets the model reproduce each frame the generator wrote, stamp by stamp.
    mkrecorder::CTelemetryModel expected(shape.seed);
    const int n = mkrecorder::FrameCount(shape.durationMs, shape.fps);
    for (int i = 0; i < n; ++i) {
        r.stamps.push_back(mkrecorder::FrameStamp(start, i, shape.fps));
        r.frames.push_back(expected.At(r.stamps.back()));
    }
    // Describes a single file on channel 1 with the recording's start time, duration and start
    // stamp.
    CopyField(r.group.szPath[0], sizeof r.group.szPath[0], r.path);
    r.group.nChannel[0] = 1;
    r.group.nCount = 1;
    r.group.stStart = startTime;
    r.group.nDurationMs = shape.durationMs;
    r.group.ullStartStamp = start;
    return r;
}

std::vector<char> PasswordEntries(const std::vector<std::string>& passwords)
{
    // The slots are zero-filled, so a password shorter than a slot stays terminated. A longer one
    // is cut to STROVA_PASSWORD_SIZE - 1 bytes.
    std::vector<char> entries(passwords.size() * STROVA_PASSWORD_SIZE, 0);
    for (std::size_t i = 0; i < passwords.size(); ++i)
        CopyField(&entries[i * STROVA_PASSWORD_SIZE], STROVA_PASSWORD_SIZE, passwords[i]);
    return entries;
}

JobResult RunJob(const FILE_GROUP& group, int type, const std::string& proposed, int startMs, int endMs,
                 const std::vector<std::string>& passwords)
{
    JobResult result;
    TRAKDUMP_HANDLE h = 0;
    const int channel = group.nChannel[0];
    const std::vector<char> entries = PasswordEntries(passwords);
    // A nonzero return and a zero handle both count as a failed open.
    if (Trakdump_OpenFileEx(nullptr, &group, &channel, 1, entries.empty() ? nullptr : entries.data(),
                            static_cast<int>(passwords.size()), &h) != 0 ||
        h == 0) {
        result.error = "open";
        return result;
    }
    if (type) {
        char path[260] = {};
        std::strncpy(path, proposed.c_str(), sizeof path - 1);
        if (Trakdump_ExportFile(h, type, path) != 0) {
            Trakdump_CloseFile(h);
            result.error = "export";
            return result;
        }
        char written[260] = {};
        // The written path can differ from the proposed one, because of the added suffixes and
        // "_1"-style renaming.
        Trakdump_GetFilePath(h, written, sizeof written);
        result.path = written;
    }
    Waiter w;
    Trakdump_SetBFrameCallBack(h, &w, OnFrame);
    Trakdump_SetEndCallBack(h, &w, OnEnd);
    // The return value is ignored. If the job never starts, no end callback arrives and the wait
    // ends as "timeout".
    Trakdump_Start(h, startMs, endMs);
    {
        std::unique_lock lk(w.lock);
        // The predicate also covers an end that happened before the wait began, and spurious
        // wakeups.
        if (!w.cv.wait_for(lk, std::chrono::seconds(30), [&] { return w.done; }))
            result.error = "timeout";
    }
    Trakdump_Stop(h);
    Trakdump_CloseFile(h);
    result.end = w.code;
    result.stamps = w.stamps;
    return result;
}

int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    // Decodes the wait status. Exit codes pass through, and a run ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveCommand(const std::string& name)
{
    // The shell's "command -v" succeeds only when the name resolves to a command.
    return RunCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}
} // namespace trakdump::test
