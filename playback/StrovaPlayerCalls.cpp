/*
 * Builds the table of the playback library's own entry points, which CStrovaPlayer uses unless
 * SetCalls hands it another. Aggregate initialization is positional, so each entry must sit at the
 * same place as its member in StrovaPlayerCalls, and a reordered member needs the same move here.
 */
#include "playback/StrovaPlayerCalls.h"

const StrovaPlayerCalls& LibraryPlayerCalls()
{
    // A function-local static is built once, on the first call, and lives until exit, so wrappers
    // may keep a pointer to it.
    static const StrovaPlayerCalls calls = {
        &STROVA_OpenFile,
        &STROVA_CloseFile,
        &STROVA_Play,
        &STROVA_Pause,
        &STROVA_Stop,
        &STROVA_SetPlayTime,
        &STROVA_GetPlayTime,
        &STROVA_SetPlayRate,
        &STROVA_SetMinPlayRate,
        &STROVA_SetFrameMode,
        &STROVA_PlayOneFrame,
        &STROVA_PlayOneByOne,
        &STROVA_PlayFirstFrame,
        &STROVA_SetPlayMode,
        &STROVA_PlaySound,
        &STROVA_StopSound,
        &STROVA_SetVolume,
        &STROVA_CaptureBMP,
        &STROVA_CaptureJPEG,
        &STROVA_GetFileInfo,
        &STROVA_GetTerminalInfo,
        &STROVA_GetIOName,
        &STROVA_GetVideoSize,
        &STROVA_ReadFirstGPSInfo,
        &STROVA_AdjustedWnd,
        &STROVA_SetMirrorMode,
        &STROVA_SetPlayRect,
        &STROVA_SetZoom,
        &STROVA_SetOffsetStart,
        &STROVA_SetOffsetEnd,
        &STROVA_ShowOSDText,
        &STROVA_SetMsgInitDraw,
        &STROVA_SetDisplayCallBack,
        &STROVA_SetBFrameCallBack,
        &STROVA_SetEndCallBack,
        &STROVA_SetDecCallBack,
    };
    return calls;
}
