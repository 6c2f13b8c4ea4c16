// The batch clip converter: clips and their marks on the control bar, a run of A-B clips through
// its own conversion dialog, the soft stop, list editing.

#include <filesystem>
#include <memory>

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "MediaProbe.h"
#include "export/ConvertHooks.h"
#include "export/DlgConvert.h"
#include "export/DlgConvertBatch.h"
#include "libs/strova/strova_search.h"
#include "platform/win/WndTable.h"
#include "playback/DlgCtrlBar.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPump.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

namespace fs = std::filesystem;
using namespace exporttest;
using apptest::PrivateTree;
using apptest::W;

namespace
{
// Exposes the protected clip list control so tests can read its rows, texts and checks.
class CProbeBatch : public CDlgConvertBatch
{
public:
    using CDlgConvertBatch::m_lstClips;
};

class ConvertBatch : public ExportDialogTest
{
protected:
    // The control bar lives on its own popup parent window, the batch dialog is expected to own a
    // conversion dialog once created, and linking it to the bar makes added clips appear as marks
    // there.
    void SetUp() override
    {
        LoadSkin();
        STROVA_Initialize();
        ASSERT_NO_FATAL_FAILURE(MakeFiles("out", 1, 5000));
        CSetting::GetInstance()->SetOutputPath(W(m_out).c_str());
        m_parent.CreateEx(0, L"STATIC", L"video", WS_POPUP, CRect(0, 0, 900, 90), nullptr, 0);
        m_bar = std::make_unique<CDlgCtrlBar>(&m_parent);
        ASSERT_TRUE(m_bar->Create(CDlgCtrlBar::IDD, &m_parent));
        ASSERT_TRUE(m_dlg.Create(IDD_CONVERT_BATCH, nullptr));
        ASSERT_NE(m_dlg.GetConvertDlg(), nullptr);
        m_dlg.SetCtrlBar(m_bar.get());
    }
    void TearDown() override
    {
        // Windows go in reverse order of creation, the dialog before the bar it marks and the
        // parent last, and the library is shut down only after them.
        m_dlg.DestroyWindow();
        m_bar->DestroyWindow();
        m_parent.DestroyWindow();
        STROVA_UnInitialize();
        SetSkinTheme(nullptr);
    }
    void Click(int id)
    {
        // Sent as a real button click would be, with BN_CLICKED and the control's own window.
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(m_dlg.GetDlgItem(id)->m_hWnd));
    }
    // A menu-style command: notification code 0 and no control window.
    void Command(int id) { m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    std::vector<int> States() const
    {
        // Clip states in row order; the tests read 0 as idle, 1 queued, 2 converting, 3 done and 4
        // as left unconverted by a stop.
        std::vector<int> s;
        for (const BATCH_CLIP& c : m_dlg.GetClips())
            s.push_back(c.nState);
        return s;
    }
    bool WaitRunEnd()
    {
        // Pumps messages while waiting, up to 60 s, until m_bRunning clears; false means the wait
        // timed out.
        return vantor::test::PumpUntil([&] { return !m_dlg.m_bRunning; }, 60000);
    }
    void Shot(const char* name)
    {
        // Shown and pumped for 50 ms so it is painted before the Qt widget behind its window
        // handle is grabbed and saved to the artifact folder.
        m_dlg.ShowWindow(SW_SHOW);
        vantor::test::PumpFor(50);
        vantor::win::Lookup(m_dlg.m_hWnd)
            ->widget->grab()
            .toImage()
            .save(QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
    }

    // Members are destroyed in reverse order, so the dialog goes before the bar it links to and
    // the fake services outlive every window.
    vantor::test::FakeMainServices m_main;
    CWnd m_parent;
    std::unique_ptr<CDlgCtrlBar> m_bar;
    CProbeBatch m_dlg;
};
} // namespace

TEST_F(ConvertBatch, ClipsAreRowsAndMarks)
{
    // Start and end are seconds into the group: with start 1, row 0 shows 08:00:01 in column 3.
    m_dlg.AddClip(&m_group, 1, 3);
    m_dlg.AddClip(&m_group, 2, 9); // ends beyond the group
    m_dlg.AddClip(&m_group, 0, 4);
    ASSERT_EQ(m_dlg.m_lstClips.GetItemCount(), 3);
    EXPECT_TRUE(m_dlg.m_lstClips.GetCheck(0));
    EXPECT_EQ(m_dlg.m_lstClips.GetItemText(0, 3), CString(L"08:00:01"));
    // An end beyond the group shows where the conversion stops: the group's end.
    EXPECT_EQ(m_dlg.m_lstClips.GetItemText(1, 4), CString(L"08:00:05"));
    EXPECT_EQ(m_dlg.m_lstClips.GetItemText(0, 2), CString(L"1"));
    EXPECT_EQ(m_bar->GetClipMarkList().size(), 3u);

    m_dlg.m_lstClips.SetCheck(1, FALSE);
    Command(ID_BATCH_DELETE_UNCHECKED); // the second row
    ASSERT_EQ(m_dlg.GetClipCount(), 2);
    // Column 0 keeps each clip's number from when it was added, so the rows left read 1 and 3
    // rather than 1 and 2.
    EXPECT_EQ(m_dlg.m_lstClips.GetItemText(0, 0), CString(L"1"));
    EXPECT_EQ(m_dlg.m_lstClips.GetItemText(1, 0), CString(L"3"));
    EXPECT_EQ(m_bar->GetClipMarkList().size(), 2u);

    // Both remaining rows were checked, so inverting leaves neither checked.
    Command(ID_BATCH_INVERT_CHECK);
    EXPECT_FALSE(m_dlg.m_lstClips.GetCheck(0) || m_dlg.m_lstClips.GetCheck(1));
    m_dlg.RemoveAllClips();
    EXPECT_EQ(m_dlg.m_lstClips.GetItemCount(), 0);
    EXPECT_TRUE(m_bar->GetClipMarkList().empty());

    // Starting with an empty list converts nothing and shows a single message box.
    Click(IDC_BATCH_START_STOP);
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11088)});
}

TEST_F(ConvertBatch, ThreeClipsConvertInRowOrderOneAtATime)
{
    m_dlg.AddClip(&m_group, 0, 2);
    m_dlg.AddClip(&m_group, 1, 4);
    m_dlg.AddClip(&m_group, 2, 5);
    m_dlg.AddClip(&m_group, 3, 4);
    m_dlg.m_lstClips.SetCheck(3, FALSE); // stays idle
    Click(IDC_BATCH_START_STOP);
    ASSERT_TRUE(m_dlg.m_bRunning);
    // Right after the start the first checked clip converts, the next two wait in the queue and
    // the unchecked one stays idle.
    EXPECT_EQ(States(), (std::vector<int>{2, 1, 1, 0}));
    // Editing is refused while the run uses the list.
    Command(ID_BATCH_DELETE_CHECKED);
    Command(ID_BATCH_CHECK_ALL);
    EXPECT_EQ(m_dlg.GetClipCount(), 4);
    EXPECT_FALSE(m_dlg.m_lstClips.GetCheck(3));

    // Once the second clip converts, the first is done, which the states then confirm.
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return States()[1] == 2; }, 30000));
    EXPECT_EQ(States(), (std::vector<int>{3, 2, 1, 0}));
    Shot("convert_batch_running.png"); // done, converting, queued, idle

    ASSERT_TRUE(WaitRunEnd());
    vantor::test::PumpFor(100);
    EXPECT_EQ(States(), (std::vector<int>{3, 3, 3, 0}));
    // Every finished clip is unchecked and shows the done text.
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(m_dlg.m_lstClips.GetCheck(row));
        EXPECT_EQ(m_dlg.m_lstClips.GetItemText(row, 1), CString(Text(11073).c_str()));
    }
    // AVI clips bring the conversion dialog's own text after each, then the run's.
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>(4, Text(11082)));
    const std::string stem = fs::path(m_group.szPath[0]).stem().string();
    std::string first = stem, second = stem, third = stem;
    // The source stem carries 080000_00005000; the 0 to 2 s clip replaces those 15 characters with
    // 080000_00002000, and the 1 to 4 s clip with 080001_00003000, lengths being in milliseconds.
    first.replace(first.find("080000_00005000"), 15, "080000_00002000");
    // Each clip names its own start and length.
    second.replace(second.find("080000_00005000"), 15, "080001_00003000");
    third.replace(third.find("080000_00005000"), 15, "080002_00003000");
    // Expected lengths in seconds, each matched within one second.
    const double seconds[] = {2, 3, 3};
    const std::string names[] = {first + ".avi", second + ".avi", third + ".avi"};
    for (int i = 0; i < 3; ++i) {
        const MediaFacts facts = ProbeMedia(m_out + names[i]);
        ASSERT_TRUE(facts.opened) << names[i];
        EXPECT_EQ(facts.videoStreams, 1);
        EXPECT_NEAR(facts.seconds, seconds[i], 1.0) << names[i];
        EXPECT_TRUE(facts.firstFrameDecoded) << names[i];
        bool skipped = false;
        std::string errors;
        // The skipped flag is filled in but not asserted here.
        EXPECT_TRUE(FfprobeAccepts(m_out + names[i], skipped, errors)) << errors;
    }
}

TEST_F(ConvertBatch, AFailedClipShowsItsStateAndTheRunItsFailure)
{
    // A copy of the group whose only path points into a folder that does not exist, so its clip
    // cannot open.
    FILE_GROUP gone = m_group;
    const std::string missing = m_tree.Child("gone/" + fs::path(m_group.szPath[0]).filename().string());
    std::snprintf(gone.szPath[0], sizeof gone.szPath[0], "%s", missing.c_str());
    m_dlg.AddClip(&gone, 0, 2);
    m_dlg.AddClip(&m_group, 1, 3);
    // The failed first clip does not end the run; the second one is still converted.
    Click(IDC_BATCH_START_STOP);
    ASSERT_TRUE(WaitRunEnd());
    vantor::test::PumpFor(100);
    EXPECT_EQ(States(), (std::vector<int>{CDlgConvertBatch::CLIP_FAILED, CDlgConvertBatch::CLIP_DONE}));
    EXPECT_EQ(m_dlg.m_lstClips.GetItemText(0, 1), CString(Text(11077).c_str()));
    EXPECT_EQ(m_dlg.m_lstClips.GetItemText(1, 1), CString(Text(11073).c_str()));
    // The conversion dialog's own texts for each clip, then the run's failure.
    EXPECT_EQ(m_app.boxes, (std::vector<std::wstring>{Text(11081), Text(11082), Text(11079)}));
    Shot("convert_batch_failed.png");
}

TEST_F(ConvertBatch, SoftStopEndsAfterTheRunningClip)
{
    m_dlg.AddClip(&m_group, 0, 2);
    m_dlg.AddClip(&m_group, 1, 4);
    m_dlg.AddClip(&m_group, 2, 5);
    Click(IDC_BATCH_START_STOP);
    ASSERT_TRUE(m_dlg.m_bRunning);
    Click(IDC_BATCH_START_STOP); // soft stop
    // While the stop waits for the clip being converted the button is disabled; it comes back when
    // the run ends.
    EXPECT_FALSE(m_dlg.GetDlgItem(IDC_BATCH_START_STOP)->IsWindowEnabled());
    ASSERT_TRUE(vantor::test::PumpUntil(
        [&] { return m_dlg.GetDlgItem(IDC_BATCH_START_STOP)->IsWindowEnabled(); }, 30000));
    // Only the clip that was converting finishes; the queued ones end unconverted with state 4.
    EXPECT_EQ(States(), (std::vector<int>{3, 4, 4}));
    EXPECT_EQ(m_dlg.m_lstClips.GetItemText(0, 1), CString(Text(11073).c_str()));
    EXPECT_EQ(m_dlg.m_lstClips.GetItemText(1, 1), CString(Text(11074).c_str()));
    EXPECT_EQ(m_app.boxes.back(), Text(11082));
    Shot("convert_batch_stopped.png");
    // The next start takes the checked clips again; the unchecked done one stays done.
    m_dlg.m_lstClips.SetCheck(1, FALSE);
    m_dlg.m_lstClips.SetCheck(2, FALSE);
    Click(IDC_BATCH_START_STOP);
    // No row is checked now, so the start shows the same box as an empty list and the two stopped
    // rows return to idle.
    EXPECT_EQ(m_app.boxes.back(), Text(11088));
    EXPECT_EQ(States(), (std::vector<int>{3, 0, 0}));
}

TEST_F(ConvertBatch, ClosingWhileRunningAsksAndStopsSoftly)
{
    m_dlg.AddClip(&m_group, 0, 2);
    m_dlg.AddClip(&m_group, 1, 4);
    m_dlg.ShowWindow(SW_SHOW);
    Click(IDC_BATCH_START_STOP);
    ASSERT_TRUE(m_dlg.m_bRunning);
    // Cancelling the close question keeps the dialog open and the run going.
    m_app.answer = IDCANCEL;
    m_dlg.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11084)});
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_dlg.m_bRunning);
    // Confirming hides the dialog and clears m_bRunning at once, without waiting for the clip
    // being converted.
    m_app.answer = IDOK;
    m_dlg.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_bRunning);
    // The clip being converted ends in the hidden dialog; the other one is not converted.
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return States()[0] == 3; }, 30000));
    EXPECT_EQ(States(), (std::vector<int>{3, 4}));
}

// What the video dialog asks of conversion reaches the real dialogs.
TEST_F(ConvertBatch, TheVideoDialogsHooksDriveTheRealDialogs)
{
    // With no clip added yet the hooks report no clips and no conversion.
    CConvertHooks hooks;
    hooks.SetCtrlBar(m_bar.get());
    EXPECT_EQ(hooks.GetClipCount(), 0);
    EXPECT_FALSE(hooks.IsConverting());

    // Adding clips through the hooks is expected to reach the batch dialog and the bar's marks,
    // just as direct adds do.
    hooks.AddClip(m_group, 1, 3);
    hooks.AddClip(m_group, 2, 4);
    ASSERT_NE(hooks.GetBatchDlg(), nullptr);
    EXPECT_EQ(hooks.GetClipCount(), 2);
    EXPECT_EQ(m_bar->GetClipMarkList().size(), 2u);
    hooks.ShowBatch(&m_parent);
    EXPECT_TRUE(hooks.GetBatchDlg()->IsWindowVisible());
    hooks.RemoveAllClips();
    EXPECT_EQ(hooks.GetClipCount(), 0);
    EXPECT_TRUE(m_bar->GetClipMarkList().empty());

    hooks.ShowConvert(&m_parent, nullptr, nullptr); // no valid record: the dialog opens empty
    ASSERT_NE(hooks.GetConvertDlg(), nullptr);
    EXPECT_TRUE(hooks.GetConvertDlg()->IsWindowVisible());
    TERMINAL_INFO terminal{};
    // Showing it again with a group and a zeroed terminal keeps it visible, and opening alone
    // starts no conversion.
    hooks.ShowConvert(&m_parent, &m_group, &terminal);
    EXPECT_TRUE(hooks.GetConvertDlg()->IsWindowVisible());
    EXPECT_FALSE(hooks.IsConverting());
}
