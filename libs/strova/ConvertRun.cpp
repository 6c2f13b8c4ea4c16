/*
 * Builds conversion plans and runs them. MakeGroupPlan and MakeMergePlan probe each file for
 * opening, picture size, codec, sound and start on the recording clock. From that they fill a
 * ConvertPlan: the channels with their files, the start and end origins the caller's millisecond
 * offsets count from, the known end used for progress, and the channel whose sound is kept.
 * RunConversion primes one CConvertSource per channel over the range, gives them a common base and
 * adds the output streams to the writer. It then interleaves the sources' packets by decoding time
 * until all end, a source fails, a write fails or the stop flag is set.
 */
#include "libs/strova/ConvertRun.h"

#include "libs/strova/FailureLog.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "libs/strova/ConvertWriter.h"
#include "libs/strova/RecordingName.h"
#include "libs/strova/strova_convert.h"

namespace strova
{
namespace
{
// Packets looked at for the first picture's stamp of a file without a recording name.
constexpr int kProbePackets = 64;

// What ProbeFile learned of one file: result carries Open's return, and the other fields are
// filled only when it is 0.
struct Probe
{
    int result = STROVA_ERR_FAILED;
    int width = 0, height = 0;
    int videoCodec = 0;
    bool hasAudio = false;
    std::int64_t startUs = -1; // on the recording clock; -1 unknown
    std::int64_t durationUs = 0;
};

Probe ProbeFile(const std::string& path, int channel, const char* passwords, int passwordCount)
{
    Probe p;
    CConvertInput in;
    // Probing passes no stop flag, so its reads cannot be broken off.
    p.result = in.Open(path, channel, passwords, passwordCount, nullptr);
    if (p.result != 0)
        return p;
    p.width = in.Video()->codecpar->width;
    p.height = in.Video()->codecpar->height;
    p.videoCodec = in.Video()->codecpar->codec_id;
    p.hasAudio = in.Audio() != nullptr;
    p.durationUs = in.DurationUs();
    p.startUs = in.NameStartUs();
    if (p.startUs < 0) {
        // No name: the first picture's stamp, when the stream carries our telemetry.
        AVPacket* pkt = av_packet_alloc();
        // Reads at most 64 packets, stopping at the first video packet. That packet's stamp is
        // taken even when it is -1, and a file that yields no video packet in time keeps start -1.
        for (int i = 0; i < kProbePackets && in.Read(pkt) == 0; ++i) {
            const bool video = pkt->stream_index == in.VideoIndex();
            if (video)
                p.startUs = in.StampOf(pkt);
            av_packet_unref(pkt);
            if (video)
                break;
        }
        av_packet_free(&pkt);
    }
    return p;
}
} // namespace

std::string NormalisePath(const char* path, std::size_t maxLength)
{
    // Copies up to the first NUL or maxLength bytes, so a fixed field that fills its whole length
    // without a terminator is cut at the field's end.
    return std::string(path, strnlen(path, maxLength));
}

int MakeGroupPlan(const FILE_GROUP& group, const int* channels, int count, bool mp4, int audioIndex,
                  const char* passwords, int passwordCount, int* widths, int* heights, ConvertPlan& plan)
{
    // Up to 16 channels in both the group and the request; AVI output takes a single channel.
    if (count < 1 || count > 16 || (!mp4 && count != 1) || group.nCount < 1 || group.nCount > 16)
        return STROVA_ERR_FAILED;
    plan = ConvertPlan{};
    plan.bMp4 = mp4;
    if (passwords && passwordCount > 0) {
        // Passwords come as fixed 40-byte slots, passwordCount of them back to back.
        plan.passwords.assign(passwords, passwords + static_cast<std::size_t>(passwordCount) * 40);
        plan.nPasswordCount = passwordCount;
    }
    std::int64_t origin = static_cast<std::int64_t>(group.ullStartStamp);
    // A zero start stamp falls back to the group's local start time when its year is 1970 or
    // later. Otherwise origin stays 0 and is taken from the files below.
    if (origin == 0 && group.stStart.wYear >= 1970)
        origin = static_cast<std::int64_t>(StampFromLocalTime(group.stStart));
    std::vector<Probe> probes;
    for (int i = 0; i < count; ++i) {
        // Each requested channel must be one of the group's; its path sits at the same index as
        // that channel in the group.
        const int* at = std::find(group.nChannel, group.nChannel + group.nCount, channels[i]);
        if (at == group.nChannel + group.nCount)
            return STROVA_ERR_FAILED;
        ConvertFile f;
        f.path = NormalisePath(group.szPath[at - group.nChannel], sizeof group.szPath[0]);
        f.channel = channels[i];
        Probe p = ProbeFile(f.path, f.channel, plan.passwords.data(), plan.nPasswordCount);
        if (p.result != 0)
            return p.result;
        if (!ContainerTakes(mp4, p.videoCodec))
            return STROVA_ERR_FAILED;
        if (widths && heights) {
            widths[i] = p.width;
            heights[i] = p.height;
        }
        f.llStartUs = p.startUs;
        f.llDurationUs = p.durationUs;
        // Each channel of a group holds exactly one file.
        plan.channels.push_back({f});
        probes.push_back(p);
    }
    // A group the caller gave without its start (a single channel's job) starts with its files;
    // so does a group of files without recording names, whose start a search could only guess
    // from the container or the file time, when the pictures carry their own stamps.
    const bool named = std::any_of(plan.channels.begin(), plan.channels.end(), [&](const auto& ch) {
        RecordingName n;
        return ParseRecordingName(ch.front().path.substr(ch.front().path.find_last_of('/') + 1), n);
    });
    // Probed starts of 1000 and 800 microseconds make the origin 800. When no probe found a start,
    // a nonzero given origin is kept and a zero one stays 0.
    if (origin == 0 || !named) {
        std::int64_t earliest = INT64_MAX;
        for (const auto& p : probes)
            if (p.startUs >= 0)
                earliest = std::min(earliest, p.startUs);
        if (earliest != INT64_MAX || origin == 0)
            origin = earliest == INT64_MAX ? 0 : earliest;
    }
    for (auto& ch : plan.channels) {
        ConvertFile& f = ch.front();
        // Files whose start could not be found start at the origin. The known end is the latest
        // start plus length among files with a length.
        if (f.llStartUs < 0)
            f.llStartUs = origin;
        if (f.llDurationUs > 0)
            plan.llKnownEndUs = std::max(plan.llKnownEndUs, f.llStartUs + f.llDurationUs);
    }
    // A group's start and end offsets both count from the same origin.
    plan.llStartOriginUs = plan.llEndOriginUs = origin;
    // The sound channel is set only when its index is in range and its file has sound.
    if (audioIndex >= 0 && audioIndex < count && probes[static_cast<std::size_t>(audioIndex)].hasAudio)
        plan.nAudioChannel = audioIndex;
    return 0;
}

int MakeMergePlan(const std::vector<std::string>& paths, int channel, bool mp4, const char* passwords,
                  int passwordCount, ConvertPlan& plan)
{
    plan = ConvertPlan{};
    plan.bMp4 = mp4;
    if (passwords && passwordCount > 0) {
        plan.passwords.assign(passwords, passwords + static_cast<std::size_t>(passwordCount) * 40);
        plan.nPasswordCount = passwordCount;
    }
    std::vector<ConvertFile> files;
    bool needPassword = false, hasAudio = false;
    std::int64_t next = 0; // where a file without a time of its own starts: after the one before
    for (const auto& path : paths) {
        Probe p = ProbeFile(path, channel, plan.passwords.data(), plan.nPasswordCount);
        // Files that fail to open, or whose codec the container does not take, are skipped. A
        // password failure among them decides the error when no file is left.
        if (p.result != 0) {
            needPassword |= p.result == STROVA_ERR_PASSWORD;
            continue;
        }
        if (!ContainerTakes(mp4, p.videoCodec))
            continue;
        // An unstamped 60 s file after one starting at T with 30 s starts at T + 30 s, and a
        // further unstamped file at T + 90 s.
        ConvertFile f{path, channel, p.startUs >= 0 ? p.startUs : next, p.durationUs};
        next = f.llStartUs + f.llDurationUs;
        // Only the first kept file's sound decides whether the merge keeps sound.
        hasAudio |= p.hasAudio && files.empty();
        files.push_back(f);
    }
    if (files.empty())
        return needPassword ? STROVA_ERR_PASSWORD : STROVA_ERR_FAILED;
    plan.llStartOriginUs = files.front().llStartUs;
    plan.llEndOriginUs = files.back().llStartUs;
    // The offsets count from the first and last file of the list as given, when they were left out.
    RecordingName name;
    auto baseName = [](const std::string& p) { return p.substr(p.find_last_of('/') + 1); };
    // When the first or last given path was skipped but its name parses, that name's start still
    // sets the origin, so the caller's offsets keep their meaning.
    if (files.front().path != paths.front() && ParseRecordingName(baseName(paths.front()), name))
        plan.llStartOriginUs = static_cast<std::int64_t>(StampFromLocalTime(name.stStart));
    if (files.back().path != paths.back() && ParseRecordingName(baseName(paths.back()), name))
        plan.llEndOriginUs = static_cast<std::int64_t>(StampFromLocalTime(name.stStart));
    if (files.back().llDurationUs > 0)
        plan.llKnownEndUs = files.back().llStartUs + files.back().llDurationUs;
    plan.nAudioChannel = hasAudio ? 0 : -1;
    plan.channels.push_back(std::move(files));
    return 0;
}

int RunConversion(const ConvertPlan& plan, int startMs, int endMs, int gapMs, CConvertWriter& writer,
                  const std::atomic<bool>& stop, const std::function<void(int)>& progress,
                  std::string& failedSource)
{
    // Whatever a source failed with, the output lacks part of the range; the caller asks which.
    const auto sourceFailed = [&](const CConvertSource& src) {
        failedSource = src.FailedPath();
        return STROVA_ERR_CONVERT_SOURCE;
    };
    failedSource.clear();
    ConvertRange range;
    // The start offset counts from the start origin and the end offset from the end origin; a
    // negative gap counts as 0.
    range.llStartUs = plan.llStartOriginUs + static_cast<std::int64_t>(startMs) * 1000;
    range.llEndUs = plan.llEndOriginUs + static_cast<std::int64_t>(endMs) * 1000;
    range.llGapUs = std::max(gapMs, 0) * std::int64_t{1000};

    const char* pw = plan.passwords.empty() ? nullptr : plan.passwords.data();
    std::vector<std::unique_ptr<CConvertSource>> sources;
    std::int64_t base = INT64_MAX, firstPicture = INT64_MAX;
    for (std::size_t i = 0; i < plan.channels.size(); ++i) {
        auto src = std::make_unique<CConvertSource>(
            plan.channels[i], static_cast<int>(i) == plan.nAudioChannel, pw, plan.nPasswordCount, &stop);
        std::int64_t first = 0;
        // Prime reports the first time it found. STROVA_ERR_NOTHING leaves the channel out as
        // having nothing in the range, and any other error ends the run.
        const int rc = src->Prime(range, &first);
        if (stop.load())
            return STROVA_ERR_FAILED;
        if (src->Failure())
            return sourceFailed(*src);
        if (rc == 0) {
            base = std::min(base, first);
            // base is the earliest first time among the sources. firstPicture adds each source's
            // lead, and its minimum becomes the output's creation time.
            firstPicture = std::min(firstPicture, first + src->LeadUs());
            sources.push_back(std::move(src));
        } else if (rc != STROVA_ERR_NOTHING) {
            return rc;
        }
    }
    if (sources.empty())
        return STROVA_ERR_NOTHING;

    // Output streams: one picture per source, then the one sound.
    std::vector<int> videoOut(sources.size(), -1), audioOut(sources.size(), -1);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Every source counts from the same base, so their streams stay in step in the output.
        sources[i]->SetBase(base);
        videoOut[i] = writer.AddVideo(sources[i]->VideoParameters(), sources[i]->NalLengthSize(),
                                      sources[i]->FrameRate());
        if (videoOut[i] < 0)
            return STROVA_ERR_FAILED;
    }
    // A source without audio parameters keeps audioOut at -1, and its sound packets are dropped in
    // the loop below.
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i]->AudioParameters())
            audioOut[i] = writer.AddAudio(sources[i]->AudioParameters());
    writer.SetCreationTime(firstPicture); // the file is listed at its first picture
    if (const int rc = writer.Begin(); rc < 0)
        return rc;

    // Progress runs to the known end when that lies after the start, capped at the range's end.
    // With start 0, end 60 s and position 15 s it gives 15 * 100 / 60 = 25 percent. span is held
    // at 1 or more to keep the division defined.
    const std::int64_t progressEnd =
        plan.llKnownEndUs > range.llStartUs ? std::min(plan.llKnownEndUs, range.llEndUs) : range.llEndUs;
    const std::int64_t span = std::max<std::int64_t>(progressEnd - range.llStartUs, 1);
    int lastPercent = -1;

    // The sources' next packets, written in time order so that the muxer buffers little.
    std::vector<ConvertPacket> heads(sources.size());
    std::vector<bool> live(sources.size(), true);
    int rc = 0;
    // A source that ends at once without a failure is just not live; a failing one sets rc, and
    // the loop below does not run.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        live[i] = sources[i]->Next(heads[i]);
        if (!live[i] && sources[i]->Failure() && rc == 0)
            rc = sourceFailed(*sources[i]);
    }
    while (rc == 0) {
        if (stop.load()) {
            rc = STROVA_ERR_FAILED;
            break;
        }
        // Picks the live head with the smallest decoding time; on a tie the lower index wins
        // because the comparison is strict.
        std::size_t pick = sources.size();
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (live[i] && (pick == sources.size() || heads[i].llDtsUs < heads[pick].llDtsUs))
                pick = i;
        if (pick == sources.size())
            break;
        ConvertPacket& p = heads[pick];
        const int stream = p.bVideo ? videoOut[pick] : audioOut[pick];
        // Packets for a stream without an output, such as the sound of a source not chosen, are
        // freed here.
        if (stream >= 0)
            rc = writer.Write(stream, p);
        else
            av_packet_free(&p.pkt);
        if (rc < 0) {
            if (!stop.load())
                LogFailure("writing the conversion stopped", writer.Path(), rc);
            break;
        }
        // Next refills the picked head; a source that ends without a failure drops out while the
        // others go on.
        live[pick] = sources[pick]->Next(heads[pick]);
        if (!live[pick] && sources[pick]->Failure()) {
            rc = sourceFailed(*sources[pick]);
            break;
        }

        // Progress follows the first source only and stays at or below 99; the caller reports 100
        // once the run returns 0.
        const std::int64_t done = sources.front()->PositionUs() - range.llStartUs;
        const int percent = static_cast<int>(std::clamp<std::int64_t>(done * 100 / span, 0, 99));
        if (percent > lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    }
    // Heads still held by live sources are freed when the loop breaks off early.
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (live[i])
            av_packet_free(&heads[i].pkt);
    if (rc != 0)
        return rc;
    // A stop seen after the last packet still makes the run fail instead of finishing the output.
    if (stop.load())
        return STROVA_ERR_FAILED;
    return writer.Finish();
}
} // namespace strova
