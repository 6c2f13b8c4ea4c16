/*
 * Builds the shared pieces the playback tests lean on: a small generated recording disk and the
 * groups the playback library finds on it, a call table whose entries only note their arguments
 * into one process-wide FakeLibrary and answer from its scripted fields, a board that hands each
 * window a picture sink and lets a test wait on what arrives, and a message-box override answered
 * from a script. FakeCalls resets the fake each time it is called, so a test calls it before
 * scripting answers. PictureBoard registers itself as the sink factory in its constructor, and its
 * destructor clears the factory whichever board set it last.
 */
#include "PlaybackTestSupport.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <thread>

namespace playtest
{
// Starting values for a test disk; callers change fields such as spansPerDay or spanSeconds on the
// result before passing it to MakeGroups.
mkrecorder::DiskOptions SmallDisk(const std::string& root, int channels)
{
    mkrecorder::DiskOptions o;
    o.root = root;
    o.channels = channels;
    o.spansPerDay = 2;
    o.spanSeconds = 6;
    o.width = 192;
    o.height = 96;
    o.fps = 25;
    o.gop = 25;
    o.alarmEvery = 0;
    o.iterations = 1000;
    return o;
}

namespace
{
// Search callback: the group is copied into the vector passed as user data, so the vector owns its
// entries once the search returns.
int CollectGroup(const FILE_GROUP* group, void* user)
{
    static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*group);
    return 0;
}
} // namespace

std::vector<FILE_GROUP> MakeGroups(const mkrecorder::DiskOptions& options)
{
    std::vector<FILE_GROUP> groups;
    std::string error;
    // On a write failure the reason goes to stderr and the result is empty, so a test sees a size
    // mismatch rather than a crash.
    if (!mkrecorder::WriteDisk(options, nullptr, &error)) {
        std::fprintf(stderr, "disk: %s\n", error.c_str());
        return groups;
    }
    PLUGIN_NAME plugin{};
    // A folder the library does not accept also gives an empty result, with nothing printed.
    if (STROVA_CheckFolder(options.root.c_str(), 0, 0, 0, &plugin, nullptr, nullptr) != 0)
        return groups;
    STROVA_SearchFile(options.root.c_str(), &plugin, &groups, &CollectGroup);
    return groups;
}

// ---- the fake library --------------------------------------------------------------------

int FakeLibrary::Count(const std::string& prefix) const
{
    // rfind(prefix, 0) == 0 is a starts-with test: Count("Pause") counts both "Pause(1)" and
    // "Pause(0)", and Count("Play") also counts "PlayOneFrame(...)" and "PlaySound(...)".
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

FakeLibrary& Fake()
{
    // A function-local static, so one fake exists per process and every call table and test share
    // it.
    static FakeLibrary fake;
    return fake;
}

namespace
{
// Records a call as name(args): Note("SetZoom", {0, 1, 2, 3}) gives "SetZoom(0,1,2,3)", and no
// arguments give "Play()".
void Note(const char* name, std::initializer_list<long long> args = {})
{
    std::string s = name;
    s += "(";
    bool first = true;
    for (long long a : args) {
        if (!first)
            s += ",";
        s += std::to_string(a);
        first = false;
    }
    Fake().calls.push_back(s + ")");
}

StrovaPlayerCalls MakeFakeCalls()
{
    // Starts from the real table, so any entry not replaced below keeps the library's own
    // behaviour.
    StrovaPlayerCalls c = LibraryPlayerCalls();
    c.OpenFile = [](const PLUGIN_NAME*, const FILE_GROUP*, const int*, const HWND*, int count, const char*,
                    int passwordCount, int flag, STROVA_HPLAYER* player) {
        Note("OpenFile", {count, passwordCount, flag});
        int result = 0;
        // Each open consumes one scripted result from the front; with the queue empty the open
        // answers 0. Only a zero result writes kHandle, so a failing open leaves *player as the
        // caller set it.
        if (!Fake().openResults.empty()) {
            result = Fake().openResults.front();
            Fake().openResults.pop_front();
        }
        if (result == 0)
            *player = FakeLibrary::kHandle;
        return result;
    };
    // The comma operator runs Note first and then returns 0 as the call's result.
    c.CloseFile = [](STROVA_HPLAYER h) { return Note("CloseFile", {(long long)h}), 0; };
    c.Play = [](STROVA_HPLAYER) { return Note("Play"), 0; };
    c.Pause = [](STROVA_HPLAYER, BOOL p) { return Note("Pause", {p}), 0; };
    c.Stop = [](STROVA_HPLAYER) { return Note("Stop"), 0; };
    c.SetPlayTime = [](STROVA_HPLAYER, int ms) { return Note("SetPlayTime", {ms}), 0; };
    // The play time is always reported as 1234 ms, whatever was set before.
    c.GetPlayTime = [](STROVA_HPLAYER, int* ms) { return Note("GetPlayTime"), *ms = 1234, 0; };
    c.SetPlayRate = [](STROVA_HPLAYER, int step) { return Note("SetPlayRate", {step}), 0; };
    c.SetFrameMode = [](STROVA_HPLAYER, int mode) { return Note("SetFrameMode", {mode}), 0; };
    c.PlayOneFrame = [](STROVA_HPLAYER, BOOL back, BOOL key) { return Note("PlayOneFrame", {back, key}), 0; };
    c.SetPlayMode = [](STROVA_HPLAYER, int ch, int r) { return Note("SetPlayMode", {ch, r}), 0; };
    c.PlaySound = [](STROVA_HPLAYER, int ch) { return Note("PlaySound", {ch}), 0; };
    c.StopSound = [](STROVA_HPLAYER) { return Note("StopSound"), 0; };
    c.SetVolume = [](STROVA_HPLAYER, WORD v) { return Note("SetVolume", {v}), 0; };
    // The path is noted as text, which Note's integer arguments cannot carry; the answer comes
    // from bmpResult.
    c.CaptureBMP = [](STROVA_HPLAYER, int ch, const char* path) {
        Fake().calls.push_back("CaptureBMP(" + std::to_string(ch) + "," + path + ")");
        return Fake().bmpResult;
    };
    c.CaptureJPEG = [](STROVA_HPLAYER, int ch, const char* path) {
        Fake().calls.push_back("CaptureJPEG(" + std::to_string(ch) + "," + path + ")");
        return Fake().jpegResult;
    };
    c.GetFileInfo = [](STROVA_HPLAYER, FILE_INFO* info) {
        Note("GetFileInfo");
        // Only the duration is filled in; the other fields keep what the caller put there.
        info->nDurationMs = Fake().durationMs;
        return 0;
    };
    c.GetVideoSize = [](STROVA_HPLAYER, int ch, int* w, int* h) {
        Note("GetVideoSize", {ch});
        // With no width scripted (zero or less), *w and *h are left untouched, so the caller's own
        // values stand.
        if (Fake().videoWidth > 0) {
            *w = Fake().videoWidth;
            *h = Fake().videoHeight;
        }
        return 0;
    };
    c.AdjustedWnd = [](STROVA_HPLAYER) { return Note("AdjustedWnd"), 0; };
    c.SetZoom = [](STROVA_HPLAYER, int ch, int x, int y, int f) { return Note("SetZoom", {ch, x, y, f}), 0; };
    c.SetOffsetStart = [](STROVA_HPLAYER, int ch, BOOL d, int x, int y) {
        return Note("SetOffsetStart", {ch, d, x, y}), 0;
    };
    c.SetOffsetEnd = [](STROVA_HPLAYER, int ch, int x, int y) { return Note("SetOffsetEnd", {ch, x, y}), 0; };
    c.ShowOSDText = [](STROVA_HPLAYER, int ch, int item, const char* text, int, int, int, COLORREF) {
        Fake().calls.push_back("ShowOSDText(" + std::to_string(ch) + "," + std::to_string(item) + "," + text +
                               ")");
        return 0;
    };
    return c;
}
} // namespace

const StrovaPlayerCalls* FakeCalls()
{
    // The table is built once, but every call replaces the fake with a fresh FakeLibrary, clearing
    // noted calls and scripted answers alike.
    static const StrovaPlayerCalls calls = MakeFakeCalls();
    Fake() = FakeLibrary{};
    return &calls;
}

// ---- pictures ----------------------------------------------------------------------------

class PictureBoard::Sink : public IStrovaFrameSink
{
public:
    // Copies the stamp, size and, when present, the view, then appends under the sink's lock and
    // wakes any WaitFor blocked on this sink.
    void OnPicture(const STROVA_PICTURE& p) override
    {
        Seen s;
        s.stamp = p.ullStamp;
        s.width = p.nWidth;
        s.height = p.nHeight;
        if (p.pView)
            s.view = *p.pView;
        std::lock_guard lk(lock);
        seen.push_back(s);
        cv.notify_all();
    }
    std::mutex lock;
    std::condition_variable cv;
    std::vector<Seen> seen;
};

PictureBoard::PictureBoard()
{
    // The board passes itself as user data, which Make casts back to reach this board's sinks.
    StrovaSetSinkFactory(&PictureBoard::Make, this);
}

PictureBoard::~PictureBoard()
{
    // Clears the registration so no sink is made for a board that no longer exists.
    StrovaSetSinkFactory(nullptr, nullptr);
}

std::shared_ptr<IStrovaFrameSink> PictureBoard::Make(HWND hwnd, void* user)
{
    auto* board = static_cast<PictureBoard*>(user);
    // The handle is used as an index: Window(3) turns 3 into a handle, so Make grows m_sinks to
    // four entries and fills slot 3. A second Make for the same handle puts a fresh sink in the
    // slot, and the pictures of the old one are no longer reachable from the board.
    const auto id = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(hwnd));
    std::lock_guard lk(board->m_lock);
    if (board->m_sinks.size() <= id)
        board->m_sinks.resize(id + 1);
    board->m_sinks[id] = std::make_shared<Sink>();
    return board->m_sinks[id];
}

std::vector<Seen> PictureBoard::Pictures(int window)
{
    // The shared pointer is copied out under the board lock and only the sink's own lock is held
    // while its pictures are copied, so a sink being made for another window is not held up.
    std::shared_ptr<Sink> sink;
    {
        std::lock_guard lk(m_lock);
        if (window < static_cast<int>(m_sinks.size()))
            sink = m_sinks[window];
    }
    // A window that has had no sink made yet has seen no pictures.
    if (!sink)
        return {};
    std::lock_guard lk(sink->lock);
    return sink->seen;
}

Seen PictureBoard::Last(int window)
{
    const auto all = Pictures(window);
    return all.empty() ? Seen{} : all.back();
}

// Polls every 10 ms and succeeds once strictly more than `count` pictures have arrived; count 0
// waits for the first.
bool PictureBoard::WaitCount(int window, std::size_t count, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (Pictures(window).size() > count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool PictureBoard::WaitFor(int window, const std::function<bool(const Seen&)>& pred, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        std::shared_ptr<Sink> sink;
        {
            std::lock_guard lk(m_lock);
            if (window < static_cast<int>(m_sinks.size()))
                sink = m_sinks[window];
        }
        if (sink) {
            std::unique_lock lk(sink->lock);
            // The predicate looks only at the latest picture, so an earlier picture that matched
            // and was since followed by others does not count.
            if (sink->cv.wait_until(lk, until,
                                    [&] { return !sink->seen.empty() && pred(sink->seen.back()); }))
                return true;
        } else {
            // No sink yet for the window: sleep briefly and look again until the deadline.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return false;
}

// ---- message boxes and modal windows ----------------------------------------------------------

int ScriptedApp::DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT)
{
    // A null prompt is noted as an empty text; answers are taken front first, and IDOK is returned
    // once they run out.
    texts.emplace_back(lpszPrompt ? lpszPrompt : L"");
    if (answers.empty())
        return IDOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace playtest
