/*
 * Tests of the about dialog, each run modally by a Script whose step reads the controls while the
 * dialog shows and then closes it by key. The version text comes from ver.ini in the application
 * folder when that file has a non-empty VERSION under [FILE], and otherwise from the program's own
 * file version. GetFileVersionText reports the room it needs when the buffer is too small. Escape
 * ends the dialog like a cancel, and screenshots are taken in both languages.
 */
#include <gtest/gtest.h>

#include "AppDialogEnv.h"

#include "res/Resource.h"

#include "app/AboutDlg.h"

using namespace dlgtest;

class AboutBox : public AppDialogTest
{
};

TEST_F(AboutBox, VersionFromVerIniElseTheProgramsOwn)
{
    // A missing file, an empty VERSION and a VERSION under another section all fall back to
    // VANTOR_TEST_FILE_VERSION; the last row's text is shown exactly as written.
    struct Case
    {
        const char* verIni; // null: no file
        std::wstring shown;
    } cases[] = {
        {nullptr, L"" VANTOR_TEST_FILE_VERSION},
        {"[FILE]\nVERSION=\n", L"" VANTOR_TEST_FILE_VERSION},
        {"[OTHER]\nVERSION=9\n", L"" VANTOR_TEST_FILE_VERSION},
        {"[FILE]\nVERSION=V2.3.1 build 0712\n", L"V2.3.1 build 0712"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verIni ? c.verIni : "(none)");
        const std::string ver = m_tree.AppDir() + "ver.ini";
        // The file is removed first so that one case's ver.ini does not carry into the next, above
        // all into the no-file case.
        std::filesystem::remove(ver);
        if (c.verIni)
            vantor::test::WriteFile(ver, c.verIni);
        Load();
        CAboutDlg dlg;
        std::wstring shown, text;
        Script script({{false, [&](HWND d) {
                            shown = TextOf(d, IDC_ABOUT_VERSION);
                            text = TextOf(d, IDC_ABOUT_TEXT);
                            // Enter closes with IDOK, which the Run result below checks.
                            Key(d, Qt::Key_Return);
                        }}});
        EXPECT_EQ(script.Run(dlg), IDOK);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(text, Text(10203));
    }
}

TEST_F(AboutBox, FileVersionNeedsRoomForItsText)
{
    // With a capacity of 3 the call fails with 0 and writes back the length the text needs, in
    // characters without the terminator; a capacity of 8 succeeds with 1, so the version text is
    // at most 7 characters.
    wchar_t buffer[8] = {};
    int capacity = 3;
    EXPECT_EQ(CAboutDlg::GetFileVersionText(buffer, &capacity), 0);
    EXPECT_EQ(capacity, int(std::wstring(L"" VANTOR_TEST_FILE_VERSION).size()));
    capacity = 8;
    EXPECT_EQ(CAboutDlg::GetFileVersionText(buffer, &capacity), 1);
    EXPECT_EQ(std::wstring(buffer), L"" VANTOR_TEST_FILE_VERSION);
}

TEST_F(AboutBox, EscClosesLikeOkAndPicturesInBothLanguages)
{
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        Load(language);
        CAboutDlg dlg;
        QImage image;
        Script script({{false, [&](HWND d) {
                            image = Picture(d, std::string("about_") + language + ".png");
                            Key(d, Qt::Key_Escape);
                        }}});
        EXPECT_EQ(script.Run(dlg), IDCANCEL);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(ColourCount(image), 30);
        // The icon sits left of the text: the accent blue of the badge is there.
        int blue = 0;
        // The band starts 5 pixels from the left edge, stops short of x 70 and leaves 40 pixels at
        // the top and bottom; a pixel counts when its blue exceeds its red by more than 60, and
        // more than 50 such pixels are expected.
        for (int y = 40; y < image.height() - 40; ++y)
            for (int x = 5; x < 70; ++x) {
                const QRgb p = image.pixel(x, y);
                blue += qBlue(p) > qRed(p) + 60;
            }
        EXPECT_GT(blue, 50);
    }
}
