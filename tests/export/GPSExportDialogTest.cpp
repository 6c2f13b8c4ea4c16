// The GPS export dialog driven as a user drives it: channels, type, one file or one per
// channel, start, and the reports it shows.

#include <filesystem>
#include <fstream>
#include <memory>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "export/GPSExport.h"
#include "platform/win/WndTable.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"
#include "shell/Messages.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPump.h"
#include "tests/support/MissingTool.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

namespace fs = std::filesystem;
using namespace exporttest;
using apptest::PrivateTree;
using apptest::W;

namespace
{
constexpr int kDurationMs = 3000; // 30 frames

// Opens the controls that a user works with to the test.
class CProbeExport : public CGPSExport
{
public:
    using CGPSExport::m_lstChannels;
    using CGPSExport::m_progress;
};

std::size_t LineCount(const std::string& path)
{
    std::ifstream in(path);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

class GPSExportDialog : public ExportDialogTest
{
protected:
    void SetUp() override
    {
        LoadSkin();
        Trakdump_Initialize();
        ASSERT_NO_FATAL_FAILURE(MakeFiles("gps", 2, kDurationMs));
        CSetting::GetInstance()->SetGpsPath(W(m_out).c_str());
        ASSERT_TRUE(m_dlg.Create(IDD_GPS_EXPORT, nullptr));
        m_dlg.SetExportFile(&m_group);
        ASSERT_FALSE(Text(11082).empty());
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        Trakdump_UnInitialize();
        SetSkinTheme(nullptr);
    }

    void Click(int id)
    {
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(m_dlg.GetDlgItem(id)->m_hWnd));
    }
    void Choose(int type, bool oneFile)
    {
        m_dlg.GetDlgItem(IDC_GPS_TYPE)->SendMessage(CB_SETCURSEL, type, 0);
        m_dlg.CheckDlgButton(IDC_GPS_ONE_FILE, oneFile ? BST_CHECKED : BST_UNCHECKED);
    }
    // Starts and serves the UI until the run has reported its end.
    bool RunExport(std::size_t boxes = 1)
    {
        Click(IDC_GPS_START_STOP);
        return vantor::test::PumpUntil([&] { return m_app.boxes.size() >= boxes && !m_dlg.IsExporting(); });
    }
    std::string Out(const std::string& name) const { return m_out + name; }

    vantor::test::FakeMainServices m_main;
    CProbeExport m_dlg;
};
} // namespace

TEST_F(GPSExportDialog, ShowsTheGroupAndItsChannels)
{
    EXPECT_EQ(m_dlg.m_lstChannels.GetItemCount(), 2);
    EXPECT_EQ(m_dlg.m_lstChannels.GetItemText(0, 0), CString(L" 1"));
    EXPECT_EQ(m_dlg.m_lstChannels.GetItemText(1, 1), CString(m_group.szPath[1]));
    EXPECT_TRUE(m_dlg.m_lstChannels.GetCheck(0) && m_dlg.m_lstChannels.GetCheck(1));
    CString span;
    m_dlg.GetDlgItemText(IDC_GPS_SPAN, span);
    EXPECT_EQ(span, CString(L"2026-12-01 08:00:00 - 08:00:03"));
    EXPECT_EQ(m_dlg.GetDlgItem(IDC_GPS_TYPE)->SendMessage(CB_GETCOUNT, 0, 0), 4);

    m_dlg.ShowWindow(SW_SHOW);
    vantor::test::PumpFor(100);
    const QImage shot = vantor::win::Lookup(m_dlg.m_hWnd)->widget->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString((vantor::test::ArtifactDir() / "gps_export_dialog.png").string()));
}

TEST_F(GPSExportDialog, AllInOneSpreadsheetHoldsOneRowPerFrame)
{
    Choose(CGPSExport::TYPE_EXCEL, true);
    ASSERT_TRUE(RunExport());
    ASSERT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11082)});
    const std::string path = Out(fs::path(m_group.szPath[0]).filename().string() + ".xlsx");
    ASSERT_TRUE(fs::exists(path));
    CString shown;
    m_dlg.GetDlgItemText(IDC_GPS_FILE, shown);
    EXPECT_EQ(shown, CString(path.c_str()));
    EXPECT_EQ(m_dlg.m_progress.GetPos(), 100);
    m_dlg.ShowWindow(SW_SHOW);
    vantor::test::PumpFor(100);
    vantor::win::Lookup(m_dlg.m_hWnd)
        ->widget->grab()
        .toImage()
        .save(QString::fromStdString((vantor::test::ArtifactDir() / "gps_export_done.png").string()));

    std::vector<FRAME_DATA> frames;
    std::vector<unsigned long long> stamps;
    ExpectedFrames(kDurationMs, frames, stamps);
    std::vector<std::string> rows;
    std::size_t total = 0;
    std::string why;
    if (!ReadSheet(path, "GPS", 1000, rows, total, why))
        VANTOR_SKIP_WITHOUT_TOOL(why + ": the workbook is not read back");
    ASSERT_EQ(rows.size(), frames.size() + 1);
    EXPECT_EQ(total, rows.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::string cells[11];
        CExcelWriter::FormatRow(&frames[i], FrameDataLength(frames[i].wFlags), static_cast<DWORD>(stamps[i]),
                                static_cast<DWORD>(stamps[i] >> 32), cells);
        std::string want;
        for (int c = 0; c < 11; ++c)
            want += (c ? "|" : "") + cells[c];
        EXPECT_EQ(rows[i + 1], want) << "frame " << i;
    }
}

TEST_F(GPSExportDialog, PerChannelRunExportsEachCheckedChannelInTurn)
{
    Choose(CGPSExport::TYPE_TXT_GPS, false);
    ASSERT_TRUE(RunExport());
    vantor::test::PumpFor(200); // no second report may follow
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11082)});
    for (int c = 0; c < 2; ++c) {
        std::string name = fs::path(m_group.szPath[c]).stem().string() + "_GPS.txt";
        EXPECT_EQ(LineCount(Out(name)), 31u) << name;
    }
}

TEST_F(GPSExportDialog, RefusesNoChannelAndRangesOutsideTheGroup)
{
    m_dlg.m_lstChannels.SetCheck(0, FALSE);
    m_dlg.m_lstChannels.SetCheck(1, FALSE);
    Click(IDC_GPS_START_STOP);
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11088)});

    m_dlg.m_lstChannels.SetCheck(1, TRUE);
    auto* start = static_cast<CDateTimeCtrl*>(m_dlg.GetDlgItem(IDC_GPS_START));
    auto* end = static_cast<CDateTimeCtrl*>(m_dlg.GetDlgItem(IDC_GPS_END));
    struct Case
    {
        COleDateTime from, to;
    };
    const Case cases[] = {
        {COleDateTime(2026, 12, 1, 7, 59, 59), COleDateTime(2026, 12, 1, 8, 0, 3)}, // starts early
        {COleDateTime(2026, 12, 1, 8, 0, 0), COleDateTime(2026, 12, 1, 8, 0, 4)},   // ends late
        {COleDateTime(2026, 12, 1, 8, 0, 2), COleDateTime(2026, 12, 1, 8, 0, 1)},   // start after end
    };
    for (const Case& c : cases) {
        m_app.boxes.clear();
        start->SetTime(c.from);
        end->SetTime(c.to);
        Click(IDC_GPS_START_STOP);
        EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11092)});
        EXPECT_FALSE(m_dlg.IsExporting());
    }
    EXPECT_TRUE(!fs::exists(m_out) || fs::is_empty(m_out));

    // A range of one second is accepted and exports that second only.
    m_app.boxes.clear();
    start->SetTime(COleDateTime(2026, 12, 1, 8, 0, 1));
    end->SetTime(COleDateTime(2026, 12, 1, 8, 0, 1));
    ASSERT_TRUE(RunExport());
    EXPECT_EQ(LineCount(Out(fs::path(m_group.szPath[1]).stem().string() + "_GPS.txt")), 11u);
}

TEST_F(GPSExportDialog, SpreadsheetNamesNeverOverwrite)
{
    const std::string base = m_tree.Child("names") + "/";
    fs::create_directories(base);
    vantor::test::WriteFile(base + "CH01.mdv.xlsx", "a");
    vantor::test::WriteFile(base + "CH01.mdv_1.xlsx", "b");
    const CString path = CGPSExport::MakeUniquePath(CString(base.c_str()), L"CH01.mdv", L".xlsx");
    EXPECT_EQ(path, CString((base + "CH01.mdv_2.xlsx").c_str()));
    EXPECT_EQ(vantor::test::ReadFile(base + "CH01.mdv.xlsx"), "a");
    EXPECT_EQ(vantor::test::ReadFile(base + "CH01.mdv_1.xlsx"), "b");
    EXPECT_TRUE(CGPSExport::MakeUniquePath(CString((base + "missing/").c_str()), L"x", L".xlsx").IsEmpty());
    EXPECT_TRUE(
        CGPSExport::MakeUniquePath(CString(base.c_str()), CString(std::wstring(300, L'x').c_str()), L".xlsx")
            .IsEmpty());
}

TEST_F(GPSExportDialog, ClosingOnlyHides)
{
    m_dlg.ShowWindow(SW_SHOW);
    m_dlg.SendMessage(WM_CLOSE);
    vantor::test::PumpFor(50);
    EXPECT_TRUE(::IsWindow(m_dlg.m_hWnd));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_app.boxes.empty());
}

TEST_F(GPSExportDialog, EndReportWithoutARunningExportChangesNothing)
{
    m_dlg.SendMessage(WM_EXPORT_PROGRESS, 1, 0);
    EXPECT_TRUE(m_app.boxes.empty());
    CString button;
    m_dlg.GetDlgItemText(IDC_GPS_START_STOP, button);
    EXPECT_EQ(button, CString(Text(11009).c_str()));
}
