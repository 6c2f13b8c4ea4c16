/*
 * Implements the helpers the export tests share: a shell runner, a language-text lookup, a
 * workbook reader that hands the sheet to a python3 with openpyxl, and the setup steps of
 * ExportDialogTest. ReadSheet first probes for an interpreter that can import openpyxl. It then
 * writes a short script next to the artifact folder and parses what the script prints: the row
 * count on the first line, then one '|'-joined line per row. LoadSkin loads the settings, installs
 * the skin theme kept in m_theme and registers the resource tables; the dialog tests call it
 * before creating their dialog.
 */
#include "ExportTestSupport.h"

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/Language.h"
#include "res/ResourceTables.h"
#include "shell/Setting.h"
#include "uikit/SkinTheme.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestRecording.h"

namespace exporttest
{
namespace
{
// Runs the command through the shell and returns everything it wrote to stdout. status gets
// pclose's result, or -1 when the pipe could not be opened, so callers treat 0 as success.
std::string Run(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    status = ::pclose(pipe);
    return out;
}
} // namespace

std::wstring Text(int id)
{
    return CLanguage::GetInstance()->GetText(id);
}

bool ReadSheet(const std::string& path, const std::string& sheet, std::size_t maxRows,
               std::vector<std::string>& rows, std::size_t& total, std::string& why)
{
    // The first interpreter that has openpyxl: the one on PATH, else the system's.
    std::string python;
    for (const char* candidate : {"python3", "/usr/bin/python3"}) {
        int status = 0;
        // Only the exit status is used: a failed import or a missing interpreter gives non-zero,
        // and stderr is silenced.
        Run(std::string(candidate) + " -c 'import openpyxl' 2>/dev/null", status);
        if (status == 0) {
            python = candidate;
            break;
        }
    }
    if (python.empty()) {
        why = "no python3 with openpyxl";
        return false;
    }
    const std::string script = vantor::test::ArtifactDir().parent_path().string() + "/read_sheet.py";
    vantor::test::WriteFile(script,
                            "import sys, openpyxl\n"
                            "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                            "sheet = book[sys.argv[2]]\n"
                            "print(sheet.max_row)\n"
                            "for row in sheet.iter_rows(max_row=int(sys.argv[3]), values_only=True):\n"
                            "    print('|'.join('' if v is None else str(v) for v in row))\n");
    int status = 0;
    // Path and sheet name are wrapped in single quotes for the shell; maxRows goes unquoted as a
    // plain number.
    const std::string out =
        Run(python + " '" + script + "' '" + path + "' '" + sheet + "' " + std::to_string(maxRows), status);
    if (status != 0) {
        // openpyxl is there: a workbook it cannot read is a fault of the writer.
        why = "openpyxl could not read the workbook";
        ADD_FAILURE() << why << ": " << out;
        return false;
    }
    // Any text after the last newline is not kept as a row.
    std::size_t start = out.find('\n');
    if (start == std::string::npos)
        return why = "openpyxl printed nothing", false;
    // std::stoul throws if the first line is not a number.
    total = std::stoul(out.substr(0, start));
    ++start;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        rows.push_back(out.substr(start, end - start));
    return true;
}

void ExportDialogTest::LoadSkin()
{
    CSetting::GetInstance()->Load(L"");
    m_theme = std::make_unique<CPathManager>(apptest::W(m_tree.AppDir()).c_str());
    SetSkinTheme(m_theme.get());
    vantor::res::RegisterResourceTables();
}

void ExportDialogTest::MakeFiles(const std::string& outName, int channels, int durationMs)
{
    // m_out ends in '/', so the tests can append a file name to it directly.
    m_out = m_tree.Child(outName) + "/";
    std::filesystem::create_directories(m_tree.Child("rec"));
    m_group = MakeGroup(m_tree.Child("rec"), channels, durationMs);
    // A failed ASSERT inside a void helper only returns from the helper, so callers wrap MakeFiles
    // in ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_EQ(m_group.nCount, channels);
}
} // namespace exporttest
