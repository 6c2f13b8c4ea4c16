#include "shell/CommandLine.h"

#include <string>

#include "platform/win/WinFile.h"
#include "platform/win/WinProcess.h"

CCommandLine CCommandLine::Parse(const wchar_t* commandLine, const wchar_t* exePath)
{
    CCommandLine parsed;
    std::vector<CString> tokens;
    SplitCommandLine(commandLine, tokens);
    if (tokens.size() >= 2)
        parsed.m_strPath = tokens[1];
    else if (tokens.size() == 1 && exePath && *exePath && tokens[0].CompareNoCase(exePath) != 0)
        parsed.m_strPath = tokens[0];
    if (parsed.m_strPath.IsEmpty())
        return parsed;
    const DWORD attributes = ::GetFileAttributesW(parsed.m_strPath);
    // A folder may also be read-only, hidden or a link: only the directory bit counts.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        parsed.m_nType = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PATH_FOLDER : PATH_FILE;
    return parsed;
}

void SplitCommandLine(const wchar_t* text, std::vector<CString>& tokens)
{
    if (text == nullptr || *text == 0)
        return;
    // The platform's split undoes exactly the quoting the command line was built
    // with, so a path holding quotes, blanks or trailing backslashes comes back whole.
    for (const std::wstring& arg : vantor::win::SplitCommandLine(text))
        tokens.emplace_back(arg);
}
