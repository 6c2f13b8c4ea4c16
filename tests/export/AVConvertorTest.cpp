// The conversion wrapper on the playback library: the password loop, the remembered password,
// the callback's reports and a wrapper deleted while it converts.

#include <atomic>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "MediaProbe.h"
#include "export/AVConvertor.h"
#include "libs/strova/RecordingName.h"
#include "shell/Setting.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/TestPump.h"
#include "tests/support/TestRecording.h"

namespace fs = std::filesystem;
using apptest::PrivateTree;
using apptest::W;

namespace
{
// The start time shared by every recording these tests write and by the groups describing them.
const SYSTEMTIME kStart = {2026, 12, 2, 1, 8, 0, 0, 0};

// Writes one recording, optionally with a password, and describes it as a one-channel group; if
// nothing was written the group stays zeroed, so nCount is 0 and the tests' check on it fails.
FILE_GROUP MakeOne(const std::string& path, int durationMs, const std::string& password = {})
{
    const fs::path at(path);
    const std::string written = vantor::test::RecordingBuilder(at.parent_path().string())
                                    .FileName(at.filename().string())
                                    .Start(kStart)
                                    .Duration(durationMs)
                                    .Password(password)
                                    .Write();
    FILE_GROUP g;
    std::memset(&g, 0, sizeof g);
    if (written.empty())
        return g;
    // Copying at most size minus one leaves the last byte from the memset, so the path stays
    // terminated even when cut short.
    std::strncpy(g.szPath[0], path.c_str(), sizeof g.szPath[0] - 1);
    g.nChannel[0] = 1;
    g.nCount = 1;
    g.stStart = kStart;
    g.nDurationMs = durationMs;
    return g;
}

using CScriptedConvertor = exporttest::CScriptedPassword<CAVConvertor>;

bool Remembers(const char* password)
{
    // strncmp is bounded by the field size, so an entry that fills its whole field without a
    // terminator still compares.
    for (const PASSWORD_ENTRY& e : CSetting::GetInstance()->GetPasswordList())
        if (std::strncmp(e.szPassword, password, sizeof e.szPassword) == 0)
            return true;
    return false;
}

class AVConvertorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test begins from loaded settings with no remembered password, and TearDown clears
        // again so none reach the next test.
        CSetting::GetInstance()->Load(L"");
        CSetting::GetInstance()->ClearPassword();
        fs::create_directories(m_tree.Child("rec"));
    }
    void TearDown() override { CSetting::GetInstance()->ClearPassword(); }
    PrivateTree m_tree{true};
};
} // namespace

TEST_F(AVConvertorTest, PasswordLoopOpensAfterTheRightPasswordAndCancelReturnsTwo)
{
    const FILE_GROUP g = MakeOne(m_tree.Child("rec/CH01_p.mdvx"), 2000, "secret");
    ASSERT_EQ(g.nCount, 1);
    // Each case lists the passwords typed in order: an empty list is expected to end at the first
    // prompt with 2, and {"wrong"} to prompt twice before giving 2.
    const struct
    {
        std::vector<std::string> answers;
        int result;
        int prompts;
    } cases[] = {
        {{"secret"}, 0, 1},
        {{"wrong", "secret"}, 0, 2},
        {{}, 2, 1},
        {{"wrong"}, 2, 2},
    };
    CSetting::GetInstance()->SetSavePassword(1);
    for (const auto& c : cases) {
        // Cleared per case because saving is on, so a password stored by an earlier case could
        // otherwise open the file with no prompt.
        CSetting::GetInstance()->ClearPassword();
        CScriptedConvertor conv;
        conv.answers = c.answers;
        int widths[16] = {}, heights[16] = {};
        PLUGIN_NAME plugin{};
        EXPECT_EQ(conv.OpenConvert(&plugin, &g, g.nChannel, 1, TRUE, 0, widths, heights), c.result);
        EXPECT_EQ(conv.prompts, c.prompts);
        EXPECT_EQ(conv.IsOpen(), c.result == 0 ? TRUE : FALSE);
        if (c.result == 0) {
            EXPECT_EQ(widths[0], 128);
            EXPECT_EQ(heights[0], 64);
        }
    }
}

TEST_F(AVConvertorTest, WithSavingOffTheTypedPasswordIsForgottenAfterTheOpen)
{
    const FILE_GROUP g = MakeOne(m_tree.Child("rec/CH01_p.mdvx"), 2000, "secret");
    CSetting::GetInstance()->SetSavePassword(0);
    CScriptedConvertor conv;
    conv.answers = {"secret"};
    PLUGIN_NAME plugin{};
    ASSERT_EQ(conv.OpenConvert(&plugin, &g, g.nChannel, 1, FALSE, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(conv.IsOpen());
    // With saving off the right password opens the file but must not join the remembered list.
    EXPECT_FALSE(Remembers("secret"));
    CSetting::GetInstance()->SetSavePassword(1);
}

TEST_F(AVConvertorTest, NothingOpenCallsNothing)
{
    CAVConvertor conv;
    // With nothing open each call reports failure, StopConvert and SetConvertCallBack by returning
    // 1, and no output file appears.
    EXPECT_FALSE(conv.StartConvert(0, 1000, W(m_tree.Child("x.avi")).c_str(), 0));
    EXPECT_EQ(conv.StopConvert(), 1);
    EXPECT_EQ(conv.SetConvertCallBack(nullptr, ConvertCallBack), 1);
    conv.CloseConvert();
    EXPECT_FALSE(fs::exists(m_tree.Child("x.avi")));
}

TEST_F(AVConvertorTest, DeletedWhileConvertingLeavesNoFile)
{
    const FILE_GROUP g = MakeOne(m_tree.Child("rec/CH01_long.mdv"), 60000);
    ASSERT_EQ(g.nCount, 1);
    const std::string out = m_tree.Child("out");
    fs::create_directories(out);
    // Static so the callback below can be a lambda without captures; reset because a static keeps
    // its value when the test repeats.
    static std::atomic<int> progress{0};
    progress = 0;
    {
        CAVConvertor conv;
        PLUGIN_NAME plugin{};
        ASSERT_EQ(conv.OpenConvert(&plugin, &g, g.nChannel, 1, TRUE, 0, nullptr, nullptr), 0);
        // Progress reports are counted but not checked; what matters is the object leaving scope
        // mid-conversion.
        conv.SetConvertCallBack(nullptr, [](int type, int, void*) {
            if (type == STROVA_CONVERT_PROGRESS)
                ++progress;
        });
        // A 60-second clip, so the conversion is still running when conv is destroyed at the
        // closing brace.
        ASSERT_TRUE(conv.StartConvert(0, 60000, W(out + "/clip.mp4").c_str(), 0));
    }
    EXPECT_FALSE(fs::exists(out + "/clip.mp4"));
    EXPECT_TRUE(fs::is_empty(out)) << "a half-written file was left";
}

TEST_F(AVConvertorTest, PathTooLongForTheLibraryIsRefused)
{
    const FILE_GROUP g = MakeOne(m_tree.Child("rec/CH01.mdv"), 1000);
    CAVConvertor conv;
    PLUGIN_NAME plugin{};
    ASSERT_EQ(conv.OpenConvert(&plugin, &g, g.nChannel, 1, FALSE, 0, nullptr, nullptr), 0);
    // The file name has 300 extra characters, and StartConvert is expected to refuse it without
    // starting.
    EXPECT_FALSE(
        conv.StartConvert(0, 1000, (W(m_tree.Child("")) + std::wstring(300, L'n') + L".avi").c_str(), 0));
}
