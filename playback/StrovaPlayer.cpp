/*
 * Wraps one handle of the playback library's player and routes every library call through the
 * table in m_pCalls, so another table can replace the library's. Nearly every method does nothing
 * and reports failure while no handle is open, and Ok turns the library's 0 into TRUE. Reset
 * clears the per-open flags at each close and stop, while volume, rate step and the mute flag
 * outlive them. Opening always closes the previous handle first, and each successful open writes
 * the kept volume back.
 */
#include "playback/StrovaPlayer.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/Afx.h"

#include "common/CharsetConv.h"
#include "common/Language.h"
#include "shell/PasswordList.h"
#include "shell/Setting.h"
#include "shell/DlgPassword.h"
#include "playback/StrovaPlayerCalls.h"

namespace
{
// Texts of the question one step past the fastest and the slowest rate.
constexpr int kTextPastFastest = 10806;
// Language text ids for ConfirmNormalSpeed, chosen by the direction of the step.
constexpr int kTextPastSlowest = 10807;
// The library's path fields; a capture name that does not fit is refused, not cut.
constexpr size_t kPathBytes = STROVA_PATH_SIZE;
} // namespace

// m_pCalls starts at the library's table, so a wrapper works without SetCalls.
CStrovaPlayer::CStrovaPlayer()
    : m_hPlayer(0), m_bPlaying(0), m_bPaused(0), m_bSoundOn(0), m_nVolume(kDefaultVolume),
      m_nRate(kNormalPlayRate), m_nSoundChannel(-1), m_nFrameMode(0), m_bMuted(0),
      m_pCalls(&LibraryPlayerCalls())
{
    // Cleared so that GetPluginName before any SetPluginName copies out defined bytes.
    std::memset(&m_szPluginName, 0, sizeof(m_szPluginName));
    Reset();
}

CStrovaPlayer::~CStrovaPlayer()
{
    // Stop goes first so sound and playback end on the handle that CloseFile then releases; both
    // do nothing when no file is open.
    Stop();
    CloseFile();
}

int CStrovaPlayer::Initialize()
{
    return STROVA_Initialize();
}

int CStrovaPlayer::UnInitialize()
{
    return STROVA_UnInitialize();
}

void CStrovaPlayer::SetCalls(const StrovaPlayerCalls* calls)
{
    // Null restores the library's table, so m_pCalls is never null.
    m_pCalls = calls ? calls : &LibraryPlayerCalls();
}

void CStrovaPlayer::Reset()
{
    // Only the per-open flags are cleared; m_nVolume, m_nRate and m_bMuted keep their values
    // across closes and stops.
    m_bPlaying = 0;
    m_bPaused = 0;
    m_bSoundOn = 0;
    m_nFrameMode = 0;
    m_nSoundChannel = -1;
}

void CStrovaPlayer::SetPluginName(const PLUGIN_NAME* name)
{
    if (name)
        std::memcpy(&m_szPluginName, name, sizeof(m_szPluginName));
}

void CStrovaPlayer::GetPluginName(PLUGIN_NAME* name) const
{
    if (name)
        std::memcpy(name, &m_szPluginName, sizeof(m_szPluginName));
}

// ---- opening -----------------------------------------------------------------------

int CStrovaPlayer::OpenWithRemembered(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels,
                                      const HWND* windows, int count, int flag)
{
    // The remembered passwords are gathered fresh for each call and handed to a single open, with
    // no prompt.
    CPasswordList list;
    return m_pCalls->OpenFile(plugin, group, channels, windows, count, list.Data(), list.Count(), flag,
                              &m_hPlayer);
}

int CStrovaPlayer::OpenFile(const FILE_GROUP* group, const int* channels, const HWND* windows, int count,
                            int flag)
{
    // The previous handle is released first, so each attempt writes its new handle into an empty
    // m_hPlayer.
    CloseFile();
    // A worker thread gets the library's answer instead of the prompt.
    const int result = OpenWithPasswords(
        [&](const char* passwords, int n) {
            // Each attempt opens with the stored plugin name and the passwords it is given;
            // STROVA_ERR_PASSWORD and AskPassword are passed alongside as the result that means a
            // password is wanted and the prompt to show for it.
            return m_pCalls->OpenFile(&m_szPluginName, group, channels, windows, count, passwords, n, flag,
                                      &m_hPlayer);
        },
        STROVA_ERR_PASSWORD, [this] { return AskPassword(); });
    // The library sets its default volume at every open, so the kept volume is written back, only
    // after a successful open.
    if (result == 0)
        m_pCalls->SetVolume(m_hPlayer, static_cast<WORD>(m_nVolume));
    return result;
}

int CStrovaPlayer::OpenFileNoPrompt(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels,
                                    const HWND* windows, int count, const char* passwords, int passwordCount,
                                    int flag)
{
    // A null plugin keeps the name set before.
    if (plugin)
        SetPluginName(plugin);
    CloseFile();
    // With passwords null, passwordCount is not used and the remembered list is used instead;
    // either way there is one attempt.
    int result = passwords ? m_pCalls->OpenFile(&m_szPluginName, group, channels, windows, count, passwords,
                                                passwordCount, flag, &m_hPlayer)
                           : OpenWithRemembered(&m_szPluginName, group, channels, windows, count, flag);
    if (result == 0)
        m_pCalls->SetVolume(m_hPlayer, static_cast<WORD>(m_nVolume));
    return result;
}

BOOL CStrovaPlayer::AskPassword()
{
    // The prompt has no parent window; TRUE only when it ends with OK.
    CDlgPassword prompt(nullptr);
    return prompt.DoModal() == IDOK;
}

BOOL CStrovaPlayer::CloseFile()
{
    // Returns TRUE even when nothing was open; the handle is zeroed either way.
    if (m_hPlayer)
        m_pCalls->CloseFile(m_hPlayer);
    m_hPlayer = 0;
    Reset();
    return TRUE;
}

// ---- transport -----------------------------------------------------------------------

BOOL CStrovaPlayer::Play()
{
    if (!m_hPlayer)
        return FALSE;
    const int result = m_pCalls->Play(m_hPlayer);
    m_bPlaying = 1;
    m_bPaused = 0;
    return Ok(result);
}

BOOL CStrovaPlayer::Pause(BOOL pause)
{
    if (!m_hPlayer)
        return FALSE;
    // IsPaused reports this requested value, so Pause(FALSE) clears it.
    const int result = m_pCalls->Pause(m_hPlayer, pause);
    m_bPaused = pause;
    return Ok(result);
}

BOOL CStrovaPlayer::Stop()
{
    if (!m_hPlayer)
        return FALSE;
    // A stopped group is silent, also when it is played again later.
    if (m_bSoundOn)
        m_pCalls->StopSound(m_hPlayer);
    // The library's StopSound is called directly, not this class's, so m_bMuted is left as it was
    // and ResumeSound after the next open can still play.
    const int result = m_pCalls->Stop(m_hPlayer);
    Reset();
    return Ok(result);
}

BOOL CStrovaPlayer::IsPaused() const
{
    return m_hPlayer ? m_bPaused : 0;
}

BOOL CStrovaPlayer::SetPlayTime(int ms)
{
    return m_hPlayer ? Ok(m_pCalls->SetPlayTime(m_hPlayer, ms)) : FALSE;
}

int CStrovaPlayer::GetPlayTime()
{
    // Stays 0 when nothing is open or the library writes no time.
    int ms = 0;
    if (m_hPlayer)
        m_pCalls->GetPlayTime(m_hPlayer, &ms);
    return ms;
}

int CStrovaPlayer::GetFileLength()
{
    if (!m_hPlayer)
        return 0;
    // Zeroed first, so a call that fills nothing gives a length of 0.
    FILE_INFO info{};
    m_pCalls->GetFileInfo(m_hPlayer, &info);
    return info.nDurationMs;
}

// ---- rates and frames ------------------------------------------------------------------

BOOL CStrovaPlayer::SetPlayRate(int step)
{
    if (!m_hPlayer)
        return FALSE;
    const int result = m_pCalls->SetPlayRate(m_hPlayer, step);
    // Kept for ChangeRate to count from; GetPlayRate reports it only while a handle is open.
    m_nRate = step;
    return Ok(result);
}

int CStrovaPlayer::GetPlayRate() const
{
    return m_hPlayer ? m_nRate : kNormalPlayRate;
}

BOOL CStrovaPlayer::ConfirmNormalSpeed(int textId)
{
    const std::wstring text = CLanguage::GetInstance()->GetText(textId);
    // TRUE only when the user picks OK in the OK/Cancel box.
    return AfxMessageBox(text.c_str(), MB_OKCANCEL) == IDOK;
}

BOOL CStrovaPlayer::ChangeRate(int delta)
{
    if (!m_hPlayer)
        return FALSE;
    // Example: at step 6, Faster gives 7, past kMaxPlayRate, so the past-fastest text is shown; OK
    // sets step 0, while Cancel returns FALSE and leaves the rate at 6. At step -2, Slower gives
    // -3, which is set directly.
    int step = m_nRate + delta;
    if (step > kMaxPlayRate || step < kMinPlayRate) {
        if (!ConfirmNormalSpeed(delta > 0 ? kTextPastFastest : kTextPastSlowest))
            return FALSE;
        step = kNormalPlayRate;
    }
    return SetPlayRate(step);
}

BOOL CStrovaPlayer::Faster()
{
    return ChangeRate(+1);
}

BOOL CStrovaPlayer::Slower()
{
    return ChangeRate(-1);
}

BOOL CStrovaPlayer::SetMinPlayRate(int step)
{
    return m_hPlayer ? Ok(m_pCalls->SetMinPlayRate(m_hPlayer, step)) : FALSE;
}

int CStrovaPlayer::PlayOneFrame(BOOL backwards, BOOL keyFrameOnly)
{
    if (!m_hPlayer)
        return 0;
    // Pausing first also sets m_bPaused, so IsPaused reports TRUE after a single frame step; the
    // library's result is returned as it is.
    Pause(TRUE);
    return m_pCalls->PlayOneFrame(m_hPlayer, backwards, keyFrameOnly);
}

BOOL CStrovaPlayer::PlayOneByOne()
{
    return m_hPlayer ? Ok(m_pCalls->PlayOneByOne(m_hPlayer)) : FALSE;
}

int CStrovaPlayer::SetFrameMode(int mode)
{
    // Without a handle the result is 1, which Ok would count as failure; the mode is stored only
    // when a handle is open.
    if (!m_hPlayer)
        return 1;
    m_nFrameMode = mode;
    return m_pCalls->SetFrameMode(m_hPlayer, mode);
}

BOOL CStrovaPlayer::PlayFirstFrame()
{
    return m_hPlayer ? Ok(m_pCalls->PlayFirstFrame(m_hPlayer)) : FALSE;
}

// ---- sound -----------------------------------------------------------------------------

int CStrovaPlayer::PlayChannelSound(int channel)
{
    if (!m_hPlayer)
        return 0;
    // Only a change of channel stops the audio first, so asking again for the same channel does
    // not interrupt it.
    if (channel != m_nSoundChannel) {
        m_nSoundChannel = channel;
        m_pCalls->StopSound(m_hPlayer);
    }
    const int result = m_pCalls->PlaySound(m_hPlayer, channel);
    // The play mode follows the sound channel, and playing any channel's audio clears the mute.
    SetPlayMode(channel);
    m_bSoundOn = 1;
    m_bMuted = 0;
    return result;
}

BOOL CStrovaPlayer::StopSound()
{
    if (!m_hPlayer)
        return FALSE;
    // Unlike Stop, this sets m_bMuted, so ResumeSound after the next open keeps the sound off.
    const int result = m_pCalls->StopSound(m_hPlayer);
    m_bSoundOn = 0;
    m_bMuted = 1;
    return Ok(result);
}

BOOL CStrovaPlayer::IsSoundOff() const
{
    return m_hPlayer && !m_bSoundOn;
}

BOOL CStrovaPlayer::ResumeSound(int channel)
{
    if (!m_hPlayer)
        return FALSE;
    // A muted player reports success without touching the audio.
    if (m_bMuted)
        return TRUE;
    return Ok(PlayChannelSound(channel));
}

BOOL CStrovaPlayer::SetVolume(int value)
{
    if (!m_hPlayer)
        return FALSE;
    // The value goes to the library as a WORD and is kept for the next open.
    const int result = m_pCalls->SetVolume(m_hPlayer, static_cast<WORD>(value));
    m_nVolume = value;
    return Ok(result);
}

int CStrovaPlayer::GetVolume() const
{
    return m_hPlayer ? m_nVolume : 0;
}

BOOL CStrovaPlayer::SetPlayMode(int channel)
{
    return m_hPlayer ? Ok(m_pCalls->SetPlayMode(m_hPlayer, channel, 0)) : FALSE;
}

// ---- pictures --------------------------------------------------------------------------

BOOL CStrovaPlayer::CaptureA(int channel, const char* path, int type)
{
    if (!m_hPlayer || !path)
        return FALSE;
    // Example: type 2 with path "snap" writes "snap.jpg" and "snap.bmp".
    switch (type) {
    case 0:
        return Ok(m_pCalls->CaptureBMP(m_hPlayer, channel, path));
    case 1:
        return Ok(m_pCalls->CaptureJPEG(m_hPlayer, channel, path));
    case 2: {
        const std::string jpeg = std::string(path) + ".jpg";
        const std::string bmp = std::string(path) + ".bmp";
        // Both suffixes have the same length, so checking the JPEG name against kPathBytes covers
        // the BMP name too.
        if (jpeg.size() >= kPathBytes)
            return FALSE;
        // Both are attempted, and both must be written for the capture to count.
        const BOOL jpegOk = Ok(m_pCalls->CaptureJPEG(m_hPlayer, channel, jpeg.c_str()));
        // Each result is held in its own constant, so the BMP is written even when the JPEG fails.
        const BOOL bmpOk = Ok(m_pCalls->CaptureBMP(m_hPlayer, channel, bmp.c_str()));
        return jpegOk && bmpOk;
    }
    default:
        return TRUE;
    }
}

BOOL CStrovaPlayer::Capture(int channel, const wchar_t* path, int type)
{
    if (!path)
        return FALSE;
    // The wide path is converted to the narrow form the library takes before the same capture
    // runs.
    const std::string ansi = Unicode2AcsiiStr(path);
    return CaptureA(channel, ansi.c_str(), type);
}

BOOL CStrovaPlayer::AdjustedWnd()
{
    return m_hPlayer ? Ok(m_pCalls->AdjustedWnd(m_hPlayer)) : FALSE;
}

BOOL CStrovaPlayer::SetMirrorMode(int channel, BOOL on)
{
    return m_hPlayer ? Ok(m_pCalls->SetMirrorMode(m_hPlayer, channel, on)) : FALSE;
}

BOOL CStrovaPlayer::SetPlayRect(int channel, const RECT* rect)
{
    return m_hPlayer ? Ok(m_pCalls->SetPlayRect(m_hPlayer, channel, rect)) : FALSE;
}

BOOL CStrovaPlayer::SetZoom(int channel, int x, int y, int factor)
{
    return m_hPlayer ? Ok(m_pCalls->SetZoom(m_hPlayer, channel, x, y, factor)) : FALSE;
}

BOOL CStrovaPlayer::SetOffsetStart(int channel, BOOL dragging, int x, int y)
{
    return m_hPlayer ? Ok(m_pCalls->SetOffsetStart(m_hPlayer, channel, dragging, x, y)) : FALSE;
}

BOOL CStrovaPlayer::SetOffsetEnd(int channel, int x, int y)
{
    return m_hPlayer ? Ok(m_pCalls->SetOffsetEnd(m_hPlayer, channel, x, y)) : FALSE;
}

// ---- what the recording says -----------------------------------------------------------

BOOL CStrovaPlayer::GetVideoSize(int channel, int* width, int* height)
{
    if (!m_hPlayer)
        return FALSE;
    // TRUE means only that a handle was open; the library's result is not checked.
    m_pCalls->GetVideoSize(m_hPlayer, channel, width, height);
    return TRUE;
}

BOOL CStrovaPlayer::GetFileInfo(FILE_INFO* info)
{
    if (!m_hPlayer)
        return FALSE;
    m_pCalls->GetFileInfo(m_hPlayer, info);
    return TRUE;
}

BOOL CStrovaPlayer::GetTerminalInfo(TERMINAL_INFO* info)
{
    if (!m_hPlayer)
        return FALSE;
    m_pCalls->GetTerminalInfo(m_hPlayer, info);
    return TRUE;
}

BOOL CStrovaPlayer::GetIOName(IO_INFO* io)
{
    return m_hPlayer ? Ok(m_pCalls->GetIOName(m_hPlayer, io)) : FALSE;
}

BOOL CStrovaPlayer::ReadFirstGPSInfo(int channel, GPS_DATA* gps)
{
    // How long the library may look for the first fix.
    constexpr int kWaitMs = 500;
    return m_hPlayer ? Ok(m_pCalls->ReadFirstGPSInfo(m_hPlayer, channel, kWaitMs, gps)) : FALSE;
}

BOOL CStrovaPlayer::ShowOSDTextA(int channel, int item, const char* text, int left, int top, int position,
                                 COLORREF colour)
{
    if (!m_hPlayer || !text)
        return FALSE;
    return Ok(m_pCalls->ShowOSDText(m_hPlayer, channel, item, text, left, top, position, colour));
}

BOOL CStrovaPlayer::ShowOSDText(int channel, int item, const wchar_t* text, int left, int top, int position,
                                COLORREF colour)
{
    if (!text)
        return FALSE;
    // The converter is given the buffer's size, so the narrow text stays within kPathBytes bytes.
    char ansi[kPathBytes] = {};
    Unicode2Acsii(text, ansi, sizeof(ansi));
    return ShowOSDTextA(channel, item, ansi, left, top, position, colour);
}

// ---- callbacks -------------------------------------------------------------------------

BOOL CStrovaPlayer::SetMsgInitDraw(HWND hwnd, UINT message)
{
    if (!m_hPlayer)
        return FALSE;
    m_pCalls->SetMsgInitDraw(m_hPlayer, hwnd, message);
    return TRUE;
}

BOOL CStrovaPlayer::SetDisplayCallBack(void* user, STROVA_DISPLAY_CALLBACK callback)
{
    return m_hPlayer ? Ok(m_pCalls->SetDisplayCallBack(m_hPlayer, user, callback)) : FALSE;
}

BOOL CStrovaPlayer::SetBFrameCallBack(void* user, STROVA_FRAMEDATA_CALLBACK callback)
{
    return m_hPlayer ? Ok(m_pCalls->SetBFrameCallBack(m_hPlayer, user, callback)) : FALSE;
}

BOOL CStrovaPlayer::SetEndCallBack(void* user, STROVA_END_CALLBACK callback)
{
    return m_hPlayer ? Ok(m_pCalls->SetEndCallBack(m_hPlayer, user, callback)) : FALSE;
}

BOOL CStrovaPlayer::SetDecCallBack(void* user, STROVA_DECODE_CALLBACK callback)
{
    return m_hPlayer ? Ok(m_pCalls->SetDecCallBack(m_hPlayer, user, callback)) : FALSE;
}
