#pragma once

// The program's command line: its own path, then one optional path to open; no switches.
// The application object reads it once at start-up and hands the result to the
// second-instance hand-over and to the settings store.

#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

class CCommandLine
{
public:
    enum
    {
        PATH_NONE = 0,
        PATH_FILE = 1,
        PATH_FOLDER = 2,
    };

    // The tokens of a command line (the program's own path first) and the path they name:
    // the second token, or a lone token that is not exePath (compared without case; with
    // no exePath a lone token is always the program). The path is a folder when it is a
    // directory, whatever its other attributes, a file when it is anything else that
    // exists, and names nothing when it does not exist.
    static CCommandLine Parse(const wchar_t* commandLine, const wchar_t* exePath = nullptr);

    int GetType() const { return m_nType; }
    // The path as the command line gave it, also when it names nothing.
    const CString& GetPath() const { return m_strPath; }
    CString GetFile() const { return m_nType == PATH_FILE ? m_strPath : CString(); }
    CString GetFolder() const { return m_nType == PATH_FOLDER ? m_strPath : CString(); }

private:
    int m_nType = PATH_NONE;
    CString m_strPath;
};

// Appends the tokens of a command line (the program's own path first) to tokens.
void SplitCommandLine(const wchar_t* text, std::vector<CString>& tokens);
