/*
 * Tests the folder chooser by answering its modal dialog from a polling timer, because Browse does
 * not return until the dialog closes. The first test checks that the chooser opens at the given
 * folder, returns and remembers the folder typed in, and that cancelling empties the last result.
 * It also checks that a null start reopens at the folder given earlier. The second test checks
 * that a start folder that does not exist is not the one shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "UikitTestSupport.h"
#include "tests/support/TestPaths.h"
#include "uikit/BrowseFolder.h"

using namespace vantor::test;

namespace
{
// Answers the chooser once it is up: act sees it and decides.
void WhenChooserShows(std::function<void(QFileDialog*)> act)
{
    // The timer fires from inside the dialog's modal loop every 20 ms. It stops and deletes itself
    // the first time a QFileDialog is the active modal widget, so act runs exactly once for each
    // call.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

QString Canon(const std::filesystem::path& p)
{
    // canonicalPath resolves links and relative parts, so two spellings of one folder compare
    // equal; for a path that does not exist it returns an empty string.
    return QDir(QString::fromStdString(p.string())).canonicalPath();
}

TEST(BrowseFolder, StartsAtTheGivenFolderAndReturnsTheChoice)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "start" / "pick");
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));

    CBrowseFolder browse;
    QString seenStart;
    WhenChooserShows([&](QFileDialog* dialog) {
        seenStart = QDir(dialog->directory()).canonicalPath();
        // Typed into the name field, as a person does: selectFile leaves that field alone
        // whenever it has the keyboard already, which depends on how fast the dialog came up.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The full path to "pick" is typed, so accepting picks that folder whatever directory the
        // dialog is showing.
        name->setText(QString::fromStdString((dir.Path() / "start" / "pick").string()));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Browse blocks here; the handler registered just above runs inside this call.
    const CString chosen = browse.Browse((dir.Path() / "start").wstring().c_str(), owner.m_hWnd);
    EXPECT_EQ(seenStart, Canon(dir.Path() / "start"));
    EXPECT_EQ(QDir(QString::fromStdWString(std::wstring(chosen))).canonicalPath(),
              Canon(dir.Path() / "start" / "pick"));
    EXPECT_EQ(browse.GetLastFolder(), chosen);

    // Cancelling empties the last result; a null start keeps the earlier one.
    WhenChooserShows([&](QFileDialog* dialog) {
        seenStart = QDir(dialog->directory()).canonicalPath();
        dialog->reject();
    });
    // With a null start the chooser still opens at "start", the initial folder remembered from the
    // first call, as the checks below confirm.
    EXPECT_EQ(browse.Browse(nullptr, owner.m_hWnd), CString(L""));
    EXPECT_EQ(browse.GetLastFolder(), CString(L""));
    EXPECT_EQ(seenStart, Canon(dir.Path() / "start"));
    EXPECT_EQ(browse.GetInitialFolder(), CString((dir.Path() / "start").wstring()));
    owner.DestroyWindow();
}

TEST(BrowseFolder, AMissingStartFolderIsNotPreselected)
{
    TempDir dir;
    CBrowseFolder browse;
    QString seenStart;
    WhenChooserShows([&](QFileDialog* dialog) {
        seenStart = QDir(dialog->directory()).canonicalPath();
        dialog->reject();
    });
    EXPECT_EQ(browse.Browse((dir.Path() / "gone").wstring().c_str(), nullptr), CString(L""));
    // The dialog opened somewhere other than the missing folder, and that place exists, since its
    // canonical path is not empty.
    EXPECT_NE(seenStart, Canon(dir.Path() / "gone"));
    EXPECT_FALSE(seenStart.isEmpty());
}
} // namespace
