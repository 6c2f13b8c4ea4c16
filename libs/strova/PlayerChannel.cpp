#include "libs/strova/PlayerChannel.h"

#include "libs/strova/FailureLog.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace strova
{
namespace
{
// Telemetry-only entries are small and bounded apart from the pictures.
constexpr std::size_t kMaxEntries = 256;
// Packets inside a decoder: its frame threads plus the deepest B-frame reordering H.264 allows.
constexpr std::size_t kMaxInFlight = 64;

void FreePacket(AVPacket* pkt)
{
    av_packet_free(&pkt);
}

std::atomic<std::int64_t> g_extraDecodeCost{0};

std::int64_t WallMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// An H.264 access unit whose slices all have nal_ref_idc 0: no other picture refers to it, so
// it can be left out without harm to the ones after it.
bool IsDisposable(const AVPacket* pkt, int lengthSize)
{
    const std::uint8_t* p = pkt->data;
    const std::uint8_t* end = p + pkt->size;
    bool slice = false;
    auto judge = [&](std::uint8_t header) {
        const int type = header & 0x1f;
        if (type == 1 || type == 5) {
            if (header & 0x60)
                return false;
            slice = true;
        }
        return true;
    };
    if (lengthSize > 0) {
        while (end - p > lengthSize) {
            std::size_t n = 0;
            for (int i = 0; i < lengthSize; ++i)
                n = n << 8 | p[i];
            p += lengthSize;
            if (n == 0 || n > static_cast<std::size_t>(end - p))
                return false;
            if (!judge(*p))
                return false;
            p += n;
        }
        return slice;
    }
    // Annex B: every start code is followed by a NAL header. Every slice of a picture has the
    // same say on references, so the first one settles it and the slice data is not searched.
    for (; end - p > 3; ++p) {
        if (p[0] == 0 && p[1] == 0 && p[2] == 1) {
            const int type = p[3] & 0x1f;
            if (type == 1 || type == 5)
                return (p[3] & 0x60) == 0;
            p += 2;
        }
    }
    return false;
}
} // namespace

void PlayerChannel::SetExtraDecodeCost(std::int64_t micros)
{
    g_extraDecodeCost = micros;
}

PlayerChannel::Plan PlayerChannel::PlanFor(const Timing& t)
{
    if (t.key) {
        // Key frames are what the rest hangs on; only once the next one is due is one passed over.
        const std::int64_t gop = static_cast<std::int64_t>(t.gopFrames) * t.frameDuration;
        return gop > 0 && t.lead + gop < t.cost ? Plan::Skip : Plan::Decode;
    }
    // Nothing waits for a disposable frame: it goes first, as soon as the lead is thin.
    if (t.disposable && t.lead < 2 * t.cost + t.frameDuration)
        return Plan::Skip;
    if (t.lead >= t.cost)
        return Plan::Decode;
    // Late. Decoding on without showing catches up when a frame decodes in less than its own
    // time, and is worth it when that happens before the next key frame; otherwise the rest of
    // the run goes and the next key frame starts afresh.
    const std::int64_t gain = t.frameDuration - t.cost;
    if (gain <= 0)
        return Plan::SkipToKey;
    const std::int64_t framesToCatchUp = (t.cost - t.lead + gain - 1) / gain;
    return t.untilKey == 0 || framesToCatchUp < t.untilKey ? Plan::Decode : Plan::SkipToKey;
}

bool PlayerChannel::Stale(std::int64_t stamp) const
{
    if (!m_clock || !m_clock->IsRunning())
        return false;
    const double speed = m_clock->Speed();
    if (speed <= 0)
        return false;
    const auto slack = static_cast<std::int64_t>(static_cast<double>(kLateSlackWallMicros) * speed);
    return stamp + m_frameDuration + slack < m_clock->Position();
}

PlayerChannel::Plan PlayerChannel::PlanPacket(const AVPacket* pkt, const PacketTelemetry& info)
{
    const auto stamp = static_cast<std::int64_t>(info.ullStamp);
    if (!m_clock || !m_clock->IsRunning())
        return Plan::Decode;
    const double speed = m_clock->Speed();
    if (speed <= 0)
        return Plan::Decode;
    Timing t;
    t.lead = stamp - m_clock->Position();
    t.cost = static_cast<std::int64_t>(static_cast<double>(m_decodeMicros.load()) * speed);
    t.frameDuration = m_frameDuration;
    t.gopFrames = m_gopFrames;
    t.untilKey = m_gopFrames > 0 ? std::max(1, m_gopFrames - m_sinceKey + 1) : 0;
    t.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
    // A picture whose time is counted in decode order (see DeliverFrame) needs every packet's
    // picture to come out: one frame left out on its own would shift the times of those after it.
    const bool counted = m_timesInOrder && !info.bHasStamp;
    t.disposable = !t.key && m_h264 && !counted && IsDisposable(pkt, m_lengthSize);
    return PlanFor(t);
}

void PlayerChannel::CountRun(const AVPacket* pkt)
{
    if (pkt->flags & AV_PKT_FLAG_KEY) {
        if (m_sinceKey > 0)
            m_gopFrames = m_sinceKey;
        m_sinceKey = 0;
    }
    ++m_sinceKey;
}

void PlayerChannel::NoteDecodeCost(std::int64_t wallMicros)
{
    const std::int64_t mean = m_decodeMicros.load();
    m_decodeMicros = mean == 0 ? wallMicros : (mean * 7 + wallMicros) / 8;
}

void PlayerChannel::DropToKey()
{
    AVFrame* frame = m_stepFrame;
    // A time counted in decode order goes to the picture that comes out first, which holds while
    // every packet's picture comes out. The run is cut at a frame left out, and with B-frames that
    // frame may be due before some of the pictures still inside the decoder, which would take its
    // time. Nothing cut after a key frame comes before it, so the pictures up to the last key
    // frame among them keep their times; the pictures after it are not shown (their telemetry
    // keeps its own time).
    const bool mayShift = m_timesInOrder && m_decoder.ReorderDelay() > 0;
    m_decoder.Drain();
    std::vector<std::pair<PlayerEntry, bool>> drained; // with whether it took the earliest time
    while (m_decoder.Receive(frame) == 0) {
        PlayerEntry e;
        const bool earliest = DeliverFrame(frame, e);
        av_frame_unref(frame);
        drained.emplace_back(std::move(e), earliest);
    }
    av_frame_unref(frame);
    std::size_t sure = drained.size();
    if (mayShift) {
        sure = 0;
        for (std::size_t i = 0; i < drained.size(); ++i)
            if (drained[i].first.bKey)
                sure = i + 1;
    }
    for (std::size_t i = 0; i < drained.size(); ++i) {
        PlayerEntry& e = drained[i].first;
        if (Stale(e.stamp) || (i >= sure && drained[i].second))
            e.frame.reset();
        if ((e.frame || !e.data.empty()) && !Push(std::move(e)))
            break;
    }
    m_decoder.Flush();
    m_inFlight.clear();
    m_needKey = true;
}

PlayerChannel::PlayerChannel(int index, GroupSync& sync)
    : m_index(index), m_sync(sync), m_stepPacket(av_packet_alloc()), m_stepFrame(av_frame_alloc()),
      m_skippedKey(av_packet_alloc())
{
}

PlayerChannel::~PlayerChannel()
{
    Join();
    av_packet_free(&m_stepPacket);
    av_frame_free(&m_stepFrame);
    av_packet_free(&m_skippedKey);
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
    m_h264 = par->codec_id == AV_CODEC_ID_H264;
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
    return m_pictures >= m_picturesAhead || m_queue.size() >= kMaxEntries;
}

void PlayerChannel::SetPicturesAhead(int count)
{
    count = std::clamp(count, 1, kMaxPicturesAhead);
    const bool more = count > m_picturesAhead;
    m_picturesAhead = count;
    if (more)
        m_wake.notify_all();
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
            keysOnly = mode == RunMode::ForwardKeys;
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
    if (entry.frame) {
        ++m_pictures;
        m_lastQueued = entry.stamp;
    }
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

bool PlayerChannel::DeliverFrame(AVFrame* frame, PlayerEntry& entry)
{
    // The decoder gives each picture the pts of the packet it came in, through its reordering;
    // of packets that went in with one pts, the first sent comes out first.
    auto own = frame->pts != AV_NOPTS_VALUE ? m_inFlight.lower_bound(frame->pts) : m_inFlight.end();
    if (own != m_inFlight.end() && own->first != frame->pts)
        own = m_inFlight.end();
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
    return counted;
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
    av_packet_unref(m_skippedKey);
    m_lastQueued = INT64_MIN;
    m_leftOut = INT64_MIN;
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
            // Counted from the key frame the seek starts at, so that the run length holds after it.
            if (m_needKey)
                m_sinceKey = 0;
            CountRun(pkt);
            m_needKey = false;
            m_inFlight.emplace(pkt->pts, std::move(info));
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
            // A picture exactly at the target is the answer: none after it can be nearer, and
            // waiting for the next one to say so would cost a frame or more of decoding (with
            // B-frames several), which the first picture of a group would wait for.
            if (kind == SeekKind::Exact && e.stamp == target) {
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
    std::int64_t cost = -1; // wall microseconds of this packet's decoding, when it was decoded
    if (err < 0) {
        m_decoder.Drain();
        end = true;
    } else {
        CountRun(pkt);
    }
    const bool key = !end && (pkt->flags & AV_PKT_FLAG_KEY);
    const Plan plan = end || keysOnly || (m_needKey && !key) ? Plan::Decode : PlanPacket(pkt, info);
    if (end) {
        // Only the pictures still inside the decoder are left.
    } else if ((m_needKey || keysOnly) && !(pkt->flags & AV_PKT_FLAG_KEY)) {
        if (!keysOnly)
            m_leftOut = std::max(m_leftOut, static_cast<std::int64_t>(info.ullStamp));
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
    } else if (plan != Plan::Decode) {
        // A key frame or a run left out: the frames after it need the next key frame. The
        // telemetry of a frame left out still reaches the clock's listeners.
        m_leftOut = std::max(m_leftOut, static_cast<std::int64_t>(info.ullStamp));
        if (key || plan == Plan::SkipToKey)
            DropToKey();
        if (key) {
            av_packet_unref(m_skippedKey);
            if (av_packet_ref(m_skippedKey, pkt) == 0)
                m_skippedKeyStamp = static_cast<std::int64_t>(info.ullStamp);
        }
        PushData(info);
    } else {
        m_needKey = false;
        const std::int64_t t0 = WallMicros();
        SendPacket(pkt, std::move(info));
        cost = WallMicros() - t0;
    }
    av_packet_unref(pkt);
    // What the decoding of a frame costs in wall time, with the cores as shared now: the
    // channel's measure of what it can keep up with. Taking pictures out counts, waiting for
    // room in the queue does not.
    for (;;) {
        const std::int64_t t0 = WallMicros();
        const int got = m_decoder.Receive(frame);
        if (cost >= 0)
            cost += WallMicros() - t0;
        if (got != 0)
            break;
        PlayerEntry e;
        DeliverFrame(frame, e);
        av_frame_unref(frame);
        // Frames still inside the decoder from before the switch to key frames are dropped; a
        // picture whose time is over was decoded for the ones after it, and is not shown.
        if ((keysOnly && !e.bKey) || Stale(e.stamp))
            e.frame.reset();
        if ((e.frame || !e.data.empty()) && !Push(std::move(e)))
            break;
    }
    av_frame_unref(frame);
    if (cost >= 0)
        NoteDecodeCost(cost);
    // Frames after the last picture were left out on the guess that a key frame would come to
    // start again from (how far apart this file's key frames are was not known yet), and the
    // file ended first. Without another try the rest of the file, and its last picture, would
    // never show.
    if (end && !keysOnly && m_gopFrames == 0 && m_needKey && m_leftOut > m_lastQueued)
        DecodeTail(m_leftOut);
    if (end && m_skippedKey->size > 0 && m_skippedKeyStamp > m_lastQueued) {
        PlayerEntry e;
        e.stamp = m_skippedKeyStamp;
        e.frame = DecodeAlone(m_skippedKey);
        e.bKey = true;
        e.gen = m_workGen;
        if (e.frame)
            Push(std::move(e));
    }
    if (end) {
        av_packet_unref(m_skippedKey);
        MarkEnd(err == AVERROR_EOF ? 0 : err);
    }
}

void PlayerChannel::SendPacket(AVPacket* pkt, PacketTelemetry&& info)
{
    m_inFlight.emplace(pkt->pts, std::move(info));
    m_decoder.Send(pkt);
    if (const std::int64_t extra = g_extraDecodeCost.load(); extra > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(extra));
}

void PlayerChannel::DecodeTail(std::int64_t lastLeftOut)
{
    if (Interrupted() || !SeekKeyAtOrBefore(lastLeftOut))
        return;
    m_decoder.Flush();
    m_inFlight.clear();
    AVPacket* pkt = m_stepPacket;
    AVFrame* frame = m_stepFrame;
    // The telemetry of these frames went out as they were left out; only pictures go now. The
    // newest is held back: the last one of the file shows however late.
    PlayerEntry last;
    auto take = [&] {
        while (m_decoder.Receive(frame) == 0) {
            PlayerEntry e;
            DeliverFrame(frame, e);
            av_frame_unref(frame);
            e.data.clear();
            if (!e.frame)
                continue;
            if (!last.frame || e.stamp > last.stamp)
                std::swap(e, last);
            if (e.frame && !Stale(e.stamp) && e.stamp > m_lastQueued && !Push(std::move(e)))
                return false;
        }
        return true;
    };
    PacketTelemetry info;
    bool going = true;
    while (going && NextPacket(pkt, info) == 0) {
        SendPacket(pkt, std::move(info));
        av_packet_unref(pkt);
        going = take() && !Interrupted();
    }
    if (going) {
        m_decoder.Drain();
        going = take();
    }
    av_frame_unref(frame);
    m_needKey = true;
    if (going && last.frame && last.stamp > m_lastQueued)
        Push(std::move(last));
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
