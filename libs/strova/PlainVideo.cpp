#include "libs/strova/PlainVideo.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace strova
{
namespace
{
// A broken file must not hold the search up.
constexpr auto kProbeLimit = std::chrono::seconds(3);

struct Deadline
{
    std::chrono::steady_clock::time_point until;
};

int Interrupt(void* opaque)
{
    return std::chrono::steady_clock::now() > static_cast<Deadline*>(opaque)->until ? 1 : 0;
}

SYSTEMTIME LocalFromUtcSeconds(long long utc)
{
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    localtime_r(&t, &local);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(local.tm_year + 1900);
    st.wMonth = static_cast<WORD>(local.tm_mon + 1);
    st.wDay = static_cast<WORD>(local.tm_mday);
    st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    st.wHour = static_cast<WORD>(local.tm_hour);
    st.wMinute = static_cast<WORD>(local.tm_min);
    st.wSecond = static_cast<WORD>(local.tm_sec);
    return st;
}

// Start (UTC seconds) and length from the container; false when it does not open.
bool ProbeContainer(const std::string& path, long long& utcStart, int& durationMs)
{
    Deadline deadline{std::chrono::steady_clock::now() + kProbeLimit};
    AVFormatContext* fc = avformat_alloc_context();
    if (!fc)
        return false;
    fc->interrupt_callback.callback = Interrupt;
    fc->interrupt_callback.opaque = &deadline;
    fc->probesize = 1 << 20;
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0)
        return false; // frees fc
    if (fc->duration == AV_NOPTS_VALUE || fc->duration <= 0)
        avformat_find_stream_info(fc, nullptr);
    const AVDictionaryEntry* created = av_dict_get(fc->metadata, "creation_time", nullptr, 0);
    if (!created || !ParseCreationTime(created->value, utcStart))
        utcStart = -1;
    durationMs =
        fc->duration > 0 ? static_cast<int>(std::min<std::int64_t>(fc->duration / 1000, 0x7FFFFFFF)) : 0;
    avformat_close_input(&fc);
    return true;
}
} // namespace

bool ParseCreationTime(const char* text, long long& utcSeconds)
{
    int y, mo, d, h, mi, s;
    if (!text || std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6)
        return false;
    if (!IsValidDate(y, mo, d) || h > 23 || mi > 59 || s > 60)
        return false;
    utcSeconds = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    return true;
}

std::vector<FILE_GROUP> PlainVideoGroups(const std::string& dir, const std::vector<DirEntry>& entries)
{
    struct Item
    {
        long long key;
        FILE_GROUP group;
    };
    std::vector<Item> items;
    for (const auto& e : entries) {
        if (!e.isFile || !IsPlainVideoExtension(e.name))
            continue;
        const std::string path = dir + "/" + e.name;
        if (path.size() >= sizeof(FILE_GROUP::szPath[0]))
            continue;
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            continue;
        long long utcStart = -1;
        int durationMs = 0;
        const bool isProtected = path.size() > 5 && EqualsNoCase(path.substr(path.size() - 5), ".mdvx");
        if (!isProtected)
            ProbeContainer(path, utcStart, durationMs);
        if (utcStart < 0)
            utcStart = static_cast<long long>(st.st_mtime);
        Item item{};
        FILE_GROUP& g = item.group;
        std::memcpy(g.szPath[0], path.c_str(), path.size() + 1);
        g.nChannel[0] = 1;
        g.nCount = 1;
        g.stStart = LocalFromUtcSeconds(utcStart);
        g.nDurationMs = durationMs;
        g.ullStartStamp = StampFromLocalTime(g.stStart);
        g.nProtectedMask = isProtected ? 1 : 0;
        item.key = LocalEpochSeconds(g.stStart);
        items.push_back(item);
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    std::vector<FILE_GROUP> out;
    out.reserve(items.size());
    for (auto& i : items)
        out.push_back(i.group);
    return out;
}
} // namespace strova
