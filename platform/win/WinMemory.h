#pragma once

// Global memory blocks, the currency of clipboard and drag-and-drop data.
// A movable block is a handle in a table: a stale or freed handle fails
// with ERROR_INVALID_HANDLE instead of touching freed memory. A fixed block's
// handle is its address.

#include "platform/win/WinError.h"
#include "platform/win/WinTypes.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_INVALID_HANDLE 0x8000

#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

// Null with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address; each lock of a movable block counts until unlocked.
// Null for a stale handle or a block of 0 bytes.
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE with NO_ERROR once the count is
// 0, FALSE with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL block);
// 0 for a stale handle.
SIZE_T GlobalSize(HGLOBAL block);
// Null when freed; the handle back (ERROR_INVALID_HANDLE) when it names nothing.
HGLOBAL GlobalFree(HGLOBAL block);
// Grows or shrinks a block, keeping its bytes (new bytes zeroed with GMEM_ZEROINIT).
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// The lock count in the low byte; GMEM_INVALID_HANDLE for a stale handle.
UINT GlobalFlags(HGLOBAL block);
// The handle of a block given its address (from GlobalLock); null when none.
HGLOBAL GlobalHandle(LPCVOID address);
