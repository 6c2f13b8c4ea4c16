#pragma once

// The Win32 subset's non-window half, in one include for the program's code.

#include "platform/win/WinTypes.h"
#include "platform/win/WinError.h"
#include "platform/win/WinText.h"
#include "platform/win/WinFormat.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinRegistry.h"

// The window, GDI, shell, system and socket halves join here as they arrive.
#if __has_include("platform/win/WinSystem.h")
#include "platform/win/WinSystem.h"
#endif
#if __has_include("platform/win/WinShell.h")
#include "platform/win/WinShell.h"
#endif
#include "platform/win/WinShellItem.h"
#if __has_include("platform/win/WinDebug.h")
#include "platform/win/WinDebug.h"
#endif
#if __has_include("platform/win/WinSock.h")
#include "platform/win/WinSock.h"
#endif
#if __has_include("platform/win/WinUser.h")
#include "platform/win/WinUser.h"
#endif
#if __has_include("platform/win/WinGdi.h")
#include "platform/win/WinGdi.h"
#endif
#include "platform/win/WinSound.h"
