#pragma once

// Showing a file in the desktop's file manager with the file selected: the
// file manager's D-Bus interface (org.freedesktop.FileManager1) when one
// answers on the session bus, else the file's folder opened with the
// desktop's opener. The path always travels as one argument, never inside a
// command line. ShellExecute of "Explorer.exe" with "/select,<path>" or a
// folder as its parameters comes here too.

#include "platform/win/WinTypes.h"

// TRUE when the file manager showed it or the folder was opened; FALSE with
// the last error set when the path does not exist or nothing could show it.
BOOL ShowFileInFolder(LPCWSTR path);
// Opens a folder in the file manager.
BOOL OpenFolderWindow(LPCWSTR folder);
