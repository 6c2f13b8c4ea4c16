// ShellExecute's "open" through xdg-open, started without a shell.

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cwctype>
#include <string>
#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "platform/win/WinShell.h"
#include "platform/win/WinShellShow.h"
#include "platform/win/WinUser.h"

// Passed to posix_spawnp so that xdg-open runs with the caller's environment.
extern char** environ;

namespace
{
// How long the caller waits for the opener's verdict.
constexpr auto kVerdictWait = std::chrono::seconds(5);

bool IsOpenVerb(LPCWSTR verb)
{
    // A null or empty verb means the default action and is taken as "open"; the comparison ignores
    // case.
    if (!verb || !*verb)
        return true;
    return QString::fromWCharArray(verb).compare(QStringLiteral("open"), Qt::CaseInsensitive) == 0;
}

// "scheme:" of two or more letters (so a drive-like "c:" is no scheme).
bool IsUrl(const std::wstring& target)
{
    const size_t colon = target.find(L':');
    // Examples: "mailto:x" and "svn+ssh:h" are URLs, while "c:\x" (one letter) and "1a:b" (not
    // starting with a letter) are not.
    if (colon == std::wstring::npos || colon < 2 || !std::iswalpha(target[0]))
        return false;
    for (size_t i = 1; i < colon; ++i)
        if (!std::iswalnum(target[i]) && target[i] != L'+' && target[i] != L'-' && target[i] != L'.')
            return false;
    return true;
}

// The exit code of xdg-open (0 done, 2 no such file, 3 no opener, 4 failed),
// 0 when it is still busy after the wait, or -1 when it could not start.
int RunOpener(const std::string& target)
{
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH for xdg-open; a failure to start is reported as -1, which callers
    // treat as having no opener.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return -1;
    const auto until = std::chrono::steady_clock::now() + kVerdictWait;
    for (;;) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child is still running. The loop polls every 10
        // ms, retries after EINTR, and a child ended by a signal counts as failed (4).
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
        if (done < 0 && errno != EINTR)
            return 4;
        if (std::chrono::steady_clock::now() >= until) {
            // Still opening: let it finish on its own and reap it then.
            std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

struct Outcome
{
    // 42 marks success here; each failure uses one of the SE_ERR_* codes, all of which are 32 or
    // less.
    int seCode;  // above 32 on success
    DWORD error; // for SetLastError
};

Outcome Open(LPCWSTR verb, LPCWSTR file, LPCWSTR directory)
{
    if (!file || !*file)
        return {SE_ERR_FNF, ERROR_FILE_NOT_FOUND};
    if (!IsOpenVerb(verb))
        return {SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION};
    std::wstring target = file;
    if (!IsUrl(target)) {
        QString path = QString::fromStdWString(target);
        // A relative file is looked up under directory when one is given; otherwise it is taken
        // relative to the process's working folder.
        if (QFileInfo(path).isRelative() && directory && *directory)
            path = QDir(QString::fromWCharArray(directory)).filePath(path);
        const QFileInfo info(path);
        // A missing file gives SE_ERR_FNF when its folder exists, and SE_ERR_PNF when the folder
        // is missing too.
        if (!info.exists())
            return info.dir().exists() ? Outcome{SE_ERR_FNF, ERROR_FILE_NOT_FOUND}
                                       : Outcome{SE_ERR_PNF, ERROR_PATH_NOT_FOUND};
        target = info.absoluteFilePath().toStdWString();
    }
    // An opener that timed out (0) counts as success, exit 2 as a missing file, and any other
    // result, including -1 for a failed start, as no association.
    switch (RunOpener(QString::fromStdWString(target).toUtf8().toStdString())) {
    case 0:
        return {42, ERROR_SUCCESS};
    case 2:
        return {SE_ERR_FNF, ERROR_FILE_NOT_FOUND};
    default:
        return {SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION};
    }
}
// "Explorer.exe" with "/select,<path>" shows the file selected; with a folder
// it opens that folder. The path is taken whole, never split into words.
bool IsFileManagerProgram(LPCWSTR file)
{
    if (!file)
        return false;
    // Backslashes become '/' so that "C:\Windows\explorer.exe" still gives the name
    // "explorer.exe".
    const QString name =
        QFileInfo(QString::fromWCharArray(file).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    return name.compare(QStringLiteral("explorer.exe"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("explorer"), Qt::CaseInsensitive) == 0;
}

Outcome FileManager(LPCWSTR parameters)
{
    QString text = QString::fromWCharArray(parameters ? parameters : L"").trimmed();
    // Example: '/select,"/home/a b.txt"' selects the file "/home/a b.txt"; the 8 characters of the
    // prefix are cut off and then the quotes are removed.
    const bool select = text.startsWith(QStringLiteral("/select,"), Qt::CaseInsensitive);
    if (select)
        text = text.mid(8).trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    const std::wstring path = text.toStdWString();
    const BOOL shown = select ? ShowFileInFolder(path.c_str()) : OpenFolderWindow(path.c_str());
    if (shown)
        return {42, ERROR_SUCCESS};
    // When showing fails, ERROR_NO_ASSOCIATION is passed on, and any other last error is reported
    // as a missing file.
    return GetLastError() == ERROR_NO_ASSOCIATION ? Outcome{SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION}
                                                  : Outcome{SE_ERR_FNF, ERROR_FILE_NOT_FOUND};
}
} // namespace

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info)
{
    // cbSize must match this struct exactly; a mismatch fails before anything is opened.
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Outcome outcome = IsFileManagerProgram(info->lpFile)
                                ? FileManager(info->lpParameters)
                                : Open(info->lpVerb, info->lpFile, info->lpDirectory);
    // hInstApp is filled in on failure as well, so callers can read the SE_ERR_* code.
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(outcome.seCode));
    info->hProcess = nullptr;
    if (outcome.seCode <= 32) {
        SetLastError(outcome.error);
        return FALSE;
    }
    return TRUE;
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int)
{
    const Outcome outcome =
        IsFileManagerProgram(file) ? FileManager(parameters) : Open(verb, file, directory);
    // The last error is set only on failure; on success it is left as it was.
    if (outcome.seCode <= 32)
        SetLastError(outcome.error);
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(outcome.seCode));
}
