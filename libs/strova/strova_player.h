#pragma once

// The player calls: open a recording group, play its channels on one clock, step, seek,
// capture, and report what the recording says about itself. Every call returns 0 on success
// (STROVA_ERR_* otherwise). Per-channel calls take the channel's position in the open call's
// list. Callbacks run on the library's own threads; none runs once STROVA_CloseFile returned.

#include "libs/strova/strova_search.h"
#include "libs/strova/strova_types.h"

extern "C" {

// An opened group; 0 is none.
typedef DWORD STROVA_HPLAYER;

// Results of the player calls besides those of strova_search.h.
enum
{
    STROVA_ERR_HANDLE = 4,   // no open group has this handle
    STROVA_ERR_ARGUMENT = 5, // a channel position, step, mode or pointer out of range
    STROVA_ERR_NOPICTURE = 6 // nothing decoded yet, or the file holds no picture
};

// While a channel's picture is shown: a device context over it (or null when the window
// platform lends none), its size, the play rectangle (left, top, right, bottom; all 0 for the
// whole picture) and whether it is mirrored.
typedef void (*STROVA_DISPLAY_CALLBACK)(int channel, HDC dc, int width, int height, int rectLeft, int rectTop,
                                        int rectRight, int rectBottom, int mirror, void* user);
// The telemetry of one time point of the reference channel (STROVA_SetPlayMode).
typedef void (*STROVA_FRAMEDATA_CALLBACK)(STROVA_HPLAYER player, const FRAME_DATA* data, int length,
                                          DWORD stampLow, DWORD stampHigh, void* user);
// How a group's play ended, the code of the end callback.
enum
{
    STROVA_END_FORWARD = 0, // played forwards to its end
    STROVA_END_REVERSE = 1, // played backwards to its start
    STROVA_END_ERROR = 2    // stopped by a read or decode failure it could not pass
};
// The group stopped playing by itself; code is one of STROVA_END_*.
typedef void (*STROVA_END_CALLBACK)(int code, void* user);
// A decoded picture in its own planes, 8-bit YUV 4:2:0: type 0 with video levels (16-235), type 1
// with full-range levels (0-255). Pictures of other layouts are converted to it.
typedef void (*STROVA_DECODE_CALLBACK)(int channel, const BYTE* y, const BYTE* u, const BYTE* v, int width,
                                       int height, int strideY, int strideUV, int type, DWORD stampLow,
                                       DWORD stampHigh, void* user);

// Opens `count` channels of `group`: channels[i] is a channel number of the group, windows[i] the
// window that shows it. `passwords` holds `passwordCount` entries of 40 bytes for protected
// recordings; STROVA_ERR_PASSWORD when none fits. The handle is written only on success.
// `flag` 1 opens for playing, 0 for a first picture only; both play.
int STROVA_OpenFile(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels,
                    const HWND* windows, int count, const char* passwords, int passwordCount, int flag,
                    STROVA_HPLAYER* player);
// Returns once no callback of the group can run any more.
int STROVA_CloseFile(STROVA_HPLAYER player);

int STROVA_Play(STROVA_HPLAYER player);
int STROVA_Pause(STROVA_HPLAYER player, BOOL pause);
// Back to the start; nothing shows until the next STROVA_Play.
int STROVA_Stop(STROVA_HPLAYER player);
// Position in milliseconds from the group's start; paused, the target picture shows.
int STROVA_SetPlayTime(STROVA_HPLAYER player, int ms);
int STROVA_GetPlayTime(STROVA_HPLAYER player, int* ms);
// Speed 2^step, step -6 to 6.
int STROVA_SetPlayRate(STROVA_HPLAYER player, int step);
int STROVA_SetMinPlayRate(STROVA_HPLAYER player, int step);
// 0 every frame, 1 key frames backwards, 2 key frames forwards.
int STROVA_SetFrameMode(STROVA_HPLAYER player, int mode);
// Pauses, then one frame forwards, the next key frame, the previous key frame or one frame back.
int STROVA_PlayOneFrame(STROVA_HPLAYER player, BOOL backwards, BOOL keyFrameOnly);
int STROVA_PlayOneByOne(STROVA_HPLAYER player);
// Shows the first picture of every channel and stays paused there; it is shown on return.
int STROVA_PlayFirstFrame(STROVA_HPLAYER player);
// The channel whose telemetry the frame-data callback delivers and whose pictures steps follow.
int STROVA_SetPlayMode(STROVA_HPLAYER player, int channel, int reserved);

// The audio of one channel at a time, heard only while the group plays forwards at normal speed.
// Without a sound device these succeed and the group plays on silent.
int STROVA_PlaySound(STROVA_HPLAYER player, int channel);
int STROVA_StopSound(STROVA_HPLAYER player);
// Percent: 0 silent, 100 and more as recorded; a group opens at 50.
int STROVA_SetVolume(STROVA_HPLAYER player, WORD volume);

// The picture shown last, at its own resolution, to exactly `path`.
int STROVA_CaptureBMP(STROVA_HPLAYER player, int channel, const char* path);
int STROVA_CaptureJPEG(STROVA_HPLAYER player, int channel, const char* path);

int STROVA_GetFileInfo(STROVA_HPLAYER player, FILE_INFO* info);
int STROVA_GetTerminalInfo(STROVA_HPLAYER player, TERMINAL_INFO* info);
int STROVA_GetIOName(STROVA_HPLAYER player, IO_INFO* io);
int STROVA_GetVideoSize(STROVA_HPLAYER player, int channel, int* width, int* height);
// The first GPS record of the channel's recording; `waitMs` is how long it may take (the header
// has it at once).
int STROVA_ReadFirstGPSInfo(STROVA_HPLAYER player, int channel, int waitMs, GPS_DATA* gps);

// Render options, kept for the window platform's renderer.
int STROVA_AdjustedWnd(STROVA_HPLAYER player);
int STROVA_SetMirrorMode(STROVA_HPLAYER player, int channel, BOOL on);
int STROVA_SetPlayRect(STROVA_HPLAYER player, int channel, const RECT* rect);
int STROVA_SetZoom(STROVA_HPLAYER player, int channel, int x, int y, int factor);
int STROVA_SetOffsetStart(STROVA_HPLAYER player, int channel, BOOL dragging, int x, int y);
int STROVA_SetOffsetEnd(STROVA_HPLAYER player, int channel, int x, int y);
// channel -1: all; item 0 to 3; an empty text takes the item off.
int STROVA_ShowOSDText(STROVA_HPLAYER player, int channel, int item, const char* text, int left, int top,
                       int position, COLORREF colour);

// Posts `message` (wParam the channel position) to `hwnd` when a channel's first picture shows.
int STROVA_SetMsgInitDraw(STROVA_HPLAYER player, HWND hwnd, UINT message);
int STROVA_SetDisplayCallBack(STROVA_HPLAYER player, void* user, STROVA_DISPLAY_CALLBACK callback);
int STROVA_SetBFrameCallBack(STROVA_HPLAYER player, void* user, STROVA_FRAMEDATA_CALLBACK callback);
int STROVA_SetEndCallBack(STROVA_HPLAYER player, void* user, STROVA_END_CALLBACK callback);
int STROVA_SetDecCallBack(STROVA_HPLAYER player, void* user, STROVA_DECODE_CALLBACK callback);
}
