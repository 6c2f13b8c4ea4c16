#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "libs/trakdump/FrameWalker.h"
#include "libs/trakdump/trakdump.h"

namespace trakdump
{
// One export job: the first channel of the job is walked (every channel of a group carries
// the same telemetry) on the job's own thread, each frame goes to the frame callback and,
// when a type was chosen, to the file writer.
class CExportJob
{
public:
    CExportJob() = default;
    ~CExportJob();
    CExportJob(const CExportJob&) = delete;
    CExportJob& operator=(const CExportJob&) = delete;

    // `passwords`: `passwordCount` 40-byte entries for a protected recording (may be null).
    int Open(const FILE_GROUP& group, const int* channels, int count, const char* passwords,
             int passwordCount);
    int Export(int type, char* path);
    std::string Path() const;
    void SetFrameCallback(void* user, TRAKDUMP_FRAME_CALLBACK callback);
    void SetEndCallback(void* user, TRAKDUMP_END_CALLBACK callback);
    int Start(int startMs, int endMs);
    void Stop();

private:
    void Run(std::uint64_t from, std::uint64_t to);
    std::uint64_t GroupStartStamp() const;

    FILE_GROUP m_group{};
    std::string m_strChannelPath;
    int m_nOrdinal = 0;
    CFrameWalker m_walker;
    int m_nType = 0;
    std::string m_strOut;
    bool m_bStarted = false;
    void* m_pFrameUser = nullptr;
    TRAKDUMP_FRAME_CALLBACK m_pFrame = nullptr;
    void* m_pEndUser = nullptr;
    TRAKDUMP_END_CALLBACK m_pEnd = nullptr;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
    std::mutex m_lock; // Stop from several threads at once
};
} // namespace trakdump
