/*
 * Tests of the login dialog against a user store that SetUp fills with the single account fleet /
 * pa55. A valid login sets the current user and writes the name to HKCU
 * Software\vantor\Player-User as "#1", and a later dialog offers that name with the focus on the
 * password. Each refused login disables OK for a wait computed by RetryDelayUnits from the failure
 * count. That count is static, so the wait carries over to a newly opened dialog until
 * ResetFailures or a valid login.
 */
#include <gtest/gtest.h>

#include "AppDialogEnv.h"
#include "tests/support/TestPump.h"

#include "platform/win/WinRegistry.h"
#include "res/Resource.h"

#include "app/DlgLogin.h"

using namespace dlgtest;

namespace
{
// Returns the remembered name stored under the value "#n", or an empty string when the key or the
// value is missing.
std::wstring RememberedName(int n)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\vantor\\Player-User", 0, KEY_READ, &key) != 0)
        return {};
    wchar_t data[256] = {};
    // 512 bytes less one wchar_t leaves 510, at most 255 characters, so data[255] stays zero and
    // the result is always terminated.
    DWORD type = 0, size = sizeof(data) - sizeof(wchar_t);
    const std::wstring value = L"#" + std::to_wstring(n);
    const LONG rc =
        RegQueryValueExW(key, value.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
    RegCloseKey(key);
    return rc == 0 ? std::wstring(data) : std::wstring();
}

// Climbs from the focused widget to the first one that has a window handle and returns its control
// id; returns 0 when nothing has the focus.
int FocusId()
{
    // The combo's edit field is a part of the combo without a handle of its own.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (HWND hwnd = vantor::win::HandleOf(w))
            return ::GetDlgCtrlID(hwnd);
    return 0;
}
} // namespace

class Login : public AppDialogTest
{
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        CDlgLogin::ResetFailures();
        // With this large unit, the one-failure wait in WaitSurvivesReopeningTheDialog outlasts
        // the reopen. RefusedLoginsWaitLongerEachTime lowers the unit to 150 so that its wait ends
        // within the script.
        CDlgLogin::SetRetryDelayUnit(1000);
        Load();
        ASSERT_TRUE(CUserMgr::GetInstance()->SetUser(L"fleet", L"pa55"));
        // Clearing the current user lets the tests see that only a successful login sets it.
        CUserMgr::GetInstance()->SetCurrentUser(L"", L"");
    }
    void TearDown() override
    {
        // The failure count outlives each dialog, so it is reset here to keep it from reaching the
        // next test.
        CDlgLogin::ResetFailures();
        CUserMgr::GetInstance()->SetCurrentUser(L"", L"");
        AppDialogTest::TearDown();
    }
};

TEST_F(Login, ValidLoginIsRememberedAndOfferedNextTime)
{
    CDlgLogin first;
    int focusFirst = -1;
    Script a({{false, [&](HWND d) {
                   focusFirst = FocusId();
                   Type(d, IDC_LOGIN_USER, L"fleet");
                   Type(d, IDC_LOGIN_PWD, L"pa55");
                   Key(d, Qt::Key_Return);
               }}});
    EXPECT_EQ(a.Run(first), IDOK);
    EXPECT_EQ(focusFirst, IDC_LOGIN_USER); // nothing remembered yet
    EXPECT_EQ(CUserMgr::GetInstance()->GetCurrentUser(), CString(L"fleet"));
    EXPECT_EQ(RememberedName(1), L"fleet");
    // An empty list shows that the valid login raised no message box.
    EXPECT_TRUE(m_app.boxes.empty());

    CDlgLogin second;
    int focusSecond = -1;
    std::wstring offered;
    Script b({{false, [&](HWND d) {
                   focusSecond = FocusId();
                   offered = TextOf(d, IDC_LOGIN_USER);
                   Key(d, Qt::Key_Escape);
               }}});
    EXPECT_EQ(b.Run(second), IDCANCEL);
    EXPECT_EQ(focusSecond, IDC_LOGIN_PWD);
    EXPECT_EQ(offered, L"fleet");
}

TEST_F(Login, RefusedLoginsWaitLongerEachTime)
{
    CDlgLogin::SetRetryDelayUnit(150);
    CDlgLogin dlg;
    bool okDuringWait = true, okAfterWait = false;
    size_t boxesAfterEarlyEnter = 0;
    auto okEnabled = [](HWND d) { return ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != 0; };
    Script script({{false,
                    [&](HWND d) {
                        Type(d, IDC_LOGIN_USER, L"Fleet"); // the name differs in case only
                        Type(d, IDC_LOGIN_PWD, L"pa55");
                        Key(d, Qt::Key_Return);
                        // OK is disabled at once after the refusal.
                        okDuringWait = okEnabled(d);
                        // Enter again at once: no second attempt is made during the wait.
                        Key(d, Qt::Key_Return);
                        // The count stays at one box, the refusal's message (string 20100),
                        // because the second Enter made no attempt.
                        boxesAfterEarlyEnter = m_app.boxes.size();
                    }},
                   {false,
                    [&](HWND d) {
                        okAfterWait = true;
                        Type(d, IDC_LOGIN_USER, L"fleet");
                        ::SetFocus(::GetDlgItem(d, IDC_LOGIN_PWD));
                        Key(d, Qt::Key_Return);
                    },
                    okEnabled}});
    EXPECT_EQ(script.Run(dlg), IDOK);
    EXPECT_FALSE(okDuringWait);
    EXPECT_EQ(boxesAfterEarlyEnter, 1u);
    EXPECT_TRUE(okAfterWait);
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_EQ(m_app.boxes[0], Text(20100));
    // The valid login resets the failure count to 0, so the next refusal starts again from the
    // shortest wait.
    EXPECT_EQ(CDlgLogin::GetFailureCount(), 0); // a valid login starts the count again
    EXPECT_EQ(RememberedName(1), L"fleet");
    EXPECT_EQ(RememberedName(2), L""); // the refused name was not remembered
}

TEST_F(Login, WaitGrowsAndIsCapped)
{
    // From one failure the wait doubles: 1, 2, 4, 8, 16 units. At six failures the doubling would
    // give 32, which is capped to 30, and it stays 30 for every larger count.
    const int expected[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 30}, {7, 30}, {40, 30}};
    for (const auto& e : expected)
        EXPECT_EQ(CDlgLogin::RetryDelayUnits(e[0]), e[1]) << e[0];
}

TEST_F(Login, WaitSurvivesReopeningTheDialog)
{
    CDlgLogin dlg;
    Script a({{false, [](HWND d) {
                   Type(d, IDC_LOGIN_USER, L"fleet");
                   Type(d, IDC_LOGIN_PWD, L"wrong");
                   Key(d, Qt::Key_Return);
                   Key(d, Qt::Key_Escape);
               }}});
    EXPECT_EQ(a.Run(dlg), IDCANCEL);
    EXPECT_EQ(CDlgLogin::GetFailureCount(), 1);
    CDlgLogin again;
    bool ok = true;
    Script b({{false, [&](HWND d) {
                   // OK is already disabled when the new dialog opens, because the wait follows
                   // the static failure count rather than the dialog.
                   ok = ::IsWindowEnabled(::GetDlgItem(d, IDOK));
                   Type(d, IDC_LOGIN_PWD, L"pa55");
                   // No attempt is made, so the current user stays empty, as checked after Run.
                   Key(d, Qt::Key_Return); // still waiting: not tried
                   Key(d, Qt::Key_Escape);
               }}});
    EXPECT_EQ(b.Run(again), IDCANCEL);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CUserMgr::GetInstance()->GetCurrentUser(), CString());
}

TEST_F(Login, DraggedByItsBackgroundAndPicturesInBothLanguages)
{
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        CDlgLogin dlg;
        LRESULT hit = 0;
        QImage image;
        Script script({{false, [&](HWND d) {
                            // WM_NCHITTEST takes screen coordinates, so the client point (5, 5) is
                            // converted first. HTCAPTION means a drag there moves the window.
                            POINT p{5, 5};
                            ::ClientToScreen(d, &p);
                            hit = ::SendMessage(d, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
                            image = Picture(d, std::string("login_") + language + ".png");
                            Key(d, Qt::Key_Escape);
                        }}});
        EXPECT_EQ(script.Run(dlg), IDCANCEL);
        EXPECT_EQ(hit, HTCAPTION);
        ASSERT_FALSE(image.isNull());
        // The dialog takes the size of the style's background picture.
        EXPECT_EQ(image.width(), 420);
        EXPECT_EQ(image.height(), 300);
        EXPECT_GT(ColourCount(image), 30);
    }
}
