#pragma once

// The whole Win32 subset in one include for the program's code.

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
#include "platform/win/WinSystem.h"
#include "platform/win/WinShell.h"
#include "platform/win/WinShellItem.h"
#include "platform/win/WinDebug.h"
#include "platform/win/WinSock.h"
#include "platform/win/WinUser.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinSound.h"
