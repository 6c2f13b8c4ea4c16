#pragma once

// Drag-and-drop effects and clipboard formats. A registered format is a
// number from 0xC000 up, the same for every spelling of its name (case does
// not count); drag data of a format travels under a MIME type made from its
// name, so another window of the program recognises it.

#include <string>

#include "platform/win/WinTypes.h"

using CLIPFORMAT = WORD;
using DROPEFFECT = DWORD;

#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u
#define DROPEFFECT_SCROLL 0x80000000u

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_UNICODETEXT 13
#define CF_HDROP 15

// 0 for an empty or null name, or when every number is taken.
UINT RegisterClipboardFormatW(LPCWSTR name);
inline UINT RegisterClipboardFormat(LPCWSTR name)
{
    return RegisterClipboardFormatW(name);
}
// Copies the registered name (cut to size - 1) and returns its length; 0 for
// a format that was not registered.
int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int size);
inline int GetClipboardFormatName(UINT format, LPWSTR buffer, int size)
{
    return GetClipboardFormatNameW(format, buffer, size);
}

namespace vantor::win
{
// The MIME type of a format: "application/x-vantor-cf-<name>" for a
// registered one, text types for the text formats; empty when unknown.
std::wstring ClipboardFormatMime(UINT format);
// The format a MIME type stands for; 0 when none.
UINT ClipboardFormatOfMime(const std::wstring& mime);
} // namespace vantor::win
