#pragma once

// What the subsystems (playback, telemetry, search, export) ask of the main window.
// The main window implements it and registers itself at creation; tests register a
// recording fake. Subsystem code reaches the main window only through here, never by
// casting the application's main window.
//
// UI thread only, except GetMainHwnd and the frame-data callback, which the playback
// library calls on its own threads.

#include <vector>

#include "platform/win/WinUser.h"
#include "libs/strova/strova_player.h"

class CGMap;
class CImgBase;
class CStrovaPlayer;
class CDlgPanelVideo;

class CMainServices
{
public:
    virtual ~CMainServices() = default;

    // The main window, for posted messages (WM_FRAME_*, WM_FILEPANEL_COMMAND, ...).
    virtual HWND GetMainHwnd() const = 0;

    // A group opened: the video page comes forward and the charts take its time range.
    virtual void SetPlayFileInfo(const FILE_INFO* pInfo) = 0;
    // The map centres on the open group's first GPS sample.
    virtual void CenterMapOnFirstGps(CStrovaPlayer* pPlayer) = 0;
    // The video dialog stopped a group: the map drops its vehicle and track.
    virtual void ClearMapVehicle() = 0;
    // The frame-data callback the video dialog registers for every open group, and its
    // user pointer; runs on the library's threads and posts WM_FRAME_* to the main window.
    virtual STROVA_FRAMEDATA_CALLBACK GetFrameDataCallback() = 0;
    virtual void* GetFrameDataUser() = 0;
    // The format plug-in that recognised the opened folder, for the export libraries.
    virtual PLUGIN_NAME GetPluginName() const = 0;

    // The windows and objects the main window owns; null while they do not exist.
    virtual CGMap* GetMap() = 0;
    virtual CDlgPanelVideo* GetVideoPanel() = 0;
    // The no-video picture the panes draw when they show no channel; may be null.
    virtual CImgBase* GetVideoBkImage() = 0;

    virtual BOOL IsLoadingVisible() const = 0;
    virtual BOOL IsMaximized() const = 0;
    virtual void ToggleFullScreen() = 0;
    // Esc: leaves full screen, else closes the main window; TRUE when it acted.
    virtual BOOL OnKeyEscape() = 0;

    // The video dialog's pane layout: 1 one pane, 2 four, 3 nine (its SetWnd1, SetWnd4,
    // SetWnd9, which also store [VIDEO] WNDNUM).
    virtual void SetVideoWndNum(int nWndNum) = 0;
    // The recordings of the chosen day the file page lists; null while there are none.
    virtual const std::vector<SEARCH_FILE_RECORD>* GetFoundRecords() = 0;

    // The main window's page switch: 0 the file page, 1 the video page.
    virtual void ShowPage(int nPage) {}
    // The title bar's file-page (1113) and video-page (1114) buttons in screen
    // coordinates, for the pages that draw themselves as their tabs; FALSE while the title
    // bar has no window or is hidden (full screen).
    virtual BOOL GetPageTabRects(RECT* pFileTab, RECT* pVideoTab) const { return FALSE; }
    // The file-page button of GetPageTabRects.
    virtual BOOL GetFilePageTabRect(RECT* pRect) const
    {
        RECT video{};
        return GetPageTabRects(pRect, &video);
    }
    // The file page's preview grid shows the page that holds the record (an index into
    // the found records); nothing while there is no file page.
    virtual void ShowPreviewID(int nRecord) {}
    // The pictures of a record were made again: the preview grid reloads its page when it
    // shows the record's page, else it shows that page; nothing while there is no file page.
    virtual void ReloadPreviewOf(int nRecord) {}
    // The video dialog plays the found record that holds the local time (a 64-bit time),
    // from that second; nothing while there is no video page.
    virtual void PlayVideoFromTime(LONGLONG time) {}
    // The day chosen in the file page's calendar; FALSE while there is no file page.
    virtual BOOL GetChosenDate(int* pYear, int* pMonth, int* pDay) { return FALSE; }
    // The I/O input names of the recordings in a day folder: 16 ANSI names of 20 bytes,
    // left as they are when none are found; the number of names read.
    virtual int ReadIONames(const wchar_t* pszFolder, char names[16][20]) { return 0; }
    // TRUE once the main window's close is accepted or its destruction began: a box's loop
    // that returns then starts nothing.
    virtual BOOL IsClosing() const { return FALSE; }
};

// The process's main-window services; null before the main window exists and after it
// is gone (callers then do nothing).
CMainServices* GetMainServices();
void SetMainServices(CMainServices* pServices);
