/*
 * Tests of CDlgMsg, a message box that answers itself after a thirty-second countdown. The
 * countdown is driven by sending the dialog WM_TIMER with kCountdownTimer through Second, so no
 * test waits in real time. The tests check which buttons and captions each MB_ type gives and
 * which result each key or button returns. They also check how the icon bits pick the title and
 * picture, how the text is cut into lines, and screenshots in both languages.
 */
#include <gtest/gtest.h>

#include "AppDialogEnv.h"

#include "res/Resource.h"

#include "app/DlgMsg.h"

using namespace dlgtest;

namespace
{
// One second of the countdown, as its timer gives it.
void Second(HWND d)
{
    ::SendMessage(d, WM_TIMER, CDlgMsg::kCountdownTimer, 0);
}
} // namespace

class CountdownBox : public AppDialogTest
{
};

TEST_F(CountdownBox, AnswersItselfAfterThirtySeconds)
{
    // countingButton is the button whose caption shows the count: OK for MB_OK, the second button
    // for the other types. The yes/no types end their countdown with IDNO even though that
    // button's control id is IDCANCEL.
    struct Case
    {
        UINT type;
        int countingButton;
        int okText, cancelText;
        bool cancelShown;
        INT_PTR result;
    } cases[] = {
        {MB_OK, IDOK, 10001, 10003, false, IDOK},
        {MB_OKCANCEL, IDCANCEL, 10001, 10003, true, IDCANCEL},
        {MB_YESNO, IDCANCEL, 11117, 11118, true, IDNO},
        {MB_YESNOCANCEL, IDCANCEL, 11117, 11118, true, IDNO},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CDlgMsg box;
        box.SetType(c.type);
        box.SetText(L"Overwrite the exported file?");
        std::wstring okCaption, cancelCaption, counting29, counting1;
        bool cancelShown = false;
        Script script({{false, [&](HWND d) {
                            okCaption = TextOf(d, IDOK);
                            cancelCaption = TextOf(d, IDCANCEL);
                            cancelShown = ::IsWindowVisible(::GetDlgItem(d, IDCANCEL));
                            // One tick makes the caption "(29)" and 28 more make it "(1)". The
                            // thirtieth tick answers the box as the counting button would and ends
                            // Run.
                            Second(d);
                            counting29 = TextOf(d, c.countingButton);
                            for (int i = 0; i < 28; ++i)
                                Second(d);
                            counting1 = TextOf(d, c.countingButton);
                            Second(d);
                        }}});
        EXPECT_EQ(script.Run(box), c.result);
        EXPECT_EQ(okCaption, Text(c.okText));
        EXPECT_EQ(cancelShown, c.cancelShown);
        if (c.cancelShown) {
            EXPECT_EQ(cancelCaption, Text(c.cancelText));
        }
        // The count is the button's normal caption followed directly by the parenthesised number,
        // with no space.
        const std::wstring counted = c.countingButton == IDOK ? Text(c.okText) : Text(c.cancelText);
        EXPECT_EQ(counting29, counted + L"(29)");
        EXPECT_EQ(counting1, counted + L"(1)");
    }
}

TEST_F(CountdownBox, KeysAndButtonsByType)
{
    // In the yes/no types the IDOK control is Yes and the IDCANCEL control is No, and they return
    // IDYES and IDNO. Enter acts as the first button and Esc as the second. For MB_OK, Esc still
    // returns IDCANCEL although no Cancel button is shown.
    struct Case
    {
        UINT type;
        const char* how;
        std::function<void(HWND)> act;
        INT_PTR result;
    } cases[] = {
        {MB_OK, "Enter", [](HWND d) { Key(d, Qt::Key_Return); }, IDOK},
        {MB_OK, "Esc", [](HWND d) { Key(d, Qt::Key_Escape); }, IDCANCEL},
        {MB_OKCANCEL, "OK", [](HWND d) { Click(d, IDOK); }, IDOK},
        {MB_OKCANCEL, "Cancel", [](HWND d) { Click(d, IDCANCEL); }, IDCANCEL},
        {MB_YESNO, "Yes", [](HWND d) { Click(d, IDOK); }, IDYES},
        {MB_YESNO, "Enter", [](HWND d) { Key(d, Qt::Key_Return); }, IDYES},
        {MB_YESNO, "Esc", [](HWND d) { Key(d, Qt::Key_Escape); }, IDNO},
        {MB_YESNO | MB_ICONQUESTION, "No", [](HWND d) { Click(d, IDCANCEL); }, IDNO},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.how);
        CDlgMsg box;
        box.SetType(c.type);
        box.SetText(L"Text");
        Script script({{false, c.act}});
        EXPECT_EQ(script.Run(box), c.result);
    }
}

TEST_F(CountdownBox, TitleAndPictureFollowTheIconBits)
{
    // Question shares title 11161 with information but has its own picture. No icon bits, or a mix
    // matching no single icon such as information with error, falls back to 11161 and info.bmp.
    struct Case
    {
        UINT type;
        int title;
        const wchar_t* file;
    } cases[] = {
        {MB_ICONINFORMATION, 11161, L"info.bmp"},
        {MB_ICONWARNING, 11162, L"warning.bmp"},
        {MB_ICONERROR, 11164, L"error.bmp"},
        {MB_ICONQUESTION, 11161, L"question.bmp"},
        {0, 11161, L"info.bmp"},
        {MB_ICONINFORMATION | MB_ICONERROR, 11161, L"info.bmp"},
    };
    for (const Case& c : cases) {
        int title = 0;
        const wchar_t* file = nullptr;
        CDlgMsg::GetIconOfType(c.type, &title, &file);
        EXPECT_EQ(title, c.title) << c.type;
        EXPECT_EQ(std::wstring(file), c.file) << c.type;
    }
}

TEST_F(CountdownBox, LinesAreCutAtBreaksWithoutEmptyOnes)
{
    // "\r\n" and "\n" both break lines, and empty lines between or after text are dropped. As the
    // last case shows, a leading break still yields an empty first line, and empty text yields no
    // lines.
    struct Case
    {
        std::wstring text;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"", {}},
        {L"one", {L"one"}},
        {L"one\r\ntwo", {L"one", L"two"}},
        {L"one\n\ntwo\n", {L"one", L"two"}},
        {L"\nlead", {L"", L"lead"}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> got;
        for (const CString& l : CDlgMsg::SplitLines(c.text.c_str()))
            got.push_back(l.Str());
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(CountdownBox, PicturesInBothLanguages)
{
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        Load(language);
        struct Shot
        {
            UINT type;
            const char* name;
            const wchar_t* text;
        } shots[] = {
            {MB_YESNO | MB_ICONQUESTION, "question",
             L"The conversion is still running.\r\nStop it and close the player?"},
            {MB_OK | MB_ICONWARNING, "warning", L"The output folder is full."},
        };
        for (const Shot& s : shots) {
            CDlgMsg box;
            box.SetType(s.type);
            // The Chinese run shows the same Chinese text in both shots instead of s.text.
            box.SetText(std::string(language) == "chinese"
                            ? L"\u8f6c\u6362\u4ecd\u5728\u8fdb\u884c\u3002\r\n\u662f\u5426\u505c\u6b62\u5e76"
                              L"\u5173\u95ed\u64ad\u653e\u5668\uff1f"
                            : s.text);
            QImage image;
            Script script({{false, [&](HWND d) {
                                // One tick before the capture, so the picture shows a running
                                // count in the caption.
                                Second(d);
                                image =
                                    Picture(d, std::string("countdown_") + s.name + "_" + language + ".png");
                                Key(d, Qt::Key_Escape);
                            }}});
            // The result is not checked here; this test looks only at the picture.
            script.Run(box);
            ASSERT_FALSE(image.isNull());
            // The minimum size and the colour count reject a blank or collapsed capture.
            EXPECT_GE(image.width(), 250);
            EXPECT_GE(image.height(), 150);
            EXPECT_GT(ColourCount(image), 30);
        }
    }
}
