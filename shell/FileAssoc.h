#pragma once

// File associations of the recording extensions, kept the desktop's way: our own
// mime types for our formats, the standard ones for ".avi" and ".mp4", one desktop
// entry that opens a file with the program, and per-type defaults of the user.

#include <string>

#include "platform/win/WinTypes.h"

// The desktop entry id of the program.
extern const wchar_t* const kVantorDesktopId;

// The mime type of a recording extension (".mdv"); empty for another extension.
std::wstring MimeTypeOfExtension(const wchar_t* extension);

// TRUE when our entry is the user's default for the extension's type and starts programPath.
// progId names the association as on the other platform and is kept for the callers.
BOOL IsFileAssociated(const wchar_t* extension, const wchar_t* progId, const wchar_t* programPath);
// Writes our types and our entry and makes it the default for the extension's type.
void RegisterFileAssociation(const wchar_t* extension, const wchar_t* programPath, const wchar_t* progId,
                             const wchar_t* icon, const wchar_t* description);
// Removes our default for the extension's type; another program's default stays.
BOOL UnregisterFileAssociation(const wchar_t* extension);
