#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TestPaths.h"

#include "shell/Setting.h"
#include "common/Language.h"
#include "res/ResourceTables.h"

namespace apptest
{
using vantor::test::ScopedEnv;

inline std::wstring W(const std::string& s)
{
    return CString(s.c_str()).Str();
}

// A private settings tree and program folder: $XDG_* in a TempDir, and the program
// folder holding the assets' templates when asked.
class PrivateTree
{
public:
    explicit PrivateTree(bool withTemplates = true)
        : m_config("XDG_CONFIG_HOME", m_dir.Child("config")), m_data("XDG_DATA_HOME", m_dir.Child("data")),
          m_runtime("XDG_RUNTIME_DIR", m_dir.Child("runtime"))
    {
        std::filesystem::create_directories(m_dir.Child("app"));
        std::filesystem::create_directories(m_dir.Child("config") + "/vantor");
        std::filesystem::create_directories(m_dir.Child("runtime"));
        std::filesystem::permissions(m_dir.Child("runtime"), std::filesystem::perms::owner_all);
        if (withTemplates) {
            std::filesystem::copy(std::string(VANTOR_SOURCE_DIR) + "/assets", m_dir.Child("app"),
                                  std::filesystem::copy_options::recursive);
            // The skin pictures the build draws, so windows look as they do in the program.
            std::error_code ec;
            std::filesystem::copy(
                vantor::test::ArtifactDir().parent_path() / "bin" / "Theme", m_dir.Child("app") + "/Theme",
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                ec);
        }
        CSetting::SetAppFolderForTest(W(m_dir.Child("app")).c_str());
        CSetting::ReleaseInstance();
    }
    ~PrivateTree()
    {
        CSetting::ReleaseInstance();
        CSetting::SetAppFolderForTest(L"");
    }
    std::string Child(const std::string& name) const { return m_dir.Child(name); }
    std::string AppDir() const { return m_dir.Child("app") + "/"; }
    std::string UserIni() const { return m_dir.Child("config") + "/vantor/Player.ini"; }

private:
    vantor::test::TempDir m_dir;
    ScopedEnv m_config, m_data, m_runtime;
};

inline void UseEnglishTexts()
{
    CLanguage::GetInstance()->SetLanguageFile(
        W(std::string(VANTOR_SOURCE_DIR) + "/assets/language/english").c_str());
}

// The program as its windows meet it: the dialog tables, English texts, and the settings
// loaded from a private tree that holds the shipped templates. The tree lives as long as
// the returned object.
inline std::unique_ptr<PrivateTree> LoadEnglishProgram()
{
    vantor::res::RegisterResourceTables();
    UseEnglishTexts();
    auto tree = std::make_unique<PrivateTree>();
    CSetting::GetInstance()->Load(L"");
    return tree;
}
} // namespace apptest
