#pragma once

#include "tests/support/TestPump.h"

// Helpers for driving real windows offscreen: a window class that records the
// messages it receives, synthetic mouse and key input, and waiting on the UI loop.

#include <functional>
#include <string>
#include <vector>

#include <QPoint>
#include <QString>

#include "platform/afx/Afx.h"

namespace vantor::test
{
// Synthetic input delivered to the widget of the window under the point, as
// the windowing system would deliver it.
void MouseAt(HWND hwnd, QPoint client, int type, Qt::MouseButton button = Qt::LeftButton,
             Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier);
// The same with the point given on the screen.
void MouseAtScreen(HWND hwnd, QPoint screen, int type, Qt::MouseButton button, Qt::MouseButtons buttons);
void MousePress(HWND hwnd, QPoint client, Qt::MouseButton button = Qt::LeftButton);
void MouseRelease(HWND hwnd, QPoint client, Qt::MouseButton button = Qt::LeftButton);
void MouseMove(HWND hwnd, QPoint client, Qt::MouseButtons buttons = Qt::NoButton);
void MouseDoubleClick(HWND hwnd, QPoint client);
void KeyPress(HWND hwnd, int qtKey, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier);
void KeyRelease(HWND hwnd, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);

// The widget behind a window (for sending events and grabbing pictures).
class QWidgetRef;

// A top-level popup or child window that records every message it sees.
class CRecordWnd : public CWnd
{
public:
    struct Seen
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::string name;
    std::vector<std::string>* journal = nullptr; // shared order of several windows
    std::vector<Seen> seen;
    // Messages (by number) that also go into the journal.
    std::vector<UINT> journalled;
    std::function<BOOL(MSG*)> preTranslate;

    BOOL CreatePopup(const RECT& rc, CWnd* owner = nullptr, DWORD style = WS_POPUP);
    BOOL CreateChild(const RECT& rc, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
    int Count(UINT message) const;
    const Seen* Last(UINT message) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

std::string MessageName(UINT message);
} // namespace vantor::test
