#pragma once

// One running copy per user: a lock on a file in $XDG_RUNTIME_DIR/vantor/
// (or a private folder under the temporary folder when the desktop gives no
// runtime folder). Of two simultaneous starts exactly one gets it; the system
// releases it when the holder ends in any way, a crash or SIGKILL included,
// and processes the holder starts do not inherit it.

#include "platform/win/WinTypes.h"

// TRUE when this process holds (or now took) the lock called name; FALSE when
// another process holds it or the lock file cannot be made. name is a file
// name, not a path.
BOOL AcquireSingleInstanceLock(LPCWSTR name);
// Gives the lock up before the process ends (a restart hands over this way).
void ReleaseSingleInstanceLock();
