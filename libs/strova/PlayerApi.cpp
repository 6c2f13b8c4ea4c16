// The player calls of the C API: each finds its group by handle and hands over to it.

#include <cstring>
#include <string>

#include "libs/strova/PlayerHandles.h"
#include "libs/strova/PlayerSession.h"
#include "libs/strova/strova_player.h"

using strova::PlayerHandles;
using strova::PlayerSession;

namespace
{
// Runs `fn` on the group of `h`; STROVA_ERR_HANDLE when none is open under it. The group stays
// alive for the call even when another thread closes it meanwhile.
template <typename Fn> int WithSession(STROVA_HPLAYER h, Fn&& fn)
{
    // Holds its own owning pointer for the whole call; the lambda's int status goes back to the
    // caller unchanged.
    auto session = PlayerHandles::Instance().Find(h);
    if (!session)
        return STROVA_ERR_HANDLE;
    return fn(*session);
}

template <typename Fn> int WithView(STROVA_HPLAYER h, int channel, Fn&& fn)
{
    // The view lambdas return nothing, so the status comes from PlayerSession::WithView.
    return WithSession(h, [&](PlayerSession& s) { return s.WithView(channel, fn); });
}
} // namespace

extern "C" {

int STROVA_OpenFile(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels,
                    const HWND* windows, int count, const char* passwords, int passwordCount, int flag,
                    STROVA_HPLAYER* player)
{
    (void)plugin; // every plug-in's files open the same way here
    // Only these are checked here; windows and passwords go to the session as given.
    if (!player || !group || !channels || count <= 0)
        return STROVA_ERR_ARGUMENT;
    auto session = std::make_shared<PlayerSession>();
    // The handle is known before the open so the frame-data callback can name it.
    const STROVA_HPLAYER h = PlayerHandles::Instance().Reserve();
    strova::OpenRequest req{group, channels, windows, count, passwords, passwordCount, flag};
    // Open is given the reserved handle so that callbacks set up during the open can name it.
    const int err = session->Open(req, h);
    if (err != 0) {
        // The reservation is released before the session closes; *player is left unwritten on
        // every failure.
        PlayerHandles::Instance().Release(h);
        session->Close();
        return err;
    }
    // The session enters the handle table only after a successful Open; *player is written last.
    PlayerHandles::Instance().Fill(h, session);
    *player = h;
    return 0;
}

int STROVA_CloseFile(STROVA_HPLAYER player)
{
    // Taken out of the table first, so later calls on this handle get STROVA_ERR_HANDLE while the
    // session closes.
    auto session = PlayerHandles::Instance().Remove(player);
    if (!session)
        return STROVA_ERR_HANDLE;
    session->Close();
    return 0;
}

int STROVA_Play(STROVA_HPLAYER player)
{
    return WithSession(player, [](PlayerSession& s) { return s.Play(); });
}

int STROVA_Pause(STROVA_HPLAYER player, BOOL pause)
{
    return WithSession(player, [&](PlayerSession& s) { return s.Pause(pause != 0); });
}

int STROVA_Stop(STROVA_HPLAYER player)
{
    return WithSession(player, [](PlayerSession& s) { return s.Stop(); });
}

int STROVA_SetPlayTime(STROVA_HPLAYER player, int ms)
{
    return WithSession(player, [&](PlayerSession& s) { return s.SetPlayTime(ms); });
}

int STROVA_GetPlayTime(STROVA_HPLAYER player, int* ms)
{
    // Checked before the lookup, so a null ms gives STROVA_ERR_ARGUMENT even for an unknown
    // handle.
    if (!ms)
        return STROVA_ERR_ARGUMENT;
    return WithSession(player, [&](PlayerSession& s) { return s.GetPlayTime(ms); });
}

int STROVA_SetPlayRate(STROVA_HPLAYER player, int step)
{
    return WithSession(player, [&](PlayerSession& s) { return s.SetPlayRate(step); });
}

int STROVA_SetMinPlayRate(STROVA_HPLAYER player, int step)
{
    // SetMinRate reports nothing, so this call returns 0 for any open handle.
    return WithSession(player, [&](PlayerSession& s) {
        s.SetMinRate(step);
        return 0;
    });
}

int STROVA_SetFrameMode(STROVA_HPLAYER player, int mode)
{
    return WithSession(player, [&](PlayerSession& s) { return s.SetFrameMode(mode); });
}

int STROVA_PlayOneFrame(STROVA_HPLAYER player, BOOL backwards, BOOL keyFrameOnly)
{
    return WithSession(player,
                       [&](PlayerSession& s) { return s.PlayOneFrame(backwards != 0, keyFrameOnly != 0); });
}

int STROVA_PlayOneByOne(STROVA_HPLAYER player)
{
    // One frame forwards, as a frame-by-frame button would.
    return STROVA_PlayOneFrame(player, FALSE, FALSE);
}

int STROVA_PlayFirstFrame(STROVA_HPLAYER player)
{
    return WithSession(player, [](PlayerSession& s) { return s.PlayFirstFrame(); });
}

int STROVA_SetPlayMode(STROVA_HPLAYER player, int channel, int reserved)
{
    (void)reserved;
    // reserved is ignored; the channel is passed as the reference channel.
    return WithSession(player, [&](PlayerSession& s) { return s.SetReferenceChannel(channel); });
}

int STROVA_PlaySound(STROVA_HPLAYER player, int channel)
{
    return WithSession(player, [&](PlayerSession& s) {
        // The cast keeps both returns int, since the lambda's return type is deduced from them.
        if (channel < 0 || channel >= s.Count())
            return static_cast<int>(STROVA_ERR_ARGUMENT);
        s.SetSound(channel, true, 0, false);
        return 0;
    });
}

int STROVA_StopSound(STROVA_HPLAYER player)
{
    return WithSession(player, [](PlayerSession& s) {
        s.SetSound(-1, false, 0, false);
        return 0;
    });
}

int STROVA_SetVolume(STROVA_HPLAYER player, WORD volume)
{
    return WithSession(player, [&](PlayerSession& s) {
        // Unlike the sound calls above, this passes the volume with a final true; PlaySound and
        // StopSound pass 0 and false there.
        s.SetSound(-1, false, volume, true);
        return 0;
    });
}

int STROVA_CaptureBMP(STROVA_HPLAYER player, int channel, const char* path)
{
    // An empty path is rejected before the lookup; the last Capture argument is the only
    // difference from CaptureJPEG.
    if (!path || !*path)
        return STROVA_ERR_ARGUMENT;
    return WithSession(player, [&](PlayerSession& s) { return s.Capture(channel, path, false); });
}

int STROVA_CaptureJPEG(STROVA_HPLAYER player, int channel, const char* path)
{
    if (!path || !*path)
        return STROVA_ERR_ARGUMENT;
    return WithSession(player, [&](PlayerSession& s) { return s.Capture(channel, path, true); });
}

int STROVA_GetFileInfo(STROVA_HPLAYER player, FILE_INFO* info)
{
    if (!info)
        return STROVA_ERR_ARGUMENT;
    return WithSession(player, [&](PlayerSession& s) {
        *info = s.Info();
        return 0;
    });
}

int STROVA_GetTerminalInfo(STROVA_HPLAYER player, TERMINAL_INFO* info)
{
    if (!info)
        return STROVA_ERR_ARGUMENT;
    return WithSession(player, [&](PlayerSession& s) {
        *info = s.Terminal();
        return 0;
    });
}

int STROVA_GetIOName(STROVA_HPLAYER player, IO_INFO* io)
{
    if (!io)
        return STROVA_ERR_ARGUMENT;
    return WithSession(player, [&](PlayerSession& s) {
        *io = s.Io();
        return 0;
    });
}

int STROVA_GetVideoSize(STROVA_HPLAYER player, int channel, int* width, int* height)
{
    // width and height are not checked here and go to the session as given.
    return WithSession(player, [&](PlayerSession& s) { return s.VideoSize(channel, width, height); });
}

int STROVA_ReadFirstGPSInfo(STROVA_HPLAYER player, int channel, int waitMs, GPS_DATA* gps)
{
    (void)waitMs; // the first record comes from the header, read by the open
    return WithSession(player, [&](PlayerSession& s) { return s.FirstGps(channel, gps); });
}

int STROVA_AdjustedWnd(STROVA_HPLAYER player)
{
    // Only confirms the handle: 0 when it is open, else STROVA_ERR_HANDLE.
    return WithSession(player, [](PlayerSession&) { return 0; });
}

int STROVA_SetMirrorMode(STROVA_HPLAYER player, int channel, BOOL on)
{
    // Any nonzero BOOL is stored as TRUE.
    return WithView(player, channel, [&](STROVA_VIEW& v) { v.bMirror = on ? TRUE : FALSE; });
}

int STROVA_SetPlayRect(STROVA_HPLAYER player, int channel, const RECT* rect)
{
    // A null rect stores an empty RECT.
    return WithView(player, channel, [&](STROVA_VIEW& v) { v.rcPlay = rect ? *rect : RECT{}; });
}

int STROVA_SetZoom(STROVA_HPLAYER player, int channel, int x, int y, int factor)
{
    return WithView(player, channel, [&](STROVA_VIEW& v) {
        // Stored as given, with no range check here.
        v.nZoomX = x;
        v.nZoomY = y;
        v.nZoomFactor = factor;
    });
}

int STROVA_SetOffsetStart(STROVA_HPLAYER player, int channel, BOOL dragging, int x, int y)
{
    return WithView(player, channel, [&](STROVA_VIEW& v) {
        // Both points start equal, so a drag begins with zero offset; dragging is stored as given,
        // unlike the mirror flag.
        v.bDragging = dragging;
        v.ptDragStart = POINT{x, y};
        v.ptDragNow = POINT{x, y};
    });
}

int STROVA_SetOffsetEnd(STROVA_HPLAYER player, int channel, int x, int y)
{
    // Only the current point moves; the start stays where SetOffsetStart put it.
    return WithView(player, channel, [&](STROVA_VIEW& v) { v.ptDragNow = POINT{x, y}; });
}

int STROVA_ShowOSDText(STROVA_HPLAYER player, int channel, int item, const char* text, int left, int top,
                       int position, COLORREF colour)
{
    // item indexes v.osd, so values outside 0..3 are rejected before anything is written.
    if (!text || item < 0 || item > 3)
        return STROVA_ERR_ARGUMENT;
    STROVA_OSD_ITEM osd{};
    // osd is zero-filled and at most sizeof szText - 1 bytes are copied, so longer text is cut and
    // the result stays NUL-terminated.
    std::memcpy(osd.szText, text, strnlen(text, sizeof osd.szText - 1));
    osd.nLeft = left;
    osd.nTop = top;
    osd.nPosition = position;
    osd.crColour = colour;
    // The item is built before the lookup and copied into the view whole.
    return WithView(player, channel, [&](STROVA_VIEW& v) { v.osd[item] = osd; });
}

int STROVA_SetMsgInitDraw(STROVA_HPLAYER player, HWND hwnd, UINT message)
{
    return WithSession(player, [&](PlayerSession& s) {
        s.SetInitDraw(hwnd, message);
        return 0;
    });
}

int STROVA_SetDisplayCallBack(STROVA_HPLAYER player, void* user, STROVA_DISPLAY_CALLBACK callback)
{
    return WithSession(player, [&](PlayerSession& s) {
        // The user pointer and callback are handed over together; the call returns 0 for any open
        // handle.
        s.SetDisplayCallback(user, callback);
        return 0;
    });
}

int STROVA_SetBFrameCallBack(STROVA_HPLAYER player, void* user, STROVA_FRAMEDATA_CALLBACK callback)
{
    return WithSession(player, [&](PlayerSession& s) {
        s.SetFrameDataCallback(user, callback);
        return 0;
    });
}

int STROVA_SetEndCallBack(STROVA_HPLAYER player, void* user, STROVA_END_CALLBACK callback)
{
    return WithSession(player, [&](PlayerSession& s) {
        s.SetEndCallback(user, callback);
        return 0;
    });
}

int STROVA_SetDecCallBack(STROVA_HPLAYER player, void* user, STROVA_DECODE_CALLBACK callback)
{
    return WithSession(player, [&](PlayerSession& s) {
        s.SetDecodeCallback(user, callback);
        return 0;
    });
}
}
