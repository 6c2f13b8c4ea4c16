#include "playback/ReportPosition.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "libs/strova/RecordingName.h"
#include "libs/trakdump/trakdump.h"

#include "shell/FrameData.h"
#include "shell/PasswordList.h"
#include "shell/ShellText.h"

namespace
{
// A walk reads the file from its start without decoding; it is given up after this long.
constexpr auto kWalkLimit = std::chrono::seconds(20);

struct GpsSearch
{
    std::mutex lock;
    std::condition_variable changed;
    std::uint64_t until = 0; // stamp of the play position
    bool found = false;
    bool after = false; // the fix found lies after the play position: the walk can end
    bool ended = false;
    GPS_DATA gps{};
};

// A valid fix on the globe; damaged records hold anything.
bool IsFix(const GPS_DATA& gps)
{
    return gps.nValid != 0 && std::isfinite(gps.dLongitude) && std::isfinite(gps.dLatitude) &&
           std::fabs(gps.dLongitude) <= 180.0 && std::fabs(gps.dLatitude) <= 90.0;
}

// On the walk's thread: the last fix up to the play position; past it, the first fix when there
// was none before. Past the play position with a fix known, the walk is over.
void OnFrame(int, const FRAME_DATA* data, int length, DWORD stampLow, DWORD stampHigh, void* user)
{
    auto* search = static_cast<GpsSearch*>(user);
    const std::uint64_t stamp = (static_cast<std::uint64_t>(stampHigh) << 32) | stampLow;
    FRAME_PARTS parts{};
    GPS_DATA gps{};
    const bool fix = data && SplitFrameData(reinterpret_cast<const BYTE*>(data), length, &parts) &&
                     GetFrameGps(parts, &gps) && IsFix(gps);
    std::lock_guard lk(search->lock);
    if (search->after)
        return;
    if (fix && (stamp <= search->until || !search->found)) {
        search->gps = gps;
        search->found = true;
    }
    if (stamp > search->until && search->found) {
        search->after = true;
        search->changed.notify_all();
    }
}

void OnEnd(int, void* user)
{
    auto* search = static_cast<GpsSearch*>(user);
    std::lock_guard lk(search->lock);
    search->ended = true;
    search->changed.notify_all();
}
} // namespace

BOOL ReadGpsAtPlayTime(const PLUGIN_NAME* plugin, const FILE_GROUP& group, int channel, int playMs,
                       GPS_DATA* gps)
{
    if (!gps || group.nCount <= 0)
        return FALSE;
    TRAKDUMP_HANDLE handle = 0;
    {
        // The report asks for no password: a protected recording opens with a remembered one.
        const CPasswordList passwords;
        const int opened =
            Trakdump_OpenFileEx(plugin, &group, &channel, 1, passwords.Data(), passwords.Count(), &handle);
        if (opened != 0 || !handle)
            return FALSE;
    }
    GpsSearch search;
    const std::uint64_t base =
        group.ullStartStamp ? group.ullStartStamp : strova::StampFromLocalTime(group.stStart);
    search.until = base + static_cast<std::uint64_t>(playMs > 0 ? playMs : 0) * 1000;
    Trakdump_SetBFrameCallBack(handle, &search, &OnFrame);
    Trakdump_SetEndCallBack(handle, &search, &OnEnd);
    // The whole group: a recording without a fix before the play position gives its first one after.
    const int endMs = group.nDurationMs > playMs ? group.nDurationMs : playMs;
    if (Trakdump_Start(handle, 0, endMs) == 0) {
        std::unique_lock lk(search.lock);
        search.changed.wait_for(lk, kWalkLimit, [&] { return search.ended || search.after; });
    }
    Trakdump_Stop(handle);
    Trakdump_CloseFile(handle);
    std::lock_guard lk(search.lock);
    if (!search.found)
        return FALSE;
    *gps = search.gps;
    return TRUE;
}

void FillReportGps(VIDEO_REPORT* report, const GPS_DATA& gps)
{
    CString longitude, latitude;
    if (!report || !FormatGpsPosition(&gps, &longitude, &latitude))
        return;
    report->longitude = longitude.GetString();
    report->latitude = latitude.GetString();
    report->speed = FormatSpeedText(gps.wSpeed, gps.nSpeedUnit).GetString();
    report->nDirection = HeadingToSector(gps.wAngle);
}
