/*
 * Runs one opened group of channels. Open opens every channel's file in parallel, builds the group
 * info from their first stamps and telemetry, starts each channel decoding and starts the
 * presenter thread. Public calls change state under the group lock, post seeks to channels as
 * generation-numbered Await records and wake the presenter. PresenterLoop then finishes the
 * pending await, takes a step from pictures already queued, or on each play tick pops the pictures
 * whose stamps the clock has reached. Present delivers them outside the lock to the callbacks and
 * sinks. Calls that must return with their picture shown wait on m_done until m_shownGen reaches
 * their generation.
 */
#include "libs/strova/PlayerSession.h"

#include "libs/strova/FailureLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "libs/strova/CaptureImage.h"
#include "libs/strova/DemuxProtected.h"
#include "libs/strova/PlayerSinkRegistry.h"
#include "libs/strova/RecordingName.h"

namespace strova
{
namespace
{
// How long the presenter waits for the pictures of a seek or step before it shows what it has,
// and how long a call that must return with its picture shown waits for the presenter.
constexpr std::int64_t kAwaitMicros = 8000000;
// Longer than kAwaitMicros, so a waiting call normally sees the presenter give up on slow channels
// and show what it has before the call's own wait runs out.
constexpr auto kCallWait = std::chrono::seconds(12);
// The longest a play tick sleeps when no queued picture is due sooner.
constexpr std::int64_t kIdleWaitMicros = 50000;
// How far the clock may run past the end before the group ends without the last pictures.
constexpr std::int64_t kEndGraceWallMicros = 300000;

std::int64_t WallMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The position in the group of channels[i]: the k-th entry of the group with that channel
// number, and which video stream of its file carries it (files may carry several channels).
bool FindInGroup(const FILE_GROUP& group, int channel, std::vector<bool>& used, int& entry, int& ordinal)
{
    // At most 16 entries are looked at, whatever nCount says.
    const int n = std::clamp(group.nCount, 0, 16);
    for (int j = 0; j < n; ++j) {
        // `used` keeps two requests for the same channel number from taking the same entry; the
        // second takes the next entry with that number.
        if (!used[j] && group.nChannel[j] == channel) {
            entry = j;
            used[j] = true;
            ordinal = 0;
            // The ordinal counts earlier entries with the same path: the third entry naming one
            // file gets stream 2 of it.
            for (int k = 0; k < j; ++k)
                if (std::strncmp(group.szPath[k], group.szPath[j], sizeof group.szPath[j]) == 0)
                    ++ordinal;
            return true;
        }
    }
    return false;
}

std::string PathOf(const FILE_GROUP& group, int entry)
{
    // szPath may fill its array with no terminator, so strnlen bounds the read to the array.
    return std::string(group.szPath[entry], strnlen(group.szPath[entry], sizeof group.szPath[entry]));
}

void LocalTimeOf(std::int64_t seconds, SYSTEMTIME& st)
{
    // Converted in the machine's local zone; milliseconds are always 0.
    const time_t t = static_cast<time_t>(seconds);
    struct tm tm
    {
    };
    localtime_r(&t, &tm);
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = 0;
}
} // namespace

PlayerSession::PlayerSession() = default;

PlayerSession::~PlayerSession()
{
    Close();
}

int PlayerSession::Open(const OpenRequest& req, STROVA_HPLAYER handle)
{
    // Stored before the argument checks; Present passes it to the frame-data callback.
    m_handle = handle;
    // More than 16 channels is refused, which matches the 16 entries FindInGroup looks at.
    if (!req.group || !req.channels || req.count <= 0 || req.count > 16)
        return STROVA_ERR_ARGUMENT;
    const FILE_GROUP& group = *req.group;
    // Flag 0 opens a group for its first picture (the preview's open): a decoder without threads
    // of its own starts at once and gives its first picture out without waiting for a second,
    // and stops there until asked to play (see SetPicturesAheadLocked).
    const int threads = req.flag == 0 ? 1 : DecoderThreadsFor(req.count);
    // Where the search placed the group: files without stamps of their own start there.
    std::int64_t clockStart = static_cast<std::int64_t>(group.ullStartStamp);
    // A zero start stamp falls back to the group's start time when that holds a year from 1970 on;
    // otherwise clockStart stays 0 and such files start at their own media time.
    if (clockStart == 0) {
        SYSTEMTIME start;
        // Copied as bytes for the same reason as the packed records below.
        std::memcpy(&start, &group.stStart, sizeof start);
        if (start.wYear >= 1970)
            clockStart = static_cast<std::int64_t>(StampFromLocalTime(start));
    }
    // Which file and stream each channel is, in the order given.
    struct Slot
    {
        std::string path;
        int ordinal = 0;
        ProtectedInput input;
        std::unique_ptr<PlayerChannel> channel;
        int result = 0;
    };
    std::vector<Slot> slots(static_cast<std::size_t>(req.count));
    std::vector<bool> used(16, false);
    for (int i = 0; i < req.count; ++i) {
        int entry = 0;
        // A requested channel that the group does not list fails the whole open before any file is
        // touched.
        if (!FindInGroup(group, req.channels[i], used, entry, slots[i].ordinal))
            return STROVA_ERR_ARGUMENT;
        slots[i].path = PathOf(group, entry);
    }
    // The channels open side by side: probing a file is mostly waiting on its first packets, and a
    // group's first pictures wait for the slowest of them.
    auto openSlot = [&](int i) {
        Slot& slot = slots[i];
        const int prot = OpenProtectedInput(slot.path, req.passwords, req.passwordCount, slot.input);
        if (prot != 0) {
            LogFailure(prot == STROVA_ERR_PASSWORD ? "no password given fits the protected recording"
                                                   : "cannot read the protected recording",
                       slot.path);
            slot.result = prot;
            return;
        }
        slot.channel = std::make_unique<PlayerChannel>(i, m_sync);
        int err =
            slot.channel->Open(slot.path, slot.input.io, slot.input.keep, slot.ordinal, threads, clockStart);
        // A file without the requested video ordinal is retried as stream 0 on a fresh channel,
        // but only when it is read by path and not through an io context.
        if (err == AVERROR_STREAM_NOT_FOUND && slot.ordinal > 0 && !slot.input.io) {
            slot.ordinal = 0;
            slot.channel = std::make_unique<PlayerChannel>(i, m_sync);
            err = slot.channel->Open(slot.path, nullptr, nullptr, 0, threads, clockStart);
        }
        if (err < 0) {
            LogFailure("cannot open recording", slot.path, err);
            slot.result = STROVA_ERR_FAILED;
        }
    };
    {
        std::vector<std::thread> openers;
        // Channels from 1 on open on threads of their own and channel 0 opens on this one; all are
        // joined before any result is read, and each opener writes only its own slot.
        for (int i = 1; i < req.count; ++i)
            openers.emplace_back(openSlot, i);
        openSlot(0);
        for (auto& t : openers)
            t.join();
    }
    // The first failing slot's code is returned, and any channels already opened are destroyed
    // along with `slots`.
    for (const Slot& slot : slots)
        if (slot.result != 0)
            return slot.result;
    for (int i = 0; i < req.count; ++i) {
        Slot& slot = slots[i];
        slot.channel->SetClock(&m_clock);
        AudioTrack track;
        track.path = slot.path;
        track.ordinal = slot.ordinal;
        track.firstStamp = slot.channel->FirstStamp();
        // Passwords go with the audio track only for inputs read through an io context; the copy
        // takes passwordCount records of 40 bytes each.
        if (slot.input.io && req.passwords && req.passwordCount > 0) {
            track.passwords.assign(req.passwords,
                                   req.passwords + static_cast<std::size_t>(req.passwordCount) * 40);
            track.passwordCount = req.passwordCount;
        }
        m_tracks.push_back(std::move(track));
        m_channels.push_back(std::move(slot.channel));
        // Without windows every sink is null, and pictures reach only the callbacks.
        m_sinks.push_back(req.windows ? MakeSink(req.windows[i]) : nullptr);
    }
    m_pictures.resize(m_channels.size());
    m_shown.resize(m_channels.size());
    m_shownStamp.assign(m_channels.size(), 0);
    m_drawnSize.assign(m_channels.size(), {0, 0});
    STROVA_VIEW view{};
    view.nZoomX = 500;
    view.nZoomY = 500;
    view.nZoomFactor = 100;
    view.nVolume = m_volume;
    m_views.assign(m_channels.size(), view);

    // What the recording says about itself, from the first frame, without decoding anything.
    std::int64_t first = m_channels[0]->FirstStamp();
    // The end is the last frame's stamp plus one frame's duration, so the last frame keeps its
    // span: first 0, last 960000 and duration 40000 give an end of 1000000.
    std::int64_t last = m_channels[0]->LastStamp() + m_channels[0]->FrameDuration();
    const PacketTelemetry* header = nullptr;
    for (auto& ch : m_channels) {
        first = std::min(first, ch->FirstStamp());
        last = std::max(last, ch->LastStamp() + ch->FrameDuration());
        // The first channel, in order, whose first frame carries a header supplies the start time,
        // terminal and io.
        if (!header && ch->FirstTelemetry().bHasHeader)
            header = &ch->FirstTelemetry();
    }
    // The records are packed: their SYSTEMTIME may sit at any address, so it is copied as bytes.
    SYSTEMTIME groupStart;
    std::memcpy(&groupStart, &group.stStart, sizeof groupStart);
    if (header) {
        std::memcpy(&m_info.stStart, &header->header.stStart, sizeof m_info.stStart);
        m_terminal = header->header.terminal;
        m_io = header->header.io;
    } else {
        // Built aside: m_info is packed too, so its SYSTEMTIME cannot be bound to a reference.
        SYSTEMTIME start = groupStart;
        // A group start with no year falls back to the first channel's creation time.
        if (start.wYear == 0)
            LocalTimeOf(m_channels[0]->CreationTime(), start);
        std::memcpy(&m_info.stStart, &start, sizeof m_info.stStart);
    }
    std::int64_t length = last - first;
    // When the stamps give no length, the header's duration in milliseconds is used.
    if (length <= 0 && header)
        length = static_cast<std::int64_t>(header->header.nDurationMs) * 1000;
    // Clamped into an int of milliseconds, so a negative length gives 0.
    m_info.nDurationMs = static_cast<int>(std::clamp<std::int64_t>(length / 1000, 0, INT32_MAX));
    m_info.nChannelCount = Count();
    m_info.nFrameRateMilli = m_channels[0]->FrameRateMilli();
    // Without a rate from the file, the rate comes from the frame duration, rounded: 40000 gives
    // (50000 + 1) / 2 = 25000 milli-frames per second.
    if (m_info.nFrameRateMilli <= 0)
        m_info.nFrameRateMilli = static_cast<int>(
            (2000000000LL / std::max<std::int64_t>(1, m_channels[0]->FrameDuration()) + 1) / 2);
    m_info.ullStartStamp = static_cast<ULONGLONG>(first);
    m_info.ullEndStamp = static_cast<ULONGLONG>(first + length);
    // Value 1 marks a protected group, and value 2 is added when any channel has audio.
    m_info.nFlags = group.nProtectedMask ? 1 : 0;
    for (const auto& ch : m_channels)
        if (ch->HasAudio())
            m_info.nFlags |= 2;
    m_position = first;
    m_clock.SetPosition(first);

    // Every channel starts decoding at once; the presenter shows nothing before Play.
    std::lock_guard lk(m_sync.mutex);
    SeekCommand start{m_gen, SeekKind::Exact, first, RunMode::Forward};
    std::vector<int> all;
    for (auto& ch : m_channels) {
        all.push_back(ch->Index());
        ch->Start(start);
    }
    m_firstPictureOnly = req.flag == 0;
    // This await has generation 0 and deadline 0; FinishAwaitLocked sets the deadline when the
    // presenter first looks at it, which happens only after the state leaves Opened.
    m_await = Await{m_gen, all, first, false, 0};
    SetPicturesAheadLocked();
    // The thread holds a shared pointer to the session, so Open needs a session already owned by a
    // shared_ptr, and the session lives at least until the loop returns.
    m_presenter = std::thread([self = shared_from_this()] { self->PresenterLoop(); });
    m_presenterId = m_presenter.get_id();
    return 0;
}

void PlayerSession::Close()
{
    {
        std::lock_guard lk(m_sync.mutex);
        // Only the first Close acts, so the destructor's call after an explicit Close returns
        // here.
        if (m_closed)
            return;
        m_closed = true;
        m_stop = true;
        // m_fenced stops Present from making any further callback, even one that is already
        // running outside the lock.
        m_fenced = true;
        for (auto& ch : m_channels)
            ch->RequestStop();
        m_sync.presenter.notify_all();
        m_done.notify_all();
    }
    if (m_presenter.joinable()) {
        if (std::this_thread::get_id() == m_presenterId)
            m_presenter.detach(); // closed from one of its own callbacks: it ends when that returns
        else
            m_presenter.join();
    }
    // Channels are joined only after the presenter, which reads their queues.
    for (auto& ch : m_channels)
        ch->Join();
    std::unique_ptr<AudioPlayer> audio;
    {
        std::lock_guard lk(m_sync.mutex);
        // The audio player is taken out under the lock but stopped outside it, because its clock
        // callback AudioClock takes the same lock.
        audio = std::move(m_audio);
    }
    if (audio)
        audio->Stop();
    // Each sink hears of the close with its channel index, after every thread has stopped.
    for (std::size_t i = 0; i < m_sinks.size(); ++i)
        if (m_sinks[i])
            m_sinks[i]->OnClosed(static_cast<int>(i));
}

RunMode PlayerSession::ModeLocked() const
{
    // Frame mode 1 is key frames backwards, 2 is key frames forwards, and any other value is every
    // frame.
    switch (m_frameMode) {
    case 1:
        return RunMode::BackwardKeys;
    case 2:
        return RunMode::ForwardKeys;
    default:
        return RunMode::Forward;
    }
}

double PlayerSession::SpeedLocked() const
{
    // The rate step never goes below the minimum: step -3 with minimum -1 runs at 0.5, and
    // backwards mode makes the speed negative.
    const double speed = PlayerClock::SpeedOfStep(std::max(m_step, m_minStep));
    return m_frameMode == 1 ? -speed : speed;
}

std::int64_t PlayerSession::EndStamp() const
{
    return static_cast<std::int64_t>(m_info.ullEndStamp);
}

void PlayerSession::StartAwaitLocked(std::vector<int> channels, SeekKind kind, std::int64_t target)
{
    // Each seek gets a new generation; waiting calls compare it against m_shownGen.
    ++m_gen;
    m_queuedStep = 0; // a seek replaces a step not taken yet
    for (int i : channels)
        m_channels[i]->PostSeek(SeekCommand{m_gen, kind, target, ModeLocked()});
    // Any kind other than Exact is a step: the reference channel lands first and the others follow
    // to its stamp in FinishAwaitLocked.
    const bool stepFirst = kind != SeekKind::Exact;
    m_await = Await{m_gen, std::move(channels), target, stepFirst, WallMicros() + kAwaitMicros};
    SetPicturesAheadLocked();
    m_ended = false;
    // The clock waits at the target until the seek's pictures are out; FinishAwaitLocked starts it
    // again when playing.
    m_clock.SetRunning(false);
    m_clock.SetPosition(target);
    m_sync.presenter.notify_all();
}

void PlayerSession::SetPicturesAheadLocked()
{
    // While a seek is awaited, or only the first picture is wanted, each channel holds one picture
    // ahead, so decoding stops at the answer.
    const int ahead = m_await || m_firstPictureOnly ? 1 : PlayerChannel::kMaxPicturesAhead;
    for (auto& ch : m_channels)
        ch->SetPicturesAhead(ahead);
}

void PlayerSession::SeekAllLocked(SeekKind kind, std::int64_t target)
{
    std::vector<int> all;
    for (auto& ch : m_channels)
        all.push_back(ch->Index());
    StartAwaitLocked(std::move(all), kind, target);
}

bool PlayerSession::WaitAwaitLocked(std::unique_lock<std::mutex>& lk)
{
    const std::uint64_t gen = m_gen;
    // False after kCallWait or on a close; true once no await is left and the presenter has shown
    // this generation or a later one.
    return m_done.wait_for(lk, kCallWait, [&] { return m_stop || (!m_await && m_shownGen >= gen); }) &&
           !m_stop;
}

int PlayerSession::Play()
{
    std::lock_guard lk(m_sync.mutex);
    if (m_closed)
        return STROVA_ERR_HANDLE;
    m_state = State::Playing;
    m_firstPictureOnly = false;
    SetPicturesAheadLocked();
    // During an await FinishAwaitLocked starts the clock; after the end it stays stopped until a
    // seek clears m_ended.
    if (!m_await && !m_ended) {
        m_clock.SetSpeed(SpeedLocked());
        m_clock.SetRunning(true);
    }
    m_sync.presenter.notify_all();
    return 0;
}

int PlayerSession::Pause(bool pause)
{
    if (!pause)
        return Play();
    std::lock_guard lk(m_sync.mutex);
    if (m_closed)
        return STROVA_ERR_HANDLE;
    // Pausing a group that is Opened or Stopped leaves its state as it is; only the clock stops.
    if (m_state == State::Playing)
        m_state = State::Paused;
    m_clock.SetRunning(false);
    m_sync.presenter.notify_all();
    return 0;
}

int PlayerSession::Stop()
{
    std::lock_guard lk(m_sync.mutex);
    if (m_closed)
        return STROVA_ERR_HANDLE;
    m_state = State::Stopped;
    // Seeks to the start; the presenter sleeps while Stopped, so the answer is decoded but shown
    // only after Play, a step or PlayFirstFrame.
    SeekAllLocked(SeekKind::Exact, static_cast<std::int64_t>(m_info.ullStartStamp));
    return 0;
}

int PlayerSession::SetPlayTime(int ms)
{
    std::lock_guard lk(m_sync.mutex);
    if (m_closed)
        return STROVA_ERR_HANDLE;
    const auto start = static_cast<std::int64_t>(m_info.ullStartStamp);
    // The target is clamped to the range from start to end minus 1: ms -5 gives the start, and a
    // time past the end lands one microsecond before it.
    const std::int64_t target =
        std::clamp<std::int64_t>(start + std::int64_t(ms) * 1000, start, std::max(start, EndStamp() - 1));
    SeekAllLocked(SeekKind::Exact, target);
    return 0;
}

int PlayerSession::GetPlayTime(int* ms)
{
    std::lock_guard lk(m_sync.mutex);
    const auto start = static_cast<std::int64_t>(m_info.ullStartStamp);
    // Reports the clock rather than the picture shown, clamped to the group's span.
    const std::int64_t pos = std::clamp(m_clock.Position(), start, std::max(start, EndStamp()));
    *ms = static_cast<int>((pos - start) / 1000);
    return 0;
}

int PlayerSession::SetPlayRate(int step)
{
    // Steps run from -6 to 6, that is speeds from 1/64 to 64.
    if (step < -6 || step > 6)
        return STROVA_ERR_ARGUMENT;
    std::lock_guard lk(m_sync.mutex);
    m_step = step;
    m_clock.SetSpeed(SpeedLocked());
    m_sync.presenter.notify_all();
    return 0;
}

void PlayerSession::SetMinRate(int step)
{
    std::lock_guard lk(m_sync.mutex);
    m_minStep = std::clamp(step, -6, 6);
    m_clock.SetSpeed(SpeedLocked());
}

int PlayerSession::SetFrameMode(int mode)
{
    if (mode < 0 || mode > 2)
        return STROVA_ERR_ARGUMENT;
    std::lock_guard lk(m_sync.mutex);
    if (m_closed)
        return STROVA_ERR_HANDLE;
    if (mode == m_frameMode)
        return 0;
    m_frameMode = mode;
    m_clock.SetSpeed(SpeedLocked());
    // Every channel takes up the new way of moving from the picture shown now, or from the one a
    // seek not shown yet asked for (before the first play nothing is shown).
    const std::int64_t from = m_await && !m_await->stepFirst ? m_await->target : m_position;
    SeekAllLocked(SeekKind::Exact, from);
    return 0;
}

int PlayerSession::PlayOneFrame(bool backwards, bool keyOnly)
{
    std::unique_lock lk(m_sync.mutex);
    if (m_closed)
        return STROVA_ERR_HANDLE;
    // Paused first, so that a seek still under way shows before the step starts from it.
    m_state = State::Paused;
    m_clock.SetRunning(false);
    m_sync.presenter.notify_all();
    // A seek still under way is waited for here, so the step starts from its picture.
    if (m_await)
        WaitAwaitLocked(lk);
    if (m_stop)
        return STROVA_ERR_HANDLE;
    // Forward single-frame steps come straight from the queues when every channel already holds
    // its next picture; the presenter takes them with m_queuedStep as their generation.
    if (!backwards && !keyOnly && NextPictureQueuedLocked()) {
        // The next pictures are decoded already: no seek needed.
        m_queuedStep = ++m_gen;
        m_sync.presenter.notify_all();
        return WaitAwaitLocked(lk) ? 0 : STROVA_ERR_NOPICTURE;
    }
    const SeekKind kind = backwards ? (keyOnly ? SeekKind::PrevKey : SeekKind::PrevFrame)
                                    : (keyOnly ? SeekKind::NextKey : SeekKind::NextFrame);
    // The reference channel moves first; the others follow to the picture it lands on.
    StartAwaitLocked({m_ref}, kind, m_position);
    return WaitAwaitLocked(lk) ? 0 : STROVA_ERR_NOPICTURE;
}

bool PlayerSession::NextPictureQueuedLocked() const
{
    // A channel still seeking, or moving by key frames, has a queue that cannot answer a single
    // forward step.
    for (const auto& ch : m_channels)
        if (ch->Busy() || ch->Mode() != RunMode::Forward)
            return false;
    std::optional<std::int64_t> next;
    for (const PlayerEntry& e : m_channels[m_ref]->Queue())
        if (e.frame && e.stamp > m_position) {
            next = e.stamp;
            break;
        }
    if (!next)
        return false;
    // Every other channel must hold its picture for that instant, or have none to come.
    for (const auto& ch : m_channels) {
        // A channel at its end has nothing more to come and does not hold the step back.
        if (ch->Index() == m_ref || ch->AtEnd())
            continue;
        bool covered = false;
        for (const PlayerEntry& e : ch->Queue())
            if (e.frame && e.stamp >= *next) {
                covered = true;
                break;
            }
        if (!covered)
            return false;
    }
    return true;
}

void PlayerSession::StepFromQueuesLocked(std::unique_lock<std::mutex>& lk)
{
    const std::uint64_t gen = m_queuedStep;
    // Cleared so that the loop does not take this step again.
    m_queuedStep = 0;
    if (!NextPictureQueuedLocked()) {
        // The queues moved on meanwhile: step the long way.
        StartAwaitLocked({m_ref}, SeekKind::NextFrame, m_position);
        return;
    }
    std::vector<Shown> shown;
    std::vector<Data> data;
    PlayerChannel& ref = *m_channels[m_ref];
    std::int64_t landed = m_position;
    // Entries up to the first picture after the position are popped; frame data on the way is
    // kept, and earlier pictures are dropped.
    while (!ref.Queue().empty()) {
        PlayerEntry e = ref.PopFront();
        if (!e.data.empty() && e.stamp > m_position)
            data.push_back({e.stamp, std::move(e.data)});
        if (e.frame && e.stamp > m_position) {
            landed = e.stamp;
            shown.push_back({m_ref, e.stamp, std::move(e.frame), e.bKey});
            break;
        }
    }
    for (auto& ch : m_channels) {
        if (ch->Index() == m_ref)
            continue;
        std::optional<Shown> last;
        // Each other channel drops everything up to the landed stamp and shows the last picture
        // among those entries, if there is one.
        while (!ch->Queue().empty() && ch->Queue().front().stamp <= landed) {
            PlayerEntry e = ch->PopFront();
            if (e.frame)
                last = Shown{ch->Index(), e.stamp, std::move(e.frame), e.bKey};
        }
        if (last)
            shown.push_back(std::move(*last));
    }
    RememberShownLocked(shown);
    m_clock.SetPosition(landed);
    lk.unlock();
    // Present runs without the lock, so callbacks can call back into the session.
    Present(shown, data, -1);
    lk.lock();
    // max keeps m_shownGen from going back when a later await has already finished.
    m_shownGen = std::max(m_shownGen, gen);
    m_done.notify_all();
}

int PlayerSession::PlayFirstFrame()
{
    std::unique_lock lk(m_sync.mutex);
    if (m_closed)
        return STROVA_ERR_HANDLE;
    // Fresh means the group is still Opened with the await posted by Open, whose pictures answer
    // this call; in any other case the group seeks to the start again.
    const bool fresh = m_state == State::Opened && m_await && m_await->gen == 0;
    m_state = State::Paused;
    if (!fresh)
        SeekAllLocked(SeekKind::Exact, static_cast<std::int64_t>(m_info.ullStartStamp));
    m_sync.presenter.notify_all();
    if (!WaitAwaitLocked(lk))
        return STROVA_ERR_NOPICTURE;
    // Succeeds only when the reference channel has a picture shown.
    return m_shown[m_ref] ? 0 : STROVA_ERR_NOPICTURE;
}

int PlayerSession::SetReferenceChannel(int channel)
{
    if (channel < 0 || channel >= Count())
        return STROVA_ERR_ARGUMENT;
    std::lock_guard lk(m_sync.mutex);
    // Takes effect on the next step or play tick; no seek is posted.
    m_ref = channel;
    return 0;
}

int PlayerSession::Capture(int channel, const std::string& path, bool jpeg)
{
    if (channel < 0 || channel >= Count())
        return STROVA_ERR_ARGUMENT;
    FramePtr frame;
    {
        std::lock_guard lk(m_sync.mutex);
        // The shown frame is referenced under the lock and written out without it.
        if (m_shown[channel])
            frame = RefFrame(m_shown[channel].get());
    }
    if (!frame)
        return STROVA_ERR_NOPICTURE;
    const int err = jpeg ? WriteJpeg(frame.get(), path) : WriteBmp(frame.get(), path);
    if (err != 0)
        LogFailure("cannot write the captured picture", path, err < 0 ? err : 0);
    return err == 0 ? 0 : STROVA_ERR_FAILED;
}

int PlayerSession::VideoSize(int channel, int* width, int* height) const
{
    if (channel < 0 || channel >= Count())
        return STROVA_ERR_ARGUMENT;
    if (width)
        *width = m_channels[channel]->Width();
    if (height)
        *height = m_channels[channel]->Height();
    return 0;
}

int PlayerSession::FirstGps(int channel, GPS_DATA* gps) const
{
    if (channel < 0 || channel >= Count() || !gps)
        return STROVA_ERR_ARGUMENT;
    const auto& data = m_channels[channel]->FirstTelemetry().data;
    // The frame data holds a flags WORD at its start and the GPS record from byte 4; anything
    // shorter has no GPS.
    if (data.size() < 4 + sizeof(GPS_DATA))
        return STROVA_ERR_NOTHING;
    WORD flags = 0;
    std::memcpy(&flags, data.data(), sizeof flags);
    if (!(flags & FRAME_DATA_GPS))
        return STROVA_ERR_NOTHING;
    std::memcpy(gps, data.data() + 4, sizeof(GPS_DATA));
    return 0;
}

int PlayerSession::WithView(int channel, const std::function<void(STROVA_VIEW&)>& change)
{
    std::lock_guard lk(m_sync.mutex);
    // A channel of -1 applies the change to every channel.
    if (channel == -1) {
        for (auto& v : m_views)
            change(v);
        NoteViewChangedLocked();
        return 0;
    }
    if (channel < 0 || channel >= Count())
        return STROVA_ERR_ARGUMENT;
    change(m_views[channel]);
    NoteViewChangedLocked();
    return 0;
}

void PlayerSession::NoteViewChangedLocked()
{
    // While playing the next picture carries the new view; otherwise the presenter shows the last ones again.
    if (m_state == State::Paused || m_ended) {
        m_viewChanged = true;
        m_sync.presenter.notify_all();
    }
}

void PlayerSession::RepresentLocked(std::unique_lock<std::mutex>& lk)
{
    m_viewChanged = false;
    std::vector<Shown> shown;
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        // Shown again with key set to false, whatever they were the first time.
        if (m_shown[i])
            shown.push_back({static_cast<int>(i), m_shownStamp[i], RefFrame(m_shown[i].get()), false});
    }
    // Nothing shown yet, so a view change waits for the first picture.
    if (shown.empty())
        return;
    lk.unlock();
    Present(shown, {}, -1);
    lk.lock();
}

void PlayerSession::SetSound(int channel, bool on, WORD volume, bool setVolume)
{
    std::lock_guard lk(m_sync.mutex);
    if (m_closed)
        return;
    // One call either sets the volume or switches sound, never both.
    if (setVolume)
        m_volume = volume;
    else {
        m_soundOn = on;
        if (on)
            m_soundChannel = channel;
    }
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        m_views[i].nVolume = m_volume;
        // Only the sound channel's view reports sound on.
        m_views[i].bSoundOn = m_soundOn && static_cast<int>(i) == m_soundChannel;
    }
    if (!m_audio && m_soundOn)
        m_audio = std::make_unique<AudioPlayer>([this] { return AudioClock(); });
    if (!m_audio)
        return;
    m_audio->SetVolume(m_volume); // the volume bar's percent; more plays as recorded
    // A volume change leaves the chosen track alone.
    if (!setVolume) {
        if (m_soundOn && m_soundChannel >= 0 && m_soundChannel < Count())
            m_audio->Select(m_tracks[static_cast<std::size_t>(m_soundChannel)]);
        else
            m_audio->Select(std::nullopt);
    }
}

// The clock state that the audio player follows, read under the group lock.
AudioClockState PlayerSession::AudioClock()
{
    std::lock_guard lk(m_sync.mutex);
    AudioClockState s;
    s.position = m_clock.Position();
    // Sound only at normal speed forwards; silent while paused, stepping, seeking or at other rates.
    s.audible = m_state == State::Playing && !m_await && !m_ended && !m_queuedStep && m_frameMode == 0 &&
                m_clock.IsRunning() && std::fabs(m_clock.Speed() - 1.0) < 1e-9;
    return s;
}

void PlayerSession::SetInitDraw(HWND hwnd, UINT msg)
{
    std::lock_guard lk(m_sync.mutex);
    m_initHwnd = hwnd;
    m_initMsg = msg;
}

void PlayerSession::SetDisplayCallback(void* user, STROVA_DISPLAY_CALLBACK cb)
{
    std::lock_guard lk(m_sync.mutex);
    m_displayUser = user;
    m_display = cb;
}

void PlayerSession::SetFrameDataCallback(void* user, STROVA_FRAMEDATA_CALLBACK cb)
{
    std::lock_guard lk(m_sync.mutex);
    m_dataUser = user;
    m_data = cb;
}

void PlayerSession::SetEndCallback(void* user, STROVA_END_CALLBACK cb)
{
    std::lock_guard lk(m_sync.mutex);
    m_endUser = user;
    m_end = cb;
}

void PlayerSession::SetDecodeCallback(void* user, STROVA_DECODE_CALLBACK cb)
{
    std::lock_guard lk(m_sync.mutex);
    m_decUser = user;
    m_dec = cb;
}

void PlayerSession::PresenterLoop()
{
    std::unique_lock lk(m_sync.mutex);
    while (!m_stop) {
        // Opened and Stopped show nothing until Play, a step or PlayFirstFrame changes the state.
        if (m_state == State::Opened || m_state == State::Stopped) {
            m_sync.presenter.wait(lk);
            continue;
        }
        // A queued step waits until any pending seek has finished.
        if (m_queuedStep && !m_await) {
            StepFromQueuesLocked(lk);
            continue;
        }
        // Not ready yet: polled every 20 ms until the channels answer or the deadline passes.
        if (m_await) {
            if (!FinishAwaitLocked(lk))
                m_sync.presenter.wait_for(lk, std::chrono::milliseconds(20));
            continue;
        }
        // Paused or ended: only a view change redraws; otherwise the thread sleeps until woken.
        if (m_state == State::Paused || m_ended) {
            if (m_viewChanged)
                RepresentLocked(lk);
            else
                m_sync.presenter.wait(lk);
            continue;
        }
        const std::int64_t wait = PlayTickLocked(lk);
        // The tick returns the wall time until the next due picture, at least 1 ms and at most
        // kIdleWaitMicros; a notify cuts the sleep short.
        if (!m_stop && wait > 0)
            m_sync.presenter.wait_for(lk, std::chrono::microseconds(wait));
    }
}

void PlayerSession::RememberShownLocked(const std::vector<Shown>& shown)
{
    for (const Shown& s : shown) {
        m_shown[s.channel] = RefFrame(s.frame.get());
        m_shownStamp[s.channel] = s.stamp;
        // The reference channel's picture sets the position that steps and frame-mode changes
        // start from.
        if (s.channel == m_ref)
            m_position = s.stamp;
    }
}

bool PlayerSession::FinishAwaitLocked(std::unique_lock<std::mutex>& lk)
{
    Await& a = *m_await;
    // A deadline of 0, as on the open's await, starts counting when the presenter first looks at
    // it.
    if (a.deadline == 0)
        a.deadline = WallMicros() + kAwaitMicros;
    bool ready = true;
    for (int i : a.channels) {
        const PlayerChannel& ch = *m_channels[i];
        // A channel has answered when the front of its queue is the seek's result; a channel at
        // its end counts as answered with nothing.
        const bool answered = !ch.Queue().empty() && ch.Queue().front().bSeekResult;
        if (!answered && !ch.AtEnd())
            ready = false;
    }
    // Not every channel has answered and time remains, so the caller waits and polls again.
    if (!ready && WallMicros() < a.deadline)
        return false;

    std::vector<Shown> shown;
    std::vector<Data> data;
    std::int64_t landed = a.target;
    bool refMoved = false;
    for (int i : a.channels) {
        PlayerChannel& ch = *m_channels[i];
        // Past the deadline, channels that have not answered show nothing for this seek.
        if (ch.Queue().empty() || !ch.Queue().front().bSeekResult)
            continue;
        PlayerEntry e = ch.PopFront();
        // Only the reference channel's result sets the landed stamp and sends frame data.
        if (i == m_ref) {
            landed = e.stamp;
            refMoved = true;
            if (!e.data.empty())
                data.push_back({e.stamp, e.data});
        }
        if (e.frame)
            shown.push_back({i, e.stamp, std::move(e.frame), e.bKey});
    }
    if (a.stepFirst) {
        if (!refMoved) {
            // Nothing before the first or after the last picture: stay where we are.
            m_shownGen = a.gen;
            m_await.reset();
            SetPicturesAheadLocked();
            m_clock.SetPosition(m_position);
            m_done.notify_all();
            return true;
        }
        std::vector<int> others;
        for (auto& ch : m_channels)
            if (ch->Index() != m_ref)
                others.push_back(ch->Index());
        const std::uint64_t stepGen = a.gen;
        if (!others.empty()) {
            // A second await with its own generation moves every other channel to exactly the
            // stamp the reference landed on; its larger generation also releases the step's
            // waiting caller once it finishes.
            ++m_gen;
            for (int i : others)
                m_channels[i]->PostSeek(SeekCommand{m_gen, SeekKind::Exact, landed, ModeLocked()});
            m_await = Await{m_gen, others, landed, false, WallMicros() + kAwaitMicros};
        } else {
            m_await.reset();
        }
        SetPicturesAheadLocked();
        // The reference picture shows at once; the others follow when they are decoded.
        RememberShownLocked(shown);
        m_clock.SetPosition(landed);
        // With no other channels the step is complete once the picture is presented.
        const bool alone = !m_await;
        lk.unlock();
        Present(shown, data, -1);
        lk.lock();
        if (alone) {
            m_shownGen = std::max(m_shownGen, stepGen);
            m_done.notify_all();
        }
        return true;
    }

    const std::uint64_t gen = a.gen;
    m_shownGen = gen;
    m_await.reset();
    SetPicturesAheadLocked();
    RememberShownLocked(shown);
    // If the reference did not answer in time, the clock stays at the target.
    const std::int64_t position = refMoved ? landed : a.target;
    m_clock.SetPosition(position);
    lk.unlock();
    Present(shown, data, -1);
    lk.lock();
    // The clock starts once the pictures are out, so the time that took makes no picture late.
    if (m_state == State::Playing && !m_await && m_gen == gen) {
        // Skipped when a newer seek arrived while the lock was dropped, or when the group no
        // longer plays.
        m_clock.SetPosition(position);
        m_clock.SetSpeed(SpeedLocked());
        m_clock.SetRunning(true);
    }
    m_done.notify_all();
    return true;
}

std::int64_t PlayerSession::PlayTickLocked(std::unique_lock<std::mutex>& lk)
{
    const std::int64_t now = m_clock.Position();
    const bool forward = m_clock.Speed() >= 0;
    const double speed = std::max(1e-6, std::fabs(m_clock.Speed()));
    std::vector<Shown> shown;
    std::vector<Data> data;
    std::int64_t wait = kIdleWaitMicros;
    bool allEnd = true;
    bool failed = false;
    for (auto& chp : m_channels) {
        PlayerChannel& ch = *chp;
        std::optional<Shown> last;
        while (!ch.Queue().empty()) {
            const std::int64_t stamp = ch.Queue().front().stamp;
            // Backwards the clock counts down, so an entry is due once the clock is at or below
            // its stamp.
            const bool due = forward ? stamp <= now : stamp >= now;
            if (!due) {
                // The sleep lasts until the earliest next entry falls due, never under 1 ms;
                // WallUntil's -1 for a stopped clock becomes 1 ms.
                wait = std::min(wait, std::max<std::int64_t>(1000, m_clock.WallUntil(stamp)));
                break;
            }
            PlayerEntry e = ch.PopFront();
            // Frame data goes out only for the reference channel.
            if (ch.Index() == m_ref && !e.data.empty())
                data.push_back({e.stamp, std::move(e.data)});
            if (e.frame)
                last = Shown{ch.Index(), e.stamp, std::move(e.frame), e.bKey};
        }
        // Forwards, a picture whose next frame is due already would show late: the channel is
        // behind (or this thread was held up) and the next picture on time follows. The last
        // picture of a file has no next one.
        if (last && forward && !(ch.AtEnd() && ch.Queue().empty())) {
            // Lag is how far the clock is past the frame after this picture: clock 1200000,
            // picture 1000000, duration 40000 and speed 1 give a lag of 160000, which is over
            // 60000, so the picture is dropped.
            const std::int64_t lag = now - last->stamp - ch.FrameDuration();
            if (static_cast<double>(lag) / speed > PlayerChannel::kLateSlackWallMicros)
                last.reset();
        }
        if (last)
            shown.push_back(std::move(*last));
        // A channel is done when it is at its end with an empty queue; one that is done by failure
        // marks the group failed.
        if (!(ch.AtEnd() && ch.Queue().empty()))
            allEnd = false;
        else if (ch.Failed())
            failed = true;
    }
    // The clock is kept: past the end (or the start, backwards) the group ends on time even
    // when its decoders could not keep up.
    const auto start = static_cast<std::int64_t>(m_info.ullStartStamp);
    const std::int64_t beyond = forward ? now - EndStamp() : start - now;
    // Example: at speed 2 the clock must be 600000 stream microseconds past the end, which is
    // 300000 wall microseconds, before the group ends regardless.
    if (static_cast<double>(beyond) / speed > kEndGraceWallMicros)
        allEnd = true;
    // A channel that cannot read on stops the whole group where it stands.
    if (failed)
        allEnd = true;
    RememberShownLocked(shown);
    int endCode = -1;
    // The end is reported once; m_ended stays set until a seek clears it.
    if (allEnd && !m_ended) {
        m_ended = true;
        m_clock.SetRunning(false);
        if (failed) {
            endCode = STROVA_END_ERROR;
            // On failure the clock goes back to the last picture shown.
            m_clock.SetPosition(m_position);
        } else {
            endCode = forward ? STROVA_END_FORWARD : STROVA_END_REVERSE;
            // At a normal end the clock rests at the end stamp, or the start when going backwards,
            // unless the last picture lies further on.
            m_clock.SetPosition(forward ? std::max(m_position, EndStamp()) : std::min(m_position, start));
        }
    }
    lk.unlock();
    Present(shown, data, endCode);
    lk.lock();
    return wait;
}

void PlayerSession::Present(std::vector<Shown>& shown, const std::vector<Data>& data, int endCode)
{
    STROVA_DISPLAY_CALLBACK display;
    void* displayUser;
    STROVA_FRAMEDATA_CALLBACK frameData;
    void* dataUser;
    STROVA_END_CALLBACK end;
    void* endUser;
    STROVA_DECODE_CALLBACK dec;
    void* decUser;
    HWND initHwnd;
    UINT initMsg;
    std::vector<bool> firstPicture(m_channels.size(), false);
    std::vector<STROVA_VIEW> views;
    {
        // Callbacks and views are copied under the lock, so a change made during the calls takes
        // effect on the next Present.
        std::lock_guard lk(m_sync.mutex);
        if (m_stop)
            return;
        display = m_display;
        displayUser = m_displayUser;
        frameData = m_data;
        dataUser = m_dataUser;
        end = m_end;
        endUser = m_endUser;
        dec = m_dec;
        decUser = m_decUser;
        initHwnd = m_initHwnd;
        initMsg = m_initMsg;
        views = m_views;
        // The window is told of a channel's first picture and of every change of its size.
        for (const Shown& s : shown) {
            const std::pair<int, int> size{s.frame->width, s.frame->height};
            // A channel's first picture counts as a change of size from 0 by 0.
            firstPicture[s.channel] = m_drawnSize[s.channel] != size;
            m_drawnSize[s.channel] = size;
        }
    }
    // A callback may close the group; nothing more is called once it has.
    for (Shown& s : shown) {
        // m_fenced is read between callbacks without the lock, so a Close from inside a callback
        // stops the rest.
        if (m_fenced)
            return;
        PlayerPicture& pic = m_pictures[s.channel];
        const AVFrame* f = s.frame.get();
        // The channels hand out 4:2:0 planes only; type 1 marks full-range levels.
        if (dec && (f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P))
            dec(s.channel, f->data[0], f->data[1], f->data[2], f->width, f->height, f->linesize[0],
                f->linesize[1], f->format == AV_PIX_FMT_YUVJ420P ? 1 : 0, static_cast<DWORD>(s.stamp),
                static_cast<DWORD>(static_cast<std::uint64_t>(s.stamp) >> 32), decUser);
        const auto& sink = m_sinks[s.channel];
        // Without a display callback to draw into them, pictures go out in their planes: the
        // window turns them into pixels when it paints, at the size it paints them.
        if (sink && !display && (f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P)) {
            // The sink gets its own reference to the frame, freed when the last copy of the shared
            // pointer goes.
            const std::shared_ptr<const AVFrame> hold(RefFrame(f).release(), FrameDeleter());
            const STROVA_PLANES planes{s.channel,
                                       f->width,
                                       f->height,
                                       f->format,
                                       {f->data[0], f->data[1], f->data[2]},
                                       {f->linesize[0], f->linesize[1], f->linesize[2]},
                                       static_cast<std::uint64_t>(s.stamp),
                                       s.key ? 1 : 0,
                                       &views[s.channel],
                                       hold};
            // A sink that takes the planes ends this channel's work here; a sink that refuses them
            // falls through to the BGRA conversion.
            if (hold && !m_fenced && sink->OnPlanes(planes)) {
                if (firstPicture[s.channel] && initMsg != 0 && !m_fenced)
                    PostToWindow(initHwnd, initMsg, static_cast<WPARAM>(s.channel), 0);
                continue;
            }
        }
        // A frame the converter cannot take is skipped without any notice.
        if (!pic.Convert(f))
            continue;
        STROVA_PICTURE p{s.channel,     pic.Width(),      pic.Height(),
                         pic.Stride(),  pic.Data(),       static_cast<std::uint64_t>(s.stamp),
                         s.key ? 1 : 0, &views[s.channel]};
        if (display && !m_fenced) {
            const RECT& rc = views[s.channel].rcPlay;
            // The display callback draws through a device context lent for the BGRA picture and
            // returned right after.
            HDC dc = LendPictureDC(p);
            display(s.channel, dc, p.nWidth, p.nHeight, rc.left, rc.top, rc.right, rc.bottom,
                    views[s.channel].bMirror, displayUser);
            ReturnPictureDC(dc);
        }
        if (sink && !m_fenced)
            sink->OnPicture(p);
        if (firstPicture[s.channel] && initMsg != 0 && !m_fenced)
            PostToWindow(initHwnd, initMsg, static_cast<WPARAM>(s.channel), 0);
    }
    if (frameData) {
        for (const Data& d : data) {
            if (m_fenced)
                return;
            FRAME_DATA block{};
            // Frame data longer than a FRAME_DATA block is cut to its size; shorter data fills
            // only the front of the zeroed block.
            const std::size_t n = std::min(d.bytes.size(), sizeof block);
            std::memcpy(&block, d.bytes.data(), n);
            const auto stamp = static_cast<std::uint64_t>(d.stamp);
            frameData(m_handle, &block, static_cast<int>(n), static_cast<DWORD>(stamp),
                      static_cast<DWORD>(stamp >> 32), dataUser);
        }
    }
    // The end callback comes last, after every picture and all frame data of the same tick.
    if (endCode >= 0 && end && !m_fenced)
        end(endCode, endUser);
}
} // namespace strova
