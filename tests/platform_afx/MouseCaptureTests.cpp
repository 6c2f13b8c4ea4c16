// The mouse capture: one window holds it, and it ends when that window is
// hidden, disabled or destroyed and when a modal loop starts, the loser being
// told. Owned windows keep above their owner; keys never reach a hidden window.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "WindowTestSupport.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/FolderDialog.h"
#include "platform/afx/PrintDialog.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WndTable.h"

using namespace vantor::test;

namespace
{
enum : UINT
{
    IDD_ASK = 9301,
    IDC_ASK_OPEN = 1301,
    IDC_PAGE_BUTTON = 1302,
};

const DIALOG_ITEM kAskItems[] = {
    {L"BUTTON", IDOK, L"OK", 10, 10, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"Cancel", 70, 10, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
const DIALOG_RESOURCE kAsk = {IDD_ASK, 0,         0, 130,     40,        WS_POPUP | DS_SETFONT, 0,
                              L"Ask",  L"Tahoma", 8, nullptr, kAskItems, std::size(kAskItems)};

class CAskDlg : public CDialog
{
public:
    explicit CAskDlg(CWnd* parent = nullptr) : CDialog(IDD_ASK, parent) { AfxRegisterDialogTemplate(&kAsk); }
};

// Runs `check` once the modal loop the test started is up, then ends that loop:
// a Qt modal dialog or popup menu closes, a dialog of ours ends with IDCANCEL.
class ModalEnder
{
public:
    ModalEnder(std::function<void()> check, CDialog* dialog = nullptr) : m_check(std::move(check))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, dialog] {
            QWidget* qtModal = QApplication::activeModalWidget();
            QWidget* popup = QApplication::activePopupWidget();
            const bool ours = dialog && dialog->GetSafeHwnd() && dialog->IsWindowVisible();
            if (!qtModal && !popup && !ours)
                return;
            if (m_check) {
                m_check();
                m_check = nullptr;
            }
            if (popup)
                popup->close();
            else if (auto* box = qobject_cast<QDialog*>(qtModal))
                box->reject();
            else if (qtModal)
                qtModal->close();
            else
                dialog->EndDialog(IDCANCEL);
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
    std::function<void()> m_check;
};

class CancelFiles : public CFileDialogResponder
{
public:
    std::function<void()> check;
    INT_PTR Answer(const CFileDialog&, CString&, DWORD&) override
    {
        check();
        return IDCANCEL;
    }
    BOOL ConfirmOverwrite(const CString&) override { return FALSE; }
};

class CancelPrint : public CPrintDialogResponder
{
public:
    std::function<void()> check;
    BOOL Answer(DWORD, CString&, WORD&) override
    {
        check();
        return FALSE;
    }
};

// A window with a page whose child holds the capture.
struct CaptureFamily
{
    CRecordWnd top;
    CRecordWnd page;
    CRecordWnd holder;

    CaptureFamily()
    {
        top.CreatePopup(CRect(100, 100, 400, 300), nullptr, WS_POPUP | WS_VISIBLE);
        page.CreateChild(CRect(10, 10, 210, 160), &top, 1);
        holder.CreateChild(CRect(20, 20, 120, 80), &page, 2);
        holder.SetCapture();
        holder.seen.clear();
    }
    ~CaptureFamily()
    {
        if (top.GetSafeHwnd())
            top.DestroyWindow();
    }
};

TEST(MouseCapture, EndsWithItsWindowAndWithEveryModalLoopAndTheLoserIsTold)
{
    struct Case
    {
        const char* name;
        std::function<void(CaptureFamily&, HWND& captureDuring)> act;
        bool cancelMode;   // the holder also hears WM_CANCELMODE
        bool loop = false; // a modal loop, which looks at the capture once it runs
    };
    const Case cases[] = {
        {"released", [](CaptureFamily&, HWND&) { ::ReleaseCapture(); }, false},
        {"hidden", [](CaptureFamily& f, HWND&) { f.holder.ShowWindow(SW_HIDE); }, false},
        {"its page hidden", [](CaptureFamily& f, HWND&) { f.page.ShowWindow(SW_HIDE); }, false},
        {"disabled", [](CaptureFamily& f, HWND&) { f.holder.EnableWindow(FALSE); }, true},
        {"its page disabled", [](CaptureFamily& f, HWND&) { f.page.EnableWindow(FALSE); }, false},
        {"destroyed", [](CaptureFamily& f, HWND&) { f.holder.DestroyWindow(); }, false},
        {"modal dialog",
         [](CaptureFamily& f, HWND& during) {
             CAskDlg dlg(&f.top);
             const ModalEnder ender([&] { during = ::GetCapture(); }, &dlg);
             EXPECT_EQ(dlg.DoModal(), IDCANCEL);
         },
         true, true},
        {"message box",
         [](CaptureFamily& f, HWND& during) {
             const ModalEnder ender([&] { during = ::GetCapture(); });
             ::MessageBox(f.top.m_hWnd, L"Close the player?", L"", MB_OKCANCEL);
         },
         true, true},
        {"menu",
         [](CaptureFamily& f, HWND& during) {
             CMenu menu;
             menu.CreatePopupMenu();
             menu.AppendMenu(MF_STRING, 40001, L"Settings");
             const ModalEnder ender([&] { during = ::GetCapture(); });
             menu.TrackPopupMenu(TPM_LEFTALIGN, 150, 150, &f.top);
         },
         false, true},
        {"file dialog",
         [](CaptureFamily& f, HWND& during) {
             CancelFiles responder;
             responder.check = [&] { during = ::GetCapture(); };
             AfxSetFileDialogResponder(&responder);
             CFileDialog dlg(FALSE, L"jpg", L"snapshot.jpg", OFN_OVERWRITEPROMPT, L"JPEG (*.jpg)|*.jpg||",
                             &f.top);
             EXPECT_EQ(dlg.DoModal(), IDCANCEL);
             AfxSetFileDialogResponder(nullptr);
         },
         true, true},
        {"folder dialog",
         [](CaptureFamily& f, HWND& during) {
             const ModalEnder ender([&] { during = ::GetCapture(); });
             CString chosen;
             EXPECT_FALSE(AfxBrowseForFolder(f.top.m_hWnd, L"Open folder", nullptr, chosen));
         },
         true, true},
        {"print dialog",
         [](CaptureFamily& f, HWND& during) {
             CancelPrint responder;
             responder.check = [&] { during = ::GetCapture(); };
             AfxSetPrintDialogResponder(&responder);
             CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION, &f.top);
             EXPECT_EQ(dlg.DoModal(), IDCANCEL);
             AfxSetPrintDialogResponder(nullptr);
         },
         true, true},
    };
    for (const Case& c : cases) {
        CaptureFamily f;
        const HWND holder = f.holder.m_hWnd;
        ASSERT_EQ(::GetCapture(), holder) << c.name;
        HWND during = holder;
        c.act(f, during);
        EXPECT_EQ(::GetCapture(), nullptr) << c.name;
        if (c.loop) {
            EXPECT_EQ(during, nullptr) << c.name << ": the capture outlived the start of the loop";
        }
        const auto* changed = f.holder.Last(WM_CAPTURECHANGED);
        ASSERT_NE(changed, nullptr) << c.name;
        EXPECT_EQ(changed->lParam, 0) << c.name;
        EXPECT_EQ(f.holder.Count(WM_CAPTURECHANGED), 1) << c.name;
        EXPECT_EQ(f.holder.Count(WM_CANCELMODE), c.cancelMode ? 1 : 0) << c.name;
    }
}

// A push button that opens a dialog when clicked, under the mouse capture of a
// skinned button as it hovers.
class CClickHost : public CRecordWnd
{
public:
    CButton opener;
    HWND askOk = nullptr;
    INT_PTR result = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) != IDC_ASK_OPEN)
            return CRecordWnd::OnCommand(wParam, lParam);
        CAskDlg dlg(this);
        QTimer::singleShot(20, [this, &dlg] {
            // A click on the dialog's OK button.
            askOk = ::GetDlgItem(dlg.m_hWnd, IDOK);
            MousePress(askOk, QPoint(5, 5));
            MouseRelease(askOk, QPoint(5, 5));
        });
        // Should the click go astray, the dialog still ends.
        QTimer::singleShot(2000, [&dlg] {
            if (dlg.GetSafeHwnd())
                dlg.EndDialog(-7);
        });
        result = dlg.DoModal();
        return TRUE;
    }
};

TEST(MouseCapture, ADialogOpenedByAClickOnACapturingButtonAnswersTheMouse)
{
    CClickHost host;
    ASSERT_TRUE(host.CreatePopup(CRect(100, 100, 400, 300), nullptr, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(host.opener.Create(L"Type", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40),
                                   &host, IDC_ASK_OPEN));
    // The skinned buttons take the capture as the mouse enters them.
    host.opener.SetCapture();
    MousePress(host.opener.m_hWnd, QPoint(5, 5));
    MouseRelease(host.opener.m_hWnd, QPoint(5, 5));
    EXPECT_EQ(host.result, IDOK);
    EXPECT_EQ(::GetCapture(), nullptr);
    host.DestroyWindow();
}

TEST(MouseCapture, AButtonPushedWhenAMenuTakesTheMouseIsPushedNoMore)
{
    CRecordWnd top;
    ASSERT_TRUE(top.CreatePopup(CRect(100, 100, 400, 300), nullptr, WS_POPUP | WS_VISIBLE));
    CButton button;
    ASSERT_TRUE(button.Create(L"Gear", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 40, 40), &top, 7));
    button.SetCapture();
    button.SendMessage(BM_SETSTATE, TRUE);
    ASSERT_TRUE(button.SendMessage(BM_GETSTATE) & BST_PUSHED);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 40001, L"About");
    {
        const ModalEnder ender(nullptr);
        menu.TrackPopupMenu(TPM_LEFTALIGN, 150, 150, &top);
    }
    EXPECT_FALSE(button.SendMessage(BM_GETSTATE) & BST_PUSHED);
    top.DestroyWindow();
}

TEST(OwnedWindows, AnOwnedWindowIsTransientForItsOwnersTopLevelWindow)
{
    CRecordWnd top;
    ASSERT_TRUE(top.CreatePopup(CRect(100, 100, 500, 400), nullptr, WS_POPUP | WS_VISIBLE));
    CRecordWnd page;
    ASSERT_TRUE(page.CreateChild(CRect(0, 0, 400, 300), &top, 1));
    // The conversion dialogs are made with a child window (the video dialog) as parent.
    CRecordWnd owned;
    ASSERT_TRUE(owned.CreatePopup(CRect(150, 150, 300, 250), &page, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    PumpFor(20);
    QWidget* ownedWidget = vantor::win::Lookup(owned.m_hWnd)->widget;
    QWidget* topWidget = vantor::win::Lookup(top.m_hWnd)->widget;
    ASSERT_NE(ownedWidget->windowHandle(), nullptr);
    EXPECT_EQ(ownedWidget->windowHandle()->transientParent(), topWidget->windowHandle());
    // Only a dialog's window is marked transient for the window manager.
    EXPECT_EQ(ownedWidget->windowType(), Qt::Dialog);
    EXPECT_EQ(topWidget->windowType(), Qt::Window);
    EXPECT_EQ(::GetAncestor(owned.m_hWnd, GA_ROOTOWNER), top.m_hWnd);
    top.DestroyWindow();
}

TEST(OwnedWindows, BringingForwardAWindowThatAModalBoxDisabledActivatesTheBox)
{
    CRecordWnd top;
    ASSERT_TRUE(top.CreatePopup(CRect(100, 100, 500, 400), nullptr, WS_POPUP | WS_VISIBLE));
    // A modal box disables its owner, then shows.
    top.EnableWindow(FALSE);
    CRecordWnd box;
    ASSERT_TRUE(box.CreatePopup(CRect(200, 200, 300, 260), &top, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    CRecordWnd other;
    ASSERT_TRUE(other.CreatePopup(CRect(600, 100, 700, 200), nullptr, WS_POPUP | WS_VISIBLE));
    other.SetActiveWindow();
    PumpFor(20);
    ASSERT_EQ(::GetActiveWindow(), other.m_hWnd);
    // A path handed over by a second start brings the program forward.
    ::SetForegroundWindow(top.m_hWnd);
    PumpFor(20);
    EXPECT_EQ(::GetActiveWindow(), box.m_hWnd);
    top.EnableWindow(TRUE);
    other.DestroyWindow();
    top.DestroyWindow();
}

TEST(OwnedWindows, BringingForwardAWindowUnderSeveralBoxesActivatesTheNewest)
{
    CRecordWnd top;
    ASSERT_TRUE(top.CreatePopup(CRect(100, 100, 500, 400), nullptr, WS_POPUP | WS_VISIBLE));
    top.EnableWindow(FALSE);
    // The close question, then notices of handed-over folders over it.
    CRecordWnd boxes[6];
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(
            boxes[i].CreatePopup(CRect(200, 200, 300, 260), &top, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    CRecordWnd other;
    ASSERT_TRUE(other.CreatePopup(CRect(600, 100, 700, 200), nullptr, WS_POPUP | WS_VISIBLE));
    other.SetActiveWindow();
    PumpFor(20);
    ::SetForegroundWindow(top.m_hWnd);
    PumpFor(20);
    EXPECT_EQ(::GetActiveWindow(), boxes[5].m_hWnd);
    top.EnableWindow(TRUE);
    other.DestroyWindow();
    top.DestroyWindow();
}

// A box that opens over another box of the same owner (a path handed over while the
// close question is open) and ends gives the activation back to the box beneath, which
// the keys then answer; the owner the question disabled takes no keys.
TEST(OwnedWindows, ABoxEndedOverAnotherBoxHandsTheActivationToIt)
{
    CRecordWnd top;
    ASSERT_TRUE(top.CreatePopup(CRect(100, 100, 500, 400), nullptr, WS_POPUP | WS_VISIBLE));
    top.SetActiveWindow();
    PumpFor(20);
    CAskDlg question(&top);
    CAskDlg notice(&top);
    HWND asked = nullptr;
    HWND activeAfter = nullptr;
    bool focusInside = false;
    // Ends the question when the keys did not; gone with the test.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (question.GetSafeHwnd())
            question.EndDialog(IDABORT);
    });
    QTimer::singleShot(30, [&] {
        asked = question.GetSafeHwnd();
        QTimer::singleShot(30, [&] { notice.EndDialog(IDOK); });
        notice.DoModal();
        PumpFor(30);
        activeAfter = ::GetActiveWindow();
        const HWND focus = ::GetFocus();
        focusInside = focus && (focus == asked || ::IsChild(asked, focus));
        // Enter where the keyboard focus is answers the box.
        const HWND keys = focus ? focus : top.m_hWnd;
        KeyPress(keys, Qt::Key_Return, QStringLiteral("\r"));
        KeyRelease(keys, Qt::Key_Return);
        giveUp.start(500);
    });
    const INT_PTR answer = question.DoModal();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(activeAfter, asked);
    EXPECT_TRUE(focusInside) << "the keyboard focus is not in the question";
    EXPECT_EQ(answer, IDOK) << "Enter did not answer the question";
    top.DestroyWindow();
}

// A page with a push button that has the keyboard focus, beside another page.
struct FocusFamily
{
    CRecordWnd top;
    CRecordWnd filePage;
    CRecordWnd videoPage;
    CButton query;

    FocusFamily()
    {
        top.CreatePopup(CRect(100, 100, 400, 300), nullptr, WS_POPUP | WS_VISIBLE);
        filePage.CreateChild(CRect(0, 0, 300, 200), &top, 1);
        videoPage.CreateChild(CRect(0, 0, 300, 200), &top, 2, WS_CHILD);
        query.Create(L"Query", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(10, 10, 90, 40),
                     &filePage, IDC_PAGE_BUTTON);
        top.SetActiveWindow();
        query.SetFocus();
        PumpFor(10);
        filePage.seen.clear();
    }
    ~FocusFamily() { top.DestroyWindow(); }
};

TEST(HiddenWindows, AKeyForAButtonOnAHiddenPageDoesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(FocusFamily&)> act;
    };
    const Case cases[] = {
        {"page hidden while the button has the focus",
         [](FocusFamily& f) {
             f.filePage.ShowWindow(SW_HIDE);
             f.videoPage.ShowWindow(SW_SHOW);
         }},
        {"page hidden while another window is active",
         [](FocusFamily& f) {
             CRecordWnd other;
             other.CreatePopup(CRect(500, 100, 600, 200), nullptr, WS_POPUP | WS_VISIBLE);
             other.SetActiveWindow();
             f.filePage.ShowWindow(SW_HIDE);
             f.videoPage.ShowWindow(SW_SHOW);
             other.DestroyWindow();
             f.top.SetActiveWindow();
         }},
    };
    for (const Case& c : cases) {
        FocusFamily f;
        ASSERT_EQ(::GetFocus(), f.query.m_hWnd) << c.name;
        c.act(f);
        PumpFor(10);
        EXPECT_NE(::GetFocus(), f.query.m_hWnd) << c.name;
        // A key sent to the button all the same (a focus the windowing system kept).
        KeyPress(f.query.m_hWnd, Qt::Key_Space, QStringLiteral(" "));
        KeyRelease(f.query.m_hWnd, Qt::Key_Space);
        PumpFor(10);
        EXPECT_EQ(f.filePage.Count(WM_COMMAND), 0) << c.name << ": the hidden button clicked";
    }
}
} // namespace
