// The wrapper's own rules, against a library that only notes its calls: nothing without a
// handle, the kept rate step and the questions past its ends, the sound bookkeeping and
// the captures.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "PlaybackTestSupport.h"
#include "tests/shell/AppTestEnv.h"

#include "common/Language.h"
#include "playback/StrovaPlayer.h"

using namespace playtest;

namespace
{
// Every test drives the wrapper against the fake installed in SetUp. Box texts the wrapper shows
// collect in m_app.texts, and the answers those boxes get come from m_app.answers.
class PlayerRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::UseEnglishTexts();
        // Installed before any Open, so every library call the tests check is logged in
        // Fake().calls from the first one on.
        m_player.SetCalls(FakeCalls());
    }
    // Several tests close the record themselves. This close then runs a second time, with nothing
    // open.
    void TearDown() override { m_player.CloseFile(); }
    // A one-channel group with no window; 0 from OpenFile is the success every test here asserts.
    void Open()
    {
        FILE_GROUP group{};
        group.nCount = 1;
        const int channels[] = {1};
        const HWND windows[] = {nullptr};
        ASSERT_EQ(0, m_player.OpenFile(&group, channels, windows, 1, 1));
    }
    // The fake's log: one string per library call, in call order, as the name with its arguments,
    // e.g. "SetPlayRate(4)".
    std::vector<std::string>& Calls() { return Fake().calls; }

    apptest::PrivateTree m_tree{false};
    ScriptedApp m_app;
    CStrovaPlayer m_player;
};
} // namespace

// With nothing open, the getters answer 0 or FALSE and every call in refused answers FALSE. Not
// one of them may reach the library or put up a box.
TEST_F(PlayerRulesTest, NothingOpenMeansNoLibraryCall)
{
    RECT rc{0, 0, 10, 10};
    FILE_INFO info{};
    int w = 352, h = 288;
    EXPECT_EQ(0, m_player.GetPlayTime());
    EXPECT_EQ(0, m_player.GetFileLength());
    EXPECT_EQ(0, m_player.GetPlayRate());
    EXPECT_FALSE(m_player.IsPaused());
    EXPECT_FALSE(m_player.IsSoundOff());
    EXPECT_EQ(0, m_player.GetVolume());
    // SetFrameMode reports refusal as 1, the opposite sense to the BOOL calls below, where FALSE
    // is the refusal.
    EXPECT_EQ(1, m_player.SetFrameMode(2));
    EXPECT_EQ(0, m_player.GetFrameMode());
    EXPECT_EQ(0, m_player.PlayOneFrame(FALSE, FALSE));
    EXPECT_EQ(0, m_player.PlayChannelSound(1));
    const std::function<BOOL()> refused[] = {
        [&] { return m_player.Play(); },
        [&] { return m_player.Pause(TRUE); },
        [&] { return m_player.Stop(); },
        [&] { return m_player.SetPlayTime(1000); },
        [&] { return m_player.SetPlayRate(2); },
        [&] { return m_player.Faster(); },
        [&] { return m_player.Slower(); },
        [&] { return m_player.StopSound(); },
        [&] { return m_player.ResumeSound(0); },
        [&] { return m_player.SetVolume(20); },
        [&] { return m_player.CaptureA(0, "/tmp/x", 2); },
        [&] { return m_player.SetZoom(0, 500, 500, 200); },
        [&] { return m_player.SetPlayRect(0, &rc); },
        [&] { return m_player.GetVideoSize(0, &w, &h); },
        [&] { return m_player.GetFileInfo(&info); },
        [&] { return m_player.ShowOSDText(-1, 0, L"x", 1, 1, 0, 0); },
        [&] { return m_player.SetEndCallBack(nullptr, nullptr); },
    };
    for (const auto& call : refused)
        EXPECT_FALSE(call());
    // The message is streamed only when the check fails, that is when the log holds at least one
    // call, so front() then names the first stray one.
    EXPECT_TRUE(Calls().empty()) << Calls().front();
    EXPECT_TRUE(m_app.texts.empty());
}

// The step belongs to the wrapper, not to the record. GetPlayRate shows 0 while nothing is open,
// shows 3 again after the next Open, and Faster goes on from 3.
TEST_F(PlayerRulesTest, TheRateStepOutlivesStopCloseAndTheNextOpen)
{
    Open();
    ASSERT_TRUE(m_player.SetPlayRate(3));
    m_player.Stop();
    m_player.CloseFile();
    EXPECT_EQ(0, m_player.GetPlayRate()); // nothing open
    Open();
    EXPECT_EQ(3, m_player.GetPlayRate());
    ASSERT_TRUE(m_player.Faster());
    // The step after 3 is 4, and Faster hands it straight to the library.
    EXPECT_EQ("SetPlayRate(4)", Calls().back());
}

// At steps 6 and -6, one more step puts up a box. IDOK goes back to step 0 with a single
// SetPlayRate, while IDCANCEL keeps the step and calls nothing. From 5 or -5 the step to 6 or -6
// goes through without a box.
TEST_F(PlayerRulesTest, OneStepPastEitherEndAsksToGoBackToNormalSpeed)
{
    struct Case
    {
        int from;
        bool faster;
        int answer;
        int textId;
        int after;
        bool called;
    } cases[] = {
        {6, true, IDCANCEL, 10806, 6, false},
        {6, true, IDOK, 10806, 0, true},
        {-6, false, IDCANCEL, 10807, -6, false},
        {-6, false, IDOK, 10807, 0, true},
        {5, true, IDOK, 0, 6, true},
        {-5, false, IDOK, 0, -6, true},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        m_player.SetPlayRate(c.from);
        Calls().clear();
        m_app.texts.clear();
        m_app.answers = {c.answer};
        // ?: groups right to left, so "? true : false" applies only to Slower's result.
        EXPECT_EQ(c.called, c.faster ? m_player.Faster() : m_player.Slower() ? true : false);
        EXPECT_EQ(c.after, m_player.GetPlayRate());
        EXPECT_EQ(c.called ? 1 : 0, Fake().Count("SetPlayRate"));
        if (c.textId) {
            ASSERT_EQ(1u, m_app.texts.size());
            // The box must show the language table's text for the case's id; the next check keeps
            // an empty table entry from passing.
            EXPECT_EQ(CLanguage::GetInstance()->GetText(c.textId), m_app.texts[0]);
            EXPECT_FALSE(m_app.texts[0].empty());
        } else {
            EXPECT_TRUE(m_app.texts.empty());
        }
    }
}

TEST_F(PlayerRulesTest, SoundFollowsOneChannelAndAMuteOutlivesTheRecord)
{
    Open();
    Calls().clear();
    m_player.PlayChannelSound(1);
    m_player.PlayChannelSound(1);
    m_player.PlayChannelSound(2);
    // The first choice stops the sound before playing. Choosing channel 1 again plays without
    // stopping, and switching to channel 2 stops first. Each PlaySound is followed by SetPlayMode
    // for the same channel.
    const std::vector<std::string> expected = {
        "StopSound()",      "PlaySound(1)", "SetPlayMode(1,0)", "PlaySound(1)",
        "SetPlayMode(1,0)", "StopSound()",  "PlaySound(2)",     "SetPlayMode(2,0)",
    };
    EXPECT_EQ(expected, Calls());
    EXPECT_FALSE(m_player.IsSoundOff());

    // Muted, the next record stays silent when the sound is resumed.
    m_player.StopSound();
    // StopSound is a mute: IsSoundOff reports it, and the lines below show it survives CloseFile
    // and the next Open.
    EXPECT_TRUE(m_player.IsSoundOff());
    m_player.CloseFile();
    Open();
    Calls().clear();
    EXPECT_TRUE(m_player.ResumeSound(0));
    // While muted, ResumeSound still answers TRUE but plays nothing.
    EXPECT_EQ(0, Fake().Count("PlaySound"));
    EXPECT_TRUE(m_player.IsMuted());
    // Unmuted, it sounds again and the next record resumes it.
    m_player.PlayChannelSound(0);
    m_player.CloseFile();
    Open();
    Calls().clear();
    EXPECT_TRUE(m_player.ResumeSound(0));
    EXPECT_EQ(1, Fake().Count("PlaySound(0)"));
}

// Every Open sends SetVolume with the volume the wrapper holds: 50 for a new wrapper, 80 after
// SetVolume(80). Stop silences the sound without counting as a mute.
TEST_F(PlayerRulesTest, StopSilencesAndTheVolumeIsSetAtEveryOpen)
{
    Open();
    EXPECT_EQ("SetVolume(50)", Calls().back()) << "a new wrapper opens at the volume it shows";
    m_player.SetVolume(80);
    m_player.PlayChannelSound(0);
    Calls().clear();
    m_player.Stop();
    // Sound first, then the library's Stop.
    EXPECT_EQ((std::vector<std::string>{"StopSound()", "Stop()"}), Calls());
    EXPECT_TRUE(m_player.IsSoundOff());
    EXPECT_FALSE(m_player.IsMuted()) << "stopping is no mute";
    m_player.CloseFile();
    Calls().clear();
    Open();
    EXPECT_EQ("SetVolume(80)", Calls().back());
    EXPECT_EQ(80, m_player.GetVolume());
}

// Type 0 writes one bitmap and type 1 one JPEG, each under the name as given. Type 2 writes both,
// appending ".jpg" and ".bmp", and fails if either library result is nonzero (6 here). Type 5
// calls nothing and answers TRUE.
TEST_F(PlayerRulesTest, CapturesReportEveryFileTheyWereAskedFor)
{
    Open();
    struct Case
    {
        int type;
        int jpeg;
        int bmp;
        BOOL result;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 0, 0, TRUE, {"CaptureBMP(2,/tmp/shot)"}},
        {0, 0, 6, FALSE, {"CaptureBMP(2,/tmp/shot)"}},
        {1, 0, 0, TRUE, {"CaptureJPEG(2,/tmp/shot)"}},
        {1, 6, 0, FALSE, {"CaptureJPEG(2,/tmp/shot)"}},
        {2, 0, 0, TRUE, {"CaptureJPEG(2,/tmp/shot.jpg)", "CaptureBMP(2,/tmp/shot.bmp)"}},
        {2, 6, 0, FALSE, {"CaptureJPEG(2,/tmp/shot.jpg)", "CaptureBMP(2,/tmp/shot.bmp)"}},
        {2, 0, 6, FALSE, {"CaptureJPEG(2,/tmp/shot.jpg)", "CaptureBMP(2,/tmp/shot.bmp)"}},
        {5, 0, 0, TRUE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.jpeg) + " " + std::to_string(c.bmp));
        Calls().clear();
        Fake().jpegResult = c.jpeg;
        Fake().bmpResult = c.bmp;
        EXPECT_EQ(c.result, m_player.Capture(2, L"/tmp/shot", c.type));
        EXPECT_EQ(c.calls, Calls());
    }
    Calls().clear();
    // A null name and a 256-character name are both refused before any library call. The long one
    // would have to be cut short, and the cut name points at another file.
    EXPECT_FALSE(m_player.Capture(0, nullptr, 2));
    EXPECT_FALSE(m_player.CaptureA(0, std::string(256, 'a').c_str(), 2))
        << "a name cut short is another file";
    EXPECT_TRUE(Calls().empty());
}

// Wide texts go to the library as narrow bytes in the expected encoding; a null text is refused in
// both the wide and the narrow form.
TEST_F(PlayerRulesTest, TextsAndPathsGoOutInTheAnsiCodePage)
{
    Open();
    Calls().clear();
    EXPECT_TRUE(m_player.ShowOSDText(-1, 3, L"B-\u00c4 12", 10, 70, 0, 0xFFFFFF));
    EXPECT_EQ("ShowOSDText(-1,3,B-\xc3\x84 12)", Calls().back());
    EXPECT_FALSE(m_player.ShowOSDText(-1, 3, nullptr, 10, 70, 0, 0));
    EXPECT_FALSE(m_player.ShowOSDTextA(-1, 3, nullptr, 10, 70, 0, 0));
}

// A step while playing pauses first, so Pause(1) is logged before PlayOneFrame(1,1). A frame mode
// set afterwards reads back until CloseFile resets it to 0.
TEST_F(PlayerRulesTest, StepsPauseFirstAndFrameModesAreKeptUntilClose)
{
    Open();
    m_player.Play();
    Calls().clear();
    m_player.PlayOneFrame(TRUE, TRUE);
    EXPECT_EQ((std::vector<std::string>{"Pause(1)", "PlayOneFrame(1,1)"}), Calls());
    EXPECT_TRUE(m_player.IsPaused());
    EXPECT_EQ(0, m_player.SetFrameMode(2));
    EXPECT_EQ(2, m_player.GetFrameMode());
    m_player.CloseFile();
    EXPECT_EQ(0, m_player.GetFrameMode());
}

// Two password results are queued, one per open. OpenFile on a worker thread and OpenFileNoPrompt
// both hand the error back without a box. Exactly two library opens means neither one retried, and
// nothing is left open.
TEST_F(PlayerRulesTest, AProtectedGroupNeverPromptsOffTheUiThreadOrForPreviews)
{
    Fake().openResults = {STROVA_ERR_PASSWORD, STROVA_ERR_PASSWORD};
    FILE_GROUP group{};
    const int channels[] = {1};
    const HWND windows[] = {nullptr};
    int worker = -1;
    // join() finishes the worker before worker is read.
    std::thread([&] { worker = m_player.OpenFile(&group, channels, windows, 1, 0); }).join();
    EXPECT_EQ(STROVA_ERR_PASSWORD, worker);
    EXPECT_EQ(STROVA_ERR_PASSWORD,
              m_player.OpenFileNoPrompt(nullptr, &group, channels, windows, 1, nullptr, 0, 0));
    EXPECT_EQ(2, Fake().Count("OpenFile"));
    EXPECT_FALSE(m_player.IsOpen());
}
