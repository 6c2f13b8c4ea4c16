/*
 * Tests the edit, button and cursor layer over Qt widgets. Typing into edits with different styles
 * is checked against the text that results and the EN_CHANGE and EN_MAXTEXT notifications the
 * parent receives. The message-map macros route commands, command ranges, notifications and custom
 * messages; after a button is subclassed, its reflect handlers take the click and notification
 * first. Cursor tests check that the parent is asked WM_SETCURSOR before the child, and that
 * cursor resources resolve to system cursors or loaded images.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include "WindowTestSupport.h"
#include "platform/win/WndTable.h"

using namespace vantor::test;

namespace
{
// Finds the widget behind a handle in the window table. Returns null if the handle is not in the
// table or its widget is not a QLineEdit.
QLineEdit* LineEdit(HWND hwnd)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    return e ? qobject_cast<QLineEdit*>(e->widget) : nullptr;
}

void Type(HWND hwnd, const QString& text)
{
    for (const QChar ch : text) {
        // Digits map to Key_0 onward and other characters to Key_A onward by their upper case. The
        // typed strings in these tests contain only letters and digits.
        const int key =
            ch.isDigit() ? Qt::Key_0 + (ch.unicode() - '0') : Qt::Key_A + (ch.toUpper().unicode() - 'A');
        KeyPress(hwnd, key, QString(ch));
        KeyRelease(hwnd, key);
    }
}

// A limit of 0 means LimitText is not called. maxText says whether at least one EN_MAXTEXT is
// expected.
struct EditCase
{
    const char* name;
    DWORD style;
    int limit;
    const char* typed;
    const wchar_t* expected;
    bool maxText;
};

TEST(Edit, StylesShapeWhatTypingDoes)
{
    const EditCase cases[] = {
        {"plain", 0, 0, "ab12", L"ab12", false},
        {"digits only", ES_NUMBER, 0, "a1b2", L"12", false},
        {"limit", 0, 3, "abcd", L"abc", true},
        {"read-only", ES_READONLY, 0, "ab", L"", false},
    };
    for (const EditCase& c : cases) {
        CRecordWnd parent;
        ASSERT_TRUE(parent.CreatePopup(CRect(0, 0, 200, 60), nullptr, WS_POPUP | WS_VISIBLE));
        CEdit edit;
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, CRect(5, 5, 150, 25), &parent, 9));
        if (c.limit)
            edit.LimitText(c.limit);
        edit.SetFocus();
        // Cleared after setup, so only notifications caused by typing are counted.
        parent.seen.clear();
        Type(edit.m_hWnd, QString::fromLatin1(c.typed));
        CString text;
        edit.GetWindowText(text);
        EXPECT_EQ(text, c.expected) << c.name;
        int changes = 0;
        int maxText = 0;
        for (const auto& s : parent.seen)
            if (s.message == WM_COMMAND && LOWORD(s.wParam) == 9) {
                changes += HIWORD(s.wParam) == EN_CHANGE;
                maxText += HIWORD(s.wParam) == EN_MAXTEXT;
            }
        // One EN_CHANGE is expected per character that got in. For example, "a1b2" under ES_NUMBER
        // keeps "12", which gives 2.
        EXPECT_EQ(changes, static_cast<int>(wcslen(c.expected))) << c.name;
        // With a limit of 3, the fourth key of "abcd" is refused and that raises EN_MAXTEXT.
        EXPECT_EQ(maxText > 0, c.maxText) << c.name;
        parent.DestroyWindow();
    }
}

TEST(Edit, ProgramTextPassesTheLimitAndPasswordsHideTheirText)
{
    CRecordWnd parent;
    ASSERT_TRUE(parent.CreatePopup(CRect(0, 0, 200, 60), nullptr, WS_POPUP | WS_VISIBLE));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, CRect(5, 5, 150, 25), &parent, 9));
    edit.LimitText(4);
    // Text set by the program is not cut to the limit of 4.
    edit.SetWindowText(L"secret words");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"secret words");
    EXPECT_EQ(edit.GetLimitText(), 4u);
    EXPECT_EQ(parent.Count(WM_COMMAND), 1); // EN_CHANGE for the program's text too
    ASSERT_NE(LineEdit(edit.m_hWnd), nullptr);
    EXPECT_EQ(LineEdit(edit.m_hWnd)->echoMode(), QLineEdit::Password);
    // A password char of 0 turns the hiding off again.
    edit.SetPasswordChar(0);
    EXPECT_EQ(LineEdit(edit.m_hWnd)->echoMode(), QLineEdit::Normal);
    // Selects characters 2–5 of "secret words", which is "cre", so ReplaceSel("X") gives "se" +
    // "X" + "t words".
    edit.SetSel(2, 5);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 5);
    CFont font;
    font.CreatePointFont(120, L"Tahoma");
    edit.SetFont(&font);
    ASSERT_NE(edit.GetFont(), nullptr);
    // GetFont returns the same HFONT that was set.
    EXPECT_EQ(static_cast<HFONT>(*edit.GetFont()), static_cast<HFONT>(font));
    edit.ReplaceSel(L"X");
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"seXt words");
    parent.DestroyWindow();
}

// PreSubclassWindow makes the button owner-drawn. OnClicked counts each reflected click and
// returns TRUE unless passOn is set. TRUE keeps BN_CLICKED from the parent; FALSE lets the parent
// handle it too. The reflected notification sets its result to 77.
class CReflectButton : public CButton
{
public:
    int reflected = 0;
    BOOL passOn = FALSE;
    bool presubclassed = false;
    void PreSubclassWindow() override
    {
        presubclassed = true;
        ModifyStyle(0, BS_OWNERDRAW);
    }

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnClicked()
    {
        ++reflected;
        return !passOn;
    }
    void OnNotifyReflect(NMHDR*, LRESULT* result) { *result = 77; }
};

BEGIN_MESSAGE_MAP(CReflectButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_NOTIFY_REFLECT(0x1234, OnNotifyReflect)
END_MESSAGE_MAP()

class CHostWnd : public CRecordWnd
{
public:
    std::vector<std::string> got;

protected:
    DECLARE_MESSAGE_MAP()
    void OnButton() { got.push_back("clicked"); }
    void OnRange(UINT id) { got.push_back("range " + std::to_string(id)); }
    void OnNotifyFromChild(NMHDR* hdr, LRESULT* result)
    {
        got.push_back("notify " + std::to_string(hdr->idFrom));
        *result = 5;
    }
    LRESULT OnCustom(WPARAM w, LPARAM l)
    {
        got.push_back("custom " + std::to_string(w + static_cast<WPARAM>(l)));
        return 99;
    }
};

// Routes the BN_CLICKED from id 21, commands 30–39, notification 0x1234 from ids 21 and 22, and
// WM_APP + 5 to their handlers.
BEGIN_MESSAGE_MAP(CHostWnd, CRecordWnd)
    ON_BN_CLICKED(21, OnButton)
    ON_COMMAND_RANGE(30, 39, OnRange)
    ON_NOTIFY(0x1234, 21, OnNotifyFromChild)
    ON_NOTIFY(0x1234, 22, OnNotifyFromChild)
    ON_MESSAGE(WM_APP + 5, OnCustom)
END_MESSAGE_MAP()

TEST(MessageMaps, CommandsNotificationsAndReflection)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreatePopup(CRect(0, 0, 200, 100), nullptr, WS_POPUP | WS_VISIBLE));
    HWND raw = ::CreateWindowEx(0, L"BUTTON", L"go", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, host.m_hWnd,
                                reinterpret_cast<HMENU>(21), nullptr, nullptr);
    ASSERT_NE(raw, nullptr);
    // A window without an object of its own gets a temporary one.
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);

    ::SendMessage(raw, BM_CLICK, 0, 0);
    EXPECT_EQ(host.got, std::vector<std::string>{"clicked"});
    // 33 is inside the range 30–39, so the command is handled and the result is 1.
    EXPECT_EQ(host.SendMessage(WM_COMMAND, MAKEWPARAM(33, 0), 0), 1);
    // The handler adds wParam and lParam, 2 + 3 = 5, and its return value of 99 becomes the
    // message's result.
    EXPECT_EQ(host.SendMessage(WM_APP + 5, 2, 3), 99);
    NMHDR hdr{raw, 22, 0x1234};
    EXPECT_EQ(host.SendMessage(WM_NOTIFY, 22, reinterpret_cast<LPARAM>(&hdr)), 5);
    EXPECT_EQ(host.got, (std::vector<std::string>{"clicked", "range 33", "custom 5", "notify 22"}));

    // Subclassing the button makes it handle its own click and notification.
    CReflectButton button;
    ASSERT_TRUE(button.SubclassDlgItem(21, &host));
    EXPECT_TRUE(button.presubclassed);
    EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_OWNERDRAW));
    EXPECT_EQ(CWnd::FromHandle(raw), &button);
    EXPECT_TRUE(CWnd::FromHandle(raw)->IsKindOf(RUNTIME_CLASS(CButton)));
    host.got.clear();
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(button.reflected, 1);
    EXPECT_TRUE(host.got.empty());
    button.passOn = TRUE;
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(button.reflected, 2);
    EXPECT_EQ(host.got, std::vector<std::string>{"clicked"});
    hdr = NMHDR{raw, 21, 0x1234};
    // The button's reflect handler takes the notification and its result of 77 is returned; the
    // host's handler does not run, so got still holds one entry.
    EXPECT_EQ(host.SendMessage(WM_NOTIFY, 21, reinterpret_cast<LPARAM>(&hdr)), 77);
    EXPECT_EQ(host.got.size(), 1u);

    // Unsubclassing returns the handle and removes the permanent object, so clicks reach the
    // host's map again.
    EXPECT_EQ(button.UnsubclassWindow(), raw);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    host.got.clear();
    ::SendMessage(raw, BM_CLICK, 0, 0);
    EXPECT_EQ(host.got, std::vector<std::string>{"clicked"});
    host.DestroyWindow();
}

TEST(Cursor, SetCursorIsAskedOfTheParentFirst)
{
    // Records each WM_SETCURSOR. When claim is set, it shows the hand cursor and returns TRUE, so
    // the child's default handling does not run.
    class CCursorParent : public CRecordWnd
    {
    public:
        BOOL claim = FALSE;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_SETCURSOR) {
                seen.push_back(Seen{message, wParam, lParam});
                if (claim) {
                    ::SetCursor(LoadCursor(nullptr, IDC_HAND));
                    return TRUE;
                }
            }
            return CRecordWnd::WindowProc(message, wParam, lParam);
        }
    } parent;
    ASSERT_TRUE(parent.CreatePopup(CRect(0, 0, 100, 100), nullptr, WS_POPUP | WS_VISIBLE));
    CRecordWnd child;
    ASSERT_TRUE(child.CreateChild(CRect(10, 10, 60, 60), &parent, 3));
    MouseMove(child.m_hWnd, QPoint(5, 5));
    const auto* asked = parent.Last(WM_SETCURSOR);
    ASSERT_NE(asked, nullptr);
    // wParam is the window under the mouse; lParam holds the hit test in its low word and the
    // mouse message in its high word.
    EXPECT_EQ(reinterpret_cast<HWND>(asked->wParam), child.m_hWnd);
    EXPECT_EQ(LOWORD(asked->lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(asked->lParam), WM_MOUSEMOVE);
    // While the parent declines, the child's default arrow cursor is shown.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    parent.claim = TRUE;
    MouseMove(child.m_hWnd, QPoint(6, 6));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    parent.DestroyWindow();
}
} // namespace

#include <QImage>

#include "tests/support/TestPaths.h"

namespace
{
TEST(Cursor, ResourceCursorsAreSystemCursorsOrImages)
{
    vantor::test::TempDir dir;
    QImage arrow(16, 16, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    const std::string png = dir.Child("grab.png");
    ASSERT_TRUE(arrow.save(QString::fromStdString(png)));
    vantor::test::WriteFile(dir.Child("broken.png"), "not an image");

    // Resource 164 stands for the system hand cursor. 165 is loaded from a PNG with hot spot (3,
    // 4). 166 points to a file that is not an image, so it fails to register and loads as null.
    RegisterCursorResource(164, IDC_HAND);
    EXPECT_EQ(LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(164)), LoadCursor(nullptr, IDC_HAND));
    const std::wstring pngPath(png.begin(), png.end());
    EXPECT_TRUE(RegisterCursorImage(165, pngPath.c_str(), 3, 4));
    const std::string broken = dir.Child("broken.png");
    const std::wstring brokenPath(broken.begin(), broken.end());
    EXPECT_FALSE(RegisterCursorImage(166, brokenPath.c_str(), 0, 0));
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(166)), nullptr);
    HCURSOR image = LoadCursor(nullptr, MAKEINTRESOURCE(165));
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, LoadCursor(nullptr, IDC_HAND));

    CRecordWnd w;
    ASSERT_TRUE(w.CreatePopup(CRect(0, 0, 40, 40), nullptr, WS_POPUP | WS_VISIBLE));
    // With the mouse captured by w, SetCursor applies to w's widget, which then shows a bitmap
    // cursor with the registered hot spot.
    w.SetCapture();
    ::SetCursor(image);
    const QCursor shown = vantor::win::Lookup(w.m_hWnd)->widget->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.hotSpot(), QPoint(3, 4));
    ::ReleaseCapture();
    w.DestroyWindow();
}
} // namespace
