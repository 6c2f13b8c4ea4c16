#pragma once

// The UI thread's message machinery: posted messages, sent messages carried
// over from worker threads, the pre-translation filter and timers.
//
// Posted messages, timer ticks and translated input all pass the filter first
// (the class layer's PreTranslateMessage chain) and are then dispatched to the
// window procedure; sent messages go straight to the procedure.

#include <functional>

#include "platform/win/WinUser.h"

namespace vantor::win
{
// Returns TRUE when it consumed the message. It may rewrite the MSG; the
// rewritten message is what gets dispatched.
using MessageFilter = BOOL (*)(MSG* msg);
void SetMessageFilter(MessageFilter filter);

// Filter, then dispatch. Returns TRUE when the message reached a procedure.
BOOL RouteMessage(MSG& msg);

// Runs `call` on the UI thread and waits for it; a direct call on the UI thread.
void RunOnUiThread(const std::function<void()>& call);

// Queues `call` to run on the UI thread later; returns at once.
void PostToUiThread(std::function<void()> call);

// Runs the calls that worker threads are waiting on. The UI thread calls it
// while it waits for a worker, so a worker inside SendMessage is never stuck.
void ServeCarriedCalls();

// Makes the UI thread's dispatcher and installs the wait pump (UI thread, idempotent).
void EnsureMessageMachinery();

// The thread id (GetCurrentThreadId) of the UI thread, which owns every window.
DWORD UiThreadId();

// Set when the process is ending: carried calls then return at once.
void SetShuttingDown(bool down);

// Timers of a window that is going away.
void KillWindowTimers(HWND hwnd);

// The message being dispatched on the UI thread (for GetMessagePos and the
// class layer's Default()).
const MSG* CurrentMessage();
} // namespace vantor::win
