// The find-files dialog: drives, their day folders, the I/O rows and what OK checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/WinComboBox.h"
#include "platform/win/WinDateTime.h"
#include "platform/win/WinListView.h"
#include "platform/win/WinMounts.h"
#include "res/Resource.h"
#include "search/DlgSearchFile.h"
#include "tests/shell/DialogDriver.h"
#include "tests/support/TestPaths.h"

#include "SearchTestEnv.h"

using namespace searchtest;
using vantor::win::MOUNT_ENTRY;

namespace
{

// Each case shows doubled separators collapsing and exactly one trailing slash being added;
// "/mnt//data" gives "/mnt/data/", and both "//" and the empty text give "/".
TEST(SearchFile, FolderTextsAreNormalised)
{
    const struct
    {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"/mnt//data", L"/mnt/data/"},
        {L"/mnt/data/", L"/mnt/data/"},
        {L"/mnt/data", L"/mnt/data/"},
        {L"//", L"/"},
        {L"", L"/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(CDlgSearchFile::NormaliseFolder(c.in).GetString()), c.out) << c.in;
}

class SearchFileTest : public testing::Test
{
protected:
    // Each test gets this layout: zdisk holds two day folders, "misc" and a plain file named like
    // a day; card is empty.
    void SetUp() override
    {
        // A recorder disk with two day folders, a file named like a day and another folder,
        // and a card without days.
        for (const char* day : {"2011-03-27", "2011-03-26", "misc"})
            std::filesystem::create_directories(dir.Path() / "zdisk" / day);
        vantor::test::WriteFile(dir.Path() / "zdisk" / "2011-03-28", "not a folder");
        std::filesystem::create_directories(dir.Path() / "card");
        // The reader lists zdisk before card, yet the first test expects card first, so the drive
        // list's order is not the mount table's. TearDown resets the reader even when a test
        // installs its own.
        vantor::win::SetMountTableReader([this] {
            return std::vector<MOUNT_ENTRY>{{L"/dev/sda1", Root("zdisk"), L"ext4", false},
                                            {L"/dev/sdb1", Root("card"), L"vfat", true}};
        });
        // Every row is ticked except row 3, so the all row starts unticked.
        for (int i = 0; i < CDlgSearchFile::kMaxItems; ++i) {
            names[i].Format(L"IO_%d", i);
            states[i] = i == 3 ? 0 : 1;
        }
        // Index 1 is empty, so row 1 falls back to its I/O_n label like unnamed rows; the labels
        // count from 1, so row 1 shows I/O_2.
        env.Services().ioNames = {"Door", "", "Brake"};
    }
    void TearDown() override { vantor::win::SetMountTableReader(nullptr); }
    std::wstring Root(const char* name) const { return (dir.Path() / name).wstring(); }
    // Reads every entry of a combo in order; an empty combo gives an empty vector. Entries are
    // read into a fixed buffer of 512 characters.
    static std::vector<std::wstring> ComboItems(HWND dialog, int id)
    {
        std::vector<std::wstring> items;
        HWND combo = ::GetDlgItem(dialog, id);
        const int count = int(::SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[512] = {};
            ::SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    // Returns the first-column text of a row of the I/O list, cut to 63 characters by the buffer.
    static std::wstring RowText(HWND dialog, int row)
    {
        wchar_t text[64] = {};
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = 64;
        ::SendMessage(::GetDlgItem(dialog, IDC_SEARCHFILE_IO), LVM_GETITEMTEXT, row,
                      reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // The check box is the state image, kept in bits 12 to 15 of the item state: index 1 is
    // unticked and index 2 is ticked.
    static bool Checked(HWND dialog, int row)
    {
        const UINT state = UINT(::SendMessage(::GetDlgItem(dialog, IDC_SEARCHFILE_IO), LVM_GETITEMSTATE, row,
                                              LVIS_STATEIMAGEMASK));
        return (state >> 12) == 2;
    }
    // Sets the state image directly; the dialog's reaction is read back through Checked.
    static void Check(HWND dialog, int row, bool on)
    {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
        ::SendMessage(::GetDlgItem(dialog, IDC_SEARCHFILE_IO), LVM_SETITEMSTATE, row,
                      reinterpret_cast<LPARAM>(&item));
    }

    SearchEnv env;
    dlgtest::RecordingApp app;
    vantor::test::TempDir dir;
    CString names[CDlgSearchFile::kMaxItems];
    int states[CDlgSearchFile::kMaxItems] = {};
};

// The dialog opens on the disk's days, because card has none. The step changes ticks, visits the
// card and returns, picks the later day and presses OK.
TEST_F(SearchFileTest, ListsDayFoldersOfTheLastDriveAndReturnsTheChosenDay)
{
    CDlgSearchFile dialog;
    dialog.SetItems(names, states, CDlgSearchFile::kMaxItems);
    std::vector<std::wstring> drives, days, rows;
    std::wstring caption;
    bool allAtStart = true, allAfterCheck = false, namedAfterCheck = false, allAfterUncheck = true;
    std::vector<std::wstring> daysOfCard;
    dlgtest::Script script(
        {{false, [&](HWND hwnd) {
              drives = ComboItems(hwnd, IDC_SEARCHFILE_DRIVE);
              days = ComboItems(hwnd, IDC_SEARCHFILE_DAY);
              // Rows 0 to 12; row 12 is the all row.
              for (int i = 0; i <= 12; ++i)
                  rows.push_back(RowText(hwnd, i));
              wchar_t title[64] = {};
              ::GetWindowText(hwnd, title, 64);
              caption = title;
              // Row 3 starts unchecked, so the all row does too.
              allAtStart = Checked(hwnd, 12);
              // Ticking the all row ticks every row, row 3 included.
              Check(hwnd, 12, true);
              allAfterCheck = Checked(hwnd, 12);
              namedAfterCheck = Checked(hwnd, 3) && Checked(hwnd, 0);
              // Unticking one row clears the all row again.
              Check(hwnd, 5, false);
              allAfterUncheck = Checked(hwnd, 12);
              // The card has no days; back to the disk.
              HWND combo = ::GetDlgItem(hwnd, IDC_SEARCHFILE_DRIVE);
              // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand. Index 0 is
              // card and index 1 is zdisk, given the order expected below.
              for (int sel : {0, 1}) {
                  ::SendMessage(combo, CB_SETCURSEL, sel, 0);
                  ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_SEARCHFILE_DRIVE, CBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(combo));
                  if (sel == 0)
                      daysOfCard = ComboItems(hwnd, IDC_SEARCHFILE_DAY);
              }
              // Index 1 is 2011-03-27, the later of the two sorted days.
              HWND day = ::GetDlgItem(hwnd, IDC_SEARCHFILE_DAY);
              ::SendMessage(day, CB_SETCURSEL, 1, 0);
              ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_SEARCHFILE_DAY, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(day));
              dlgtest::Picture(hwnd, "search/find-files.png");
              dlgtest::Click(hwnd, IDOK);
          }}});
    EXPECT_EQ(script.Run(dialog), IDOK);
    // A valid day and a valid time range let OK close without any message box.
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(drives, (std::vector<std::wstring>{Root("card"), Root("zdisk")}));
    // Only folders named like a day, sorted; not the file of that form.
    EXPECT_EQ(days, (std::vector<std::wstring>{L"2011-03-26", L"2011-03-27"}));
    EXPECT_TRUE(daysOfCard.empty());
    EXPECT_EQ(caption, L"Find files");
    // The main window's names where it has them, I/O_n elsewhere; the all row last.
    EXPECT_EQ(rows[0], L"Door");
    EXPECT_EQ(rows[1], L"I/O_2");
    EXPECT_EQ(rows[2], L"Brake");
    EXPECT_EQ(rows[11], L"I/O_12");
    EXPECT_EQ(rows[12], L"All");
    EXPECT_FALSE(allAtStart);
    EXPECT_TRUE(allAfterCheck);
    EXPECT_TRUE(namedAfterCheck);
    EXPECT_FALSE(allAfterUncheck);
    // The names are asked for the chosen day folder, and none for a drive without days.
    const std::vector<std::wstring>& asked = env.Services().ioFolders;
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), Root("zdisk") + L"/2011-03-26");
    EXPECT_NE(std::find(asked.begin(), asked.end(), L""), asked.end());
    EXPECT_EQ(asked.back(), Root("zdisk") + L"/2011-03-27");
    // The result is the drive root joined to the day with one separator and no trailing slash.
    EXPECT_EQ(std::wstring(dialog.GetResult().GetString()), Root("zdisk") + L"/2011-03-27");
    // Row 3 was ticked through the all row and row 5 was unticked by hand; every other row stays
    // ticked.
    for (int i = 0; i < CDlgSearchFile::kMaxItems; ++i)
        EXPECT_EQ(dialog.GetCheckStates()[i], i == 5 ? 0 : 1) << i;
}

// The start is 12:00 and the end 11:00 on the same day, so the first OK fails on the time. The
// start then moves to 08:00, and only the folder check remains.
TEST_F(SearchFileTest, OkStaysOpenForAMissingFolderOrAStartAfterTheEnd)
{
    CDlgSearchFile dialog;
    COleDateTime start, end;
    start.SetDateTime(2026, 12, 13, 12, 0, 0);
    end.SetDateTime(2026, 12, 13, 11, 0, 0);
    dialog.SetTimes(start, end);
    // Two items give three rows: the two plus the all row.
    dialog.SetItems(names, states, 2);
    // Clears the selection and types free text into the combo, so OK has to judge text that is not
    // one of the listed drives.
    auto setDrive = [](HWND hwnd, const std::wstring& text) {
        HWND combo = ::GetDlgItem(hwnd, IDC_SEARCHFILE_DRIVE);
        ::SendMessage(combo, CB_SETCURSEL, WPARAM(-1), 0);
        ::SetWindowText(combo, text.c_str());
    };
    int rows = 0;
    dlgtest::Script script(
        {{false, [&](HWND hwnd) {
              rows = int(::SendMessage(::GetDlgItem(hwnd, IDC_SEARCHFILE_IO), LVM_GETITEMCOUNT, 0, 0));
              dlgtest::Click(hwnd, IDOK); // start after end
              // SYSTEMTIME fields run year, month, weekday, day, hour, and so on, so this is 08:00
              // on the 13th, before the 11:00 end.
              SYSTEMTIME early{2026, 12, 0, 13, 8, 0, 0, 0};
              ::SendMessage(::GetDlgItem(hwnd, IDC_SEARCHFILE_START), DTM_SETSYSTEMTIME, GDT_VALID,
                            reinterpret_cast<LPARAM>(&early));
              // Blank text and a path that does not exist each give the same folder box and keep
              // the dialog open.
              setDrive(hwnd, L"  ");
              dlgtest::Click(hwnd, IDOK);
              setDrive(hwnd, Root("nowhere"));
              dlgtest::Click(hwnd, IDOK);
              // Doubled separators are made single.
              std::wstring doubled = Root("zdisk");
              // Puts a second separator before the last one, for example "/tmp/x/zdisk" becomes
              // "/tmp/x//zdisk". With the trailing "//", the text only passes if it is normalised
              // first.
              doubled.insert(doubled.rfind(L'/'), L"/");
              setDrive(hwnd, doubled + L"//");
              dlgtest::Click(hwnd, IDOK);
          }}});
    EXPECT_EQ(script.Run(dialog), IDOK);
    EXPECT_EQ(rows, 3);
    // Three boxes: the time, the blank drive and the missing folder. The fourth OK succeeds.
    ASSERT_EQ(app.boxes.size(), 3u);
    EXPECT_EQ(app.boxes[0],
              L"The export time must lie within the recording and its start must not be after its end.");
    EXPECT_EQ(app.boxes[1], L"No recordings folder was found on this drive.");
    EXPECT_EQ(app.boxes[2], app.boxes[1]);
}

// With no mounts, both combos stay empty; OK reports one box and stays open, so only Cancel
// closes.
TEST_F(SearchFileTest, NoDrivesListNoDays)
{
    vantor::win::SetMountTableReader([] { return std::vector<MOUNT_ENTRY>{}; });
    CDlgSearchFile dialog;
    // Seeded with a value, so they only end up empty if ComboItems actually ran.
    std::vector<std::wstring> drives = {L"x"}, days = {L"x"};
    dlgtest::Script script({{false, [&](HWND hwnd) {
                                 drives = ComboItems(hwnd, IDC_SEARCHFILE_DRIVE);
                                 days = ComboItems(hwnd, IDC_SEARCHFILE_DAY);
                                 dlgtest::Click(hwnd, IDOK);
                                 dlgtest::Click(hwnd, IDCANCEL);
                             }}});
    EXPECT_EQ(script.Run(dialog), IDCANCEL);
    EXPECT_TRUE(drives.empty());
    EXPECT_TRUE(days.empty());
    EXPECT_EQ(app.boxes.size(), 1u);
}

} // namespace
