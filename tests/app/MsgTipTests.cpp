#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include "tests/shell/AppTestEnv.h"
#include "platform/win/WndTable.h"

#include "shell/DlgMsgTip.h"
#include "app/VantorApp.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

using namespace apptest;

namespace
{
std::function<void(HWND)> g_action;
CDlgMsgTip* g_box = nullptr;

// Runs the action on the shown box from the UI loop, once the box exists.
void CALLBACK RunAction(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = nullptr;
    if (g_box)
        box = g_box->m_hWnd;
    else if (CWnd* active = CWnd::GetActiveWindow())
        box = active->m_hWnd;
    if (box == nullptr || !::IsWindowVisible(box))
        return;
    ::KillTimer(nullptr, id);
    if (g_action)
        g_action(box);
}

INT_PTR RunBox(CDlgMsgTip& box, std::function<void(HWND)> action)
{
    g_box = &box;
    g_action = std::move(action);
    ::SetTimer(nullptr, 0, 20, RunAction);
    INT_PTR result = box.DoModal();
    g_box = nullptr;
    return result;
}

void Key(HWND hwnd, int qtKey)
{
    QWidget* w = vantor::win::Lookup(hwnd)->widget;
    QWidget* target = QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : w;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

void Click(HWND box, int id)
{
    HWND button = ::GetDlgItem(box, id);
    ::PostMessage(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

QImage Grab(HWND hwnd)
{
    return vantor::win::Lookup(hwnd)->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

class MsgTip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        CSetting::GetInstance()->Load(L"");
        m_theme = std::make_unique<CPathManager>(W(m_tree.AppDir()).c_str());
        SetSkinTheme(m_theme.get());
    }
    void TearDown() override { SetSkinTheme(nullptr); }
    PrivateTree m_tree{true};
    std::unique_ptr<CPathManager> m_theme;
};

TEST_F(MsgTip, SizeFollowsTheText)
{
    std::string sixty;
    for (int i = 0; i < 60; ++i)
        sixty += "line\n";
    struct Case
    {
        std::string text;
        int cols, rows, width, height;
    } cases[] = {
        {"", 30, 3, 300, 174},
        {"0123456789", 30, 3, 300, 174},
        {std::string(250, 'x'), 100, 3, 720, 174},
        {sixty.substr(0, sixty.size() - 1), 30, 50, 300, 785},
        {"abc\r\n", 30, 3, 300, 174},
        {std::string(40, 'y') + "\r\n" + std::string(35, 'z'), 40, 3, 360, 174},
        {std::string(101, 'w') + "\n" + std::string(300, 'v') + "\nend", 100, 6, 720, 213},
        {"\u8f66\u8f86\u9a7e\u9a76\u5458\u8f66\u8f86\u9a7e\u9a76\u5458\u8f66\u8f86", 36, 3, 336, 174},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        CDlgMsgTip box(MB_OK);
        box.SetText(W(c.text).c_str(), nullptr);
        EXPECT_EQ(box.GetTextCols(), c.cols);
        EXPECT_EQ(box.GetTextRows(), c.rows);
        EXPECT_EQ(box.GetBoxSize().cx, c.width);
        EXPECT_EQ(box.GetBoxSize().cy, c.height);
    }
}

TEST_F(MsgTip, ResultsByTypeAndKey)
{
    struct Case
    {
        UINT type;
        const char* how;
        std::function<void(HWND)> action;
        INT_PTR expected;
    } cases[] = {
        {MB_OK, "Esc", [](HWND b) { Key(b, Qt::Key_Escape); }, IDOK},
        {MB_OK, "Enter", [](HWND b) { Key(b, Qt::Key_Return); }, IDOK},
        {MB_OKCANCEL, "Enter on Cancel",
         [](HWND b) {
             ::SetFocus(::GetDlgItem(b, IDCANCEL));
             Key(b, Qt::Key_Return);
         },
         IDOK},
        {MB_OKCANCEL, "Esc", [](HWND b) { Key(b, Qt::Key_Escape); }, IDCANCEL},
        {MB_OKCANCEL, "Cancel button", [](HWND b) { Click(b, IDCANCEL); }, IDCANCEL},
        {MB_YESNOCANCEL, "Yes", [](HWND b) { Click(b, IDOK); }, IDYES},
        {MB_YESNOCANCEL, "No", [](HWND b) { Click(b, IDNO); }, IDNO},
        {MB_YESNOCANCEL, "Esc", [](HWND b) { Key(b, Qt::Key_Escape); }, IDCANCEL},
        {MB_YESNO, "Space", [](HWND b) { Key(b, Qt::Key_Space); }, IDYES},
        {MB_YESNO, "Esc", [](HWND b) { Key(b, Qt::Key_Escape); }, IDNO},
        {MB_YESNO, "No", [](HWND b) { Click(b, IDNO); }, IDNO},
        {MB_YESNO, "close", [](HWND b) { ::PostMessage(b, WM_CLOSE, 0, 0); }, IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.how);
        CDlgMsgTip box(c.type);
        box.SetText(L"Delete the recording?", L"");
        EXPECT_EQ(RunBox(box, c.action), c.expected);
    }
}

TEST_F(MsgTip, ButtonsAndCaptionsByType)
{
    struct Case
    {
        UINT type;
        std::vector<std::pair<int, int>> shown; // control id, text id
    } cases[] = {
        {MB_OK, {{IDOK, 10001}}},
        {MB_OKCANCEL, {{IDOK, 10001}, {IDCANCEL, 10003}}},
        {MB_YESNOCANCEL, {{IDOK, 11117}, {IDNO, 11118}, {IDCANCEL, 10003}}},
        {MB_YESNO, {{IDOK, 11117}, {IDNO, 11118}}},
    };
    for (const auto& c : cases) {
        CDlgMsgTip box(c.type);
        box.SetText(L"x", L"");
        std::vector<std::pair<int, std::wstring>> seen;
        RunBox(box, [&](HWND b) {
            for (int id : {IDOK, IDNO, IDCANCEL}) {
                HWND button = ::GetDlgItem(b, id);
                if (::IsWindowVisible(button)) {
                    wchar_t text[64] = {};
                    ::GetWindowText(button, text, 64);
                    seen.push_back({id, text});
                }
            }
            ::PostMessage(b, WM_CLOSE, 0, 0);
        });
        ASSERT_EQ(seen.size(), c.shown.size()) << c.type;
        for (const auto& [id, textId] : c.shown) {
            auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == id; });
            ASSERT_NE(it, seen.end()) << id;
            EXPECT_EQ(it->second, CLanguage::GetInstance()->GetText(textId));
        }
    }
}

TEST_F(MsgTip, PicturesOfAShortAndALongText)
{
    std::string longText;
    for (int i = 1; i <= 12; ++i)
        longText += "Line " + std::to_string(i) + ": the recording on channel " + std::to_string(i) +
                    " could not be converted because the output folder is full.\n";
    struct Case
    {
        const char* file;
        std::string text;
        const wchar_t* caption;
    } cases[] = {{"msgtip_short.png", "The search has finished.", L"Search"},
                 {"msgtip_long.png", longText, L""}};
    for (const auto& c : cases) {
        CDlgMsgTip box(MB_OKCANCEL);
        box.SetText(W(c.text).c_str(), c.caption);
        SIZE expected = box.GetBoxSize();
        QImage image;
        RunBox(box, [&](HWND b) {
            image = Grab(b);
            ::PostMessage(b, WM_CLOSE, 0, 0);
        });
        ASSERT_FALSE(image.isNull());
        image.save(QString::fromStdString((vantor::test::ArtifactDir() / c.file).string()));
        EXPECT_EQ(image.width(), expected.cx);
        EXPECT_EQ(image.height(), expected.cy);
        // Text pixels (dark grey) inside the text rectangle, none left of it where
        // only the blue tip picture sits.
        int dark = 0, darkLeft = 0;
        for (int y = 75; y < image.height() - 60; ++y)
            for (int x = 0; x < image.width() - 20; ++x) {
                const QRgb p = image.pixel(x, y);
                const bool grey = std::abs(qRed(p) - qBlue(p)) < 24 && std::abs(qGreen(p) - qBlue(p)) < 24;
                if (grey && qGray(p) < 120)
                    (x < 100 ? darkLeft : dark)++;
            }
        EXPECT_GT(dark, 50);
        EXPECT_EQ(darkLeft, 0);
        // The title bar's gradient runs top to bottom, so a row differs along
        // its length only where the caption is written.
        int captionPixels = 0;
        for (int y = 3; y < 28; ++y)
            for (int x = 2; x < 200; ++x)
                if (image.pixel(x, y) != image.pixel(220, y))
                    ++captionPixels;
        if (*c.caption)
            EXPECT_GT(captionPixels, 20);
        else
            EXPECT_EQ(captionPixels, 0);
    }
}

TEST_F(MsgTip, MessageBoxCallsReachTheThemedBox)
{
    CVantorApp app;
    g_box = nullptr;
    g_action = [](HWND b) { Key(b, Qt::Key_Escape); };
    ::SetTimer(nullptr, 0, 20, RunAction);
    EXPECT_EQ(AfxMessageBox(L"Close the player?", MB_YESNO), IDNO);
    g_action = [](HWND b) { Key(b, Qt::Key_Return); };
    ::SetTimer(nullptr, 0, 20, RunAction);
    EXPECT_EQ(AfxMessageBox(L"Saved.", MB_OK), IDOK);
}
