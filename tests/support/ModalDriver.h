#pragma once

// Acting on modal windows from inside their loop: a driver that hands each window that
// becomes active to a test's action, and typing and button clicks as a person would.

#include <functional>
#include <string>

#include "platform/afx/Afx.h"

namespace vantor::test
{
// Calls `action` with the active window from the UI loop each time a new one shows, for as
// long as the driver lives.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(HWND)> action);
    ~ModalDriver();
    int Shown() const { return m_shown; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    std::function<void(HWND)> m_action;
    HWND m_last = nullptr;
    int m_shown = 0;
    UINT_PTR m_timer = 0;
};

// Types text into the focused control of the window as key presses.
void TypeText(HWND window, const std::wstring& text);
void Click(HWND dialog, int id);
} // namespace vantor::test
