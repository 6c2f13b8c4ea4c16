#pragma once

// Pictures of the playback library in the windows given to its open call. Each window gets a
// surface laid over its own painting: the latest picture of its channel, scaled to the window,
// with the channel's play rectangle, zoom, drag, mirror and on-screen texts. Pictures arrive on
// the library's threads; only the newest one waits for the UI thread, which paints it.
//
// On-screen text position codes: 0 measures left/top from the window's top-left corner, 1 from
// the top-right, 2 from the bottom-left, 3 from the bottom-right; other codes count as 0.

#include <memory>

#include "libs/strova/strova_sink.h"
#include "platform/win/WinTypes.h"

namespace strova
{
// The hooks the playback library calls (see strova_sink.h).
std::shared_ptr<IStrovaFrameSink> MakeVideoSink(HWND hwnd, void* user);
BOOL PostVideoMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
HDC LendVideoPictureDc(const STROVA_PICTURE& picture, void* user);
void ReturnVideoPictureDc(HDC dc, void* user);

// Hands the hooks to the playback library; groups opened afterwards draw into their windows.
// Inline so that only the program that plays recordings links the library.
inline void RegisterVideoSurfaces()
{
    StrovaSetSinkFactory(&MakeVideoSink, nullptr);
    StrovaSetPostMessage(&PostVideoMessage);
    StrovaSetPictureDC(&LendVideoPictureDc, &ReturnVideoPictureDc, nullptr);
}

// The part of a picture a window shows, in video pixels.
struct VideoSourceRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A drag's offset of the zoom centre, in fractions of the play area.
struct VideoPan
{
    double x = 0;
    double y = 0;
};

// What a window shows of a width x height picture: the play rectangle (the whole picture when it
// is empty or lies outside), narrowed by the zoom around its centre moved by pan, and kept inside
// the play rectangle.
VideoSourceRect VideoSourceOf(const STROVA_VIEW& view, int width, int height, VideoPan pan);

// The pan a drag from `start` to `now` (per mille of the window) adds at this view's zoom; the
// picture follows the cursor, also when mirrored.
VideoPan DragPan(const STROVA_VIEW& view, POINT start, POINT now);

// Keeps a pan within what the zoom can show, so a drag past the edge does not build up.
VideoPan ClampPan(const STROVA_VIEW& view, VideoPan pan);
} // namespace strova
