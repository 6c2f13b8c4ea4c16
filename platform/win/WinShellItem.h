#pragma once

// Shell item-id lists. The desktop here has no shell namespace of its own, so
// a list names a file-system object by one item holding its absolute path
// (UTF-8), followed by the zero terminator item. The caller owns a list it is
// given and frees it with ILFree.

#include "platform/win/WinTypes.h"

#pragma pack(push, 1)
struct SHITEMID
{
    USHORT cb; // size of the item, cb included; 0 ends the list
    BYTE abID[1];
};
struct ITEMIDLIST
{
    SHITEMID mkid;
};
#pragma pack(pop)

using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

#ifndef E_INVALIDARG
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057L))
#endif
#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000EL))
#endif
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
#define HRESULT_FILE_NOT_FOUND (static_cast<HRESULT>(0x80070002L))

// The list of an existing file or folder named by an absolute path. No bind
// context is supported (pass null); attributes are not queried.
HRESULT SHParseDisplayName(LPCWSTR name, void* bindContext, PIDLIST_ABSOLUTE* list, ULONG attributesIn,
                           ULONG* attributesOut);
// The path a list names, at most MAX_PATH characters with the terminator.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);
UINT ILGetSize(PCIDLIST_ABSOLUTE list);
void ILFree(PIDLIST_ABSOLUTE list);
