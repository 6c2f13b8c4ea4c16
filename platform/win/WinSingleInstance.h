#pragma once

// One running copy per user: a lock on a file in a private folder of the user's
// own: $XDG_RUNTIME_DIR/vantor/, else $TMPDIR/vantor-<uid>/, else (when that
// name is taken by someone else or open to others) $XDG_STATE_HOME/vantor/run/.
// Of two simultaneous starts exactly one gets it; the system releases it when
// the holder ends in any way, a crash or SIGKILL included, and processes the
// holder starts do not inherit it.
//
// The same folder holds the hand-over queue through which later starts pass
// their message to the running copy: one file per message, written under a
// temporary name and renamed into place, so a message is never half visible
// and none replaces another. Messages are numbered in the order they were
// queued and taken oldest first.

#include <string>

#include "platform/win/WinTypes.h"

enum
{
    INSTANCE_LOCK_UNUSABLE = -1, // no private folder: the test cannot be made
    INSTANCE_LOCK_BUSY = 0,      // another process holds it
    INSTANCE_LOCK_TAKEN = 1,     // this process holds it
};

// One of the values above for the lock called name (a file name, not a path);
// a name that is not a plain file name is UNUSABLE.
int TrySingleInstanceLock(LPCWSTR name);
// TRUE when this process holds (or now took) the lock called name.
BOOL AcquireSingleInstanceLock(LPCWSTR name);
// Gives the lock up before the process ends (a restart hands over this way).
void ReleaseSingleInstanceLock();

// The private folder of the lock and the queue with a trailing '/'; empty when
// none can be had. Created on first use.
std::wstring GetSingleInstanceFolder();
// A folder called name (a plain file name) inside that private folder, made and
// checked as that folder is: a real folder, this user's, closed to others. Empty,
// without a trailing '/', when it cannot be had.
std::string GetPrivateSubfolder(const char* name);
// Adds one message of any bytes to the queue; FALSE when it could not be queued.
BOOL QueueInstanceMessage(const std::string& message);
// Takes the oldest queued message off the queue; FALSE when there is none.
BOOL TakeInstanceMessage(std::string* message);
