#include "libs/strova/PlayerChannel.h"

#include "libs/strova/FailureLog.h"

#include <algorithm>

#include <time.h>

namespace strova
{
namespace
{
// Decoded pictures held ahead of the clock per channel; this bounds the memory of a group
// whatever the length of its files. Telemetry-only entries are small and bounded separately.
constexpr int kMaxPictures = 5;
constexpr std::size_t kMaxEntries = 256;
// Packets inside a decoder: its frame threads plus the deepest B-frame reordering H.264 allows.
constexpr std::size_t kMaxInFlight = 64;

void FreePacket(AVPacket* pkt)
{
    av_packet_free(&pkt);
}

std::int64_t ThreadCpuMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
} // namespace

PlayerChannel::PlayerChannel(int index, GroupSync& sync)
    : m_index(index), m_sync(sync), m_stepPacket(av_packet_alloc()), m_stepFrame(av_frame_alloc())
{
}

PlayerChannel::~PlayerChannel()
{
    Join();
    av_packet_free(&m_stepPacket);
    av_frame_free(&m_stepFrame);
    for (auto& [pkt, info] : m_pushBack)
        FreePacket(pkt);
}

int PlayerChannel::Open(const std::string& path, AVIOContext* io, std::shared_ptr<void> keep,
                        int videoOrdinal, int threads, std::int64_t clockStart)
{
    m_path = path;
    int err = m_reader.Open(path, io, std::move(keep), videoOrdinal);
    if (err < 0)
        return err;
    const AVCodecParameters* par = m_reader.CodecParams();
    m_width = par->width;
    m_height = par->height;
    if (par->extradata_size >= 7 && par->extradata[0] == 1)
        m_lengthSize = (par->extradata[4] & 3) + 1;
    m_frameDuration = m_reader.FrameDurationMicros();
    m_frameRateMilli = m_reader.FrameRateMilli();
    m_hasAudio = m_reader.HasAudio();
    m_creationTime = m_reader.CreationTime();
    m_threads = threads;
    err = m_decoder.Open(par, threads);
    if (err < 0)
        return err;

    AVPacket* pkt = av_packet_alloc();
    m_firstTelemetry = {};
    m_offset = 0;
    err = NextPacket(pkt, m_firstTelemetry);
    if (err < 0) {
        FreePacket(pkt);
        return err == AVERROR_EOF ? AVERROR_INVALIDDATA : err;
    }
    // A file without our stamps runs on the clock of its own packet times, moved to where the
    // search placed it, so that its pictures and its group share one clock.
    if (!m_sawStamp && clockStart > 0)
        m_firstTelemetry.ullStamp = static_cast<std::uint64_t>(clockStart);
    m_offset = static_cast<std::int64_t>(m_firstTelemetry.ullStamp) - m_reader.ToMicros(pkt->pts);
    m_firstStamp = static_cast<std::int64_t>(m_firstTelemetry.ullStamp);
    m_pushBack.emplace_back(pkt, m_firstTelemetry);
    const std::int64_t length = m_reader.DurationMicros();
    m_lastStamp =
        length > 0 ? m_firstStamp + std::max<std::int64_t>(0, length - m_frameDuration) : WalkLength();
    return 0;
}

std::int64_t PlayerChannel::WalkLength()
{
    std::int64_t last = m_firstStamp;
    AVPacket* pkt = av_packet_alloc();
    PacketTelemetry info;
    while (NextPacket(pkt, info) == 0) {
        last = std::max(last, static_cast<std::int64_t>(info.ullStamp));
        av_packet_unref(pkt);
    }
    // Back to the top, where the first packet is read again.
    if (m_reader.Rewind() && NextPacket(pkt, info) == 0) {
        m_offset = static_cast<std::int64_t>(info.ullStamp) - m_reader.ToMicros(pkt->pts);
        AVPacket* keep = av_packet_alloc();
        av_packet_move_ref(keep, pkt);
        m_pushBack.emplace_back(keep, std::move(info));
    }
    FreePacket(pkt);
    return last;
}

void PlayerChannel::Start(const SeekCommand& first)
{
    PostSeek(first);
    m_thread = std::thread([this] { Run(); });
}

void PlayerChannel::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void PlayerChannel::PostSeek(const SeekCommand& cmd)
{
    m_cmd = cmd;
    m_gen = cmd.gen;
    m_mode = cmd.mode;
    m_queue.clear();
    m_pictures = 0;
    m_eof = false;
    m_failed = false;
    m_wake.notify_all();
}

void PlayerChannel::SetAutoKeys(bool on)
{
    m_autoKeys = on;
    m_wake.notify_all();
}

void PlayerChannel::RequestStop()
{
    m_stop = true;
    m_wake.notify_all();
}

PlayerEntry PlayerChannel::PopFront()
{
    // Only a full queue holds the worker up; waking it for every picture costs a switch each.
    const bool wasFull = Full();
    PlayerEntry e = std::move(m_queue.front());
    m_queue.pop_front();
    if (e.frame)
        --m_pictures;
    if (wasFull)
        m_wake.notify_all();
    return e;
}

bool PlayerChannel::Full() const
{
    return m_pictures >= kMaxPictures || m_queue.size() >= kMaxEntries;
}

void PlayerChannel::Run()
{
    for (;;) {
        std::optional<SeekCommand> cmd;
        RunMode mode;
        bool keysOnly;
        {
            std::unique_lock lk(m_sync.mutex);
            m_wake.wait(lk, [&] { return m_stop || m_cmd || (!m_eof && !Full()); });
            if (m_stop)
                break;
            cmd.swap(m_cmd);
            mode = m_mode;
            keysOnly = mode == RunMode::ForwardKeys || m_autoKeys;
        }
        if (cmd)
            Execute(*cmd);
        else if (mode == RunMode::BackwardKeys)
            StepBackward();
        else
            StepForward(keysOnly);
    }
}

bool PlayerChannel::Interrupted()
{
    std::lock_guard lk(m_sync.mutex);
    return m_stop || m_cmd.has_value();
}

bool PlayerChannel::Push(PlayerEntry entry)
{
    std::unique_lock lk(m_sync.mutex);
    m_wake.wait(lk, [&] { return m_stop || m_cmd || !Full(); });
    if (m_stop || m_cmd || entry.gen != m_gen)
        return false;
    if (entry.frame)
        ++m_pictures;
    // The presenter takes entries by their stamps, so they stay in the order of the way played,
    // whatever order the decoder gave them in.
    // The answer of a seek stays first: the presenter waits for it there.
    const bool backwards = m_mode == RunMode::BackwardKeys;
    auto at = m_queue.end();
    while (at != m_queue.begin() && !std::prev(at)->bSeekResult &&
           (backwards ? std::prev(at)->stamp < entry.stamp : std::prev(at)->stamp > entry.stamp))
        --at;
    // The presenter waits for the entry at the front (or for a seek's answer): only a new front
    // changes what it waits for.
    const bool newFront = at == m_queue.begin() || entry.bSeekResult;
    m_queue.insert(at, std::move(entry));
    if (newFront)
        m_sync.presenter.notify_all();
    return true;
}

bool PlayerChannel::PushData(const PacketTelemetry& info)
{
    if (info.data.empty())
        return true;
    PlayerEntry e;
    e.stamp = static_cast<std::int64_t>(info.ullStamp);
    e.data = info.data;
    e.gen = m_workGen;
    return Push(std::move(e));
}

void PlayerChannel::MarkEnd(int failure)
{
    if (failure < 0)
        LogFailure("reading the recording stopped", m_path, failure);
    std::lock_guard lk(m_sync.mutex);
    if (m_workGen == m_gen) {
        m_eof = true;
        m_failed = failure < 0;
    }
    m_sync.presenter.notify_all();
}

int PlayerChannel::NextPacket(AVPacket* pkt, PacketTelemetry& info)
{
    if (!m_pushBack.empty()) {
        auto [held, heldInfo] = m_pushBack.front();
        m_pushBack.pop_front();
        av_packet_move_ref(pkt, held);
        FreePacket(held);
        info = std::move(heldInfo);
        return 0;
    }
    const int err = m_reader.ReadPacket(pkt);
    if (err < 0)
        return err;
    info = ReadPacketTelemetry(pkt, m_lengthSize);
    const std::int64_t us = m_reader.PacketMicros(pkt);
    const bool presented = pkt->pts != AV_NOPTS_VALUE;
    if (!presented) {
        // Bare streams and AVI carry no presentation times: the decoder carries our count (or the
        // decode time) through, which names the packet each picture came in.
        pkt->pts = m_reader.FromMicros(us);
        m_timesInOrder = true;
    }
    if (info.bHasStamp) {
        m_offset = static_cast<std::int64_t>(info.ullStamp) - us;
        m_sawStamp = true;
    } else
        info.ullStamp = static_cast<std::uint64_t>(us + m_offset);
    // From here on: the stamp is the picture's own (ours, or the container's presentation time),
    // not a time counted in decode order.
    info.bHasStamp = info.bHasStamp || presented;
    return 0;
}

FramePtr PlayerChannel::DecodeAlone(AVPacket* pkt)
{
    m_decoder.Flush();
    m_inFlight.clear();
    FramePtr out;
    AVFrame* frame = av_frame_alloc();
    if (m_decoder.Send(pkt) >= 0) {
        m_decoder.Drain();
        while (m_decoder.Receive(frame) == 0) {
            if (!out)
                out = m_planar.Convert(frame);
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    m_decoder.Flush();
    m_needKey = true;
    return out;
}

void PlayerChannel::DeliverFrame(AVFrame* frame, PlayerEntry& entry)
{
    // The decoder gives each picture the pts of the packet it came in, through its reordering.
    auto own = frame->pts != AV_NOPTS_VALUE ? m_inFlight.find(frame->pts) : m_inFlight.end();
    // Times counted in decode order: with B-frames the pictures come out in another order than
    // their packets went in, and the earliest time still inside the decoder is this picture's.
    const bool counted = own != m_inFlight.end() ? !own->second.bHasStamp : m_timesInOrder;
    if (counted && !m_inFlight.empty())
        own = m_inFlight.begin();
    if (own != m_inFlight.end()) {
        entry.stamp = static_cast<std::int64_t>(own->second.ullStamp);
        entry.data = std::move(own->second.data);
        m_inFlight.erase(own);
    } else {
        entry.stamp = m_reader.FrameMicros(frame) + m_offset;
    }
    // Packets whose pictures never came out (corrupt, or lost to a flush) are not waited for.
    while (m_inFlight.size() > kMaxInFlight)
        m_inFlight.erase(m_inFlight.begin());
    entry.frame = m_planar.Convert(frame);
    entry.bKey = frame->key_frame != 0;
    entry.gen = m_workGen;
}

bool PlayerChannel::SeekKeyAtOrBefore(std::int64_t target)
{
    for (auto& [pkt, info] : m_pushBack)
        FreePacket(pkt);
    m_pushBack.clear();
    AVPacket* pkt = av_packet_alloc();
    std::int64_t back = 0;
    bool found = false;
    for (int attempt = 0; attempt < 8 && !found; ++attempt) {
        const std::int64_t want = target - back;
        // Containers that cannot seek by time (bare streams) start again from the top.
        const bool byTime = want > m_firstStamp && m_reader.SeekBefore(want - m_offset);
        if (!byTime && !m_reader.Rewind())
            break;
        PacketTelemetry info;
        while (NextPacket(pkt, info) == 0) {
            if (!(pkt->flags & AV_PKT_FLAG_KEY)) {
                av_packet_unref(pkt);
                continue;
            }
            if (static_cast<std::int64_t>(info.ullStamp) <= target || !byTime) {
                AVPacket* keep = av_packet_alloc();
                av_packet_move_ref(keep, pkt);
                m_pushBack.emplace_back(keep, std::move(info));
                found = true;
            }
            av_packet_unref(pkt);
            break;
        }
        if (!byTime)
            break;
        back = back ? back * 2 : std::max<std::int64_t>(1000000, 2 * m_frameDuration);
    }
    FreePacket(pkt);
    if (found && !m_reader.HasTimes())
        found = WalkToKeyAtOrBefore(target);
    return found;
}

bool PlayerChannel::WalkToKeyAtOrBefore(std::int64_t target)
{
    // Without times the reader walks the packets from the top, remembering where the last key
    // frame at or before the target starts, and goes back there by its byte position.
    struct Key
    {
        std::int64_t pos = -1;
        std::int64_t micros = 0;
    } key;
    AVPacket* pkt = av_packet_alloc();
    PacketTelemetry info;
    while (NextPacket(pkt, info) == 0) {
        if (static_cast<std::int64_t>(info.ullStamp) > target)
            break;
        if ((pkt->flags & AV_PKT_FLAG_KEY) && pkt->pos >= 0)
            key = Key{pkt->pos, m_reader.ToMicros(pkt->pts)};
        av_packet_unref(pkt);
    }
    FreePacket(pkt);
    for (auto& [held, heldInfo] : m_pushBack)
        FreePacket(held);
    m_pushBack.clear();
    if (key.pos < 0 || !m_reader.SeekToByte(key.pos, key.micros))
        return false;
    AVPacket* first = av_packet_alloc();
    while (NextPacket(first, info) == 0) {
        if (first->flags & AV_PKT_FLAG_KEY) {
            m_pushBack.emplace_back(first, std::move(info));
            return true;
        }
        av_packet_unref(first);
    }
    FreePacket(first);
    return false;
}

void PlayerChannel::Execute(const SeekCommand& cmd)
{
    m_workGen = cmd.gen;
    m_decoder.Flush();
    m_inFlight.clear();
    m_needKey = true;
    m_lastKeysOnly = false;

    // Where the decoding starts, and which picture answers the command.
    std::int64_t from = cmd.target;
    SeekKind kind = cmd.kind;
    if (kind == SeekKind::PrevFrame || kind == SeekKind::PrevKey)
        from = cmd.target - 1;
    const bool atTop = !m_pushBack.empty() && cmd.gen == 0;
    if (!atTop && !SeekKeyAtOrBefore(from)) {
        MarkEnd();
        return;
    }
    if (kind == SeekKind::NextKey) {
        // Walk the packets up to the first key frame after the target; it is the answer.
        AVPacket* pkt = av_packet_alloc();
        PacketTelemetry info;
        bool found = false;
        while (!found && NextPacket(pkt, info) == 0) {
            if ((pkt->flags & AV_PKT_FLAG_KEY) && static_cast<std::int64_t>(info.ullStamp) > cmd.target) {
                AVPacket* keep = av_packet_alloc();
                av_packet_move_ref(keep, pkt);
                m_pushBack.emplace_front(keep, std::move(info));
                found = true;
            }
            av_packet_unref(pkt);
            if (!found && Interrupted())
                break;
        }
        FreePacket(pkt);
        if (!found) {
            MarkEnd();
            return;
        }
        kind = SeekKind::NextFrame;
    } else if (kind == SeekKind::PrevKey) {
        // The key frame found is the answer, whatever follows it.
        kind = SeekKind::Exact;
        from = static_cast<std::int64_t>(m_pushBack.front().second.ullStamp);
    }

    const std::int64_t target = cmd.kind == SeekKind::PrevKey ? from : cmd.target;
    FramePtr held;
    std::int64_t heldStamp = 0;
    std::vector<std::uint8_t> heldData;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool answered = false;
    bool end = false;
    int failure = 0;
    auto answer = [&](PlayerEntry e) {
        e.bSeekResult = true;
        answered = true;
        if (cmd.mode == RunMode::BackwardKeys)
            m_cursor = e.stamp;
        return Push(std::move(e));
    };
    while (!answered && !end) {
        if (Interrupted())
            break;
        PacketTelemetry info;
        int err = NextPacket(pkt, info);
        if (err < 0) {
            m_decoder.Drain();
            end = true;
            failure = err == AVERROR_EOF ? 0 : err;
        } else {
            if (m_needKey && !(pkt->flags & AV_PKT_FLAG_KEY)) {
                av_packet_unref(pkt);
                continue;
            }
            m_needKey = false;
            m_inFlight[pkt->pts] = std::move(info);
            m_decoder.Send(pkt);
            av_packet_unref(pkt);
        }
        while (!answered && m_decoder.Receive(frame) == 0) {
            PlayerEntry e;
            DeliverFrame(frame, e);
            av_frame_unref(frame);
            if (kind == SeekKind::NextFrame) {
                if (e.stamp > target)
                    answer(std::move(e));
                continue;
            }
            const bool before = kind == SeekKind::PrevFrame ? e.stamp < target : e.stamp <= target;
            if (before) {
                held = std::move(e.frame);
                heldStamp = e.stamp;
                heldData = std::move(e.data);
                continue;
            }
            if (held) {
                PlayerEntry h;
                h.stamp = heldStamp;
                h.frame = std::move(held);
                h.data = std::move(heldData);
                h.bKey = h.frame->key_frame != 0;
                h.gen = m_workGen;
                if (!answer(std::move(h)))
                    break;
                // The picture that ended the search is the next one to play.
                if (cmd.mode == RunMode::Forward)
                    Push(std::move(e));
            } else {
                answer(std::move(e));
            }
        }
    }
    if (!answered && end && held) {
        PlayerEntry h;
        h.stamp = heldStamp;
        h.frame = std::move(held);
        h.data = std::move(heldData);
        h.gen = m_workGen;
        answer(std::move(h));
    }
    av_frame_free(&frame);
    FreePacket(pkt);
    // Backwards, the end of the file only means the answer was its last picture: the walk to the
    // start begins there.
    if (end && (cmd.mode != RunMode::BackwardKeys || failure < 0))
        MarkEnd(failure);
}

void PlayerChannel::StepForward(bool keysOnly)
{
    if (keysOnly != m_lastKeysOnly) {
        // Back to every frame: the frames skipped were references, so start at a key frame.
        if (!keysOnly)
            m_needKey = true;
        m_lastKeysOnly = keysOnly;
    }
    // Kept from step to step: a step is one packet, and most of a channel's life is steps.
    AVPacket* pkt = m_stepPacket;
    AVFrame* frame = m_stepFrame;
    PacketTelemetry info;
    const int err = NextPacket(pkt, info);
    bool end = false;
    if (err < 0) {
        m_decoder.Drain();
        end = true;
    } else if ((m_needKey || keysOnly) && !(pkt->flags & AV_PKT_FLAG_KEY)) {
        PushData(info);
    } else if (keysOnly) {
        // Decoded alone, the key frame comes out now and not a few key frames later, when the
        // clock would have passed it.
        PlayerEntry e;
        e.stamp = static_cast<std::int64_t>(info.ullStamp);
        e.frame = DecodeAlone(pkt);
        e.data = std::move(info.data);
        e.bKey = true;
        e.gen = m_workGen;
        if (e.frame || !e.data.empty())
            Push(std::move(e));
    } else {
        m_needKey = false;
        m_inFlight[pkt->pts] = std::move(info);
        const std::int64_t t0 = ThreadCpuMicros();
        m_decoder.Send(pkt);
        // A running mean of the processor time a frame takes, for the group's choice of key
        // frames only. A decoder with threads of its own is not measured here: lateness tells.
        // Key frames are few and dear, and the first ones pay for the decoder's start: only the
        // frames between them count, and only once a few were seen.
        if (!keysOnly && m_threads == 1 && !(pkt->flags & AV_PKT_FLAG_KEY)) {
            const std::int64_t us = ThreadCpuMicros() - t0;
            m_decodeMean = m_decodeSamples == 0 ? us : (m_decodeMean * 7 + us) / 8;
            if (++m_decodeSamples >= 12)
                m_decodeMicros = m_decodeMean;
        }
    }
    av_packet_unref(pkt);
    while (m_decoder.Receive(frame) == 0) {
        PlayerEntry e;
        DeliverFrame(frame, e);
        av_frame_unref(frame);
        // Frames still inside the decoder from before the switch to key frames are dropped.
        if (keysOnly && !e.bKey)
            e.frame.reset();
        if ((e.frame || !e.data.empty()) && !Push(std::move(e)))
            break;
    }
    av_frame_unref(frame);
    if (end)
        MarkEnd(err == AVERROR_EOF ? 0 : err);
}

void PlayerChannel::StepBackward()
{
    if (m_cursor <= m_firstStamp || !SeekKeyAtOrBefore(m_cursor - 1)) {
        MarkEnd();
        return;
    }
    auto [pkt, info] = m_pushBack.front();
    m_pushBack.pop_front();
    const auto stamp = static_cast<std::int64_t>(info.ullStamp);
    if (stamp >= m_cursor) {
        FreePacket(pkt);
        MarkEnd();
        return;
    }
    FramePtr picture = DecodeAlone(pkt);
    FreePacket(pkt);
    m_cursor = stamp;
    PlayerEntry e;
    e.stamp = stamp;
    e.frame = std::move(picture);
    e.data = std::move(info.data);
    e.bKey = true;
    e.gen = m_workGen;
    if (e.frame || !e.data.empty())
        Push(std::move(e));
}
} // namespace strova
