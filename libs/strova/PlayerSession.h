#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "libs/strova/AudioPlayer.h"
#include "libs/strova/PlayerChannel.h"
#include "libs/strova/PlayerClock.h"
#include "libs/strova/PlayerPicture.h"
#include "libs/strova/strova_player.h"
#include "libs/strova/strova_sink.h"

namespace strova
{
// What the open call was given.
struct OpenRequest
{
    const FILE_GROUP* group = nullptr;
    const int* channels = nullptr;
    const HWND* windows = nullptr;
    int count = 0;
    const char* passwords = nullptr;
    int passwordCount = 0;
    int flag = 0;
};

// One opened recording group: its channels, the clock they follow, the presenter thread that
// hands pictures and callbacks out, and the transport.
class PlayerSession : public std::enable_shared_from_this<PlayerSession>
{
public:
    PlayerSession();
    ~PlayerSession();

    int Open(const OpenRequest& req, STROVA_HPLAYER handle);
    // Fences every callback; safe from inside one of them.
    void Close();

    int Play();
    int Pause(bool pause);
    int Stop();
    int SetPlayTime(int ms);
    int GetPlayTime(int* ms);
    int SetPlayRate(int step);
    int SetFrameMode(int mode);
    int PlayOneFrame(bool backwards, bool keyOnly);
    int PlayFirstFrame();
    int SetReferenceChannel(int channel);
    int Capture(int channel, const std::string& path, bool jpeg);

    int Count() const { return static_cast<int>(m_channels.size()); }
    const FILE_INFO& Info() const { return m_info; }
    const TERMINAL_INFO& Terminal() const { return m_terminal; }
    const IO_INFO& Io() const { return m_io; }
    int VideoSize(int channel, int* width, int* height) const;
    int FirstGps(int channel, GPS_DATA* gps) const;

    // Values kept for the renderer and the audio output.
    int WithView(int channel, const std::function<void(STROVA_VIEW&)>& change);
    void SetSound(int channel, bool on, WORD volume, bool setVolume);
    void SetMinRate(int step);
    void SetInitDraw(HWND hwnd, UINT msg);
    void SetDisplayCallback(void* user, STROVA_DISPLAY_CALLBACK cb);
    void SetFrameDataCallback(void* user, STROVA_FRAMEDATA_CALLBACK cb);
    void SetEndCallback(void* user, STROVA_END_CALLBACK cb);
    void SetDecodeCallback(void* user, STROVA_DECODE_CALLBACK cb);

private:
    enum class State
    {
        Opened, // nothing shown yet
        Playing,
        Paused,
        Stopped, // back at the start, nothing shows until Play
    };
    // A seek or step whose pictures the presenter waits for before it shows anything more.
    struct Await
    {
        std::uint64_t gen = 0;
        std::vector<int> channels;
        std::int64_t target = 0;
        bool stepFirst = false; // the reference channel moved alone; the others follow to its picture
        std::int64_t deadline = 0;
    };
    struct Shown
    {
        int channel = 0;
        std::int64_t stamp = 0;
        FramePtr frame;
        bool key = false;
    };
    struct Data
    {
        std::int64_t stamp = 0;
        std::vector<std::uint8_t> bytes;
    };

    // Group lock held for the following.
    void SeekAllLocked(SeekKind kind, std::int64_t target);
    void StartAwaitLocked(std::vector<int> channels, SeekKind kind, std::int64_t target);
    // While pictures are awaited, and in an open for the first picture until it plays, each
    // channel decodes one picture ahead: the cores go to the channels that have not landed yet.
    void SetPicturesAheadLocked();
    bool FinishAwaitLocked(std::unique_lock<std::mutex>& lk);
    std::int64_t PlayTickLocked(std::unique_lock<std::mutex>& lk);
    bool WaitAwaitLocked(std::unique_lock<std::mutex>& lk);
    bool NextPictureQueuedLocked() const;
    void StepFromQueuesLocked(std::unique_lock<std::mutex>& lk);
    RunMode ModeLocked() const;
    double SpeedLocked() const;
    std::int64_t EndStamp() const;
    void RememberShownLocked(const std::vector<Shown>& shown);
    void NoteViewChangedLocked();
    void RepresentLocked(std::unique_lock<std::mutex>& lk);

    void PresenterLoop();
    // Presenter thread, no lock held. `endCode` is a STROVA_END_* code when the group just ended, else -1.
    void Present(std::vector<Shown>& shown, const std::vector<Data>& data, int endCode);
    // Audio thread: where the clock stands and whether the sound may be heard.
    AudioClockState AudioClock();

    STROVA_HPLAYER m_handle = 0;
    GroupSync m_sync;
    std::vector<std::unique_ptr<PlayerChannel>> m_channels;
    std::vector<std::shared_ptr<IStrovaFrameSink>> m_sinks;
    std::vector<PlayerPicture> m_pictures; // presenter thread: BGRA conversion per channel
    PlayerClock m_clock;
    std::thread m_presenter;
    std::thread::id m_presenterId;
    std::condition_variable m_done;    // an awaited seek or step was shown
    std::atomic<bool> m_fenced{false}; // closed: no callback may start any more

    FILE_INFO m_info{};
    TERMINAL_INFO m_terminal{};
    IO_INFO m_io{};

    // Group lock.
    State m_state = State::Opened;
    std::optional<Await> m_await;
    bool m_firstPictureOnly = false; // opened with flag 0 and not played yet
    std::uint64_t m_gen = 0;
    std::uint64_t m_shownGen = 0;   // gen of the last await shown (or given up)
    std::uint64_t m_queuedStep = 0; // gen of a step forwards the presenter takes from the queues
    std::int64_t m_position = 0;    // stamp of the reference channel's picture shown last
    int m_step = 0;
    int m_minStep = -6;
    int m_frameMode = 0;
    int m_ref = 0;
    bool m_ended = false;
    bool m_stop = false;
    bool m_closed = false;
    std::vector<FramePtr> m_shown;
    std::vector<std::int64_t> m_shownStamp;
    // Size of each channel's last drawn picture; 0 x 0 until its first.
    std::vector<std::pair<int, int>> m_drawnSize;
    // A view setting changed while no picture moves: show the last pictures again.
    bool m_viewChanged = false;
    std::vector<STROVA_VIEW> m_views;
    int m_soundChannel = -1;
    bool m_soundOn = false;
    WORD m_volume = 50; // the middle, where the player's volume bar stands for a group just opened
    std::vector<AudioTrack> m_tracks;     // per channel, set by Open
    std::unique_ptr<AudioPlayer> m_audio; // made when sound is first asked for
    HWND m_initHwnd = nullptr;
    UINT m_initMsg = 0;
    void* m_displayUser = nullptr;
    STROVA_DISPLAY_CALLBACK m_display = nullptr;
    void* m_dataUser = nullptr;
    STROVA_FRAMEDATA_CALLBACK m_data = nullptr;
    void* m_endUser = nullptr;
    STROVA_END_CALLBACK m_end = nullptr;
    void* m_decUser = nullptr;
    STROVA_DECODE_CALLBACK m_dec = nullptr;
};
} // namespace strova
