/*
 * Filesystem helpers on wide paths with '/' as the separator. Directory trees are created parent
 * first, deleted bottom-up and copied file by file. The file also holds existence and attribute
 * checks, whole-file reads and writes, extension tests and .ini paths. Symbolic links are detected
 * through std::filesystem on paths converted by Unicode2AcsiiStr; deletion removes a link without
 * entering it, and copying skips it. Functions taking char paths convert them from the ANSI code
 * page and call the wide versions.
 */
#include "common/FileUtil.h"

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <system_error>

#include "platform/win/WinShell.h"

#include "common/AppDirectory.h"
#include "common/CharsetConv.h"
#include "common/SysUtil.h"

namespace fs = std::filesystem;

namespace
{
std::wstring WithSeparator(const wchar_t* dir)
{
    // An empty dir becomes "/"; the callers reject empty input before this.
    std::wstring out = dir;
    if (out.empty() || out.back() != L'/')
        out += L'/';
    return out;
}

bool IsDotName(const wchar_t* name)
{
    return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

bool IsSymbolicLink(const std::wstring& path)
{
    return IsSymbolicLinkW(path.c_str());
}

bool RemoveLink(const std::wstring& path)
{
    // Removes the link itself, not what it points to, and reports failure on any filesystem error.
    std::error_code ec;
    return fs::remove(Unicode2AcsiiStr(path), ec) && !ec;
}

bool AttributeData(const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return path && *path && GetFileAttributesExW(path, GetFileExInfoStandard, &data);
}
} // namespace

BOOL IsSymbolicLinkW(const wchar_t* path)
{
    std::error_code ec;
    return path && *path && fs::is_symlink(fs::symlink_status(Unicode2AcsiiStr(path), ec));
}

BOOL CreateDirTree(const wchar_t* path)
{
    // Returns TRUE only when the path already exists. A call that creates the path returns FALSE,
    // so CopyDirTree checks with IsDirectory afterwards.
    if (!path || !*path)
        return FALSE;
    if (PathFileExistsW(path))
        return TRUE;
    // Parents are created first by recursion on the text before the last '/': for "a/b/c" this
    // makes "a", then "a/b", then "a/b/c". A path without '/' is not created.
    const wchar_t* slash = std::wcsrchr(path, L'/');
    if (slash) {
        const std::wstring parent(path, slash - path);
        // A leading '/' gives an empty parent and ends the recursion.
        if (!parent.empty())
            CreateDirTree(parent.c_str());
        CreateDirectoryW(path, nullptr);
    }
    return FALSE;
}

BOOL CreateDirTreeA(const char* path)
{
    return path ? CreateDirTree(Acsii2UnicodeStr(path).c_str()) : FALSE;
}

BOOL DeleteDirTree(const wchar_t* path)
{
    if (!path || !*path)
        return FALSE;
    // A link is removed as a link, so the recursion never deletes the contents of its target.
    if (IsSymbolicLink(path))
        return RemoveLink(path);
    const std::wstring dir = WithSeparator(path);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"*.*").c_str(), &data);
    // When the folder cannot be listed, success means the folder is not there.
    if (find == INVALID_HANDLE_VALUE)
        return !PathFileExistsW(path);
    do {
        if (IsDotName(data.cFileName))
            continue;
        const std::wstring child = dir + data.cFileName;
        // Errors on single entries are ignored; the result is only whether path is gone at the
        // end.
        if (IsSymbolicLink(child))
            RemoveLink(child);
        else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            DeleteDirTree(child.c_str());
        else
            DeleteFileW(child.c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
    RemoveDirectoryW(path);
    return !PathFileExistsW(path);
}

BOOL CopyDirTree(const wchar_t* dstDir, const wchar_t* srcDir)
{
    if (!dstDir || !srcDir || !*dstDir || !*srcDir)
        return FALSE;
    const std::wstring src = WithSeparator(srcDir);
    const std::wstring dst = WithSeparator(dstDir);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((src + L"*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    CreateDirTree(dstDir);
    // Taken from IsDirectory because CreateDirTree returns FALSE after creating the folder. The
    // first failure stops the loop, and the remaining entries are not copied.
    BOOL ok = IsDirectory(dstDir);
    do {
        if (!ok)
            break;
        if (IsDotName(data.cFileName))
            continue;
        const std::wstring from = src + data.cFileName;
        const std::wstring to = dst + data.cFileName;
        if (IsSymbolicLink(from))
            continue;
        // Subfolders recurse. Files overwrite existing ones, because CopyFileW is told not to fail
        // when the target exists.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!CopyDirTree(to.c_str(), from.c_str()))
                ok = FALSE;
        } else if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            ok = FALSE;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

// path holds MAX_PATH characters, and a non-empty path ends with a separator because the probe
// file name is appended directly. If path is empty or no probe file can be created there, path
// becomes folderName under the user's videos folder.
BOOL EnsureWritableFolder(wchar_t, const wchar_t* folderName, wchar_t* path)
{
    if (!path)
        return FALSE;
    if (path[0]) {
        CreateDirTree(path);
        const std::wstring probe = std::wstring(path) + L"~tm_p~";
        if (FILE* file = _wfopen(probe.c_str(), L"wb")) {
            std::fclose(file);
            return DeleteFileW(probe.c_str());
        }
    }
    wchar_t videos[MAX_PATH];
    // CSIDL_FLAG_CREATE lets the shell create the videos folder when it is missing.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_MYVIDEO | CSIDL_FLAG_CREATE, nullptr, 0, videos)))
        return FALSE;
    const std::wstring fallback = WithSeparator(videos) + (folderName ? folderName : L"");
    const std::wstring folder = WithSeparator(fallback.c_str());
    // If the path is too long for the caller's buffer, path keeps its old text and FALSE is
    // returned.
    if (folder.size() >= MAX_PATH)
        return FALSE;
    std::wcscpy(path, folder.c_str());
    return CreateDirTree(path);
}

BOOL IsDirectory(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return AttributeData(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

BOOL IsPathExist(const wchar_t* path, int* isDirectory)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!AttributeData(path, data))
        return FALSE;
    if (isDirectory)
        *isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
    return TRUE;
}

BOOL IsFileExist(const wchar_t* path)
{
    int isDirectory = 0;
    return IsPathExist(path, &isDirectory) && !isDirectory;
}

BOOL CreateEmptyFile(const wchar_t* path)
{
    FILE* file = _wfopen(path, L"wb");
    if (!file)
        return FALSE;
    return std::fclose(file) == 0;
}

BOOL CreateFileOfSize(const wchar_t* path, long size)
{
    // size must fit a LONG because the file pointer is moved with a null high part.
    if (!path || size < 0 || size > std::numeric_limits<LONG>::max())
        return FALSE;
    // CREATE_ALWAYS empties an existing file; moving the pointer to size and setting the end there
    // makes the file exactly size bytes long.
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL ok =
        SetFilePointer(file, static_cast<LONG>(size), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
        SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

BOOL GetFileModifiedTime(const wchar_t* path, SYSTEMTIME* out)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!out || !AttributeData(path, data))
        return FALSE;
    FILETIME local;
    return FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, out);
}

// A missing file and an empty one both give 0.
long GetFileLength(const wchar_t* path)
{
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return 0;
    long length = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    std::fclose(file);
    return length < 0 ? 0 : length;
}

long GetFileLengthA(const char* path)
{
    return path ? GetFileLength(Acsii2UnicodeStr(path).c_str()) : 0;
}

// The path is in the ANSI code page. On success *out is a new[] buffer the caller deletes, and an
// empty file gets a one-byte buffer with length 0. Files over INT_MAX bytes are refused because
// length is an int.
BOOL ReadFileData(const char* path, char** out, int* length)
{
    if (!path || !out || !length)
        return FALSE;
    FILE* file = _wfopen(Acsii2UnicodeStr(path).c_str(), L"rb");
    if (!file)
        return FALSE;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || size > std::numeric_limits<int>::max() || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return FALSE;
    }
    char* buffer = new (std::nothrow) char[size > 0 ? size : 1];
    if (!buffer) {
        std::fclose(file);
        return FALSE;
    }
    const size_t read = size > 0 ? std::fread(buffer, 1, static_cast<size_t>(size), file) : 0;
    std::fclose(file);
    // On a short read the buffer is freed, and *out and *length stay untouched.
    if (read != static_cast<size_t>(size)) {
        delete[] buffer;
        return FALSE;
    }
    *out = buffer;
    *length = static_cast<int>(size);
    return TRUE;
}

BOOL WriteFileData(const char* path, const void* data, int length)
{
    // A length of 0 with null data is allowed and leaves an empty file.
    if (!path || length < 0 || (length > 0 && !data))
        return FALSE;
    FILE* file = _wfopen(Acsii2UnicodeStr(path).c_str(), L"wb");
    if (!file)
        return FALSE;
    const size_t written = length > 0 ? std::fwrite(data, 1, static_cast<size_t>(length), file) : 0;
    // A full disk often shows only when the buffer is flushed at close.
    const bool closed = std::fclose(file) == 0;
    return written == static_cast<size_t>(length) && closed;
}

BOOL HasExtensionW(const wchar_t* path, const wchar_t* ext)
{
    if (!path || !ext)
        return FALSE;
    // Only the text after the last '.' anywhere in the path is compared, ignoring case: "a.tar.gz"
    // matches "gz".
    const wchar_t* dot = std::wcsrchr(path, L'.');
    return dot && _wcsicmp(dot + 1, ext) == 0;
}

BOOL HasExtensionA(const char* path, const char* ext)
{
    if (!path || !ext)
        return FALSE;
    const char* dot = std::strrchr(path, '.');
    return dot && _stricmp(dot + 1, ext) == 0;
}

BOOL GetExtensionW(const wchar_t* path, wchar_t* out, int outChars)
{
    if (!path || !out || outChars <= 0)
        return FALSE;
    const wchar_t* dot = std::wcsrchr(path, L'.');
    if (!dot)
        return FALSE;
    // Truncated to outChars - 1 characters and terminated.
    lstrcpynW(out, dot + 1, outChars);
    return TRUE;
}

BOOL GetExtensionA(const char* path, char* out, int outBytes)
{
    if (!path || !out || outBytes <= 0)
        return FALSE;
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return FALSE;
    std::strncpy(out, dot + 1, static_cast<size_t>(outBytes - 1));
    out[outBytes - 1] = 0;
    return TRUE;
}

// out holds MAX_PATH characters. The folder is the application directory, or the module's folder
// when inModuleDir is set, and the name is GetModuleName(nullptr, TRUE) plus ".ini". Returns a
// pointer to the ".ini" inside out: a 20-character path gives out + 16.
wchar_t* BuildModuleIniPath(HMODULE module, wchar_t* out, BOOL inModuleDir)
{
    if (!out)
        return nullptr;
    std::wstring dir = GetAppPath();
    if (inModuleDir) {
        wchar_t moduleDir[MAX_PATH];
        GetModuleDir(module, moduleDir);
        dir = moduleDir;
    }
    const std::wstring path = dir + GetModuleName(nullptr, TRUE) + L".ini";
    // A path that is too long leaves out empty and returns nullptr.
    if (path.size() >= MAX_PATH) {
        out[0] = 0;
        return nullptr;
    }
    std::wcscpy(out, path.c_str());
    return out + path.size() - 4;
}

void GetAppIniPath(HMODULE module, wchar_t* out)
{
    BuildModuleIniPath(module, out, FALSE);
}

void GetModuleIniPath(HMODULE module, wchar_t* out)
{
    BuildModuleIniPath(module, out, TRUE);
}
