/*
 * Runs one telemetry export of a recording group. Open finds the file of the job's first channel
 * and its stream position, then opens the walker on it. Export reserves an output name. Start
 * launches a thread that walks frames between two offsets from the group's start stamp. Each frame
 * with data in range goes to the frame callback and, when Export chose a type, to the writer. Run
 * reads m_nType and m_strOut, so Export must come before Start, and a started job cannot export
 * again.
 */
#include "libs/trakdump/ExportJob.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "libs/strova/RecordingName.h"
#include "libs/trakdump/ExportWriter.h"
#include "libs/trakdump/OutputName.h"

namespace trakdump
{
namespace
{
// The ANSI path buffers the program hands in are the playback library's, NUL included.
constexpr std::size_t kMaxPath = STROVA_PATH_SIZE - 1;

// Text after the last '/', or the whole path when there is none: "a/b.kml" gives "b.kml".
std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

CExportJob::~CExportJob()
{
    // Joins the walking thread before the members Run uses are destroyed.
    Stop();
    // A name reserved for a job that never ran holds nothing of ours.
    if (!m_bStarted && !m_strOut.empty())
        ::unlink(m_strOut.c_str());
}

int CExportJob::Open(const FILE_GROUP& group, const int* channels, int count, const char* passwords,
                     int passwordCount)
{
    if (count <= 0)
        return TRAKDUMP_ERR_EMPTY;
    if (!channels || count > 16)
        return TRAKDUMP_ERR_ARGUMENT;
    m_group = group;
    // The count is clamped to the 16 path slots so a bad count cannot read past the arrays.
    const int n = std::clamp(group.nCount, 0, 16);
    int entry = -1;
    // Only the first channel's file is walked; the other channels are only checked to belong to
    // the group.
    for (int j = 0; j < n && entry < 0; ++j)
        if (group.nChannel[j] == channels[0])
            entry = j;
    if (entry < 0)
        return TRAKDUMP_ERR_ARGUMENT;
    for (int i = 1; i < count; ++i)
        if (std::none_of(group.nChannel, group.nChannel + n, [&](int c) { return c == channels[i]; }))
            return TRAKDUMP_ERR_ARGUMENT;
    m_strChannelPath.assign(group.szPath[entry], strnlen(group.szPath[entry], sizeof group.szPath[entry]));
    // A file that carries several channels holds them as its video streams in group order.
    for (int k = 0; k < entry; ++k)
        if (std::strncmp(group.szPath[k], group.szPath[entry], sizeof group.szPath[entry]) == 0)
            ++m_nOrdinal;
    return m_walker.Open(m_strChannelPath, m_nOrdinal, passwords, passwordCount);
}

int CExportJob::Export(int type, char* path)
{
    const std::string ending = ExportEnding(type);
    if (!path || ending.empty())
        return TRAKDUMP_ERR_EXPORT;
    if (m_bStarted)
        return TRAKDUMP_ERR_STATE;
    // A name reserved by an earlier Export call is removed before a new one is reserved.
    if (!m_strOut.empty())
        ::unlink(m_strOut.c_str());
    // At most kMaxPath + 1 bytes of the caller's buffer are read, even without a NUL.
    m_strOut = ReserveOutputPath(std::string(path, strnlen(path, kMaxPath + 1)), ending, kMaxPath);
    if (m_strOut.empty()) {
        m_nType = 0;
        return TRAKDUMP_ERR_EXPORT;
    }
    m_nType = type;
    // The reserved name can differ from the request and is written back with its NUL; it was asked
    // to stay within kMaxPath, so it fits the caller's buffer.
    std::memcpy(path, m_strOut.c_str(), m_strOut.size() + 1);
    return 0;
}

std::string CExportJob::Path() const
{
    return m_strOut;
}

void CExportJob::SetFrameCallback(void* user, TRAKDUMP_FRAME_CALLBACK callback)
{
    m_pFrameUser = user;
    m_pFrame = callback;
}

void CExportJob::SetEndCallback(void* user, TRAKDUMP_END_CALLBACK callback)
{
    m_pEndUser = user;
    m_pEnd = callback;
}

std::uint64_t CExportJob::GroupStartStamp() const
{
    // Prefers the library's stamp, then the local start time when it has a year, then the stamp of
    // the first walked frame.
    if (m_group.ullStartStamp)
        return m_group.ullStartStamp;
    if (m_group.stStart.wYear)
        return strova::StampFromLocalTime(m_group.stStart);
    return m_walker.First().ullStamp;
}

int CExportJob::Start(int startMs, int endMs)
{
    std::lock_guard lk(m_lock);
    if (m_bStarted)
        return TRAKDUMP_ERR_STATE;
    if (endMs < startMs)
        return TRAKDUMP_ERR_ARGUMENT;
    // Set before the thread starts, so a second Start fails and the destructor keeps the output
    // file.
    m_bStarted = true;
    const std::uint64_t base = GroupStartStamp();
    // The range ends with the end second: the time pickers show whole seconds, and a group of
    // 59,999 ms that ends "59 s" after its start still has frames in its last second.
    const std::uint64_t from = base + static_cast<std::uint64_t>(std::max(0, startMs)) * 1000;
    // For example, endMs 59000 gives to = base + 60,000,000 µs, so frames up to 59.999 s pass;
    // negative offsets count as 0.
    const std::uint64_t to = base + (static_cast<std::uint64_t>(std::max(0, endMs)) + 1000) * 1000;
    m_thread = std::thread([this, from, to] { Run(from, to); });
    return 0;
}

void CExportJob::Stop()
{
    std::lock_guard lk(m_lock);
    // Setting this before the join makes Run's loop end at its next frame.
    m_bStop = true;
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach(); // stopped from one of its own callbacks: it ends when that returns
    else
        m_thread.join();
}

void CExportJob::Run(std::uint64_t from, std::uint64_t to)
{
    std::unique_ptr<CExportWriter> writer;
    bool ok = true;
    // m_nType is 0 unless Export succeeded; frames then go only to the callback.
    if (m_nType) {
        std::FILE* f = std::fopen(m_strOut.c_str(), "wb");
        writer = f ? MakeExportWriter(m_nType, f) : nullptr;
        ExportInfo info;
        info.title = FileNameOf(m_strOut);
        info.bTerminal = m_walker.First().bHasHeader;
        if (info.bTerminal)
            info.terminal = m_walker.First().header.terminal;
        // If the file does not open or the type has no writer, ok is false and no frame is walked.
        ok = writer && writer->Begin(info);
    }
    int code = TRAKDUMP_END_DONE;
    WalkedFrame frame;
    int step = 0;
    // Next gives a positive step for each frame; zero ends the walk, and a negative step is
    // reported as a read failure.
    while (ok && !m_bStop && (step = m_walker.Next(frame)) > 0) {
        if (frame.ullStamp < from || frame.data.empty())
            continue;
        // The walk stops at the first frame at or after `to`; later frames are not looked at.
        if (frame.ullStamp >= to)
            break;
        const int length = static_cast<int>(frame.data.size());
        // The player argument is 0, and the 64-bit stamp is split into its low and high 32-bit
        // halves.
        if (m_pFrame)
            m_pFrame(0, reinterpret_cast<const FRAME_DATA*>(frame.data.data()), length,
                     static_cast<DWORD>(frame.ullStamp), static_cast<DWORD>(frame.ullStamp >> 32),
                     m_pFrameUser);
        if (writer)
            ok = writer->Add(frame.ullStamp, SplitFrame(frame.data.data(), length));
    }
    if (step < 0)
        code = TRAKDUMP_END_READ;
    if (writer && !writer->Finish())
        ok = false;
    // Checked after the read result, so a write failure takes the place of a read failure.
    if (!ok)
        code = TRAKDUMP_END_WRITE;
    // A job ended by Stop reports no end.
    if (!m_bStop && m_pEnd)
        m_pEnd(code, m_pEndUser);
}
} // namespace trakdump
