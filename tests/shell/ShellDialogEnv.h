#pragma once

// A private program folder, settings tree and desktop for the shell's dialogs, with the
// skins the build draws, the chosen language's texts, a recording application for
// message boxes and a stand-in main window.

#include <memory>
#include <string>

#include "AppTestEnv.h"
#include "DialogDriver.h"
#include "platform/win/WinDesktop.h"
#include "platform/win/WinProfile.h"
#include "tests/support/FakeMainServices.h"

#include "res/ResourceTables.h"

#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

namespace dlgtest
{
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vantor::win::SetDesktopToolsEnabled(FALSE);
        vantor::res::RegisterResourceTables(apptest::W(m_tree.AppDir()).c_str());
        m_theme = std::make_unique<CPathManager>(apptest::W(m_tree.AppDir()).c_str());
        SetSkinTheme(m_theme.get());
    }
    void TearDown() override
    {
        SetSkinTheme(nullptr);
        vantor::win::SetDesktopToolsEnabled(TRUE);
    }

    // Loads the settings and then the texts of the language ("english", "chinese").
    CSetting* Load(const char* language = "english")
    {
        CSetting* s = CSetting::GetInstance();
        s->Load(L"");
        s->SetExePathForTest(L"/opt/vantor/bin/vantor");
        UseLanguage(language);
        return s;
    }
    static void UseLanguage(const char* language)
    {
        CLanguage::GetInstance()->SetLanguageFile(
            apptest::W(std::string(VANTOR_SOURCE_DIR) + "/assets/language/" + language).c_str());
    }
    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetText(id); }

    // A value of the user's Player.ini as the file holds it now.
    int IniInt(const wchar_t* section, const wchar_t* key, int def = -999) const
    {
        return int(GetPrivateProfileIntW(section, key, def, apptest::W(m_tree.UserIni()).c_str()));
    }
    void WriteIni(const std::string& file, const wchar_t* section, const wchar_t* key, const wchar_t* value)
    {
        WritePrivateProfileStringW(section, key, value, apptest::W(file).c_str());
    }

    apptest::PrivateTree m_tree{true};
    std::unique_ptr<CPathManager> m_theme;
    RecordingApp m_app;
    vantor::test::FakeMainServices m_main;
};
} // namespace dlgtest
