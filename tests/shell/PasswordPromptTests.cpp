// The password prompt's own rules: the edit's length limit and the entry a typed password
// becomes.

#include <gtest/gtest.h>

#include <string>

#include "ShellDialogEnv.h"
#include "tests/support/ModalDriver.h"

#include "res/Resource.h"
#include "shell/DlgPassword.h"

using vantor::test::Click;
using vantor::test::ModalDriver;
using vantor::test::TypeText;

namespace
{
// Reads at most 127 characters of the edit plus the terminator.
std::wstring EditText(HWND dialog)
{
    wchar_t text[128] = {};
    ::GetDlgItemText(dialog, IDC_PASSWORD_EDIT, text, 128);
    return text;
}

class PasswordPromptTest : public dlgtest::DialogTest
{
protected:
    // The base setup must run before Load.
    void SetUp() override
    {
        DialogTest::SetUp();
        Load();
    }
};
} // namespace

TEST_F(PasswordPromptTest, TheEditTakesThirtyTwoCharacters)
{
    // The driver runs this on the shown dialog. Forty typed characters must leave only 32. Cancel
    // makes DoModal return IDCANCEL, and Shown counts a single display.
    ModalDriver driver([](HWND dialog) {
        TypeText(dialog, std::wstring(40, L'k'));
        EXPECT_EQ(std::wstring(32, L'k'), EditText(dialog));
        Click(dialog, IDCANCEL);
    });
    CDlgPassword prompt;
    EXPECT_EQ(IDCANCEL, prompt.DoModal());
    EXPECT_EQ(1, driver.Shown());
}

// MakeEntry stores UTF-8 cut to at most 36 bytes without splitting a character. 17 'a' plus 10
// two-byte 'ä' is 37 bytes, cut to 17 + 9 × 2 = 35. 13 three-byte characters is 39 bytes, cut to
// 12 × 3 = 36. Everything after the text must be zero.
TEST(PasswordEntry, CutToThirtySixBytesAtACharacterBoundary)
{
    struct Case
    {
        std::wstring typed;
        std::string entry;
    } cases[] = {
        {L"abc", "abc"},
        {std::wstring(40, L'a'), std::string(36, 'a')},
        {std::wstring(17, L'a') + std::wstring(10, L'\u00e4'), std::string(17, 'a') +
                                                                   [] {
                                                                       std::string s;
                                                                       for (int i = 0; i < 9; ++i)
                                                                           s += "\xc3\xa4";
                                                                       return s;
                                                                   }()},
        {std::wstring(13, L'\u8f66'),
         [] {
             std::string s;
             for (int i = 0; i < 12; ++i)
                 s += "\xe8\xbd\xa6";
             return s;
         }()},
        {L"", ""},
    };
    for (const Case& c : cases) {
        const PASSWORD_ENTRY e = CDlgPassword::MakeEntry(c.typed.c_str());
        EXPECT_EQ(c.entry, std::string(e.szPassword));
        for (size_t i = c.entry.size(); i < sizeof(e.szPassword); ++i)
            ASSERT_EQ(0, e.szPassword[i]) << i;
    }
}
