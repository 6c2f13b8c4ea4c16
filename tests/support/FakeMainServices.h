/*
 * Stands in for the main window's services in subsystem tests. The constructor installs the object
 * as the current services. The destructor clears that slot only while it still points here, so a
 * fake installed later over this one is left in place. Getters return whatever fields a test has
 * set. Actions append their own name to calls and keep their arguments in a matching field, which
 * a test reads afterwards directly or through Count.
 */
#pragma once

// A recording stand-in for the main window, for subsystem tests: it counts and keeps
// what the subsystems asked of it and hands back the windows a test gives it.
// Registers itself for its lifetime.

#include <cstdio>
#include <string>
#include <vector>

#include "shell/MainServices.h"

namespace vantor::test
{
class FakeMainServices : public CMainServices
{
public:
    FakeMainServices() { SetMainServices(this); }
    ~FakeMainServices() override
    {
        if (GetMainServices() == this)
            SetMainServices(nullptr);
    }

    HWND GetMainHwnd() const override { return hwnd; }
    void SetPlayFileInfo(const FILE_INFO* pInfo) override
    {
        calls.push_back("SetPlayFileInfo");
        // A null info still counts as a call but leaves lastFileInfo as it was.
        if (pInfo)
            lastFileInfo = *pInfo;
    }
    void CenterMapOnFirstGps(CStrovaPlayer*) override { calls.push_back("CenterMapOnFirstGps"); }
    void ClearMapVehicle() override { calls.push_back("ClearMapVehicle"); }
    STROVA_FRAMEDATA_CALLBACK GetFrameDataCallback() override { return frameDataCallback; }
    void* GetFrameDataUser() override { return frameDataUser; }
    PLUGIN_NAME GetPluginName() const override { return pluginName; }
    CGMap* GetMap() override { return map; }
    CDlgPanelVideo* GetVideoPanel() override { return videoPanel; }
    CImgBase* GetVideoBkImage() override { return videoBk; }
    BOOL IsLoadingVisible() const override { return loadingVisible; }
    BOOL IsMaximized() const override { return maximized; }
    void ToggleFullScreen() override
    {
        calls.push_back("ToggleFullScreen");
        // Each call flips the flag, so two calls bring it back to false.
        fullScreen = !fullScreen;
    }
    BOOL OnKeyEscape() override
    {
        calls.push_back("OnKeyEscape");
        return TRUE;
    }
    void SetVideoWndNum(int nWndNum) override
    {
        calls.push_back("SetVideoWndNum");
        wndNum = nWndNum;
    }
    const std::vector<SEARCH_FILE_RECORD>* GetFoundRecords() override { return foundRecords; }
    void ShowPage(int nPage) override
    {
        calls.push_back("ShowPage");
        shownPage = nPage;
    }
    // GetFilePageTabRect is the interface's own, read from here as the main window's is.
    BOOL GetPageTabRects(RECT* pFileTab, RECT* pVideoTab) const override
    {
        // Without tabs set up, both out rectangles are left untouched and FALSE tells the caller
        // there are none.
        if (!hasPageTabs)
            return FALSE;
        *pFileTab = filePageTab;
        *pVideoTab = videoPageTab;
        return TRUE;
    }
    void ShowPreviewID(int nRecord) override
    {
        calls.push_back("ShowPreviewID");
        previewIds.push_back(nRecord);
    }
    void ReloadPreviewOf(int nRecord) override
    {
        calls.push_back("ReloadPreviewOf");
        reloadedPreviews.push_back(nRecord);
    }
    void PlayVideoFromTime(LONGLONG time) override
    {
        calls.push_back("PlayVideoFromTime");
        playTimes.push_back(time);
    }

    // At most 16 names are copied, each cut by snprintf to 19 characters plus its terminator. A
    // list of 20 names fills all 16 slots and returns 16; a list of 3 fills slots 0 to 2 and
    // returns 3. A null folder is recorded as an empty string.
    int ReadIONames(const wchar_t* pszFolder, char names[16][20]) override
    {
        calls.push_back("ReadIONames");
        ioFolders.push_back(pszFolder ? pszFolder : L"");
        for (size_t i = 0; i < ioNames.size() && i < 16; ++i)
            std::snprintf(names[i], 20, "%s", ioNames[i].c_str());
        return static_cast<int>(ioNames.size() < 16 ? ioNames.size() : 16);
    }

    // Counts the entries of calls equal to `call`: after two ShowPage calls, Count("ShowPage") is
    // 2.
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

    // What a test sets up.
    HWND hwnd = nullptr;
    STROVA_FRAMEDATA_CALLBACK frameDataCallback = nullptr;
    PLUGIN_NAME pluginName{};
    void* frameDataUser = nullptr;
    CGMap* map = nullptr;
    CDlgPanelVideo* videoPanel = nullptr;
    CImgBase* videoBk = nullptr;
    // Reported as maximized unless a test sets it to FALSE.
    BOOL maximized = TRUE;
    BOOL loadingVisible = FALSE;
    const std::vector<SEARCH_FILE_RECORD>* foundRecords = nullptr;
    int shownPage = -1;
    // The title bar's page buttons in screen coordinates, while it shows them.
    BOOL hasPageTabs = FALSE;
    RECT filePageTab{};
    RECT videoPageTab{};
    std::vector<std::string> ioNames;

    // What the subsystems did.
    std::vector<std::string> calls;
    FILE_INFO lastFileInfo{};
    bool fullScreen = false;
    int wndNum = 0;
    std::vector<int> previewIds;
    std::vector<int> reloadedPreviews;
    std::vector<LONGLONG> playTimes;
    std::vector<std::wstring> ioFolders;
};
} // namespace vantor::test
