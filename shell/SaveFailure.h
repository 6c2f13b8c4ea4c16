#pragma once

// A file the user chose in a Save As dialog that could not be written: the program's message
// box names the place and the system's reason, and the log keeps both on one line.

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

// The box's text: the language's sentence naming `path`, then the system's wording of
// `error` on the next line (left out for ERROR_SUCCESS or a code the system cannot word).
CString SaveFailureText(const CString& path, DWORD error);

// Logs the failure under `step` ("CDlgVideo::Capture---2"), then shows SaveFailureText in the
// program's message box with an OK button. UI thread only.
void ReportSaveFailure(const wchar_t* step, const CString& path, DWORD error);
