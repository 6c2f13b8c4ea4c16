/*
 * Tests the themed message box: its size as computed from the text, the result each box type gives
 * for keys, buttons and closing, the buttons' captions, and pictures of the drawn box. Modal boxes
 * are driven by a thread timer whose callback runs inside the box's own message loop. RunBox
 * stores the box and an action in globals and then calls DoModal. RunAction waits until a box is
 * visible, kills its timer and runs the action once. Text is measured with the box's font and
 * DrawText flags so the numbers can be set against the box's size, and each test loads English
 * texts, settings and a skin theme from a private tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include "tests/shell/AppTestEnv.h"
#include "platform/win/WndTable.h"

#include "shell/DlgMsgTip.h"
#include "app/VantorApp.h"
#include "uikit/GlobalFont.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

using namespace apptest;

namespace
{
// Shared by RunBox and RunAction; a null g_box makes RunAction fall back to the active window,
// which is how boxes opened through AfxMessageBox are found.
std::function<void(HWND)> g_action;
CDlgMsgTip* g_box = nullptr;

// Runs the action on the shown box from the UI loop, once the box exists.
void CALLBACK RunAction(HWND, UINT, UINT_PTR id, DWORD)
{
    // Until a visible box exists the callback returns and the timer fires again 20 ms later. The
    // timer is killed before the action runs, so the action runs only once even if it pumps
    // messages.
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

// The globals are set before the timer is armed because the callback reads them. g_box is cleared
// afterwards, so a later timer falls back to the active window.
INT_PTR RunBox(CDlgMsgTip& box, std::function<void(HWND)> action)
{
    g_box = &box;
    g_action = std::move(action);
    ::SetTimer(nullptr, 0, 20, RunAction);
    // Returns when the action's key, click or close ends the modal loop.
    INT_PTR result = box.DoModal();
    g_box = nullptr;
    return result;
}

// The key goes to the focused widget when it lies inside the box, otherwise to the box itself;
// this lets Enter reach whichever button had focus set just before. Only a press is sent, with no
// release.
void Key(HWND hwnd, int qtKey)
{
    QWidget* w = vantor::win::Lookup(hwnd)->widget;
    QWidget* target = QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : w;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Posts the WM_COMMAND a clicked button would send, with its id and handle, instead of clicking
// the widget; being posted, it is handled by the modal loop after the action returns.
void Click(HWND box, int id)
{
    HWND button = ::GetDlgItem(box, id);
    ::PostMessage(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Converted to RGB32 so every pixel read and compared below has the same format.
QImage Grab(HWND hwnd)
{
    return vantor::win::Lookup(hwnd)->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The screen area outside the taskbar, the limit a box may not exceed.
RECT WorkArea()
{
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Where the box draws its text: right of the tip picture, under the title bar, above the buttons.
RECT TextRect(SIZE box)
{
    // For the smallest box, 300 by 174, this gives left 100, top 75, right 280 and bottom 114: a
    // text area 180 wide and 39 high.
    return RECT{100, 75, box.cx - 20, box.cy - 60};
}

// What the box's font makes of a text: the width of each line, the line height, and the
// height of all lines once wrapped in a rectangle this wide.
struct Measured
{
    std::vector<int> lineWidths;
    int lineHeight = 0;
    int wrappedHeight = 0;
};

// Widths are measured per '\n' piece with a trailing '\r' dropped, so "\r\n" counts as one break
// and a text ending in a break adds an empty last piece of width 0. The wrapped height comes from
// DrawText with DT_CALCRECT, which keeps the given width and moves the bottom down to fit.
Measured MeasureAsDrawn(const std::wstring& text, int width)
{
    Measured m;
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, CGlobalFont::GetInstance().GetNormalFont());
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    m.lineHeight = tm.tmHeight;
    for (size_t start = 0;;) {
        const size_t end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        SIZE size{};
        ::GetTextExtentPoint32W(dc, line.c_str(), int(line.size()), &size);
        m.lineWidths.push_back(size.cx);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    // The bottom starts at 0; DT_CALCRECT sets it, so rc.bottom minus rc.top is the wrapped
    // height.
    RECT rc{0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), -1, &rc,
                DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL | DT_CALCRECT);
    m.wrappedHeight = rc.bottom - rc.top;
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return m;
}

// The record menu's delete question over long recorder paths, in a language of the program;
// the language stays chosen.
std::wstring DeleteQuestion(const char* language, int channels)
{
    // The language file is chosen by name from the source tree's assets and stays set, so callers
    // switch back with UseEnglishTexts.
    CLanguage::GetInstance()->SetLanguageFile(
        W(std::string(VANTOR_SOURCE_DIR) + "/assets/language/" + language).c_str());
    const std::wstring folder = std::string(language) == "chinese"
                                    ? L"/home/operator/\u5f55\u50cf/\u8f66\u961f\u4e03/bus-1024/2024-05-01/"
                                    : L"/home/operator/Recordings/fleet-7/bus-1024/disk/2024-05-01/";
    std::wstring text;
    // Each channel adds one line: text 10004, the channel number, a colon, the folder and a file
    // name, then "\r\n". With 4 channels, 4 path lines, the empty line and the question make 6
    // measured lines.
    for (int ch = 1; ch <= channels; ++ch)
        text += CLanguage::GetInstance()->GetText(10004) + std::to_wstring(ch) + L":" + folder + L"ch" +
                std::to_wstring(ch) + L"_20240501_080000_20240501_081500_0008.mdv\r\n";
    return text + L"\r\n" + CLanguage::GetInstance()->GetText(20603);
}
} // namespace

// TearDown clears the theme pointer before m_theme is destroyed with the fixture, so the theme
// never points at a freed manager.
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

TEST_F(MsgTip, ShortTextsKeepTheSmallestBox)
{
    // The empty text and one ending in "\r\n" are included; every one of them must keep the
    // minimum 300 by 174.
    for (const char* text : {"", "0123456789", "abc\r\n", "Saved."}) {
        SCOPED_TRACE(text);
        CDlgMsgTip box(MB_OK);
        box.SetText(W(text).c_str(), nullptr);
        EXPECT_EQ(box.GetBoxSize().cx, 300);
        EXPECT_EQ(box.GetBoxSize().cy, 174);
    }
}

// Every line of a text shows in the box, measured in the font the box draws with: the
// delete questions with long paths in both languages, a line too long for any box (it
// wraps), and more lines than the screen holds (the box stops at the screen's height).
TEST_F(MsgTip, SizeFollowsTheTextAsTheFontMeasuresIt)
{
    std::string sixty;
    for (int i = 0; i < 60; ++i)
        sixty += "line " + std::to_string(i) + "\n";
    // Forty copies of "converted " make 400 characters of words, enough to force wrapping.
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "converted ";
    struct Case
    {
        const char* name;
        const char* language;
        std::wstring text;
        // Every line is narrower than the widest box: none may wrap.
        bool wholeLines;
        // More than the screen holds: only the box's fit is asked for.
        bool tooTall;
    } cases[] = {
        {"delete all, English", "english", DeleteQuestion("english", 4), true, false},
        {"delete one, English", "english", DeleteQuestion("english", 1), true, false},
        {"delete all, Chinese", "chinese", DeleteQuestion("chinese", 4), true, false},
        {"delete one, Chinese", "chinese", DeleteQuestion("chinese", 1), true, false},
        {"one long line", "english", W(std::string(250, 'x') + "\n" + words + "\nend"), false, false},
        {"sixty lines", "english", W(sixty.substr(0, sixty.size() - 1)), true, true},
    };
    const RECT work = WorkArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgMsgTip box(MB_OKCANCEL);
        box.SetText(c.text.c_str(), nullptr);
        const SIZE size = box.GetBoxSize();
        EXPECT_GE(size.cx, 300);
        EXPECT_GE(size.cy, 174);
        EXPECT_LE(size.cx, work.right - work.left);
        EXPECT_LE(size.cy, work.bottom - work.top);
        // A text taller than the screen cannot fit, so only the box's bounds are checked.
        if (c.tooTall)
            continue;
        const RECT text = TextRect(size);
        const Measured m = MeasureAsDrawn(c.text, text.right - text.left);
        EXPECT_LE(m.wrappedHeight, text.bottom - text.top) << "the last lines are cut off";
        if (c.wholeLines) {
            // Equal heights mean DrawText broke only at the text's own newlines, so no line
            // wrapped.
            EXPECT_EQ(m.wrappedHeight, m.lineHeight * int(m.lineWidths.size()));
            for (size_t i = 0; i < m.lineWidths.size(); ++i)
                EXPECT_LE(m.lineWidths[i], text.right - text.left)
                    << "line " << i << " is wider than the box";
        }
    }
}

// The delete questions as a person sees them: the question under the paths is drawn.
TEST_F(MsgTip, DeleteQuestionsShowTheQuestion)
{
    for (const char* language : {"english", "chinese"})
        for (int channels : {1, 4}) {
            const std::string name =
                std::string("msgtip_delete_") + language + "_" + std::to_string(channels) + ".png";
            SCOPED_TRACE(name);
            const std::wstring text = DeleteQuestion(language, channels);
            CDlgMsgTip box(MB_OKCANCEL);
            box.SetText(text.c_str(), L"");
            QImage image;
            RunBox(box, [&](HWND b) {
                image = Grab(b);
                ::PostMessage(b, WM_CLOSE, 0, 0);
            });
            // Switched back to English before the assert, so the language is reset even when the
            // assert ends the test.
            UseEnglishTexts();
            ASSERT_FALSE(image.isNull());
            image.save(QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
            // The question is the last line: its band of the text rectangle holds text.
            const RECT rect = TextRect(SIZE{image.width(), image.height()});
            const Measured m = MeasureAsDrawn(text, rect.right - rect.left);
            // The question is the last line, so its band starts one line height above the bottom
            // of the wrapped text; dark pixels, grey below 120, inside that band show it was
            // drawn.
            const int top = rect.top + m.wrappedHeight - m.lineHeight;
            int dark = 0;
            for (int y = std::max(0, top); y < std::min(image.height(), top + m.lineHeight); ++y)
                for (int x = rect.left; x < rect.right; ++x)
                    if (qGray(image.pixel(x, y)) < 120)
                        ++dark;
            EXPECT_GT(dark, 20) << "the question's line is not drawn";
        }
}

TEST_F(MsgTip, ResultsByTypeAndKey)
{
    // For MB_OK, Esc also gives IDOK; Enter gives IDOK even with Cancel focused; Yes is the IDOK
    // control but yields IDYES, and closing a yes/no box yields IDNO.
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
            // Only visible buttons among the three ids are collected, so the size check below also
            // proves the other buttons are hidden.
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
        // Grey means the three channels lie within 24 of each other, which leaves out the blue
        // picture's pixels; x below 100 counts as left of the text rectangle.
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
        // Each pixel of rows 3 to 27, from x 2 to 199, is compared with the pixel at x 220 in the
        // same row.
        for (int y = 3; y < 28; ++y)
            for (int x = 2; x < 200; ++x)
                if (image.pixel(x, y) != image.pixel(220, y))
                    ++captionPixels;
        // Only the first character is tested: the empty caption L"" must leave those rows uniform.
        if (*c.caption)
            EXPECT_GT(captionPixels, 20);
        else
            EXPECT_EQ(captionPixels, 0);
    }
}

TEST_F(MsgTip, MessageBoxCallsReachTheThemedBox)
{
    // AfxMessageBox hands the prompt to the application object's DoMessageBox, so one must exist
    // for the themed box to appear.
    CVantorApp app;
    g_box = nullptr;
    // g_box stays null, so RunAction takes the active window; each SetTimer serves one box and is
    // killed once that box has shown.
    g_action = [](HWND b) { Key(b, Qt::Key_Escape); };
    ::SetTimer(nullptr, 0, 20, RunAction);
    EXPECT_EQ(AfxMessageBox(L"Close the player?", MB_YESNO), IDNO);
    g_action = [](HWND b) { Key(b, Qt::Key_Return); };
    ::SetTimer(nullptr, 0, 20, RunAction);
    EXPECT_EQ(AfxMessageBox(L"Saved.", MB_OK), IDOK);
}
