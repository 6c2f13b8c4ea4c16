// The player's password loop with a protected recording: a wrong password asks again, the
// right one opens, cancel leaves nothing open, an empty one is refused, and a password typed
// with saving off serves one open only.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QImage>
#include <QWidget>

#include "PlaybackTestSupport.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/TestPaths.h"

#include "platform/win/WndTable.h"

#include "common/Language.h"
#include "res/Resource.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"
#include "playback/StrovaPlayer.h"

using namespace playtest;

namespace
{
// Reads the prompt's password edit box, up to 127 characters.
std::wstring EditText(HWND dialog)
{
    wchar_t text[128] = {};
    ::GetDlgItemText(dialog, IDC_PASSWORD_EDIT, text, 128);
    return text;
}

class PasswordLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::UseEnglishTexts();
        CSetting::GetInstance()->Load(L"");
        m_theme = std::make_unique<CPathManager>(apptest::W(m_tree.AppDir()).c_str());
        SetSkinTheme(m_theme.get());
        // A single protected disk with the password "secret". SetUp insists on two groups and a
        // nonzero protected mask on the first, so every test opens a record that prompts.
        auto options = SmallDisk(m_dir.Child("disk"), 1);
        options.password = "secret";
        m_groups = MakeGroups(options);
        ASSERT_EQ(2u, m_groups.size());
        ASSERT_NE(0, m_groups[0].nProtectedMask);
    }
    void TearDown() override
    {
        // Closing here leaves nothing open, whether or not the test closed the record itself.
        m_player.CloseFile();
        SetSkinTheme(nullptr);
    }
    int Open(int index)
    {
        // Each open renders one channel into the board's window 1.
        const HWND windows[] = {PictureBoard::Window(1)};
        return m_player.OpenFile(&m_groups[index], m_groups[index].nChannel, windows, 1, 1);
    }
    std::string Remembered()
    {
        auto list = CSetting::GetInstance()->GetPasswordList();
        return list.empty() ? std::string("<none>") : std::string(list[0].szPassword);
    }
    std::string AuthFile() { return m_tree.Child("config") + "/vantor/authz.dat"; }

    apptest::PrivateTree m_tree{true};
    vantor::test::TempDir m_dir;
    std::unique_ptr<CPathManager> m_theme;
    ScriptedApp m_app;
    PictureBoard m_board;
    std::vector<FILE_GROUP> m_groups;
    CStrovaPlayer m_player;
};
} // namespace

TEST_F(PasswordLoopTest, AWrongPasswordAsksAgainAndTheRightOneOpens)
{
    int prompt = 0;
    // The callback runs once per prompt: the first prompt types a wrong password, the second the
    // right one.
    ModalDriver driver([&](HWND dialog) {
        ++prompt;
        if (prompt == 2) {
            // A fresh prompt: empty, with the switch as stored.
            EXPECT_EQ(L"", EditText(dialog));
            EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(dialog, IDC_PASSWORD_SAVE));
            const QImage shot = vantor::win::Lookup(dialog)->widget->grab().toImage();
            shot.save(QString::fromStdString((vantor::test::ArtifactDir() / "password_prompt.png").string()));
        }
        TypeText(dialog, prompt == 1 ? L"wrong" : L"secret");
        Click(dialog, IDOK);
    });
    std::filesystem::create_directories(vantor::test::ArtifactDir());
    // Open returns 0 only after the second prompt has accepted the password.
    EXPECT_EQ(0, Open(0));
    EXPECT_EQ(2, driver.Shown());
    EXPECT_TRUE(m_player.IsOpen());
    EXPECT_EQ("secret", Remembered());
    EXPECT_EQ(56u, std::filesystem::file_size(AuthFile())) << "saving is on: it is remembered";
    // The remembered password opens the next record without asking.
    m_player.CloseFile();
    EXPECT_EQ(0, Open(1));
    // Shown stays at 2, so the second group opened without a third prompt.
    EXPECT_EQ(2, driver.Shown());
}

TEST_F(PasswordLoopTest, CancelLeavesNothingOpenAndNothingStored)
{
    ModalDriver driver([](HWND dialog) {
        TypeText(dialog, L"typed");
        Click(dialog, IDCANCEL);
    });
    // Cancel ends the loop with STROVA_ERR_PASSWORD after one prompt, and the typed text is not
    // remembered.
    EXPECT_EQ(STROVA_ERR_PASSWORD, Open(0));
    EXPECT_EQ(1, driver.Shown());
    EXPECT_FALSE(m_player.IsOpen());
    EXPECT_EQ("<none>", Remembered());
}

TEST_F(PasswordLoopTest, AnEmptyPasswordIsRefusedAndThePromptStays)
{
    ModalDriver driver([&](HWND dialog) {
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_EQ("<none>", Remembered());
        TypeText(dialog, L"secret");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(0, Open(0));
    EXPECT_EQ(1, driver.Shown());
    // The refusal reports exactly one text through the scripted app. The text must also be
    // non-empty, so a missing language entry fails the test.
    ASSERT_EQ(1u, m_app.texts.size());
    EXPECT_EQ(CLanguage::GetInstance()->GetText(10655), m_app.texts[0]);
    EXPECT_FALSE(m_app.texts[0].empty());
}

// With saving off a typed password opens that record and is then forgotten: the
// remembered one is empty after every open, so the next record asks again.
TEST_F(PasswordLoopTest, WithSavingOffEveryOpenForgetsTheTypedPassword)
{
    ModalDriver driver([](HWND dialog) {
        // Saving is turned off only if the switch is on, because BM_CLICK toggles it.
        if (::IsDlgButtonChecked(dialog, IDC_PASSWORD_SAVE) == BST_CHECKED)
            ::SendMessage(::GetDlgItem(dialog, IDC_PASSWORD_SAVE), BM_CLICK, 0, 0);
        TypeText(dialog, L"secret");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(0, Open(0));
    EXPECT_FALSE(CSetting::GetInstance()->IsSavePassword());
    EXPECT_EQ("", Remembered());
    // The auth file may be absent or 16 bytes long, and it must never hold the password as typed.
    EXPECT_TRUE(!std::filesystem::exists(AuthFile()) || std::filesystem::file_size(AuthFile()) == 16u);
    EXPECT_EQ(std::string::npos, vantor::test::ReadFile(AuthFile()).find("secret"));
    m_player.CloseFile();
    EXPECT_EQ(0, Open(1));
    // Two prompts in all: the second open had to ask again.
    EXPECT_EQ(2, driver.Shown());
    EXPECT_EQ("", Remembered());
}
