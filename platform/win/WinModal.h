#pragma once

// The modal loops of the window and class layers (dialogs, message boxes, menus,
// the file, folder and print dialogs) start and end through here: a loop that
// starts cancels the mode of the window that holds the mouse, and one that ends
// puts the windows its owner owns back above the owner.

#include "platform/win/WinTypes.h"

namespace vantor::win
{
// The capture window hears WM_CANCELMODE (a dialog or message box; not a menu,
// which only takes the mouse); the capture then ends (WM_CAPTURECHANGED).
void BeginModalLoop(bool cancelMode = true);
// Raises the visible windows owned by owner's top-level window above it; when another
// modal box still holds that window disabled, the box takes the activation.
void EndModalLoop(HWND owner);
// The same for a top-level window brought forward by any other road.
void RaiseOwnedWindows(HWND top);

// Modal windows nest, whoever opens them. A dialog of the toolkit's (the file, folder and
// print dialogs, a toolkit box) holds the whole program modal and shuts every other window
// out of keys and clicks. A modal window of ours that opens over one (a box raised by a
// finished export, a prompt of the next recording) is made its owned window and modal
// itself, so the newest modal window is the one that answers. Call before it first shows.
void NestModalWindow(HWND hwnd);

// Begins a modal loop for its life.
class ModalLoopScope
{
public:
    explicit ModalLoopScope(HWND owner) : m_owner(owner) { BeginModalLoop(); }
    ~ModalLoopScope() { EndModalLoop(m_owner); }
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;

private:
    HWND m_owner;
};
} // namespace vantor::win
