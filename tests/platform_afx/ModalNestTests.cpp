// Modal windows nest, whoever opens them. While the file, folder or print dialog is open, a
// box raised by something else (a finished export, the next recording's password prompt) takes
// keys and clicks and stays above the dialog; once it has gone the dialog answers again, and no
// window is left disabled. Input goes through the window system, as a person's does, so the
// toolkit's modality decides who hears it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>

#include "platform/afx/Afx.h"
#include "platform/afx/FolderDialog.h"
#include "platform/win/WinHost.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
constexpr UINT IDD_NEST_BOX = 9110;
// How long a box or a dialog may stay unanswered before the test gives up on it.
constexpr int kStuckMs = 6000;

const DIALOG_ITEM kNestBoxItems[] = {
    {L"STATIC", 1001, L"The export has finished.", 7, 7, 150, 10, WS_VISIBLE | SS_LEFT, 0},
    {L"BUTTON", IDOK, L"OK", 40, 30, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"Cancel", 100, 30, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
const DIALOG_RESOURCE kNestBox = {IDD_NEST_BOX,
                                  0,
                                  0,
                                  160,
                                  52,
                                  WS_POPUP | WS_CAPTION | DS_SETFONT,
                                  0,
                                  L"Box",
                                  L"Tahoma",
                                  8,
                                  nullptr,
                                  kNestBoxItems,
                                  std::size(kNestBoxItems)};

enum class Beneath
{
    File,
    Folder,
    Print,
};
enum class Box
{
    Ours,    // a dialog of the program's, as its message box and password prompt are
    Toolkit, // the platform's plain message box
};
enum class Answer
{
    Key,   // Return: the default button, OK
    Click, // a click on Cancel
};

struct NestCase
{
    const char* name;
    Beneath beneath;
    Box box;
    Answer answer;
};

void PrintTo(const NestCase& c, std::ostream* os)
{
    *os << c.name;
}

// Calls `act` every few milliseconds until it says it is done.
void Poll(std::function<bool()> act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (act()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

bool IsBeneath(QWidget* w, Beneath kind)
{
    const auto* files = qobject_cast<QFileDialog*>(w);
    switch (kind) {
    case Beneath::File:
        return files && files->fileMode() != QFileDialog::Directory;
    case Beneath::Folder:
        return files && files->fileMode() == QFileDialog::Directory;
    case Beneath::Print:
        return qobject_cast<QPrintDialog*>(w) != nullptr;
    }
    return false;
}

bool Shown(QWidget* w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// Where a click on `button` lands in its window.
QPoint InWindow(QWidget* button)
{
    return button->mapTo(button->window(), button->rect().center());
}

class CNestBox : public CDialog
{
public:
    explicit CNestBox(CWnd* owner) : CDialog(IDD_NEST_BOX, owner) { AfxRegisterDialogTemplate(&kNestBox); }
};

class ModalNest : public ::testing::TestWithParam<NestCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    // Opens the dialog of the case over the owner; true when it was answered (not cancelled).
    bool OpenBeneath(Beneath kind)
    {
        switch (kind) {
        case Beneath::File: {
            CFileDialog dlg(FALSE, L"*.jpg", L"name", OFN_OVERWRITEPROMPT, L"JPG File (*.jpg)|*.jpg||",
                            &m_owner);
            const std::wstring folder = m_dir.Path().wstring();
            dlg.m_ofn.lpstrInitialDir = folder.c_str();
            return dlg.DoModal() == IDOK;
        }
        case Beneath::Folder: {
            CString chosen;
            return AfxBrowseForFolder(m_owner.m_hWnd, L"Folder", m_dir.Path().wstring().c_str(), chosen) !=
                   FALSE;
        }
        case Beneath::Print: {
            PRINTDLG pd{};
            pd.lStructSize = sizeof(PRINTDLG);
            pd.hwndOwner = m_owner.m_hWnd;
            pd.Flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_NOSELECTION;
            return ::PrintDlg(&pd) != FALSE;
        }
        }
        return false;
    }

    // Raises the box of the case, answers it as the case says and returns its result; -7 when
    // it heard nothing and had to be closed.
    int RaiseAndAnswerBox(Box kind, Answer answer, QWidget* beneath)
    {
        bool answered = false;
        QPointer<QWidget> seen;
        CNestBox ours(&m_owner);
        const auto deliver = [&](QWidget* window, QWidget* cancel) {
            seen = window;
            m_stackedOver = window->windowHandle()->transientParent() == beneath->windowHandle();
            if (answer == Answer::Key)
                QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            else
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(cancel));
            answered = true;
        };
        Poll([&, kind] {
            if (answered)
                return true;
            if (kind == Box::Ours) {
                QWidget* w = ours.m_hWnd ? vantor::win::HostWidgetOf(ours.m_hWnd) : nullptr;
                HWND cancel = ours.m_hWnd ? ::GetDlgItem(ours.m_hWnd, IDCANCEL) : nullptr;
                if (!Shown(w) || !cancel)
                    return false;
                deliver(w, vantor::win::HostWidgetOf(cancel));
                return true;
            }
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!Shown(box))
                return false;
            deliver(box, box->button(QMessageBox::Cancel));
            return true;
        });
        // A box that hears nothing is closed, so that the test goes on and says so.
        QTimer::singleShot(kStuckMs, [&] {
            if (kind == Box::Ours && ours.m_hWnd)
                ours.EndDialog(-7);
            else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(-7);
        });
        int result = 0;
        if (kind == Box::Ours)
            result = static_cast<int>(ours.DoModal());
        else
            result = ::MessageBox(m_owner.m_hWnd, L"The export has finished.", L"Box", MB_OKCANCEL);
        if (kind == Box::Toolkit && result != IDOK && result != IDCANCEL)
            result = -7;
        EXPECT_TRUE(answered) << "the box never showed";
        return result;
    }

    CWnd m_owner;
    TempDir m_dir;
    bool m_stackedOver = false;
};

TEST_P(ModalNest, ABoxRaisedOverTheDialogAnswersAndTheDialogThenTakesEsc)
{
    const NestCase c = GetParam();
    int boxResult = 0;
    bool beneathWasEnabled = false;
    bool escSent = false;
    QPointer<QWidget> beneath;

    // The dialog shows; a box comes up over it from the event loop, as a finished job's would.
    Poll([&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!Shown(modal) || !IsBeneath(modal, c.beneath))
            return false;
        beneath = modal;
        QTimer::singleShot(0, [&] {
            boxResult = RaiseAndAnswerBox(c.box, c.answer, beneath);
            if (!beneath)
                return;
            beneathWasEnabled = beneath->isEnabled();
            // The dialog beneath hears keys again.
            QTest::keyClick(beneath->windowHandle(), Qt::Key_Escape);
            escSent = true;
            QTimer::singleShot(kStuckMs, [&] {
                if (auto* d = qobject_cast<QDialog*>(beneath.data()))
                    d->done(-7);
            });
        });
        return true;
    });

    EXPECT_FALSE(OpenBeneath(c.beneath)) << "Esc did not cancel the dialog beneath the box";
    ASSERT_TRUE(escSent) << "the dialog did not show";
    EXPECT_EQ(boxResult, c.answer == Answer::Key ? IDOK : IDCANCEL)
        << "the box did not take the " << (c.answer == Answer::Key ? "key" : "click");
    EXPECT_TRUE(m_stackedOver) << "the box does not stay above the dialog";
    EXPECT_TRUE(beneathWasEnabled) << "the dialog was left disabled after the box";
    EXPECT_TRUE(m_owner.IsWindowEnabled());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && !w->isEnabled()) << "a window stays disabled";
}

const NestCase kNestCases[] = {
    {"OurBoxOverTheFileDialogByKey", Beneath::File, Box::Ours, Answer::Key},
    {"OurBoxOverTheFileDialogByClick", Beneath::File, Box::Ours, Answer::Click},
    {"ToolkitBoxOverTheFileDialogByKey", Beneath::File, Box::Toolkit, Answer::Key},
    {"ToolkitBoxOverTheFileDialogByClick", Beneath::File, Box::Toolkit, Answer::Click},
    {"OurBoxOverTheFolderDialogByKey", Beneath::Folder, Box::Ours, Answer::Key},
    {"OurBoxOverTheFolderDialogByClick", Beneath::Folder, Box::Ours, Answer::Click},
    {"ToolkitBoxOverTheFolderDialogByKey", Beneath::Folder, Box::Toolkit, Answer::Key},
    {"ToolkitBoxOverTheFolderDialogByClick", Beneath::Folder, Box::Toolkit, Answer::Click},
    {"OurBoxOverThePrintDialogByKey", Beneath::Print, Box::Ours, Answer::Key},
    {"OurBoxOverThePrintDialogByClick", Beneath::Print, Box::Ours, Answer::Click},
    {"ToolkitBoxOverThePrintDialogByKey", Beneath::Print, Box::Toolkit, Answer::Key},
    {"ToolkitBoxOverThePrintDialogByClick", Beneath::Print, Box::Toolkit, Answer::Click},
};

INSTANTIATE_TEST_SUITE_P(Boxes, ModalNest, ::testing::ValuesIn(kNestCases),
                         [](const ::testing::TestParamInfo<NestCase>& info) { return info.param.name; });
} // namespace
