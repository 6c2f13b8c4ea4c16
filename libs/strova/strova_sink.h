#pragma once

// How decoded pictures leave the playback library. The library never draws: every channel of an
// opened group hands its pictures to a sink made for the window given to the open call. The window
// platform registers the factory (and the message poster) once; tests register their own.

#include <cstdint>
#include <memory>

#include "platform/win/WinTypes.h"

// One on-screen text item of a channel; an empty text shows nothing.
struct STROVA_OSD_ITEM
{
    char szText[260];
    int nLeft;
    int nTop;
    int nPosition; // the caller's position code, passed through
    COLORREF crColour;
};

// How a channel's pictures are to be shown, as the player calls set it. The library only keeps
// these values; the renderer applies them.
struct STROVA_VIEW
{
    BOOL bMirror;
    RECT rcPlay; // video pixels; all 0 for the whole picture
    int nZoomX;  // zoom centre in per mille of the picture
    int nZoomY;
    int nZoomFactor;   // percent; 100 shows the whole picture
    BOOL bDragging;    // a drag of the zoomed picture is under way
    POINT ptDragStart; // per mille of the pane
    POINT ptDragNow;
    STROVA_OSD_ITEM osd[4];
    int nVolume;  // last STROVA_SetVolume value: percent, 100 and more as recorded
    int bSoundOn; // this channel's audio is to be heard
};

// One decoded picture, 32-bit BGRA, top row first. The pixels belong to the library and are valid
// only during the call that hands them over.
struct STROVA_PICTURE
{
    int nChannel; // position in the open call's channel list
    int nWidth;   // the picture's own resolution
    int nHeight;
    int nStride; // bytes per row
    const std::uint8_t* pBgra;
    std::uint64_t ullStamp; // microseconds, the clock of FILE_INFO's start stamp
    int bKeyFrame;
    const STROVA_VIEW* pView; // the channel's view settings at this picture
};

// One decoded picture in its own planes (8-bit YUV 4:2:0), for a sink that turns it into pixels
// only when and at the size it paints it. `hold` keeps the planes valid for as long as the sink
// keeps a copy of it.
struct STROVA_PLANES
{
    int nChannel; // position in the open call's channel list
    int nWidth;   // the picture's own resolution
    int nHeight;
    int nFormat; // the FFmpeg pixel format of the planes (YUV 4:2:0, limited or full range)
    const std::uint8_t* pPlane[3];
    int nStride[3];
    std::uint64_t ullStamp; // microseconds, the clock of FILE_INFO's start stamp
    int bKeyFrame;
    const STROVA_VIEW* pView; // the channel's view settings at this picture
    std::shared_ptr<const void> hold;
};

class IStrovaFrameSink
{
public:
    virtual ~IStrovaFrameSink() = default;
    // Called on the library's presenting thread of the group; must not wait on the UI thread.
    virtual void OnPicture(const STROVA_PICTURE& picture) = 0;
    // The same picture in its planes, offered first; false: the sink wants it in BGRA through
    // OnPicture. Not offered while a display callback draws into the pictures.
    virtual bool OnPlanes(const STROVA_PLANES& planes) { return false; }
    // The group closed: nothing more comes for this channel.
    virtual void OnClosed(int channel) {}
};

// Makes the sink of one window; null means the window shows nothing.
using STROVA_SINK_FACTORY = std::shared_ptr<IStrovaFrameSink> (*)(HWND hwnd, void* user);
// Posts a window message from a library thread; FALSE when the window is gone.
using STROVA_POST_MESSAGE = BOOL (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Lends a device context over a picture for the display callback, and takes it back.
using STROVA_PICTURE_DC = HDC (*)(const STROVA_PICTURE& picture, void* user);
using STROVA_RELEASE_DC = void (*)(HDC dc, void* user);

// Registration is process-wide and takes effect for groups opened afterwards. Passing null removes it.
void StrovaSetSinkFactory(STROVA_SINK_FACTORY factory, void* user);
void StrovaSetPostMessage(STROVA_POST_MESSAGE post);
void StrovaSetPictureDC(STROVA_PICTURE_DC make, STROVA_RELEASE_DC release, void* user);
