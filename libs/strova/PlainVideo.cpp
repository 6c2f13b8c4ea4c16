#include "libs/strova/PlainVideo.h"

#include "libs/strova/DemuxReader.h"
#include "libs/strova/FailureLog.h"
#include "libs/strova/strova_search.h"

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

// Bare streams say nothing of their length: their packets are counted, at the rate the stream
// says (else 25 a second). A file too long to count in the time left is reckoned from the part
// counted.
int CountedDurationMs(AVFormatContext* fc, const Deadline& deadline)
{
    int video = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return 0;
    const AVRational rate = StreamFrameRate(fc->streams[video]);
    const double frameSeconds = rate.num > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
    AVPacket* pkt = av_packet_alloc();
    long long packets = 0;
    bool cut = false;
    while (av_read_frame(fc, pkt) >= 0) {
        packets += pkt->stream_index == video ? 1 : 0;
        av_packet_unref(pkt);
        if (std::chrono::steady_clock::now() > deadline.until) {
            cut = true;
            break;
        }
    }
    av_packet_free(&pkt);
    double seconds = static_cast<double>(packets) * frameSeconds;
    const std::int64_t size = fc->pb ? avio_size(fc->pb) : -1;
    const std::int64_t read = fc->pb ? avio_tell(fc->pb) : 0;
    if (cut && size > 0 && read > 0)
        seconds = seconds * static_cast<double>(size) / static_cast<double>(read);
    return static_cast<int>(std::min(seconds * 1000.0 + 0.5, static_cast<double>(0x7FFFFFFF)));
}

// Start (UTC seconds) and length from the container; 0, or why it does not open.
int ProbeContainer(const std::string& path, long long& utcStart, int& durationMs, std::string& reason)
{
    Deadline deadline{std::chrono::steady_clock::now() + kProbeLimit};
    AVFormatContext* fc = avformat_alloc_context();
    if (!fc)
        return STROVA_ERR_FAILED;
    fc->interrupt_callback.callback = Interrupt;
    fc->interrupt_callback.opaque = &deadline;
    fc->probesize = 1 << 20;
    const int err = avformat_open_input(&fc, path.c_str(), nullptr, nullptr);
    if (err < 0) {
        reason = AvErrorText(err);
        return STROVA_ERR_DAMAGED; // frees fc
    }
    if (fc->duration == AV_NOPTS_VALUE || fc->duration <= 0)
        avformat_find_stream_info(fc, nullptr);
    if (av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) < 0) {
        reason = "no video stream";
        avformat_close_input(&fc);
        return STROVA_ERR_DAMAGED;
    }
    const AVDictionaryEntry* created = av_dict_get(fc->metadata, "creation_time", nullptr, 0);
    if (!created || !ParseCreationTime(created->value, utcStart))
        utcStart = -1;
    if (fc->duration > 0)
        durationMs = static_cast<int>(std::min<std::int64_t>(fc->duration / 1000, 0x7FFFFFFF));
    else if ((fc->iformat->flags & AVFMT_NOTIMESTAMPS) || std::strcmp(fc->iformat->name, "h264") == 0)
        durationMs = CountedDurationMs(fc, deadline);
    else
        durationMs = 0;
    avformat_close_input(&fc);
    return 0;
}

// 0 when the file is to be listed and opened; else why not, with the reason for the log.
int ExaminePlainVideo(const std::string& path, const std::string& name, long long& utcStart, int& durationMs,
                      bool& isProtected, std::string& reason)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        reason = "cannot be read";
        return STROVA_ERR_FAILED;
    }
    if (st.st_size == 0) {
        reason = "empty file";
        return STROVA_ERR_EMPTY;
    }
    // Names first, then the header; FFmpeg opens only what can be a video. Files of the
    // camera format without a header of its own are left to FFmpeg's probe.
    const Sniffed kind = SniffHeader(path);
    isProtected = kind == Sniffed::Protected;
    const bool camera = name.size() > 5 && EqualsNoCase(name.substr(name.size() - 5), ".grec");
    if (kind == Sniffed::None && !camera) {
        reason = "not a video container";
        return STROVA_ERR_DAMAGED;
    }
    utcStart = -1;
    durationMs = 0;
    if (!isProtected) {
        const int result = ProbeContainer(path, utcStart, durationMs, reason);
        if (result != 0)
            return result;
    }
    if (utcStart < 0)
        utcStart = static_cast<long long>(st.st_mtime);
    return 0;
}
} // namespace

int CheckPlainVideo(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    long long utcStart = -1;
    int durationMs = 0;
    bool isProtected = false;
    std::string reason;
    const int result = ExaminePlainVideo(path, slash == std::string::npos ? path : path.substr(slash + 1),
                                         utcStart, durationMs, isProtected, reason);
    if (result != 0)
        LogFailureText("cannot open plain video", path, reason);
    return result;
}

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

std::vector<FILE_GROUP> PlainVideoGroups(const std::string& dir, const std::vector<DirEntry>& entries,
                                         int* tooLong)
{
    struct Item
    {
        long long key;
        FILE_GROUP group;
    };
    std::vector<Item> items;
    // A folder of thousands of files that are no videos would flood the log: one line says
    // how many were left out and why the first was.
    int leftOut = 0;
    std::string firstLeftOut;
    int pathTooLong = 0;
    for (const auto& e : entries) {
        if (!e.isFile || !IsPlainVideoExtension(e.name))
            continue;
        const std::string path = dir + "/" + e.name;
        if (path.size() >= kMaxRecordPathBytes) {
            ++pathTooLong;
            continue;
        }
        long long utcStart = -1;
        int durationMs = 0;
        bool isProtected = false;
        std::string reason;
        if (ExaminePlainVideo(path, e.name, utcStart, durationMs, isProtected, reason) != 0) {
            if (leftOut++ == 0)
                firstLeftOut = path + ": " + reason;
            continue;
        }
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
    if (leftOut == 1)
        LogFailureText("plain video left out of the list", firstLeftOut, "");
    else if (leftOut > 1)
        LogFailureText("plain videos left out of the list", dir,
                       std::to_string(leftOut) + " files, the first " + firstLeftOut);
    if (tooLong)
        *tooLong = pathTooLong;
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    std::vector<FILE_GROUP> out;
    out.reserve(items.size());
    for (auto& i : items)
        out.push_back(i.group);
    return out;
}
} // namespace strova
