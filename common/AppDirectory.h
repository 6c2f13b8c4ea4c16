#pragma once

// The application directory: the folder every file of the program's own is found in,
// always ending with '/'. It is the executable's folder unless an AppPath.INI beside
// the executable moves it ([APPPATH] SRC_TYPE non-zero, APPEND relative to that folder).
// Computed on the first call (during static construction, on the main thread) and
// fixed for the life of the process.
const wchar_t* GetAppPath();
// The folder that holds the application directory, ending with '/'; the root for a
// root application directory.
const wchar_t* GetAppParentDir();

// The application directory for a module in moduleDir (ending with '/'), read from the
// AppPath.INI there; out holds MAX_PATH characters. FALSE and out empty when the file
// does not move it or the moved path does not fit, so the caller keeps moduleDir.
int ResolveAppPath(const wchar_t* moduleDir, wchar_t* out);
// The parent folder of dir (ending with '/') into out of MAX_PATH characters.
void ParentDirOf(const wchar_t* dir, wchar_t* out);
