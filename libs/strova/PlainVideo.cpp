#include "libs/strova/PlainVideo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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

enum class Sniffed
{
    None,      // no video container begins like this
    Video,     // a container FFmpeg is to open
    Protected, // a protected recording
};

// What the first bytes of a file say it is, so that FFmpeg opens only what can be a video.
Sniffed SniffHeader(const std::string& path)
{
    std::uint8_t b[200] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return Sniffed::None;
    const std::size_t n = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    auto at = [&](std::size_t pos, const char* text) {
        const std::size_t len = std::strlen(text);
        return n >= pos + len && std::memcmp(b + pos, text, len) == 0;
    };
    if (at(0, "STRVMDVX"))
        return Sniffed::Protected;
    // MPEG transport streams (188-byte packets, or 192 with a time code first).
    if (n > 0 && b[0] == 0x47 && (n <= 188 || b[188] == 0x47))
        return Sniffed::Video;
    if (n > 196 && b[4] == 0x47 && b[196] == 0x47)
        return Sniffed::Video;
    // ISO media (MP4, MOV): a box type at byte 4.
    for (const char* box : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"})
        if (at(4, box))
            return Sniffed::Video;
    if (at(0, "RIFF") && at(8, "AVI "))
        return Sniffed::Video;
    // Bare H.264: a start code first.
    if (n >= 4 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || (b[2] == 0 && b[3] == 1)))
        return Sniffed::Video;
    return Sniffed::None;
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
        // Names first, then the header; FFmpeg opens only what can be a video. Files of the
        // camera format without a header of its own are left to FFmpeg's probe.
        const Sniffed kind = SniffHeader(path);
        const bool isProtected = kind == Sniffed::Protected;
        const bool camera = e.name.size() > 5 && EqualsNoCase(e.name.substr(e.name.size() - 5), ".grec");
        if (kind == Sniffed::None && !camera)
            continue;
        if (!isProtected && !ProbeContainer(path, utcStart, durationMs))
            continue;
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
