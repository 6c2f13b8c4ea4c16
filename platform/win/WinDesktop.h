#pragma once

// The desktop's side of what the program keeps in the system on Windows: file
// permissions, the per-user runtime folder, and file associations as the XDG desktop
// keeps them (a .desktop entry, shared-mime-info types, defaults in mimeapps.list).
// Every path is the user's own (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR),
// read from the environment at each call.

#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace vantor::win
{
// chmod of the file; TRUE on success.
BOOL SetFileMode(const std::wstring& path, unsigned mode);
// The file's permission bits, or -1 when it cannot be looked at.
int GetFileMode(const std::wstring& path);
// TRUE when the folder exists and this user may create files in it.
BOOL IsFolderWritable(const std::wstring& folder);
// The user's runtime folder for the program, ending with '/': $XDG_RUNTIME_DIR/vantor/,
// or /tmp/vantor-<uid>/ when that is unset; created with mode 0700. Empty when it
// cannot be made or is not this user's own private folder.
std::wstring GetRuntimeFolder();

// One file type of our own: its mime type, comment and globs ("*.mdv").
struct DesktopMimeType
{
    std::wstring type;
    std::wstring comment;
    std::vector<std::wstring> globs;
};

std::wstring GetDataHome();   // $XDG_DATA_HOME or ~/.local/share, no trailing '/'
std::wstring GetConfigHome(); // $XDG_CONFIG_HOME or ~/.config, no trailing '/'

// Writes $XDG_DATA_HOME/mime/packages/<package>.xml with the types and runs
// update-mime-database on that tree when the tool is installed.
BOOL DesktopWriteMimeTypes(const std::wstring& package, const std::vector<DesktopMimeType>& types);
// Writes $XDG_DATA_HOME/applications/<desktopId> starting `program` with the file
// ("%f"), listing the mime types, and runs update-desktop-database when installed.
BOOL DesktopWriteEntry(const std::wstring& desktopId, const std::wstring& name, const std::wstring& program,
                       const std::wstring& icon, const std::vector<std::wstring>& mimeTypes);
// The Exec line of our entry; empty when the entry is missing.
std::wstring DesktopReadExec(const std::wstring& desktopId);
// The Exec line DesktopWriteEntry writes for program.
std::wstring DesktopExecLine(const std::wstring& program);
// The first desktop id of the type's default in the user's mimeapps.list; empty when none.
std::wstring DesktopGetDefault(const std::wstring& mimeType);
BOOL DesktopSetDefault(const std::wstring& mimeType, const std::wstring& desktopId);
// Removes the type's default only when it is desktopId; another program's default stays.
BOOL DesktopRemoveDefault(const std::wstring& mimeType, const std::wstring& desktopId);
// Turns off running the update tools (tests of trees without them).
void SetDesktopToolsEnabled(BOOL enabled);
} // namespace vantor::win

namespace vantor::win
{
// Replaces the file with bytes through a temporary file in the same folder that is
// created with mode 0600 and renamed over it, so the content is never readable by others.
BOOL WriteFileOwnerOnly(const std::wstring& path, const std::string& bytes);
} // namespace vantor::win
