/*
 * Tests for template-driven dialogs. A static template, kSample, is registered, and CSampleDlg
 * binds its members to the template's controls through DoDataExchange and logs its command
 * handlers into events. Each test either creates the dialog modelessly with Create or runs it with
 * DoModal. It then drives the dialog with synthesized keys, mouse presses or messages and checks
 * focus, check states, geometry, exchanged values or pixels of a grab taken through the window
 * table. Modal tests set a timer in OnInitDialog that calls EndDialog, so DoModal returns without
 * user input. Every window a test creates is destroyed before the test ends.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"
#include "WindowTestSupport.h"
#include "platform/win/WndTable.h"

using namespace vantor::test;
using vantor::test::ArtifactDir;

namespace
{
// IDD_SAMPLE is the id kSample registers under, and the control ids tie kSampleItems to
// DoDataExchange, the message map and the tests' GetDlgItem calls.
enum : UINT
{
    IDD_SAMPLE = 9001,
    IDC_NAME = 1001,
    IDC_COUNT = 1002,
    IDC_AGREE = 1003,
    IDC_LABEL = 1004,
    IDC_HIDDEN = 1005,
    IDC_APPLY = 1006,
    IDC_RADIO_A = 1007,
    IDC_RADIO_B = 1008,
    IDC_RADIO_C = 1009,
    IDC_PAINTED = 1010,
};

// Positions and sizes are in dialog units, and the order of items is the tab and group order.
// WS_GROUP on IDC_RADIO_A starts the radio group and WS_GROUP on IDC_APPLY starts the next, so the
// group is A, B, C. IDC_HIDDEN has no WS_VISIBLE, and radios B and C have no WS_TABSTOP, so Tab
// skips all three.
const DIALOG_ITEM kSampleItems[] = {
    {L"STATIC", IDC_LABEL, L"Name:", 7, 7, 40, 10, WS_VISIBLE | SS_LEFT, 0},
    {L"EDIT", IDC_NAME, L"", 50, 5, 80, 14, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0},
    {L"EDIT", IDC_COUNT, L"", 50, 22, 40, 14, WS_VISIBLE | WS_TABSTOP | ES_NUMBER, 0},
    {L"BUTTON", IDC_AGREE, L"Agree", 7, 40, 60, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {L"BUTTON", IDC_HIDDEN, L"Hidden", 7, 52, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {L"BUTTON", IDC_RADIO_A, L"A", 80, 40, 30, 10, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
     0},
    {L"BUTTON", IDC_RADIO_B, L"B", 80, 52, 30, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {L"BUTTON", IDC_RADIO_C, L"C", 80, 64, 30, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {L"BUTTON", IDC_APPLY, L"Apply", 7, 80, 50, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDOK, L"OK", 60, 80, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"Cancel", 113, 80, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDC_PAINTED, L"", 140, 40, 20, 20, WS_VISIBLE | BS_OWNERDRAW, 0},
};

// A 170 by 100 unit popup with DS_SETFONT; its pixel size is checked in
// TemplateSizesComeFromFixedDialogUnits.
const DIALOG_RESOURCE kSample = {IDD_SAMPLE, 0,         0, 170,     100,          WS_POPUP | DS_SETFONT,  0,
                                 L"Sample",  L"Tahoma", 8, nullptr, kSampleItems, std::size(kSampleItems)};

// Owner-drawn button that counts DrawItem calls, records the control type it was drawn as, and
// fills its whole item rectangle red so a grab can find it.
class CPaintedButton : public CButton
{
public:
    int draws = 0;
    UINT lastType = 0;
    bool presubclassed = false;
    void PreSubclassWindow() override { presubclassed = true; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        ++draws;
        lastType = dis->CtlType;
        // The brush is created per draw and deleted right after FillRect, so repeated paints hold
        // no GDI brush.
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dis->hDC, &dis->rcItem, red);
        DeleteObject(red);
    }
};

class CSampleDlg : public CDialog
{
public:
    // Registering the template in the constructor lets Create(IDD_SAMPLE) and DoModal find it
    // without any setup in the test.
    CSampleDlg() : CDialog(IDD_SAMPLE) { AfxRegisterDialogTemplate(&kSample); }

    // Initial member values are pushed into the controls when the dialog starts, which the
    // DataExchange test reads back as "Ada", "3" and a checked Agree box.
    CString m_name = L"Ada";
    int m_count = 3;
    int m_agree = BST_CHECKED;
    // Zero-based index within the radio group, so 1 selects IDC_RADIO_B.
    int m_radio = 1;
    CPaintedButton m_painted;
    std::vector<std::string> events;
    // Milliseconds until OnTimer ends the dialog with 42; zero sets no timer.
    UINT_PTR endTimer = 0;
    // Created on the first WM_CTLCOLOR and never freed by the dialog; the colour test deletes it
    // after DestroyWindow.
    HBRUSH m_dialogBrush = nullptr;
    bool initCalled = false;
    // Parent seen at init time, which COpenerWnd reads after DoModal returns to learn which window
    // the dialog belonged to.
    HWND ownerAtInit = nullptr;

    // Each DDV follows its DDX so the value just read is checked before the next control. A
    // failure stops the exchange with focus on that control: a count of 100 fails DDV_MinMaxInt(0,
    // 99), and an 11-character name fails DDV_MaxChars(10).
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 10);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 0, 99);
        DDX_Check(pDX, IDC_AGREE, m_agree);
        DDX_Radio(pDX, IDC_RADIO_A, m_radio);
        DDX_Control(pDX, IDC_PAINTED, m_painted);
    }
    BOOL OnInitDialog() override
    {
        // The base call runs first so the controls hold the exchanged values before the timer is
        // armed.
        CDialog::OnInitDialog();
        initCalled = true;
        ownerAtInit = ::GetParent(m_hWnd);
        // Timer id 7 is the one OnTimer recognises.
        if (endTimer)
            SetTimer(7, static_cast<UINT>(endTimer), nullptr);
        return TRUE;
    }
    void OnOK() override
    {
        events.push_back("OK");
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        events.push_back("Cancel");
        CDialog::OnCancel();
    }

protected:
    DECLARE_MESSAGE_MAP()
    void OnApply() { events.push_back("Apply"); }
    void OnAgree() { events.push_back("Agree"); }
    void OnTimer(UINT_PTR id)
    {
        // KillTimer before EndDialog so no second tick arrives while the modal loop unwinds; 42
        // becomes DoModal's return value.
        if (id == 7) {
            KillTimer(7);
            EndDialog(42);
        }
    }
    // The dialog background and the IDC_LABEL static get the dark blue brush, and the label also
    // gets yellow text on a transparent background. Every other control keeps the base class's
    // brush.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
        if (!m_dialogBrush)
            m_dialogBrush = CreateSolidBrush(RGB(0, 0, 160));
        if (nCtlColor == CTLCOLOR_DLG)
            return m_dialogBrush;
        if (nCtlColor == CTLCOLOR_STATIC && pWnd && pWnd->GetDlgCtrlID() == IDC_LABEL) {
            pDC->SetTextColor(RGB(255, 255, 0));
            pDC->SetBkMode(TRANSPARENT);
            return m_dialogBrush;
        }
        return brush;
    }
};

// Routes Apply and Agree clicks to the event log, and WM_TIMER and WM_CTLCOLOR to the handlers
// above.
BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
    ON_BN_CLICKED(IDC_AGREE, OnAgree)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

QImage Grab(HWND hwnd)
{
    // Returns a null image when the HWND has no table entry. Converting to RGB32 makes pixels
    // compare exactly against opaque QColors.
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    return e ? e->widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

QColor Pixel(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Owner and dialog must both be cleaned up by the time DoModal returns, and the owner must have
// been disabled while it ran.
TEST(Dialog, ModalEndedFromATimerReturnsItsResultAndFreesTheOwner)
{
    CRecordWnd owner;
    ASSERT_TRUE(owner.CreatePopup(CRect(0, 0, 300, 200), nullptr, WS_POPUP | WS_VISIBLE));
    CSampleDlg dlg;
    dlg.m_pParentWnd = &owner;
    dlg.endTimer = 30;
    bool ownerDisabledDuring = false;
    // A windowless thread timer ticks every 10 ms through the whole modal loop and is killed once
    // DoModal returns.
    const UINT_PTR probe = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {});
    (void)probe;
    owner.seen.clear();
    const INT_PTR result = dlg.DoModal();
    // One WM_CANCELMODE reaching the owner during DoModal is taken as the sign that the owner was
    // disabled.
    ownerDisabledDuring = owner.Count(WM_CANCELMODE) == 1;
    ::KillTimer(nullptr, probe);
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(dlg.initCalled);
    EXPECT_TRUE(ownerDisabledDuring);
    // After DoModal the owner is enabled again, and both the dialog and its subclassed owner-drawn
    // control have no HWND left.
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_painted.m_hWnd, nullptr);
    owner.DestroyWindow();
}

// A window that opens a modal dialog without a parent from its handler of WM_APP, as a
// dialog's handler opens a message box.
class COpenerWnd : public CRecordWnd
{
public:
    // Set from the nested dialog's ownerAtInit once its DoModal returns.
    HWND dialogOwner = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_APP)
            return CRecordWnd::WindowProc(message, wParam, lParam);
        // The dialog is given no m_pParentWnd, so its owner must come from the window whose WM_APP
        // handler is running.
        CSampleDlg dlg;
        dlg.endTimer = 30;
        dlg.DoModal();
        dialogOwner = dlg.ownerAtInit;
        return 0;
    }
};

// A bare application object, used only so the test can set m_pMainWnd.
class CMainOnlyApp : public CWinApp
{
};

// A dialog given no parent belongs to the window whose message opened it, so that it stays
// above that window (a window manager keeps an owned window above its owner, and so does
// raising the owner); the main window is the one it holds disabled.
TEST(Dialog, AModalDialogWithoutAParentBelongsToTheWindowThatOpenedIt)
{
    CMainOnlyApp app;
    COpenerWnd main, modeless, hidden;
    ASSERT_TRUE(main.CreatePopup(CRect(0, 0, 600, 400), nullptr, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(modeless.CreatePopup(CRect(50, 50, 350, 250), &main, WS_POPUP | WS_VISIBLE));
    // Created without WS_VISIBLE and owned by modeless, for the case where the opener is hidden.
    ASSERT_TRUE(hidden.CreatePopup(CRect(60, 60, 360, 260), &modeless, WS_POPUP));
    app.m_pMainWnd = &main;
    struct Case
    {
        const char* opener;
        COpenerWnd* window;
        HWND owner;
    } cases[] = {
        {"the main window", &main, main.m_hWnd},
        {"a modeless dialog", &modeless, modeless.m_hWnd},
        // A hidden window's box belongs to the first shown window that owns it.
        {"a hidden dialog", &hidden, modeless.m_hWnd},
    };
    // Each case posts WM_APP and pumps until the nested DoModal has returned. The main window must
    // be held disabled exactly once whichever window opened the dialog, and both visible windows
    // must be enabled again afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        main.seen.clear();
        c.window->PostMessage(WM_APP, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return c.window->dialogOwner != nullptr; }));
        EXPECT_EQ(c.window->dialogOwner, c.owner);
        EXPECT_EQ(main.Count(WM_CANCELMODE), 1) << "the main window was not held disabled";
        EXPECT_TRUE(main.IsWindowEnabled());
        EXPECT_TRUE(modeless.IsWindowEnabled());
    }
    // m_pMainWnd is cleared before the windows are destroyed so the app object does not point at a
    // dead window.
    app.m_pMainWnd = nullptr;
    hidden.DestroyWindow();
    modeless.DestroyWindow();
    main.DestroyWindow();
}

TEST(Dialog, TemplateSizesComeFromFixedDialogUnits)
{
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    CRect client;
    dlg.GetClientRect(&client);
    // 170 x 100 units with 6 x 13 base units: 170 * 6 / 4 and 100 * 13 / 8.
    EXPECT_EQ(client.Size(), CSize(255, 163));
    struct Case
    {
        UINT id;
        CRect expected;
    };
    // Each edge is converted separately and rounded to the nearest pixel. IDC_NAME at 50,5 sized
    // 80,14 gives left 50*6/4 = 75, top 5*13/8 = 8.125 -> 8, right 130*6/4 = 195, and bottom
    // 19*13/8 = 30.875 -> 31. The label's 7*6/4 = 10.5 rounds to 11.
    const Case cases[] = {{IDC_NAME, CRect(75, 8, 195, 31)},
                          {IDOK, CRect(90, 130, 165, 153)},
                          {IDC_LABEL, CRect(11, 11, 71, 28)}};
    for (const Case& c : cases) {
        CRect rc;
        dlg.GetDlgItem(static_cast<int>(c.id))->GetWindowRect(&rc);
        // GetWindowRect gives screen coordinates, so the rectangle is moved into the dialog's
        // client space before comparing.
        dlg.ScreenToClient(&rc);
        EXPECT_EQ(rc, c.expected) << c.id;
    }
    dlg.DestroyWindow();
}

TEST(Dialog, DataExchangeBothWaysAndAFailedValueKeepsTheDialogOpen)
{
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    CString text;
    dlg.GetDlgItemText(IDC_NAME, text);
    EXPECT_EQ(text, L"Ada");
    dlg.GetDlgItemText(IDC_COUNT, text);
    EXPECT_EQ(text, L"3");
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_AGREE), static_cast<UINT>(BST_CHECKED));
    // m_radio = 1 checks the second radio, B.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO_B), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(dlg.m_painted.presubclassed);

    dlg.SetDlgItemText(IDC_NAME, L"Grace");
    dlg.SetDlgItemText(IDC_COUNT, L"17");
    // Checking C makes UpdateData(TRUE) store index 2.
    dlg.CheckRadioButton(IDC_RADIO_A, IDC_RADIO_C, IDC_RADIO_C);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_name, L"Grace");
    EXPECT_EQ(dlg.m_count, 17);
    EXPECT_EQ(dlg.m_radio, 2);

    struct Bad
    {
        const wchar_t* name;
        const wchar_t* count;
        UINT focus;
    };
    // "12x" is not a number and "100" is above 99, so both fail on count with a valid name. In the
    // third row the count is valid and the 19-character name exceeds 10, so focus lands on the
    // name.
    const Bad bad[] = {
        {L"ok", L"12x", IDC_COUNT}, {L"ok", L"100", IDC_COUNT}, {L"far too long a name", L"1", IDC_NAME}};
    for (const Bad& b : bad) {
        dlg.SetDlgItemText(IDC_NAME, b.name);
        dlg.SetDlgItemText(IDC_COUNT, b.count);
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << b.count;
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(static_cast<int>(b.focus))->m_hWnd) << b.count;
    }
    // OK with a bad value does not close.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The last bad row left an overlong name, so OK's exchange fails and the dialog stays shown.
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

TEST(Dialog, EnterEscapeCloseAndTabAsOnTheDesktop)
{
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    HWND name = dlg.GetDlgItem(IDC_NAME)->m_hWnd;
    HWND count = dlg.GetDlgItem(IDC_COUNT)->m_hWnd;
    HWND agree = dlg.GetDlgItem(IDC_AGREE)->m_hWnd;
    HWND radioA = dlg.GetDlgItem(IDC_RADIO_A)->m_hWnd;
    HWND apply = dlg.GetDlgItem(IDC_APPLY)->m_hWnd;
    ::SetFocus(name);
    ASSERT_EQ(::GetFocus(), name);

    // Tab visits the visible, enabled tab stops in order; Shift+Tab goes back.
    dlg.GetDlgItem(IDC_RADIO_A)->EnableWindow(FALSE);
    // From the name edit, Tab passes over the hidden box, the disabled radio A and radios B and C,
    // which have no tab stop.
    const HWND forward[] = {count, agree, apply};
    for (HWND expected : forward) {
        KeyPress(::GetFocus(), Qt::Key_Tab, QStringLiteral("\t"));
        KeyRelease(::GetFocus(), Qt::Key_Tab);
        EXPECT_EQ(::GetFocus(), expected);
    }
    // Shift+Tab from Apply goes back to Agree.
    KeyPress(::GetFocus(), Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    KeyRelease(::GetFocus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(::GetFocus(), agree);
    // Radio A is re-enabled so later cases see the template's state.
    dlg.GetDlgItem(IDC_RADIO_A)->EnableWindow(TRUE);
    (void)radioA;

    struct Case
    {
        HWND focus;
        int qtKey;
        QString text;
        const char* expected;
    };
    // Return on a non-button goes to the default button (OK). Return on a focused push button
    // activates that button instead.
    const Case cases[] = {
        {name, Qt::Key_Return, QStringLiteral("\r"), "OK"},     // the default button
        {apply, Qt::Key_Return, QStringLiteral("\r"), "Apply"}, // the focused push button
        {name, Qt::Key_Escape, QStringLiteral("\x1b"), "Cancel"},
    };
    for (const Case& c : cases) {
        // Shown again before each case, so a case still runs against a visible dialog after an
        // earlier OK or Cancel case has ended it.
        dlg.ShowWindow(SW_SHOW);
        dlg.events.clear();
        ::SetFocus(c.focus);
        KeyPress(c.focus, c.qtKey, c.text);
        KeyRelease(c.focus, c.qtKey);
        ASSERT_EQ(dlg.events.size(), 1u) << c.expected;
        EXPECT_EQ(dlg.events[0], c.expected);
    }
    // Closing the window is Cancel.
    dlg.events.clear();
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(dlg.events, std::vector<std::string>{"Cancel"});
    // The modeless dialog's window still exists after Cancel; only DestroyWindow removes it.
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    dlg.DestroyWindow();
}

TEST(Dialog, ButtonsNotifyTheParentAndRadioGroupsStayExclusive)
{
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    HWND agree = dlg.GetDlgItem(IDC_AGREE)->m_hWnd;
    CRect rc;
    ::GetClientRect(agree, &rc);
    // A click inside the auto checkbox toggles it from the initial checked state to unchecked and
    // notifies the parent once.
    MousePress(agree, QPoint(5, rc.Height() / 2));
    MouseRelease(agree, QPoint(5, rc.Height() / 2));
    EXPECT_EQ(dlg.events, std::vector<std::string>{"Agree"});
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_AGREE), static_cast<UINT>(BST_UNCHECKED));

    struct Click
    {
        UINT id;
        UINT checkedA, checkedB, checkedC;
    };
    // B starts checked. Clicking A moves the check to A alone, clicking C moves it to C, and
    // clicking the already checked C leaves it checked instead of clearing it.
    const Click clicks[] = {{IDC_RADIO_A, 1, 0, 0}, {IDC_RADIO_C, 0, 0, 1}, {IDC_RADIO_C, 0, 0, 1}};
    for (const Click& c : clicks) {
        dlg.GetDlgItem(static_cast<int>(c.id))->SendMessage(BM_CLICK);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO_A), c.checkedA) << c.id;
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO_B), c.checkedB) << c.id;
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO_C), c.checkedC) << c.id;
    }
    dlg.DestroyWindow();
}

TEST(Dialog, ColoursAreAskedOfTheDialogAndOwnerDrawIsReflected)
{
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    // The grab is taken right after showing, so the colour handler and DrawItem must already have
    // run during that paint.
    const QImage image = Grab(dlg.m_hWnd);
    ASSERT_FALSE(image.isNull());
    // Saved to the artifact folder so a failed colour check can be looked at.
    image.save(QString::fromStdString((ArtifactDir() / "dialog_colours.png").string()));
    // The dialog's own background takes the brush its WM_CTLCOLORDLG handler gave.
    EXPECT_EQ(Pixel(image, 2, image.height() - 3), QColor(0, 0, 160));
    // The owner-drawn button painted itself red through the reflected WM_DRAWITEM.
    CRect painted;
    dlg.m_painted.GetWindowRect(&painted);
    dlg.ScreenToClient(&painted);
    // ODT_BUTTON as the control type shows that the WM_DRAWITEM sent to the dialog reached the
    // button's own DrawItem.
    EXPECT_GT(dlg.m_painted.draws, 0);
    EXPECT_EQ(dlg.m_painted.lastType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(Pixel(image, painted.CenterPoint().x, painted.CenterPoint().y), QColor(255, 0, 0));
    // The label got the dialog's brush and yellow text.
    CRect label;
    dlg.GetDlgItem(IDC_LABEL)->GetWindowRect(&label);
    dlg.ScreenToClient(&label);
    bool yellow = false;
    // The scan stops at the first pixel that is strongly red and green with little blue, which is
    // the yellow label text.
    for (int x = label.left; x < label.right && !yellow; ++x)
        for (int y = label.top; y < label.bottom && !yellow; ++y) {
            const QColor c = Pixel(image, x, y);
            yellow = c.red() > 200 && c.green() > 200 && c.blue() < 80;
        }
    EXPECT_TRUE(yellow);
    // The label's bottom-right corner is background, not text, so it shows the dialog brush
    // through the transparent mode.
    EXPECT_EQ(Pixel(image, label.right - 1, label.bottom - 1), QColor(0, 0, 160));
    dlg.DestroyWindow();
    // The brush is freed after DestroyWindow because the dialog never deletes it.
    if (dlg.m_dialogBrush)
        DeleteObject(dlg.m_dialogBrush);
}
} // namespace

#include <thread>

namespace
{
// An item whose window class does not exist, so creating the dialog's controls fails.
const DIALOG_ITEM kBrokenItems[] = {{L"NoSuchClass", 5, L"", 0, 0, 10, 10, WS_VISIBLE, 0}};
const DIALOG_RESOURCE kBroken = {9002, 0, 0, 50, 50, WS_POPUP, 0, L"", nullptr, 8, nullptr, kBrokenItems, 1};

TEST(Dialog, BadTemplatesFailWithMinusOneAndLeaveTheOwnerEnabled)
{
    AfxRegisterDialogTemplate(&kBroken);
    CRecordWnd owner;
    ASSERT_TRUE(owner.CreatePopup(CRect(0, 0, 100, 100), nullptr, WS_POPUP | WS_VISIBLE));
    struct Case
    {
        UINT id;
    };
    // 9002 is registered but has the broken item; 4242 was never registered. Both make DoModal
    // return -1 without leaving a window or a disabled owner.
    for (const Case c : {Case{9002}, Case{4242}}) {
        CDialog dlg(c.id, &owner);
        EXPECT_EQ(dlg.DoModal(), -1) << c.id;
        EXPECT_EQ(dlg.m_hWnd, nullptr) << c.id;
        EXPECT_TRUE(owner.IsWindowEnabled()) << c.id;
    }
    owner.DestroyWindow();
}

TEST(Dialog, AWorkersModalDialogRunsOnTheUiThread)
{
    CSampleDlg dlg;
    dlg.endTimer = 20;
    // Atomics because the worker writes these while the test thread's pump predicate reads them.
    std::atomic<INT_PTR> result{0};
    std::atomic<bool> done{false};
    // DoModal is called from a worker thread while the test thread pumps. The timer still ends the
    // dialog with 42, and initCalled shows that the dialog actually ran.
    std::thread worker([&] {
        result = dlg.DoModal();
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_TRUE(dlg.initCalled);
}
} // namespace

namespace
{
TEST(Dialog, ArrowsMoveWithinARadioGroupAndCheckAsTheyGo)
{
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    HWND a = dlg.GetDlgItem(IDC_RADIO_A)->m_hWnd;
    HWND b = dlg.GetDlgItem(IDC_RADIO_B)->m_hWnd;
    HWND c = dlg.GetDlgItem(IDC_RADIO_C)->m_hWnd;
    ::SetFocus(a);
    struct Step
    {
        int key;
        HWND focus;
        UINT checked;
    };
    // The group wraps around at its end; Apply starts the next group and is never reached.
    const Step steps[] = {{Qt::Key_Down, b, IDC_RADIO_B},
                          {Qt::Key_Down, c, IDC_RADIO_C},
                          {Qt::Key_Down, a, IDC_RADIO_A},
                          {Qt::Key_Up, c, IDC_RADIO_C}};
    for (const Step& s : steps) {
        KeyPress(::GetFocus(), s.key);
        KeyRelease(::GetFocus(), s.key);
        EXPECT_EQ(::GetFocus(), s.focus);
        for (UINT id : {IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C})
            EXPECT_EQ(dlg.IsDlgButtonChecked(static_cast<int>(id)), id == s.checked ? 1u : 0u) << id;
    }
    dlg.DestroyWindow();
}
} // namespace

#include <QGuiApplication>
#include <QScreen>

namespace
{
// A template with no items (nullptr and 0), so only the window itself is created.
const DIALOG_RESOURCE kMainLike = {9003, 0, 0, 120, 80, WS_POPUP, 0, L"", nullptr, 8, nullptr, nullptr, 0};

// A main window that maximises itself while it starts, as the program's does.
class CMaximisingDlg : public CDialog
{
public:
    CMaximisingDlg() : CDialog(9003) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The dialog maximises itself during init, before the modal loop first shows it.
        ShowWindow(SW_MAXIMIZE);
        // The timer samples the window 20 ms later, after the modal loop has shown it, to see
        // whether showing undid the maximise.
        SetTimer(1, 20, nullptr);
        return TRUE;
    }
    RECT shown{};
    BOOL zoomed = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
    void OnTimer(UINT_PTR)
    {
        KillTimer(1);
        GetWindowRect(&shown);
        zoomed = ::IsZoomed(m_hWnd);
        EndDialog(IDOK);
    }
};

BEGIN_MESSAGE_MAP(CMaximisingDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(Dialog, AModalDialogThatMaximisedItselfStaysMaximisedWhenShown)
{
    AfxRegisterDialogTemplate(&kMainLike);
    CMaximisingDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // A maximised window must fill the primary screen's available geometry exactly.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(dlg.zoomed);
    EXPECT_EQ(dlg.shown.right - dlg.shown.left, area.width());
    EXPECT_EQ(dlg.shown.bottom - dlg.shown.top, area.height());
}
} // namespace
