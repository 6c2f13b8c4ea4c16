#pragma once

// The main window on generated recorder disks, for the search road's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/AppDialogEnv.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/TestPump.h"
#include "tools/mkrecorder/Mkrecorder.h"

#include "app/VantorDlg.h"
#include "common/SysUtil.h"
#include "playback/DlgPanelVideo.h"
#include "playback/DlgVideo.h"
#include "search/DlgPanelFile.h"
#include "shell/Setting.h"

namespace searchtest
{
class CTestSearchDlg : public CVantorDlg
{
};

inline CString W(const std::string& path)
{
    return CString(apptest::W(path).c_str());
}

// Days of two-channel spans, small and short, two minutes apart from 08:00.
inline mkrecorder::DiskOptions TinyDisk(int days, int spansPerDay)
{
    mkrecorder::DiskOptions o;
    o.days = days;
    o.channels = 2;
    o.spansPerDay = spansPerDay;
    o.spanSeconds = 2;
    o.spanStepSeconds = 120;
    o.width = 128;
    o.height = 64;
    o.fps = 5;
    o.gop = 5;
    o.alarmEvery = 2;
    o.iterations = 1000;
    return o;
}

class SearchRoadTest : public dlgtest::MainWindowFixture<CTestSearchDlg>
{
protected:
    CTestSearchDlg& Open()
    {
        CreateMain();
        vantor::test::PumpFor(50);
        return *m_dlg;
    }
    // Starts the window with one path on its command line and waits for the lists.
    CTestSearchDlg& OpenWith(const std::string& path)
    {
        CSetting::GetInstance()->Load((L"vantor \"" + apptest::W(path) + L"\"").c_str());
        CTestSearchDlg& dlg = Open();
        WaitIdle(dlg);
        return dlg;
    }
    CDlgPanelFile& FilePage() { return *m_dlg->GetFilePanel(); }
    CDlgPanelVideo& VideoPage() { return *m_dlg->GetVideoPanel(); }
    CDlgVideo& Video() { return VideoPage().GetVideoDlg(); }
    // The records the video page's strip holds.
    std::vector<SEARCH_FILE_RECORD>& Shown() { return *Video().GetFileList(); }
    void WaitPlaying()
    {
        EXPECT_TRUE(vantor::test::PumpUntil([&] { return Video().IsOpen(); }));
    }
    // Writes a disk under the test's folder; its root path.
    std::string MakeDisk(const std::string& name, mkrecorder::DiskOptions options,
                         mkrecorder::DiskSummary* summary = nullptr)
    {
        options.root = m_tree.Child(name);
        std::string error;
        EXPECT_TRUE(mkrecorder::WriteDisk(options, summary, &error)) << error;
        return options.root;
    }
    // A day of `spans` two-channel spans of 30 s, long enough to play on through a test's
    // checks (a short one ends on a busy machine and the next plays); its files by name.
    std::vector<std::string> MakeLongSpans(int spans)
    {
        mkrecorder::DiskOptions options = TinyDisk(1, spans);
        options.spanSeconds = 30;
        mkrecorder::DiskSummary summary;
        MakeDisk("disk", options, &summary);
        std::vector<std::string> files = summary.files;
        std::sort(files.begin(), files.end());
        return files;
    }
    // Until both workers are done and the window has taken their results.
    static void WaitIdle(CVantorDlg& dlg)
    {
        for (int settled = 0; settled < 2; ++settled) {
            EXPECT_TRUE(
                vantor::test::PumpUntil([&] { return !dlg.IsSearchBusy() && !dlg.IsLoadingVisible(); }));
            vantor::test::PumpFor(60);
        }
    }
    // Until the search worker is done, without letting the window take its results.
    static bool WaitWorkerOnly(const CVantorDlg& dlg)
    {
        for (int i = 0; i < 2000 && dlg.IsSearchBusy(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !dlg.IsSearchBusy();
    }
};
} // namespace searchtest
