#pragma once

// CDlgVideo: the child dialog of the video page that plays one recording group at a time
// on up to nine panes, with the control bar along its bottom. It keeps the list of records
// the main window hands it, opens the current one through its player, moves to the next
// when one ends, and carries out the control bar's, the keys' and the pane menu's commands.
// UI thread only; the library's callbacks only post back to it.

#include <string>
#include <vector>

#include "platform/afx/Dialog.h"

#include "playback/ArrangeWindow.h"
#include "playback/CtrlBarOwner.h"
#include "playback/StrovaPlayer.h"
#include "playback/VideoDialogHooks.h"
#include "playback/VideoPaneOwner.h"
#include "playback/WndVideo.h"

class CDlgCtrlBar;
struct STATUS_DATA;

class CDlgVideo : public CDialog, public CCtrlBarOwner, public CVideoPaneOwner
{
public:
    enum
    {
        IDD = 154,
        kPanes = 9,
        kFirstPaneId = 1101,
        kPositionTimer = 20,
        kBarHeight = 74,
        // WM_CHANNEL_RECORD_PLAY: play record lParam (CHANNEL_PLAY_FROM_TIME: from a time).
        kChannelPlayRecord = 1033,
    };
    // Seconds either side of a record within which a time still finds it.
    static constexpr int kTimeSlack = 300;
    // Seek-bar drags seek at most this often.
    static constexpr unsigned kSeekInterval = 200;

    explicit CDlgVideo(CWnd* pParent = nullptr);
    ~CDlgVideo() override;

    // Null goes back to the defaults. Not owned.
    void SetHooks(CVideoDialogHooks* pHooks);
    CVideoDialogHooks* GetHooks() { return m_pHooks; }

    void SetFileList(const std::vector<SEARCH_FILE_RECORD>& files);
    std::vector<SEARCH_FILE_RECORD>* GetFileList() { return &m_vecFiles; }
    void SetPluginName(const PLUGIN_NAME* name) { m_player.SetPluginName(name); }
    int PlayFile(int index);
    int PlayFileByName(const wchar_t* path);
    int PlayFromTime(LONGLONG t);
    int PlayFromSystemTime(const SYSTEMTIME* st);
    void Stop();
    int GetPlayTime();
    int GetCurFileIndex() const { return m_nCurIndex; }
    void GetTerminalInfo(TERMINAL_INFO* pInfo) const;
    void SetSpeed(int speed) { m_nSpeed = speed; }
    void SetSpeedUnit(int unit) { m_nSpeedUnit = unit; }
    void SetDirection(int direction) { m_nDirection = direction; }
    void ShowAccOSD(const STATUS_DATA* pStatus);
    void ShowIOAlarmOSD(const STATUS_DATA* pStatus);
    void ShowDriverOSD();
    void ShowLicenseNumOSD();
    BOOL IsConverting() const;
    CWndVideo* GetVideoWnd(int i);
    void ResetVideoWnds();
    void SetWnd1();
    void SetWnd4();
    void SetWnd9();
    void SetFullScreen(BOOL bFull);
    int GetChannelCount() const;
    int GetSelVideoWnd() const { return m_nSelWnd; }
    int GetSoundChannel() const;
    CRect GetVideoRect();
    void SetLayoutMode(int mode);
    void SetLayoutByCount(int count) { SetLayoutMode(ModeFromCount(count)); }

    // Commands (control bar, keys, pane menu); playback/PlayCommands.h says which
    // button and key run which.
    void PlayPause();
    // The main window switches full screen on or off.
    void ToggleFullScreen();
    // The batch converter when it holds clips, else the conversion dialog.
    void Convert();
    void Faster();
    void Slower();
    // The selected pane's zoom level one up or down, with a group open.
    void ZoomIn();
    void ZoomOut();
    // The volume bar moves a tenth of its range and is heard at once.
    void VolumeUp();
    void VolumeDown();
    void NextSection();
    void PriorSection();
    void ToggleSound();
    void SetSoundOn(BOOL bOn);
    void ApplyVolume();
    void MarkClip();
    void Capture();
    void ShowReport();
    void ShowConvert();
    void ShowGPSExport();
    void ShowConfig();
    void ToggleMirror(int i);
    void ToggleMirrorAll();
    void UpdateVideoWnds();
    void UpdatePlayButton();
    void UpdateSoundButton();

    CDlgCtrlBar* GetCtrlBar() { return m_pCtrlBar; }
    CStrovaPlayer& Player() { return m_player; }
    CArrangeWindow& Arrange() { return m_arrange; }
    BOOL IsSliderDown() const { return m_bSliderDown; }
    BOOL IsSoundWanted() const { return m_bSound; }
    // Seeks the seek bar made so far (tests and the drag figure).
    int GetSeekCount() const { return m_nSeeks; }
    // The texts last sent for the four on-screen items.
    const std::wstring& GetOsdText(int item) const { return m_strOsd[item & 3]; }
    // The end code of the last WM_PLAY_END.
    int GetLastEndCode() const { return m_nLastEnd; }

    // CCtrlBarOwner
    int GetPlayRate() const override { return m_player.GetPlayRate(); }
    void GetClipMarks(int* pA, int* pB) const override;
    void GetFileInfo(FILE_INFO* pInfo) const override;
    BOOL IsOpen() const override { return m_player.IsOpen(); }

    // CVideoPaneOwner
    CStrovaPlayer* GetPlayer() override { return &m_player; }
    const FILE_GROUP* GetCurrentGroup() override;
    int GetMouseMode() override { return m_nMouseMode; }
    BOOL IsFullScreen() override { return m_bFullScreen; }
    BOOL IsMirrored(int index) override;
    BOOL IsAllMirrored() override;
    void SelectVideoWnd(int index) override;
    void ToggleMaxVideoWnd(int index) override;
    void TogglePlayRect(int index, const RECT* rect) override;
    void OnPaneCommand(int index, UINT id) override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    static void DisplayCallBack(int channel, HDC dc, int width, int height, int rectLeft, int rectTop,
                                int rectRight, int rectBottom, int mirror, void* user);
    static void EndCallBack(int code, void* user);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    LRESULT OnCtrlBarCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlayInitDraw(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlayEnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressPressed(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressTracking(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressReleased(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnChannelRecordPlay(WPARAM wParam, LPARAM lParam);

private:
    int OpenFiles(const FILE_GROUP& group);
    void RecalcLayout();
    void SeekTrack();
    void DeletePreviews();
    void SendOsd(int item, const std::wstring& text, COLORREF colour);
    BOOL ValidIndex() const { return m_nCurIndex >= 0 && m_nCurIndex < static_cast<int>(m_vecFiles.size()); }
    BOOL CaptureToTemp(int channel, std::wstring* name);
    void CaptureAll(std::vector<std::wstring>* names);
    void ClearClipState();
    void Zoom(int nDelta);
    void StepVolume(int nDirection);
    void RemakePreviews(int index);

    CWndVideo m_wndVideo[kPanes];
    CDlgCtrlBar* m_pCtrlBar;
    CVideoDialogHooks m_defaultHooks;
    CVideoDialogHooks* m_pHooks;
    CArrangeWindow m_arrange;
    int m_bMirror[kPanes];
    int m_bPlayRect[kPanes];
    int m_nSelWnd;
    int m_bFullScreen;
    int m_bSound;
    CStrovaPlayer m_player;
    TERMINAL_INFO m_terminalInfo;
    FILE_INFO m_fileInfo;
    std::vector<SEARCH_FILE_RECORD> m_vecFiles;
    int m_nCurIndex;
    std::wstring m_strLongitude;
    std::wstring m_strLatitude;
    int m_nSpeed;
    int m_nSpeedUnit;
    int m_nDirection;
    int m_nMouseMode;
    int m_nClipsAdded;
    int m_nClipA;
    int m_nClipB;
    int m_bWaitClipB;
    int m_bSavedPaused;
    int m_bSliderDown;
    // The record the open group came from, to find it again in a new list.
    FILE_GROUP m_openGroup;
    int m_bHasOpenGroup;
    DWORD m_dwLastSeek;
    int m_nSeeks;
    int m_nLastEnd;
    std::wstring m_strOsd[4];
};
