#pragma once

// Threads. A thread handle is waitable and signalled when the thread ends. Thread
// ids come from a counter and are never reused within the process. A thread is
// never killed: TerminateThread refuses.

#include "platform/win/WinSync.h"
#include "platform/win/WinTypes.h"

#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_IDLE (-15)

using THREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using LPTHREAD_START_ROUTINE = THREAD_START_ROUTINE;

// Starts routine(parameter) on a new thread; with CREATE_SUSPENDED it waits for
// ResumeThread. The routine's result becomes the exit code.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
DWORD GetCurrentThreadId();
// A pseudo handle meaning "the calling thread".
HANDLE GetCurrentThread();
DWORD GetThreadId(HANDLE thread);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Ends the calling thread with the given code. On a thread made by CreateThread
// it unwinds the stack (a catch-all handler on the way would stop it).
[[noreturn]] void ExitThread(DWORD exitCode);
// Always FALSE with ERROR_NOT_SUPPORTED: threads stop cooperatively.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
// Recorded and reported; the scheduler is left alone.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
BOOL SwitchToThread();
