#pragma once

#include <vector>

#include "platform/win/Win32.h"

// ZIP archives held in memory. Entry names are stored in the ANSI code page (UTF-8,
// marked as such in the archive). Buffers handed out are released with delete[].

// Packs data as one entry into a new archive; *out holds the archive (one zero byte
// more than *outLength).
BOOL ZipBufferToMemory(const void* data, int length, const wchar_t* entryName, BYTE** out, int* outLength);
// The same, appending the archive's bytes to out.
BOOL ZipBufferToVector(const void* data, int length, const wchar_t* entryName, std::vector<BYTE>& out);

// Takes the named entry (names compared with regard to case) out of an archive in
// memory; *out holds the data and one zero byte more. The entry's stated size is
// trusted only as far as the data bears it out: a size the compressed data cannot
// hold, data that ends early or runs long, and a CRC mismatch all fail.
BOOL UnzipToMemory(const void* zip, int zipLength, const wchar_t* entryName, BYTE** out, int* outLength);
// The same, appending the entry's bytes to out; out is unchanged on failure.
BOOL UnzipToVector(const void* zip, int zipLength, const wchar_t* entryName, std::vector<BYTE>& out);

// Writes every entry of an archive in memory below folder. An entry whose name would
// land outside folder (absolute, drive-qualified or climbing with "..") or pass
// through a symbolic link is refused and the result is FALSE; the others are written.
BOOL UnzipToFolder(const void* zip, int zipLength, const wchar_t* folder);
// TRUE when name (as stored in an archive) stays inside the folder it is unpacked to.
BOOL IsSafeZipEntryName(const char* name);
