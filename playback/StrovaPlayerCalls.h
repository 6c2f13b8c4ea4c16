#pragma once

// The playback library's player calls as one table, so that the wrapper can be watched:
// the program always uses the library's own table; a test may hand the wrapper a table
// that notes each call and forwards it.

#include "libs/strova/strova_player.h"

struct StrovaPlayerCalls
{
    decltype(&STROVA_OpenFile) OpenFile;
    decltype(&STROVA_CloseFile) CloseFile;
    decltype(&STROVA_Play) Play;
    decltype(&STROVA_Pause) Pause;
    decltype(&STROVA_Stop) Stop;
    decltype(&STROVA_SetPlayTime) SetPlayTime;
    decltype(&STROVA_GetPlayTime) GetPlayTime;
    decltype(&STROVA_SetPlayRate) SetPlayRate;
    decltype(&STROVA_SetMinPlayRate) SetMinPlayRate;
    decltype(&STROVA_SetFrameMode) SetFrameMode;
    decltype(&STROVA_PlayOneFrame) PlayOneFrame;
    decltype(&STROVA_PlayOneByOne) PlayOneByOne;
    decltype(&STROVA_PlayFirstFrame) PlayFirstFrame;
    decltype(&STROVA_SetPlayMode) SetPlayMode;
    decltype(&STROVA_PlaySound) PlaySound;
    decltype(&STROVA_StopSound) StopSound;
    decltype(&STROVA_SetVolume) SetVolume;
    decltype(&STROVA_CaptureBMP) CaptureBMP;
    decltype(&STROVA_CaptureJPEG) CaptureJPEG;
    decltype(&STROVA_GetFileInfo) GetFileInfo;
    decltype(&STROVA_GetTerminalInfo) GetTerminalInfo;
    decltype(&STROVA_GetIOName) GetIOName;
    decltype(&STROVA_GetVideoSize) GetVideoSize;
    decltype(&STROVA_ReadFirstGPSInfo) ReadFirstGPSInfo;
    decltype(&STROVA_AdjustedWnd) AdjustedWnd;
    decltype(&STROVA_SetMirrorMode) SetMirrorMode;
    decltype(&STROVA_SetPlayRect) SetPlayRect;
    decltype(&STROVA_SetZoom) SetZoom;
    decltype(&STROVA_SetOffsetStart) SetOffsetStart;
    decltype(&STROVA_SetOffsetEnd) SetOffsetEnd;
    decltype(&STROVA_ShowOSDText) ShowOSDText;
    decltype(&STROVA_SetMsgInitDraw) SetMsgInitDraw;
    decltype(&STROVA_SetDisplayCallBack) SetDisplayCallBack;
    decltype(&STROVA_SetBFrameCallBack) SetBFrameCallBack;
    decltype(&STROVA_SetEndCallBack) SetEndCallBack;
    decltype(&STROVA_SetDecCallBack) SetDecCallBack;
};

// The playback library's own calls.
const StrovaPlayerCalls& LibraryPlayerCalls();
