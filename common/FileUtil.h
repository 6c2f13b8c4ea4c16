#pragma once

#include <cstdio>

#include "platform/win/Win32.h"

// Folders and files. Paths use '/' as the folder separator; the A forms take text in
// the ANSI code page (UTF-8). Failures are results, never messages.

// TRUE when path itself is a symbolic link (whatever it points at).
BOOL IsSymbolicLinkW(const wchar_t* path);

// Creates path and every missing parent; TRUE only when path existed already.
BOOL CreateDirTree(const wchar_t* path);
BOOL CreateDirTreeA(const char* path);
// Deletes everything below path, then path itself. Symbolic links are removed, never
// followed. TRUE when path is gone (or was never there), FALSE when something stayed.
BOOL DeleteDirTree(const wchar_t* path);
// Copies every file and sub-folder of srcDir into dstDir, overwriting. Symbolic links
// are left out, so nothing outside srcDir is reached. FALSE when srcDir cannot be
// listed or something could not be copied (the rest is copied all the same).
BOOL CopyDirTree(const wchar_t* dstDir, const wchar_t* srcDir);
// Makes sure path (MAX_PATH characters, ending with '/') is a writable folder; when it
// is not, path becomes folderName in the user's Videos folder (drives have no meaning
// here; driveLetter is kept for the callers). TRUE when path is usable as it stands.
BOOL EnsureWritableFolder(wchar_t driveLetter, const wchar_t* folderName, wchar_t* path);

BOOL IsDirectory(const wchar_t* path);
BOOL IsPathExist(const wchar_t* path, int* isDirectory);
BOOL IsFileExist(const wchar_t* path);
BOOL CreateEmptyFile(const wchar_t* path);
// Creates the file anew with size bytes (zeros); TRUE when its end could be set.
BOOL CreateFileOfSize(const wchar_t* path, long size);
// The file's last-write time in local time.
BOOL GetFileModifiedTime(const wchar_t* path, SYSTEMTIME* out);
// Size in bytes; 0 when the file cannot be opened.
long GetFileLength(const wchar_t* path);
long GetFileLengthA(const char* path);

// The whole file in a new buffer (released with delete[]) of exactly its size. FALSE
// when it cannot be opened, is too large for an int or cannot be read whole.
BOOL ReadFileData(const char* path, char** out, int* length);
// Writes length bytes, replacing the file; TRUE only when every byte reached the file.
BOOL WriteFileData(const char* path, const void* data, int length);

// The text after the last '.' of path equals ext, ASCII letters without regard to case.
BOOL HasExtensionW(const wchar_t* path, const wchar_t* ext);
BOOL HasExtensionA(const char* path, const char* ext);
// Copies the text after the last '.' into out (at most outChars - 1 characters,
// terminated); FALSE and out untouched when path has no '.'.
BOOL GetExtensionW(const wchar_t* path, wchar_t* out, int outChars);
BOOL GetExtensionA(const char* path, char* out, int outBytes);

// out (MAX_PATH characters) = the module's folder (inModuleDir) or the application
// directory, then the program's module name without extension and ".ini"; returns the
// position of ".ini" in out, or null when it does not fit (out is then empty).
wchar_t* BuildModuleIniPath(HMODULE module, wchar_t* out, BOOL inModuleDir);
void GetAppIniPath(HMODULE module, wchar_t* out);
void GetModuleIniPath(HMODULE module, wchar_t* out);
