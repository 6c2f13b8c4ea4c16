/*
 * Implements the Win32 shell and shlwapi path subset on a POSIX file system, with '/' as
 * separator; paths travel as wide text and become UTF-8 only where the file system is touched
 * (Narrow), coming back through Widen. Known folders are read from the XDG environment variables
 * and user-dirs.dirs on every call, with nothing cached. The in-place Path* helpers work on caller
 * buffers of MAX_PATH wide characters, and the combining and canonicalizing ones pass their result
 * through Canonical and CopyOut, so a result that would not fit makes the call fail.
 * SHFileOperationW splits the double-NUL lists and hands delete, copy and move to DeleteItems and
 * CopyOrMove, which go on past failed items and return the last error seen.
 */
#include "platform/win/WinShell.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Paths are wide text here and UTF-8 in the file system.
std::string Narrow(const wchar_t* text)
{
    // A null pointer gives an empty string, so callers can pass optional paths straight through.
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text) {
        auto c = static_cast<char32_t>(*text);
        // Lone surrogates and values past U+10FFFF cannot be encoded in UTF-8, so each becomes
        // U+FFFD instead of producing invalid bytes.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        // Standard UTF-8 lengths: for example U+00E9 is below 0x800, so it takes two bytes, 0xC3
        // 0xA9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring Widen(const std::string& text)
{
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes: 110xxxxx gives 1, 1110xxxx gives 2,
        // 11110xxx gives 3. A stray continuation byte or 0xF8 and above gives -1.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // The bound checks that every continuation byte lies inside the string; for a single-byte
        // character the added 1 makes the test always pass.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            ok = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // When extra is -1, ok is already false, so kMin is never indexed with it. Example: C0 80
        // decodes to 0, below kMin[1] = 0x80, so it is rejected as overlong.
        ok = ok && c >= kMin[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        // A bad sequence costs one U+FFFD and advances one byte only, so the next byte is tried
        // again as a lead byte.
        if (!ok) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

fs::path ToPath(const wchar_t* text)
{
    return fs::path(Narrow(text));
}

bool CopyOut(const std::wstring& text, LPWSTR out)
{
    // The text and its terminator must fit in MAX_PATH: 259 characters fit, 260 do not, and then
    // nothing is written.
    if (text.size() >= MAX_PATH)
        return false;
    std::wmemcpy(out, text.c_str(), text.size() + 1);
    return true;
}

std::string HomeDir()
{
    // HOME wins when it is set and non-empty; the password database comes next, and "/" is the
    // last resort.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string XdgBase(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    // Only an absolute value counts; an unset variable or a relative one such as "cfg" falls back
    // to HOME plus the fallback name.
    if (value && value[0] == '/')
        return value;
    return HomeDir() + "/" + fallback;
}

// A user folder from user-dirs.dirs (lines like XDG_VIDEOS_DIR="$HOME/Videos").
std::string UserDir(const char* key, const char* fallback)
{
    std::ifstream in(XdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = std::string(key) + "=";
    // An unreadable or missing file ends this loop at once, so the fallback folder under HOME is
    // returned.
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: "$HOME/Videos" becomes HOME + "/Videos". A line that
        // still is not absolute is skipped, and a later matching line can still win.
        if (value.rfind("$HOME", 0) == 0)
            value = HomeDir() + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return HomeDir() + "/" + fallback;
}

bool KnownFolder(int csidl, std::string& out)
{
    // The mask drops flag bits such as CSIDL_FLAG_CREATE (0x8000) before the lookup, so 0x801a
    // still means CSIDL_APPDATA.
    switch (csidl & 0xFF) {
    case CSIDL_APPDATA:
        out = XdgBase("XDG_CONFIG_HOME", ".config");
        return true;
    case CSIDL_LOCAL_APPDATA:
        out = XdgBase("XDG_DATA_HOME", ".local/share");
        return true;
    case CSIDL_COMMON_APPDATA:
        out = "/usr/local/share";
        return true;
    case CSIDL_PROFILE:
        out = HomeDir();
        return true;
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        out = UserDir("XDG_DESKTOP_DIR", "Desktop");
        return true;
    case CSIDL_PERSONAL:
        out = UserDir("XDG_DOCUMENTS_DIR", "Documents");
        return true;
    case CSIDL_MYMUSIC:
        out = UserDir("XDG_MUSIC_DIR", "Music");
        return true;
    case CSIDL_MYVIDEO:
        out = UserDir("XDG_VIDEOS_DIR", "Videos");
        return true;
    case CSIDL_MYPICTURES:
        out = UserDir("XDG_PICTURES_DIR", "Pictures");
        return true;
    default:
        return false;
    }
}

// Lexical clean-up: no "." segments, ".." takes the previous segment away (never above
// the root), repeated separators collapse. A trailing separator is kept.
std::wstring Canonical(const std::wstring& path)
{
    const bool absolute = !path.empty() && path[0] == L'/';
    const bool trailing = path.size() > 1 && path.back() == L'/';
    std::vector<std::wstring> parts;
    size_t pos = 0;
    // The loop also visits the piece after the last '/', which is empty for a trailing separator
    // and is dropped like other empty pieces.
    while (pos <= path.size()) {
        size_t next = path.find(L'/', pos);
        if (next == std::wstring::npos)
            next = path.size();
        std::wstring part = path.substr(pos, next - pos);
        // Example: "/a/./b/../c//" keeps a, drops ".", lets ".." remove b, then keeps c, giving
        // "/a/c/". In a relative path a leading ".." is kept ("../x" stays "../x"); in an absolute
        // one it is dropped ("/.." becomes "/").
        if (part == L"..") {
            if (!parts.empty() && parts.back() != L"..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    std::wstring out = absolute ? L"/" : L"";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += L'/';
        out += parts[i];
    }
    // The check on parts keeps the root as "/" rather than "//".
    if (trailing && !parts.empty())
        out += L'/';
    return out;
}

std::vector<std::wstring> SplitList(LPCWSTR list)
{
    std::vector<std::wstring> items;
    if (!list)
        return items;
    // Each entry ends at its own NUL and the list at an empty entry, so "a\0b\0\0" gives "a" and
    // "b", and a list whose first character is NUL gives none.
    while (*list) {
        items.emplace_back(list);
        list += items.back().size() + 1;
    }
    return items;
}

bool IsLink(const fs::path& path)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// Copies a file or folder tree; links are left out so that nothing outside the tree is
// reached through them.
bool CopyTree(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(from, ec);
    // A link is skipped and counts as success; only an error reading the status counts as failure.
    if (ec || fs::is_symlink(st))
        return !ec;
    if (fs::is_regular_file(st))
        return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
    // Sockets, pipes and device files are not copied and count as failures.
    if (!fs::is_directory(st))
        return false;
    // create_directory fails when the folder already exists; the is_directory test that follows
    // accepts that case, so copying into an existing folder merges into it.
    fs::create_directory(to, ec);
    if (!fs::is_directory(to, ec))
        return false;
    bool ok = true;
    fs::directory_iterator it(from, ec), end;
    if (ec)
        return false;
    for (; it != end; it.increment(ec)) {
        if (ec)
            return false;
        // The recursive call comes first so that every entry is still copied after an earlier
        // failure; ok only records that some entry failed.
        ok = CopyTree(it->path(), to / it->path().filename()) && ok;
    }
    return ok;
}

// Items named like "folder/*" or "folder/*.*" stand for everything inside the folder.
std::vector<fs::path> ExpandItem(const std::wstring& item)
{
    std::vector<fs::path> out;
    fs::path path = ToPath(item.c_str());
    std::string name = path.filename().string();
    if (name == "*" || name == "*.*") {
        std::error_code ec;
        // A missing or unreadable folder yields no items at all rather than an error.
        for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec))
            out.push_back(it->path());
    } else {
        out.push_back(path);
    }
    return out;
}

bool Inside(const fs::path& inner, const fs::path& outer)
{
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and cleans the rest lexically, so
    // a target that has not been created yet can still be compared.
    fs::path a = fs::weakly_canonical(inner, ec);
    fs::path b = fs::weakly_canonical(outer, ec);
    auto ai = a.begin();
    // Each element of outer must match the same element of inner. Empty elements, which a trailing
    // separator produces, are skipped. Example: inner "/a/b/c" and outer "/a/b" gives true.
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty())
            continue;
        if (ai == a.end() || *ai != *bi)
            return false;
    }
    return true;
}

int DeleteItems(const std::vector<std::wstring>& from)
{
    int result = 0;
    // All items are attempted; result keeps only the last error seen, and 0 means every item was
    // removed.
    for (const auto& item : from) {
        for (const fs::path& path : ExpandItem(item)) {
            std::error_code ec;
            // symlink_status does not follow links, so a link whose target is gone still counts as
            // present and is removed.
            if (!fs::exists(fs::symlink_status(path, ec))) {
                result = ERROR_FILE_NOT_FOUND;
                continue;
            }
            // remove_all removes a link itself and never descends through one.
            fs::remove_all(path, ec);
            if (ec)
                result = ERROR_ACCESS_DENIED;
        }
    }
    return result;
}

int CopyOrMove(const SHFILEOPSTRUCTW& op, bool move)
{
    const std::vector<std::wstring> from = SplitList(op.pFrom);
    const std::vector<std::wstring> to = SplitList(op.pTo);
    if (from.empty() || to.empty())
        return ERROR_INVALID_PARAMETER;
    // Paired destinations are used only when the flag is set and both lists have the same length;
    // otherwise every source goes to the first destination.
    const bool multi = (op.fFlags & FOF_MULTIDESTFILES) && to.size() == from.size();
    int result = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        const fs::path dest = ToPath(to[multi ? i : 0].c_str());
        const std::string name = ToPath(from[i].c_str()).filename().string();
        if (name == "*" || name == "*.*") {
            // The contents of a folder go into the destination folder, made when missing.
            std::error_code ec;
            fs::create_directories(dest, ec);
        }
        for (const fs::path& src : ExpandItem(from[i])) {
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(src, ec))) {
                result = ERROR_FILE_NOT_FOUND;
                continue;
            }
            fs::path target = dest;
            // Copying into an existing folder puts the item inside it under its own name:
            // "/src/a.txt" to "/dst" becomes "/dst/a.txt". With paired destinations each
            // destination is taken as the full target path.
            if (fs::is_directory(dest, ec) && !multi)
                target = dest / src.filename();
            // A folder copied into itself or below itself would keep finding its own new copies,
            // so that item is refused.
            if (fs::is_directory(fs::symlink_status(src, ec)) && Inside(target, src)) {
                result = ERROR_INVALID_PARAMETER;
                continue;
            }
            // A rename is tried first and is kept when it works. If it fails, for example across
            // file systems, the item is copied and then the source is removed. Links are never
            // renamed.
            if (move && !IsLink(src)) {
                fs::rename(src, target, ec);
                if (!ec)
                    continue;
            }
            if (!CopyTree(src, target)) {
                result = ERROR_ACCESS_DENIED;
                continue;
            }
            if (move)
                fs::remove_all(src, ec);
        }
    }
    return result;
}
} // namespace

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    // The buffer is emptied first, so every early failure leaves an empty string behind.
    path[0] = 0;
    std::string folder;
    if (!KnownFolder(csidl, folder))
        return E_INVALIDARG;
    std::error_code ec;
    if (csidl & CSIDL_FLAG_CREATE)
        fs::create_directories(folder, ec);
    // The path is written before the existence test, so E_FAIL for a missing folder still leaves
    // its path in the buffer.
    if (!CopyOut(Widen(folder), path))
        return E_FAIL;
    return fs::is_directory(folder, ec) ? S_OK : E_FAIL;
}

BOOL SHGetSpecialFolderPathW(HWND hwnd, LPWSTR path, int csidl, BOOL create)
{
    return SUCCEEDED(SHGetFolderPathW(hwnd, csidl | (create ? CSIDL_FLAG_CREATE : 0), nullptr, 0, path));
}

int SHCreateDirectoryExW(HWND, LPCWSTR path, const void*)
{
    // Only absolute paths are taken, and a path of MAX_PATH characters or more is refused before
    // any file-system call.
    if (!path || path[0] != L'/')
        return ERROR_BAD_PATHNAME;
    if (std::wcslen(path) >= MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;
    const fs::path target = ToPath(path);
    std::error_code ec;
    // status follows links, so a link to a folder is reported as an existing folder.
    const fs::file_status st = fs::status(target, ec);
    if (fs::is_directory(st))
        return ERROR_ALREADY_EXISTS;
    if (fs::exists(st))
        return ERROR_FILE_EXISTS;
    fs::create_directories(target, ec);
    if (!ec && fs::is_directory(target, ec))
        return ERROR_SUCCESS;
    // Other failures, such as a parent that is a file, are reported as ERROR_PATH_NOT_FOUND.
    if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system)
        return ERROR_ACCESS_DENIED;
    return ERROR_PATH_NOT_FOUND;
}

int SHCreateDirectoryW(HWND hwnd, LPCWSTR path)
{
    return SHCreateDirectoryExW(hwnd, path, nullptr);
}

BOOL PathIsDirectoryW(LPCWSTR path)
{
    if (!path || !*path)
        return FALSE;
    struct stat st;
    // stat follows links, so a link to a folder also counts as a folder.
    return stat(Narrow(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0x10 : FALSE;
}

BOOL PathIsRelativeW(LPCWSTR path)
{
    // A null path counts as relative.
    return !path || path[0] != L'/';
}

BOOL PathIsRootW(LPCWSTR path)
{
    return path && path[0] == L'/' && path[1] == 0;
}

LPWSTR PathAddBackslashW(LPWSTR path)
{
    if (!path)
        return nullptr;
    size_t len = std::wcslen(path);
    // A path that already ends in '/' is left as it is, and the result points at its terminator.
    if (len > 0 && path[len - 1] == L'/')
        return path + len;
    // Two more characters (the separator and the terminator) must fit: a length of 258 still
    // works, 259 gives null.
    if (len + 1 >= MAX_PATH)
        return nullptr;
    path[len] = L'/';
    path[len + 1] = 0;
    return path + len + 1;
}

LPWSTR PathRemoveBackslashW(LPWSTR path)
{
    if (!path)
        return nullptr;
    size_t len = std::wcslen(path);
    // Only one trailing separator goes, and a lone "/" is kept as the root. The result points at
    // the terminator, whether it was moved or not.
    if (len > 1 && path[len - 1] == L'/') {
        path[len - 1] = 0;
        return path + len - 1;
    }
    return path + len;
}

BOOL PathRemoveFileSpecW(LPWSTR path)
{
    if (!path || !*path)
        return FALSE;
    wchar_t* slash = std::wcsrchr(path, L'/');
    // Examples: "name" becomes "" (TRUE), "/name" becomes "/" (TRUE), "/" stays as it is (FALSE),
    // and "/a/b" becomes "/a".
    if (!slash) {
        path[0] = 0;
        return TRUE;
    }
    if (slash == path) {
        if (path[1] == 0)
            return FALSE;
        path[1] = 0;
        return TRUE;
    }
    *slash = 0;
    return TRUE;
}

LPWSTR PathFindFileNameW(LPCWSTR path)
{
    if (!path)
        return nullptr;
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p) {
        // A '/' counts only when a real character follows it, so "/a/b/" gives "b/" and "/" gives
        // the whole string.
        if (*p == L'/' && p[1] != 0 && p[1] != L'/')
            name = p + 1;
    }
    return const_cast<LPWSTR>(name);
}

LPWSTR PathFindExtensionW(LPCWSTR path)
{
    if (!path)
        return nullptr;
    const wchar_t* dot = nullptr;
    const wchar_t* p = path;
    for (; *p; ++p) {
        // A '/' or a space after a dot cancels it: "/x.d/f" and "a.b c" have no extension and give
        // the terminator, "x.tar.gz" gives ".gz", and ".bashrc" is an extension in full.
        if (*p == L'/' || *p == L' ')
            dot = nullptr;
        else if (*p == L'.')
            dot = p;
    }
    return const_cast<LPWSTR>(dot ? dot : p);
}

void PathStripPathW(LPWSTR path)
{
    if (!path)
        return;
    wchar_t* name = PathFindFileNameW(path);
    // The name is moved down to the start of the buffer; wmemmove allows the overlap, and the
    // length plus one carries the terminator along.
    if (name != path)
        std::wmemmove(path, name, std::wcslen(name) + 1);
}

void PathRemoveExtensionW(LPWSTR path)
{
    if (path)
        *PathFindExtensionW(path) = 0;
}

BOOL PathRenameExtensionW(LPWSTR path, LPCWSTR ext)
{
    if (!path || !ext)
        return FALSE;
    wchar_t* dot = PathFindExtensionW(path);
    // The stem, the new extension and the terminator must fit in MAX_PATH. With no extension, ext
    // is appended at the end.
    if (static_cast<size_t>(dot - path) + std::wcslen(ext) >= MAX_PATH)
        return FALSE;
    std::wcscpy(dot, ext);
    return TRUE;
}

BOOL PathCanonicalizeW(LPWSTR dest, LPCWSTR path)
{
    if (!dest || !path)
        return FALSE;
    std::wstring out = Canonical(path);
    // An input that cleans up to nothing, such as "a/..", comes out as "/".
    if (out.empty() && path[0])
        out = L"/";
    return CopyOut(out, dest) ? TRUE : FALSE;
}

LPWSTR PathCombineW(LPWSTR dest, LPCWSTR dir, LPCWSTR file)
{
    if (!dest || (!dir && !file))
        return nullptr;
    std::wstring joined;
    // An absolute file replaces dir. Otherwise the two are joined with a single '/', then cleaned:
    // "/a/b" with "../c" gives "/a/c". A null or empty file gives dir cleaned on its own.
    if (file && file[0] == L'/')
        joined = file;
    else {
        joined = dir ? dir : L"";
        if (file && *file) {
            if (!joined.empty() && joined.back() != L'/')
                joined += L'/';
            joined += file;
        }
    }
    std::wstring out = Canonical(joined);
    if (!CopyOut(out, dest)) {
        dest[0] = 0;
        return nullptr;
    }
    return dest;
}

BOOL PathAppendW(LPWSTR path, LPCWSTR more)
{
    if (!path || !more)
        return FALSE;
    // Leading separators are removed so that more is appended to path rather than replacing it,
    // since PathCombineW treats an absolute second part as a replacement.
    while (*more == L'/')
        ++more;
    wchar_t buffer[MAX_PATH];
    if (!PathCombineW(buffer, path, more))
        return FALSE;
    // PathCombineW has already checked the MAX_PATH limit, so this copy fits the caller's buffer.
    std::wcscpy(path, buffer);
    return TRUE;
}

int SHFileOperationW(LPSHFILEOPSTRUCTW op)
{
    if (!op)
        return ERROR_INVALID_PARAMETER;
    // Nothing here asks the user anything, so no operation is ever aborted.
    op->fAnyOperationsAborted = FALSE;
    switch (op->wFunc) {
    case FO_DELETE:
        return DeleteItems(SplitList(op->pFrom));
    case FO_COPY:
        return CopyOrMove(*op, false);
    case FO_MOVE:
        return CopyOrMove(*op, true);
    case FO_RENAME: {
        const std::vector<std::wstring> from = SplitList(op->pFrom);
        const std::vector<std::wstring> to = SplitList(op->pTo);
        if (from.size() != 1 || to.size() != 1)
            return ERROR_INVALID_PARAMETER;
        std::error_code ec;
        // An existing target, even a dangling link, is refused, because rename would replace it
        // silently.
        if (fs::exists(fs::symlink_status(ToPath(to[0].c_str()), ec)))
            return ERROR_ALREADY_EXISTS;
        fs::rename(ToPath(from[0].c_str()), ToPath(to[0].c_str()), ec);
        return ec ? ERROR_ACCESS_DENIED : 0;
    }
    default:
        return ERROR_INVALID_PARAMETER;
    }
}
