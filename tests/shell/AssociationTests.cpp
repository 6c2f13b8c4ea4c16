/*
 * Checks, through CSetting, how recording types are taken, tested and given back under the private
 * XDG folders. Taking a type writes a desktop entry and a MIME package for non-standard types.
 * Another program's defaults in mimeapps.list survive, and unknown extensions are refused. Another
 * case table decides when a load asks the association question.
 */
#include <gtest/gtest.h>

#include "AppTestEnv.h"
#include "platform/win/WinDesktop.h"

#include "shell/FileAssoc.h"

using namespace apptest;
using vantor::test::ReadFile;
using vantor::test::WriteFile;

class Associations : public ::testing::Test
{
protected:
    void SetUp() override { vantor::win::SetDesktopToolsEnabled(FALSE); }
    void TearDown() override { vantor::win::SetDesktopToolsEnabled(TRUE); }
    std::string MimeApps() const { return m_tree.Child("config") + "/mimeapps.list"; }
    // No templates are copied, but the XDG folders still point into the temporary tree, so every
    // file written lands there.
    PrivateTree m_tree{false};
};

TEST_F(Associations, SetTestAndUnsetEachRecordingType)
{
    CSetting s;
    s.SetExePathForTest(L"/opt/vantor/bin/vantor");
    const wchar_t* exts[] = {L".264", L".avi", L".h264", L".grec", L".mdv", L".mdvx", L".mp4"};
    for (const wchar_t* ext : exts)
        EXPECT_FALSE(s.IsAssociated(ext)) << CString(ext).ToUtf8();
    for (const wchar_t* ext : exts) {
        SCOPED_TRACE(CString(ext).ToUtf8());
        s.SetAssociation(ext, TRUE);
        EXPECT_TRUE(s.IsAssociated(ext));
    }
    std::string entry = ReadFile(m_tree.Child("data") + "/applications/vantor.desktop");
    // The program path is quoted, and %f passes the opened file.
    EXPECT_NE(entry.find("Exec=\"/opt/vantor/bin/vantor\" %f"), std::string::npos);
    EXPECT_NE(entry.find("video/x-vantor-mdv;"), std::string::npos);
    std::string types = ReadFile(m_tree.Child("data") + "/mime/packages/vantor.xml");
    EXPECT_NE(types.find("<glob pattern=\"*.mdvx\"/>"), std::string::npos);
    EXPECT_NE(types.find("<glob pattern=\"*.h264\"/>"), std::string::npos);
    // Standard types such as video/mp4 are only claimed as defaults, not defined again.
    EXPECT_EQ(types.find("video/mp4"), std::string::npos); // standard types are not redefined

    // Another install of the program is not "this program".
    CSetting other;
    other.SetExePathForTest(L"/usr/local/bin/vantor");
    // Ownership is tied to the program path: another install does not count, while the same path
    // in different case does.
    EXPECT_FALSE(other.IsAssociated(L".mdv"));
    CSetting sameButCase;
    sameButCase.SetExePathForTest(L"/OPT/vantor/bin/vantor");
    EXPECT_TRUE(sameButCase.IsAssociated(L".mdv"));

    s.SetAssociation(L".mdv", FALSE);
    EXPECT_FALSE(s.IsAssociated(L".mdv"));
    EXPECT_TRUE(s.IsAssociated(L".mdvx"));
}

TEST_F(Associations, AnotherProgramsDefaultIsLeftAlone)
{
    WriteFile(MimeApps(), "[Default Applications]\nvideo/mp4=mpv.desktop;\ntext/plain=gedit.desktop\n");
    CSetting s;
    s.SetExePathForTest(L"/opt/vantor/bin/vantor");
    // .mp4 belongs to another program, so it is not ours, and giving it back changes not a byte.
    EXPECT_FALSE(s.IsAssociated(L".mp4"));
    std::string before = ReadFile(MimeApps());
    s.SetAssociation(L".mp4", FALSE);
    EXPECT_EQ(ReadFile(MimeApps()), before);

    s.SetAssociation(L".mdv", TRUE);
    s.SetAssociation(L".mdv", FALSE);
    std::string after = ReadFile(MimeApps());
    EXPECT_NE(after.find("video/mp4=mpv.desktop;"), std::string::npos);
    EXPECT_NE(after.find("text/plain=gedit.desktop"), std::string::npos);
    // Taking .mdv and giving it back leaves no line of ours and keeps the other lines.
    EXPECT_EQ(after.find("vantor.desktop"), std::string::npos);

    // Taking .mp4 over and giving it back leaves no default of ours, and no one else's is restored by
    // guesswork.
    s.SetAssociation(L".mp4", TRUE);
    EXPECT_TRUE(s.IsAssociated(L".mp4"));
    s.SetAssociation(L".mp4", FALSE);
    // Giving .mp4 back leaves no default at all; the earlier default held by another program is
    // not put back.
    EXPECT_EQ(vantor::win::DesktopGetDefault(L"video/mp4"), L"");
}

TEST_F(Associations, UnknownExtensionIsNeverOurs)
{
    CSetting s;
    s.SetExePathForTest(L"/opt/vantor/bin/vantor");
    s.SetAssociation(L".txt", TRUE);
    EXPECT_FALSE(s.IsAssociated(L".txt"));
    // Refusing .txt means mimeapps.list is not even created.
    EXPECT_FALSE(std::filesystem::exists(MimeApps()));
}

namespace
{
int g_asked = 0;
void CountQuestion()
{
    ++g_asked;
}
} // namespace

// Only the first case asks: asking is on, a type is not ours and the command line names no path.
// Both an existing folder and a path that names nothing suppress the question.
TEST_F(Associations, LoadAsksOnlyWhenATypeIsNotOursAndNothingWasGiven)
{
    CSetting::SetAssociationQuestion(CountQuestion);
    std::filesystem::create_directories(m_tree.Child("disk"));
    struct Case
    {
        const char* name;
        const wchar_t* autoCheck;
        bool allOurs;
        std::string commandLine;
        int asked;
    } cases[] = {
        {"nothing associated", L"1", false, "", 1},
        {"all associated", L"1", true, "", 0},
        {"switched off", L"0", false, "", 0},
        {"a folder was given", L"1", false, "\"/opt/vantor/bin/vantor\" \"" + m_tree.Child("disk") + "\"", 0},
        {"a path that names nothing was given", L"1", false,
         "\"/opt/vantor/bin/vantor\" \"" + m_tree.Child("gone") + "\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed each time, so one case's associations do not carry into the next.
        std::filesystem::remove(MimeApps());
        WritePrivateProfileStringW(L"SYSTEM", L"AUTOCHK", c.autoCheck, W(m_tree.UserIni()).c_str());
        CSetting s;
        s.SetExePathForTest(L"/opt/vantor/bin/vantor");
        if (c.allOurs)
            for (const wchar_t* ext : {L".264", L".avi", L".h264", L".grec", L".mdv", L".mdvx"})
                s.SetAssociation(ext, TRUE);
        g_asked = 0;
        s.Load(W(c.commandLine).c_str());
        EXPECT_EQ(g_asked, c.asked);
    }
    CSetting::SetAssociationQuestion(nullptr);
}
