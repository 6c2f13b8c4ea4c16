/*
 * Drives the two association dialogs through scripted steps: the question asked during settings
 * load, and the list of file types. The question test presses Return with "ask again" ticked, and
 * the next load then finds every type taken. Unticking and cancelling stores the choice and
 * associates nothing. The list shows fixed recording types plus those found in the main window's
 * records. OK applies the ticks without disturbing another program's default, and Cancel applies
 * none. The options dialog opens the list, and pictures are taken in two languages.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ShellDialogEnv.h"

#include "res/Resource.h"
#include "shell/ConfigDlg.h"
#include "shell/DlgFileRelation.h"
#include "shell/DlgRelation.h"

using namespace dlgtest;
using vantor::test::ReadFile;
using vantor::test::WriteFile;

namespace
{
SEARCH_FILE_RECORD RecordOf(const char* firstPath)
{
    SEARCH_FILE_RECORD r{};
    // The copy is bounded to one less than the field, and the record is zero-initialised, so the
    // last byte always stays a terminator.
    std::strncpy(r.group.szPath[0], firstPath, sizeof(r.group.szPath[0]) - 1);
    r.group.nCount = 1;
    return r;
}

// Clicks the check box of a row of the association list.
void ClickRowCheck(HWND dialog, int row)
{
    HWND list = ::GetDlgItem(dialog, IDC_FILE_RELATION_LIST);
    RECT rc{};
    // LVM_GETITEMRECT takes the kind of rectangle to return in rc.left.
    rc.left = LVIR_BOUNDS;
    ASSERT_TRUE(::SendMessage(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc)));
    // Eight pixels in from the row's left edge, at mid-height, where the check box sits.
    const QPoint at(rc.left + 8, (rc.top + rc.bottom) / 2);
    Mouse(list, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    Mouse(list, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

bool RowChecked(HWND dialog, int row)
{
    HWND list = ::GetDlgItem(dialog, IDC_FILE_RELATION_LIST);
    // The state image index minus one is 1 only for index 2, the ticked box.
    return ((::SendMessage(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
}

// Counts how often the question hook is called; each test resets it before the load it checks.
int CountAsked = 0;
void CountQuestion()
{
    ++CountAsked;
}
} // namespace

class AssociationDialogs : public DialogTest
{
protected:
    std::string MimeApps() const { return m_tree.Child("config") + "/mimeapps.list"; }
    // The question hook is global, so it is cleared before the next test.
    void TearDown() override
    {
        CSetting::SetAssociationQuestion(nullptr);
        DialogTest::TearDown();
    }
};

TEST_F(AssociationDialogs, StartUpQuestionRegistersAllSixOnEnter)
{
    CSetting::SetAssociationQuestion(&CDlgRelation::Ask);
    bool ticked = false;
    Script script({{false, [&](HWND d) {
                        ticked = ::IsDlgButtonChecked(d, IDC_RELATION_AUTOCHECK) == BST_CHECKED;
                        Key(d, Qt::Key_Return);
                    }}});
    UseLanguage("english");
    // The question runs inside the load; the script answers it.
    script.RunDuring([] { CSetting::GetInstance()->Load(L""); });
    EXPECT_TRUE(ticked);
    CSetting* s = CSetting::GetInstance();
    for (const wchar_t* ext : CDlgRelation::kExtensions)
        EXPECT_TRUE(s->IsAssociated(ext)) << CString(ext).ToUtf8();

    // The next start finds every type ours and does not ask.
    CSetting::SetAssociationQuestion(&CountQuestion);
    CountAsked = 0;
    CSetting::ReleaseInstance();
    CSetting::GetInstance()->Load(L"");
    EXPECT_EQ(CountAsked, 0);
}

TEST_F(AssociationDialogs, UntickingAskAgainIsStoredEvenOnCancel)
{
    UseLanguage("english");
    CSetting::GetInstance()->Load(L"");
    // Asking again is on by default in the loaded settings.
    EXPECT_EQ(IniInt(L"SYSTEM", L"AUTOCHK"), 1);
    CDlgRelation dlg;
    Script script({{false, [](HWND d) {
                        Click(d, IDC_RELATION_AUTOCHECK);
                        Key(d, Qt::Key_Escape);
                    }}});
    EXPECT_EQ(script.Run(dlg), IDCANCEL);
    // The unticked box is written even though the dialog was cancelled, and because of it the next
    // load does not ask.
    EXPECT_EQ(IniInt(L"SYSTEM", L"AUTOCHK"), 0);
    for (const wchar_t* ext : CDlgRelation::kExtensions)
        EXPECT_FALSE(CSetting::GetInstance()->IsAssociated(ext));

    CSetting::SetAssociationQuestion(&CountQuestion);
    CountAsked = 0;
    CSetting::ReleaseInstance();
    CSetting::GetInstance()->Load(L"");
    EXPECT_EQ(CountAsked, 0);
}

// The first five rows are fixed. From the records, ".MP4" is added once in the case first seen,
// with ".mp4" not repeated, and ".h264" is added. Text, shell, extension-less and dotted-folder
// paths add nothing.
TEST_F(AssociationDialogs, ListOffersOnlyRecordingTypes)
{
    Load();
    const std::vector<SEARCH_FILE_RECORD> found = {
        RecordOf("/media/disk/2024-05-01/ch1_0800.MP4"),
        RecordOf("/media/disk/2024-05-01/ch2_0800.mp4"),
        RecordOf("/media/disk/notes.txt"),
        RecordOf("/media/disk/no_extension"),
        RecordOf("/media/disk.d/recording"),
        RecordOf("/media/disk/cam.h264"),
        RecordOf("/media/disk/run.sh"),
    };
    // The pointer refers to a local vector, which outlives the dialog run below.
    m_main.foundRecords = &found;
    CDlgFileRelation dlg;
    Script script({{false, [](HWND d) { Key(d, Qt::Key_Escape); }}});
    EXPECT_EQ(script.Run(dlg), IDCANCEL);
    std::vector<std::wstring> rows;
    for (const CString& e : dlg.GetExtensions())
        rows.push_back(e.Str());
    EXPECT_EQ(rows,
              (std::vector<std::wstring>{L".mdv", L".mdvx", L".avi", L".264", L".grec", L".MP4", L".h264"}));
}

// The mimeapps.list file gives .avi's type to another program, so its row starts unticked while
// the preset .mdvx row starts ticked.
TEST_F(AssociationDialogs, OkAppliesTicksAndLeavesOtherProgramsAlone)
{
    WriteFile(MimeApps(), "[Default Applications]\nvideo/x-msvideo=mpv.desktop;\n");
    CSetting* s = Load();
    s->SetAssociation(L".mdvx", TRUE);
    CDlgFileRelation dlg;
    bool mdvxTicked = false, aviTicked = true;
    Script script({{false, [&](HWND d) {
                        mdvxTicked = RowChecked(d, 1);
                        aviTicked = RowChecked(d, 2);
                        ClickRowCheck(d, 0); // .mdv on
                        ClickRowCheck(d, 1); // .mdvx off
                        Key(d, Qt::Key_Return);
                    }}});
    EXPECT_EQ(script.Run(dlg), IDOK);
    EXPECT_TRUE(mdvxTicked);
    EXPECT_FALSE(aviTicked);
    EXPECT_TRUE(s->IsAssociated(L".mdv"));
    EXPECT_FALSE(s->IsAssociated(L".mdvx"));
    // ".avi" stayed unticked: the other program keeps it.
    EXPECT_NE(ReadFile(MimeApps()).find("video/x-msvideo=mpv.desktop;"), std::string::npos);
}

// Both ticks are toggled, but Cancel applies neither.
TEST_F(AssociationDialogs, CancelChangesNothing)
{
    CSetting* s = Load();
    CDlgFileRelation dlg;
    Script script({{false, [&](HWND d) {
                        ClickRowCheck(d, 0);
                        ClickRowCheck(d, 2);
                        Click(d, IDCANCEL);
                    }}});
    EXPECT_EQ(script.Run(dlg), IDCANCEL);
    EXPECT_FALSE(s->IsAssociated(L".mdv"));
    EXPECT_FALSE(s->IsAssociated(L".avi"));
}

TEST_F(AssociationDialogs, OptionsButtonOpensTheList)
{
    Load();
    CConfigDlg options;
    int rows = 0;
    // The first step presses the button; the second step runs in the list it opened and closes it;
    // the third closes the options dialog.
    Script script({{false, [](HWND d) { ClickLater(d, IDC_CONFIG_FILE_RELATION); }},
                   {true,
                    [&](HWND d) {
                        rows = int(
                            ::SendMessage(::GetDlgItem(d, IDC_FILE_RELATION_LIST), LVM_GETITEMCOUNT, 0, 0));
                        Key(d, Qt::Key_Escape);
                    }},
                   {true, [](HWND d) { Key(d, Qt::Key_Escape); }}});
    EXPECT_EQ(script.Run(options), IDCANCEL);
    // No records are given, so only the five fixed types are listed.
    EXPECT_EQ(rows, 5);
}

TEST_F(AssociationDialogs, PicturesInBothLanguages)
{
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        Load(language);
        QImage question, list;
        CDlgRelation ask;
        Script a({{false, [&](HWND d) {
                       question = Picture(d, std::string("association_question_") + language + ".png");
                       Key(d, Qt::Key_Escape);
                   }}});
        a.Run(ask);
        CDlgFileRelation rel;
        Script b({{false, [&](HWND d) {
                       list = Picture(d, std::string("association_list_") + language + ".png");
                       Key(d, Qt::Key_Escape);
                   }}});
        b.Run(rel);
        ASSERT_FALSE(question.isNull());
        ASSERT_FALSE(list.isNull());
        // More than 30 distinct colours shows the dialog actually drew content rather than a blank
        // window.
        EXPECT_GT(ColourCount(question), 30);
        EXPECT_GT(ColourCount(list), 30);
    }
}
