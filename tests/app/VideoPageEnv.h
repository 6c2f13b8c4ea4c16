/*
 * Builds a test fixture for the main dialog's video page. It writes a generated recorder disk and
 * searches it through the strova calls into SEARCH_FILE_RECORDs, each given a preview image on
 * disk. It can then open the dialog and hand records to the video dialog and its strip the same
 * way a search does. Call Open before Play, since Play works on the dialog that Open creates.
 * TearDown destroys that dialog before the base fixture's teardown runs.
 */
#pragma once

// The main window made around a test of its video page, with generated recorder disks and
// the records a search would hand over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "tests/app/AppDialogEnv.h"
#include "tests/support/TestPump.h"

#include "libs/strova/VideoSurface.h"
#include "libs/strova/strova.h"
#include "platform/win/WndTable.h"
#include "tools/mkrecorder/FrameArt.h"
#include "tools/mkrecorder/Mkrecorder.h"

#include "app/VantorDlg.h"
#include "playback/DlgVideo.h"

namespace videotest
{
using namespace dlgtest;
using vantor::test::PumpFor;
using vantor::test::PumpUntil;

// Looks up the Qt widget behind the HWND and renders it, converting to RGB32 so callers can
// compare pixels with qRgb and qGray.
inline QImage Grab(HWND hwnd)
{
    return vantor::win::Lookup(hwnd)->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A record's preview as the search makes it: the first picture of its first channel.
inline void WritePreview(const std::string& path, const SYSTEMTIME& start)
{
    constexpr int w = 192, h = 108;
    // The planes are 4:2:0: each chroma plane is a quarter of the luma plane, so 192x108 gives
    // 96x54 = 5184 bytes.
    std::vector<std::uint8_t> y(w * h), u(w * h / 4), v(w * h / 4);
    const mkrecorder::YuvPicture pic{y.data(), u.data(), v.data(), w, w / 2, w, h};
    // Milliseconds since midnight of the record's start. For example, 08:06:00 gives
    // ((8*60+6)*60+0)*1000 = 29160000.
    const long long ms = ((start.wHour * 60LL + start.wMinute) * 60 + start.wSecond) * 1000;
    mkrecorder::DrawFrame(pic, 1, 0, ms);
    QImage image(w, h, QImage::Format_RGB32);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            // Full-range YUV to RGB conversion, where each chroma sample is shared by a 2x2 block
            // of pixels, hence the row/2 and col/2 indexing.
            const double l = y[row * w + col];
            const double cb = u[(row / 2) * (w / 2) + col / 2] - 128.0;
            const double cr = v[(row / 2) * (w / 2) + col / 2] - 128.0;
            // The cast truncates toward zero before clamping, so a channel value of -3.7 becomes 0
            // and 255.9 becomes 255.
            auto clamp = [](double x) { return std::clamp(static_cast<int>(x), 0, 255); };
            image.setPixel(
                col, row,
                qRgb(clamp(l + 1.402 * cr), clamp(l - 0.344 * cb - 0.714 * cr), clamp(l + 1.772 * cb)));
        }
    }
    // QImage picks the file format from the path's suffix, so the .jpg names given by MakeRecords
    // produce JPEG files.
    image.save(QString::fromStdString(path));
}

// Search callback: `user` must point to a std::vector<FILE_GROUP>, and each group is copied into
// it. It returns 0 for every group.
inline int CollectGroup(const FILE_GROUP* group, void* user)
{
    static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*group);
    return 0;
}

class VideoPageE2E : public AppDialogTest
{
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        Load();
        strova::RegisterVideoSurfaces();
        CVantorDlg::RegisterWindowClass();
    }
    void TearDown() override
    {
        // The window is destroyed only if Open created it and it still has an HWND, and before the
        // base teardown runs.
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        AppDialogTest::TearDown();
    }
    // A day of `spans` recordings of `channels` channels.
    mkrecorder::DiskOptions DiskOf(int channels, int spans, int seconds)
    {
        mkrecorder::DiskOptions o;
        // Every disk in one test lands in the same "disk" child of the test's temporary tree.
        o.root = m_tree.Child("disk");
        o.channels = channels;
        o.spansPerDay = spans;
        o.spanSeconds = seconds;
        o.width = 320;
        o.height = 180;
        o.fps = 10;
        o.gop = 10;
        o.alarmEvery = 0;
        return o;
    }
    std::vector<SEARCH_FILE_RECORD> MakeRecords(int channels, int spans, int seconds)
    {
        return MakeRecords(DiskOf(channels, spans, seconds));
    }
    // The disk written and searched: its groups in start order, each with a preview picture.
    std::vector<SEARCH_FILE_RECORD> MakeRecords(const mkrecorder::DiskOptions& o)
    {
        std::string error;
        // EXPECT rather than ASSERT, so a failed write continues and the search below finds
        // nothing. The returned vector is then empty, which callers catch with their size checks.
        EXPECT_TRUE(mkrecorder::WriteDisk(o, nullptr, &error)) << error;
        PLUGIN_NAME plugin{};
        std::vector<FILE_GROUP> groups;
        // The search runs only when the folder check returns 0. Otherwise `groups` stays empty and
        // no records are made.
        if (STROVA_CheckFolder(o.root.c_str(), 0, 0, 0, &plugin, nullptr, nullptr) == 0)
            STROVA_SearchFile(o.root.c_str(), &plugin, &groups, &CollectGroup);
        std::vector<SEARCH_FILE_RECORD> records(groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            // The whole record is zeroed first, so every field other than the group and preview
            // path starts at zero.
            std::memset(&records[i], 0, sizeof(SEARCH_FILE_RECORD));
            records[i].group = groups[i];
            const std::string preview = m_tree.Child("preview" + std::to_string(i) + ".jpg");
            WritePreview(preview, groups[i].stStart);
            // snprintf truncates a long path to szPreview's size and always terminates it.
            std::snprintf(records[i].szPreview, sizeof(records[i].szPreview), "%s", preview.c_str());
        }
        return records;
    }
    CVantorDlg& Open()
    {
        m_dlg = std::make_unique<CVantorDlg>();
        EXPECT_TRUE(m_dlg->Create(CVantorDlg::IDD));
        m_dlg->ShowWindow(SW_SHOW);
        // Open waits for the file page as the starting page, then pumps a further 50 ms so pending
        // messages settle.
        EXPECT_TRUE(PumpUntil([&] { return m_dlg->GetPage() == CVantorDlg::PAGE_FILE; }));
        PumpFor(50);
        return *m_dlg;
    }
    // The records go to the video dialog and the strip, as the search road hands them over.
    void Play(CVantorDlg& dlg, const std::vector<SEARCH_FILE_RECORD>& records, int index)
    {
        CDlgPanelVideo* page = dlg.GetVideoPanel();
        CDlgVideo& video = page->GetVideoDlg();
        video.SetFileList(records);
        // The page is given the list held by the video dialog after SetFileList, so the strip and
        // the player read the same records. The picker is cleared before it is refilled.
        page->SetFileList(video.GetFileList());
        page->ClearPicker();
        page->FillPicker();
        // An ASSERT in a helper returns only from Play, not from the calling test. PlayFile must
        // return 1.
        ASSERT_EQ(1, video.PlayFile(index));
    }
    // Owned dialog: null until Open runs, and reset in TearDown.
    std::unique_ptr<CVantorDlg> m_dlg;
};

} // namespace videotest
