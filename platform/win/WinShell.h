#pragma once

// Shell and path helpers of the Win32 subset: the shlwapi Path* functions, known
// folders mapped to the XDG folders, directory-tree creation and the tree copy and
// delete of the shell's file operation. The folder separator is '/'.

#include "platform/win/WinError.h"
#include "platform/win/WinTypes.h"

#ifndef E_FAIL
#define E_FAIL (static_cast<HRESULT>(0x80004005L))
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057L))
#endif

// Known folders. Each maps to the XDG folder of the same purpose.
#define CSIDL_DESKTOP 0x0000
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_MYMUSIC 0x000d
#define CSIDL_MYVIDEO 0x000e
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_PROFILE 0x0028
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// The folder of csidl into path (MAX_PATH characters), without a trailing '/'.
// CSIDL_FLAG_CREATE in csidl creates it when missing. S_OK, or E_INVALIDARG for an
// unknown id, E_FAIL when the folder is missing (and not created) or does not fit.
HRESULT SHGetFolderPathW(HWND hwnd, int csidl, HANDLE token, DWORD flags, LPWSTR path);
BOOL SHGetSpecialFolderPathW(HWND hwnd, LPWSTR path, int csidl, BOOL create);

// Creates path and every missing parent. ERROR_SUCCESS, ERROR_ALREADY_EXISTS when the
// folder was there, ERROR_FILE_EXISTS when a file is in the way, ERROR_BAD_PATHNAME
// for a relative path, ERROR_PATH_NOT_FOUND or ERROR_ACCESS_DENIED otherwise.
int SHCreateDirectoryExW(HWND hwnd, LPCWSTR path, const void* securityAttributes);
int SHCreateDirectoryW(HWND hwnd, LPCWSTR path);

// shlwapi path helpers. Buffers given to the in-place ones hold MAX_PATH characters.
BOOL PathIsDirectoryW(LPCWSTR path); // FILE_ATTRIBUTE_DIRECTORY (0x10) for a folder, else 0
BOOL PathIsRelativeW(LPCWSTR path);
BOOL PathIsRootW(LPCWSTR path);
LPWSTR PathAddBackslashW(LPWSTR path); // points at the terminator; null when it does not fit
LPWSTR PathRemoveBackslashW(LPWSTR path);
BOOL PathRemoveFileSpecW(LPWSTR path);
void PathStripPathW(LPWSTR path);
LPWSTR PathFindFileNameW(LPCWSTR path);
LPWSTR PathFindExtensionW(LPCWSTR path); // at the last '.' of the name, else the terminator
void PathRemoveExtensionW(LPWSTR path);
BOOL PathRenameExtensionW(LPWSTR path, LPCWSTR ext);
BOOL PathAppendW(LPWSTR path, LPCWSTR more);
LPWSTR PathCombineW(LPWSTR dest, LPCWSTR dir, LPCWSTR file);
BOOL PathCanonicalizeW(LPWSTR dest, LPCWSTR path);

// The shell's file operation, for the tree copy and delete the program needs. pFrom and
// pTo are lists of paths, each ended by a NUL, the list by a second NUL. Symbolic links
// are never followed: a delete removes the link itself, a copy leaves it out.
#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004
#define FOF_MULTIDESTFILES 0x0001
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_SIMPLEPROGRESS 0x0100
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400
#define FOF_NO_UI (FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR)

struct SHFILEOPSTRUCTW
{
    HWND hwnd;
    UINT wFunc;
    LPCWSTR pFrom;
    LPCWSTR pTo;
    WORD fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCWSTR lpszProgressTitle;
};
using LPSHFILEOPSTRUCTW = SHFILEOPSTRUCTW*;

// 0 when every item was done; otherwise an error code, with the items that could be
// done done. A copy of a folder into itself is refused.
int SHFileOperationW(LPSHFILEOPSTRUCTW op);

// ---- opening files and web addresses ----------------------------------------
// Only the verb "open" (or none): a URL goes to the desktop's handler for its
// scheme, a file to the application for its type, both through xdg-open started
// with an argument vector (never a shell). Parameters, directory and show
// command are not used beyond finding a relative file. The call waits a few
// seconds for the opener's verdict; an opener still busy then counts as done.
#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31
#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400

struct SHELLEXECUTEINFOW
{
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp; // above 32 on success, else an SE_ERR_* code
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess; // always null: the opener's process is not handed out
};
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;

// FALSE with the last error set (ERROR_FILE_NOT_FOUND, ERROR_NO_ASSOCIATION,
// ERROR_INVALID_PARAMETER, ...) when nothing opened it.
BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info);
// Above 32 on success, else an SE_ERR_* code.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int show);
