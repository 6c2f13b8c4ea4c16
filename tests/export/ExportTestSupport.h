#pragma once

// What the export tests share: an application object that answers message boxes and keeps
// their texts, recordings of the sample generator, and a spreadsheet reader.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/Afx.h"
#include "libs/strova/strova_types.h"
#include "shell/Setting.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/TestRecording.h"
#include "uikit/PathManager.h"

namespace exporttest
{
class CBoxApp : public CWinApp
{
public:
    CBoxApp() : CWinApp(L"export_tests") {}
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) override
    {
        boxes.emplace_back(lpszPrompt ? lpszPrompt : L"");
        return answer;
    }
    std::vector<std::wstring> boxes;
    int answer = IDOK;
};

std::wstring Text(int id);

// An export dialog whose password prompt types `answers` in turn, each kept as the prompt
// keeps what is typed, and then cancels.
template <typename Dialog> class CScriptedPassword : public Dialog
{
public:
    std::vector<std::string> answers;
    int prompts = 0;

protected:
    BOOL AskPassword() override
    {
        const int turn = prompts++;
        if (turn >= static_cast<int>(answers.size()))
            return FALSE;
        PASSWORD_ENTRY e{};
        std::strncpy(e.szPassword, answers[turn].c_str(), sizeof e.szPassword - 1);
        CSetting::GetInstance()->AddPassword(e.szPassword, CSetting::GetInstance()->IsSavePassword());
        return TRUE;
    }
};

// Groups of recordings and the frames they carry come from the shared test recordings.
using vantor::test::ExpectedFrames;
using vantor::test::MakeGroup;
using vantor::test::MakeGroupAt;

// What the export dialogs' tests start from: settings, skin and dialog templates loaded
// from a private tree, an output folder and a group of recordings under it.
class ExportDialogTest : public ::testing::Test
{
protected:
    void LoadSkin();
    // m_out becomes the tree's `outName` folder; the group's recordings go to rec/.
    void MakeFiles(const std::string& outName, int channels, int durationMs);

    apptest::PrivateTree m_tree{true};
    std::unique_ptr<CPathManager> m_theme;
    CBoxApp m_app;
    FILE_GROUP m_group{};
    std::string m_out;
};

// The first `maxRows` rows of the workbook's sheet as '|'-joined texts (null cells empty) and
// its row count, read by openpyxl; false with a reason when no python3 with openpyxl is there
// or it cannot read the file.
bool ReadSheet(const std::string& path, const std::string& sheet, std::size_t maxRows,
               std::vector<std::string>& rows, std::size_t& total, std::string& why);
} // namespace exporttest
