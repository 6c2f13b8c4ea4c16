/*
 * Tests CFileDialog's naming, checking and retry logic. With a responder installed through
 * AfxSetFileDialogResponder, DoModal asks ScriptedResponder for each round. The responder feeds
 * scripted names, filter indexes and overwrite answers, and records the proposed names, start
 * folders and messages it sees. The tests check the extension added to a typed name, name parts
 * and offsets in m_ofn, the overwrite question, and that an unusable answer leads to another round
 * or a cancel. The FileDialogReal test installs no responder and answers the Qt file dialog and
 * message box through their widgets from a polling timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <functional>

#include "platform/afx/Afx.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// Description and pattern pairs separated by '|' and ended by "||". Filter index 1 is *.jpg and
// index 2 is *.bmp.
const wchar_t kPictureFilter[] = L"JPG File (*.jpg)|*.jpg|BMP File(*.bmp)|*.bmp||";

// Answers from a script, one per time the dialog asks, and records what it saw.
class ScriptedResponder : public CFileDialogResponder
{
public:
    struct Step
    {
        std::wstring typed; // empty: cancel
        DWORD filter = 0;   // 0: leave the filter as it is
    };
    std::deque<Step> steps;
    std::deque<BOOL> overwriteAnswers;
    std::vector<std::wstring> proposedSeen;
    std::vector<std::wstring> foldersSeen;
    std::vector<std::wstring> overwriteAsked;
    std::vector<std::wstring> told;

    // The proposal and start folder are recorded before answering, so later rounds show what the
    // dialog offered again. An empty queue or an empty typed name answers IDCANCEL, consuming the
    // step if one exists. Otherwise the step's name is returned, along with its filter if nonzero.
    INT_PTR Answer(const CFileDialog& dialog, CString& typed, DWORD& filterIndex) override
    {
        proposedSeen.push_back(typed.GetString());
        foldersSeen.push_back(dialog.GetStartFolder().GetString());
        if (steps.empty() || steps.front().typed.empty()) {
            if (!steps.empty())
                steps.pop_front();
            return IDCANCEL;
        }
        typed = CString(steps.front().typed);
        if (steps.front().filter)
            filterIndex = steps.front().filter;
        steps.pop_front();
        return IDOK;
    }
    BOOL ConfirmOverwrite(const CString& path) override
    {
        overwriteAsked.push_back(path.GetString());
        // With no scripted answer, replacing an existing file is refused.
        if (overwriteAnswers.empty())
            return FALSE;
        const BOOL answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return answer;
    }
    void Told(const CString& text) override { told.push_back(text.GetString()); }
};

class FileDialogTest : public ::testing::Test
{
protected:
    // The responder is installed for each test and removed in TearDown, so tests outside this
    // fixture get the real dialog.
    void SetUp() override { AfxSetFileDialogResponder(&responder); }
    void TearDown() override { AfxSetFileDialogResponder(nullptr); }

    std::wstring In(const std::string& name) const { return (dir.Path() / name).wstring(); }
    void Touch(const std::string& name, const std::string& bytes = "old") const
    {
        WriteFile(dir.Path() / name, bytes);
    }

    TempDir dir;
    // dir is declared before folder, so it is already constructed when folder reads its path.
    std::wstring folder = dir.Path().wstring();
    ScriptedResponder responder;
};

struct SaveCase
{
    const char* what;
    const wchar_t* typed;
    DWORD filter;
    const char* expected; // relative to the folder
};

TEST_F(FileDialogTest, SaveAddsTheChosenFiltersExtensionOnlyWhenTheNameHasNone)
{
    const SaveCase cases[] = {
        {"first filter", L"shot", 0, "shot.jpg"},
        {"second filter", L"shot", 2, "shot.bmp"},
        {"own extension kept", L"shot.png", 1, "shot.png"},
        {"absolute name", nullptr, 1, "abs.jpg"},
        {"name with spaces", L"2024-01-02 03-04-05_1", 0, "2024-01-02 03-04-05_1.jpg"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A null typed name stands for a full path inside the temp folder, and it still gets the
        // first filter's extension: "abs" becomes abs.jpg.
        responder.steps = {{c.typed ? std::wstring(c.typed) : In("abs"), c.filter}};
        CFileDialog dlg(FALSE, L"*.jpg", L"proposed",
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, kPictureFilter);
        // lpstrInitialDir points into the fixture's folder string, which outlives every dialog in
        // the test.
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(std::wstring(dlg.GetPathName()), In(c.expected));
        EXPECT_EQ(std::wstring(dlg.GetFolderPath()), dir.Path().wstring());
        // The chosen path is also written back into lpstrFile, as GetPathName reports it.
        EXPECT_EQ(std::wstring(dlg.m_ofn.lpstrFile), In(c.expected));
    }
    // The first case's round shows the constructor's proposed name and the initial folder.
    EXPECT_EQ(responder.proposedSeen.front(), L"proposed");
    EXPECT_EQ(responder.foldersSeen.front(), dir.Path().wstring());
}

TEST_F(FileDialogTest, NameParts)
{
    responder.steps = {{L"clip.2024.bmp", 0}};
    // Default extension "jpg" is not applied because the typed name already has one.
    CFileDialog dlg(FALSE, L"jpg", nullptr, OFN_OVERWRITEPROMPT, kPictureFilter);
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The extension is taken after the last dot only, so "clip.2024.bmp" splits into the title
    // "clip.2024" and the extension "bmp". nFileOffset and nFileExtension index those parts inside
    // lpstrFile.
    EXPECT_EQ(dlg.GetFileName(), CString(L"clip.2024.bmp"));
    EXPECT_EQ(dlg.GetFileExt(), CString(L"bmp"));
    EXPECT_EQ(dlg.GetFileTitle(), CString(L"clip.2024"));
    EXPECT_EQ(dlg.m_ofn.lpstrFile + dlg.m_ofn.nFileOffset, std::wstring(L"clip.2024.bmp"));
    EXPECT_EQ(dlg.m_ofn.lpstrFile + dlg.m_ofn.nFileExtension, std::wstring(L"bmp"));
}

TEST_F(FileDialogTest, DefaultExtensionWhenTheFilterHasNone)
{
    responder.steps = {{L"data", 0}};
    // The only filter is *.*, which gives no extension, so the default extension "*.kml" supplies
    // "kml" for "data".
    CFileDialog dlg(FALSE, L"*.kml", nullptr, 0, L"All files (*.*)|*.*||");
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(std::wstring(dlg.GetPathName()), In("data.kml"));
}

TEST_F(FileDialogTest, OverwriteIsAskedAndARefusalGoesBackToTheDialog)
{
    Touch("a.jpg");
    // Refuse to replace a.jpg, then pick a new name.
    responder.steps = {{L"a", 0}, {L"b", 0}};
    responder.overwriteAnswers = {FALSE};
    CFileDialog dlg(FALSE, L"*.jpg", nullptr, OFN_OVERWRITEPROMPT, kPictureFilter);
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(responder.overwriteAsked.size(), 1u);
    EXPECT_EQ(responder.overwriteAsked[0], In("a.jpg"));
    EXPECT_EQ(std::wstring(dlg.GetPathName()), In("b.jpg"));
    // The second round showed the refused name again.
    EXPECT_EQ(responder.proposedSeen.at(1), L"a");

    // Agreeing replaces; without the flag nobody is asked.
    responder.steps = {{L"a.jpg", 0}};
    responder.overwriteAnswers = {TRUE};
    CFileDialog agree(FALSE, L"*.jpg", nullptr, OFN_OVERWRITEPROMPT, kPictureFilter);
    agree.m_ofn.lpstrInitialDir = folder.c_str();
    EXPECT_EQ(agree.DoModal(), IDOK);
    // Agreeing asks once more, making two questions in all; the dialog without OFN_OVERWRITEPROMPT
    // asks nothing and the count stays at 2.
    EXPECT_EQ(responder.overwriteAsked.size(), 2u);
    responder.steps = {{L"a.jpg", 0}};
    CFileDialog silent(FALSE, L"*.jpg", nullptr, 0, kPictureFilter);
    silent.m_ofn.lpstrInitialDir = folder.c_str();
    EXPECT_EQ(silent.DoModal(), IDOK);
    EXPECT_EQ(responder.overwriteAsked.size(), 2u);
}

TEST_F(FileDialogTest, NeverReturnsAPathTheUserDidNotChoose)
{
    Touch("real.jpg");
    std::filesystem::create_directories(dir.Path() / "folder");
    const std::wstring missing = In("missing");
    struct Case
    {
        const char* what;
        BOOL open;
        std::vector<std::wstring> answers;
        std::wstring toldFolder; // the folder a box names before the dialog asks again
    } cases[] = {
        {"cancel", FALSE, {L""}, L""},
        {"save into a missing folder", FALSE, {L"missing/x.jpg", L""}, missing},
        {"save into a missing folder by its full path",
         FALSE,
         {missing + L"/deeper/x", L""},
         missing + L"/deeper"},
        {"open from a missing folder", TRUE, {L"missing/x.jpg", L""}, missing},
        {"a folder is no file", FALSE, {L"folder", L""}, L""},
        {"open a missing file", TRUE, {L"nothere.jpg", L""}, L""},
        {"empty name", TRUE, {L"   ", L""}, L""},
    };
    // Every case must end in IDCANCEL with an empty path and all scripted answers used up. A
    // message naming the folder is expected only for the missing-folder cases, before the next
    // round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder.steps.clear();
        responder.told.clear();
        for (const std::wstring& a : c.answers)
            responder.steps.push_back({a, 0});
        CFileDialog dlg(c.open, L"*.jpg", nullptr, OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT, kPictureFilter);
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.GetPathName(), CString(L""));
        EXPECT_TRUE(responder.steps.empty());
        if (c.toldFolder.empty()) {
            EXPECT_TRUE(responder.told.empty());
        } else {
            // Asked again only after a word that names the folder.
            ASSERT_EQ(responder.told.size(), 1u);
            EXPECT_EQ(responder.told[0], L"The folder \"" + c.toldFolder + L"\" does not exist.");
        }
    }
    // A save into a missing folder never creates that folder.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // A responder that keeps giving an unusable answer ends as a cancel, not a hang.
    responder.steps.assign(20, {L"nothere.jpg", 0});
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, kPictureFilter);
    open.m_ofn.lpstrInitialDir = folder.c_str();
    EXPECT_EQ(open.DoModal(), IDCANCEL);
}

TEST_F(FileDialogTest, OpenFindsTheFileWithTheFiltersExtension)
{
    Touch("clip.jpg");
    responder.steps = {{L"clip", 0}};
    // With no default extension, "clip" is found as clip.jpg through the first filter's extension.
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, kPictureFilter);
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(std::wstring(dlg.GetPathName()), In("clip.jpg"));
}

// The real dialog, answered through its widgets as a person would.
void WhenModalShows(std::function<bool(QWidget*)> act)
{
    // The timer has no parent, so it stops and deletes itself only once act returns true. Until
    // then it polls every 20 ms for the active modal widget, which may be the file dialog or a
    // message box it opened.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && act(modal)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

TEST(FileDialogReal, TypedNameGetsTheExtensionAndTheReplaceQuestionCanRefuse)
{
    TempDir dir;
    WriteFile(dir.Path() / "old.jpg", "keep");
    const std::wstring folder = dir.Path().wstring();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));

    QStringList filtersSeen;
    QString proposedSeen;
    WhenModalShows([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog)
            return false;
        filtersSeen = dialog->nameFilters();
        // The name field is found by its object name, and the callback returns false to retry on
        // the next tick until it exists.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return false;
        proposedSeen = name->text();
        name->setText(QStringLiteral("fresh"));
        // Queued so accept runs from the dialog's own event loop after this callback returns.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return true;
    });
    CFileDialog dlg(FALSE, L"*.jpg", L"2024-05-06 07-08-09_1", OFN_OVERWRITEPROMPT, kPictureFilter, &owner);
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(std::wstring(dlg.GetPathName()), (dir.Path() / "fresh.jpg").wstring());
    // The two pairs in kPictureFilter become two name filters, and the constructor's proposed name
    // fills the name field.
    EXPECT_EQ(filtersSeen.size(), 2);
    EXPECT_EQ(proposedSeen, QStringLiteral("2024-05-06 07-08-09_1"));

    // An existing file: the question comes up, "No" goes back, then Cancel.
    int stage = 0;
    bool asked = false;
    WhenModalShows([&](QWidget* w) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            if (stage == 0) {
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name)
                    return false;
                name->setText(QStringLiteral("old.jpg"));
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                stage = 1;
            } else if (stage == 2) {
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                return true;
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(w); box && stage == 1) {
            asked = true;
            box->button(QMessageBox::No)->click();
            stage = 2;
        }
        return false;
    });
    CFileDialog again(FALSE, L"*.jpg", nullptr, OFN_OVERWRITEPROMPT, kPictureFilter, &owner);
    again.m_ofn.lpstrInitialDir = folder.c_str();
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_TRUE(asked);
    EXPECT_EQ(again.GetPathName(), CString(L""));
    // Refusing the replacement and then cancelling leaves the existing file's content untouched.
    EXPECT_EQ(ReadFile(dir.Path() / "old.jpg"), "keep");
    owner.DestroyWindow();
}
} // namespace
