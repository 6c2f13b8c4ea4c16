/*
 * Puts the program into the Linux desktop. It records file types as shared-mime-info XML and the
 * program as a hidden desktop entry under the data home, and sets or reads the default application
 * per type in mimeapps.list under the config home, using the profile-string functions. Whole files
 * go through WriteFileAtomically, which writes a temporary sibling and renames it over the target,
 * so readers see either the old file or the new one. After each write, an update tool is run to
 * refresh the desktop caches; SetDesktopToolsEnabled can turn those runs off. It also offers
 * file-mode helpers and a private runtime folder.
 */
#include "platform/win/WinDesktop.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/WinProfile.h"
#include "platform/win/WinText.h"

extern char** environ;

namespace vantor::win
{
namespace
{
// When false, RunTool does nothing; presumably tests turn it off so they need no desktop tools.
std::atomic<bool> g_toolsEnabled{true};

std::string Utf8(const std::wstring& text)
{
    // A length of -1 counts the end character, so n includes it and the string is trimmed by one
    // afterwards; conversion failure yields an empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(size_t(n - 1));
    return out;
}

std::wstring Wide(const std::string& text)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
    out.resize(size_t(n - 1));
    return out;
}

std::string XdgBase(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    // Only absolute values are honoured, as with XDG_STATE_HOME elsewhere. For example,
    // XDG_DATA_HOME unset with HOME "/home/u" gives "/home/u/.local/share".
    if (value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallback;
}

// Runs a helper tool with an argument vector, when it is installed; waits for it.
void RunTool(const std::vector<std::string>& argv)
{
    if (!g_toolsEnabled.load())
        return;
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The tool is looked up on PATH. If it is missing or cannot be started, the call returns
    // silently, and its exit status is never checked.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

BOOL WriteFileAtomically(const std::string& target, const std::string& bytes, mode_t mode)
{
    // The temporary file sits beside the target, so the rename stays on one file system and
    // replaces the target in a single step.
    std::string temp = target + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return FALSE;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // mkstemp creates the file with mode 0600, so fchmod sets the final mode before the rename.
    // fsync puts the bytes on disk first, so a crash cannot leave the target renamed but empty.
    bool ok = done == bytes.size() && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    // Errors are ignored here; a missing folder makes mkstemp fail, and the call returns FALSE.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return WriteFileAtomically(path, bytes, 0644);
}

// Escapes text for both element content and double-quoted attributes, which are the only attribute
// form the callers build.
std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::wstring MimeAppsPath()
{
    return GetConfigHome() + L"/mimeapps.list";
}
const wchar_t* const kDefaults = L"Default Applications";
} // namespace

BOOL SetFileMode(const std::wstring& path, unsigned mode)
{
    return ::chmod(Utf8(path).c_str(), mode_t(mode)) == 0 ? TRUE : FALSE;
}

int GetFileMode(const std::wstring& path)
{
    struct stat st
    {
    };
    if (::stat(Utf8(path).c_str(), &st) != 0)
        return -1;
    // Keeps the permission, setuid, setgid and sticky bits without the file-type bits. -1 means
    // stat failed.
    return int(st.st_mode & 07777);
}

BOOL IsFolderWritable(const std::wstring& folder)
{
    std::string p = Utf8(folder);
    struct stat st
    {
    };
    if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return FALSE;
    return ::access(p.c_str(), W_OK | X_OK) == 0 ? TRUE : FALSE;
}

std::wstring GetRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // For example, with XDG_RUNTIME_DIR unset and uid 1000 this is "/tmp/vantor-1000". mkdir
    // errors are ignored because the folder may already exist; the checks below decide.
    std::string folder = runtime && *runtime == '/' ? std::string(runtime) + "/vantor"
                                                    : "/tmp/vantor-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st
    {
    };
    // A folder someone else made (or a link to one) is no place for our hand-over.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    // Access for group and others is removed; if that fails, no folder is returned.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return Wide(folder) + L"/";
}

std::wstring GetDataHome()
{
    return Wide(XdgBase("XDG_DATA_HOME", ".local/share"));
}
std::wstring GetConfigHome()
{
    return Wide(XdgBase("XDG_CONFIG_HOME", ".config"));
}

BOOL DesktopWriteMimeTypes(const std::wstring& package, const std::vector<DesktopMimeType>& types)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const auto& t : types) {
        xml += "  <mime-type type=\"" + XmlEscape(Utf8(t.type)) + "\">\n";
        xml += "    <comment>" + XmlEscape(Utf8(t.comment)) + "</comment>\n";
        for (const auto& g : t.globs)
            xml += "    <glob pattern=\"" + XmlEscape(Utf8(g)) + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    std::string mimeRoot = Utf8(GetDataHome()) + "/mime";
    // The package name becomes the file name under mime/packages. The database is then rebuilt
    // from that folder, and the result is TRUE even when the tool is missing.
    if (!WriteWholeFile(mimeRoot + "/packages/" + Utf8(package) + ".xml", xml))
        return FALSE;
    RunTool({"update-mime-database", mimeRoot});
    return TRUE;
}

std::wstring DesktopExecLine(const std::wstring& program)
{
    // Desktop-entry quoting: the path in double quotes, with ", `, $ and \ escaped.
    std::wstring quoted = L"\"";
    for (wchar_t c : program) {
        if (c == L'"' || c == L'`' || c == L'$' || c == L'\\')
            quoted += L'\\';
        quoted += c;
    }
    // %f asks the desktop to pass one file path. For example, a program path containing $ becomes
    // "...\$" %f.
    return quoted + L"\" %f";
}

BOOL DesktopWriteEntry(const std::wstring& desktopId, const std::wstring& name, const std::wstring& program,
                       const std::wstring& icon, const std::vector<std::wstring>& mimeTypes)
{
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + Utf8(name) +
                        "\nExec=" + Utf8(DesktopExecLine(program)) + "\nTerminal=false\nNoDisplay=true\n";
    if (!icon.empty())
        entry += "Icon=" + Utf8(icon) + "\n";
    entry += "MimeType=";
    // Each type ends with ';', the list separator of desktop entries.
    for (const auto& m : mimeTypes)
        entry += Utf8(m) + ";";
    entry += "\n";
    std::string folder = Utf8(GetDataHome()) + "/applications";
    if (!WriteWholeFile(folder + "/" + Utf8(desktopId), entry))
        return FALSE;
    RunTool({"update-desktop-database", folder});
    return TRUE;
}

std::wstring DesktopReadExec(const std::wstring& desktopId)
{
    std::wstring path = GetDataHome() + L"/applications/" + desktopId;
    wchar_t buf[4096] = {};
    GetPrivateProfileStringW(L"Desktop Entry", L"Exec", L"", buf, 4096, path.c_str());
    // Holds at most 4096 characters; a missing file or key yields an empty string.
    return buf;
}

std::wstring DesktopGetDefault(const std::wstring& mimeType)
{
    wchar_t buf[1024] = {};
    GetPrivateProfileStringW(kDefaults, mimeType.c_str(), L"", buf, 1024, MimeAppsPath().c_str());
    std::wstring value = buf;
    // A value may list several ids; only the first is kept, so "a.desktop;b.desktop;" gives
    // "a.desktop".
    size_t semi = value.find(L';');
    if (semi != std::wstring::npos)
        value.resize(semi);
    return value;
}

BOOL DesktopSetDefault(const std::wstring& mimeType, const std::wstring& desktopId)
{
    // This overload throws std::filesystem::filesystem_error if the folder cannot be created. The
    // write replaces any whole list with this single id.
    std::filesystem::create_directories(Utf8(GetConfigHome()));
    return WritePrivateProfileStringW(kDefaults, mimeType.c_str(), desktopId.c_str(), MimeAppsPath().c_str());
}

BOOL DesktopRemoveDefault(const std::wstring& mimeType, const std::wstring& desktopId)
{
    // The entry is left alone unless its first listed id is this desktopId, so another program's
    // default is not removed.
    if (DesktopGetDefault(mimeType) != desktopId)
        return FALSE;
    return WritePrivateProfileStringW(kDefaults, mimeType.c_str(), nullptr, MimeAppsPath().c_str());
}

void SetDesktopToolsEnabled(BOOL enabled)
{
    g_toolsEnabled = enabled != FALSE;
}
} // namespace vantor::win

namespace vantor::win
{
BOOL WriteFileOwnerOnly(const std::wstring& path, const std::string& bytes)
{
    // Unlike WriteWholeFile, no folders are created, and the file is readable by its owner alone.
    return WriteFileAtomically(Utf8(path), bytes, 0600);
}
} // namespace vantor::win
