#pragma once

// The one way to the playback library's player: holds the handle of one opened recording
// group and the little state the library does not report back (playing, paused, sound,
// volume, rate step, sound channel, frame mode).
//
// Used on the thread that made it: the video dialog's on the UI thread, the preview
// worker's on its own. Only the UI thread ever shows the password prompt; the callbacks
// registered here run on the library's threads.

#include "libs/strova/strova_player.h"
#include "platform/win/WinTypes.h"

#include "playback/PlayCommands.h"

struct StrovaPlayerCalls;

class CStrovaPlayer
{
public:
    // What the library sets at every open, and so what a new wrapper shows.
    static constexpr int kDefaultVolume = 50;

    CStrovaPlayer();
    virtual ~CStrovaPlayer();
    CStrovaPlayer(const CStrovaPlayer&) = delete;
    CStrovaPlayer& operator=(const CStrovaPlayer&) = delete;

    // Once per process, by the application object.
    static int Initialize();
    static int UnInitialize();

    // Another table of the library's calls (tests); null goes back to the library's own.
    void SetCalls(const StrovaPlayerCalls* calls);

    void SetPluginName(const PLUGIN_NAME* name);
    void GetPluginName(PLUGIN_NAME* name) const;

    // Opens with the remembered passwords; on the UI thread a protected group asks for a
    // password until it opens or the prompt is cancelled (result 2). 0 opened.
    int OpenFile(const FILE_GROUP* group, const int* channels, const HWND* windows, int count, int flag);
    // One open with the given passwords (null: the remembered ones), never a prompt: the
    // preview worker's way.
    int OpenFileNoPrompt(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels,
                         const HWND* windows, int count, const char* passwords, int passwordCount, int flag);
    BOOL CloseFile();
    BOOL IsOpen() const { return m_hPlayer != 0; }

    BOOL Play();
    BOOL Pause(BOOL pause);
    BOOL Stop();
    BOOL IsPaused() const;
    BOOL SetPlayTime(int ms);
    int GetPlayTime();
    int GetFileLength();

    BOOL SetPlayRate(int step);
    int GetPlayRate() const;
    // One step up or down; one step past either end asks whether to go back to normal
    // speed (0 when refused or nothing is open).
    BOOL Faster();
    BOOL Slower();
    BOOL SetMinPlayRate(int step);

    int PlayOneFrame(BOOL backwards, BOOL keyFrameOnly);
    BOOL PlayOneByOne();
    int SetFrameMode(int mode);
    int GetFrameMode() const { return m_nFrameMode; }
    BOOL PlayFirstFrame();

    // Audio of one channel at a time; the library's result.
    int PlayChannelSound(int channel);
    BOOL StopSound();
    BOOL IsSoundOff() const;
    // After an open: the channel's audio again unless the user muted it, so a mute
    // outlasts the record it was made on.
    BOOL ResumeSound(int channel);
    BOOL IsMuted() const { return m_bMuted; }
    BOOL SetVolume(int value);
    int GetVolume() const;
    BOOL SetPlayMode(int channel);

    // Type 0 BMP, 1 JPEG (to the path as given), 2 both (".jpg" then ".bmp" appended);
    // TRUE only when every file asked for was written.
    BOOL CaptureA(int channel, const char* path, int type);
    BOOL Capture(int channel, const wchar_t* path, int type);

    BOOL AdjustedWnd();
    BOOL SetMirrorMode(int channel, BOOL on);
    BOOL SetPlayRect(int channel, const RECT* rect);
    BOOL SetZoom(int channel, int x, int y, int factor);
    BOOL SetOffsetStart(int channel, BOOL dragging, int x, int y);
    BOOL SetOffsetEnd(int channel, int x, int y);

    // The library writes nothing when it knows no size: callers preset 352 x 288.
    BOOL GetVideoSize(int channel, int* width, int* height);
    BOOL GetFileInfo(FILE_INFO* info);
    BOOL GetTerminalInfo(TERMINAL_INFO* info);
    BOOL GetIOName(IO_INFO* io);
    BOOL ReadFirstGPSInfo(int channel, GPS_DATA* gps);

    // channel -1 all; an empty text takes the item off.
    BOOL ShowOSDTextA(int channel, int item, const char* text, int left, int top, int position,
                      COLORREF colour);
    BOOL ShowOSDText(int channel, int item, const wchar_t* text, int left, int top, int position,
                     COLORREF colour);

    BOOL SetMsgInitDraw(HWND hwnd, UINT message);
    BOOL SetDisplayCallBack(void* user, STROVA_DISPLAY_CALLBACK callback);
    BOOL SetBFrameCallBack(void* user, STROVA_FRAMEDATA_CALLBACK callback);
    // The code the callback gets is one of STROVA_END_*; the wrapper passes it on untouched.
    BOOL SetEndCallBack(void* user, STROVA_END_CALLBACK callback);
    BOOL SetDecCallBack(void* user, STROVA_DECODE_CALLBACK callback);

private:
    void Reset();
    BOOL Ok(int result) const { return result == 0; }
    // Asks for a password on the UI thread; TRUE when one was typed and remembered.
    BOOL AskPassword();
    int OpenWithRemembered(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels,
                           const HWND* windows, int count, int flag);
    BOOL ConfirmNormalSpeed(int textId);
    BOOL ChangeRate(int delta);

    PLUGIN_NAME m_szPluginName;
    STROVA_HPLAYER m_hPlayer;
    int m_bPlaying;
    int m_bPaused;
    int m_bSoundOn;
    int m_nVolume;
    int m_nRate;
    int m_nSoundChannel;
    int m_nFrameMode;
    // The user turned the sound off; kept across records, cleared by playing a channel's audio.
    int m_bMuted;
    const StrovaPlayerCalls* m_pCalls;
};
