#pragma once

// The handle table of the window layer. Every window is one entry: its QWidget,
// its procedure, styles and the per-window state the message layer keeps. An
// HWND is an id that is never reused, so a stale handle finds no entry.
//
// The table's lock guards lookups from any thread; the entries' fields other
// than `alive` are read and written on the UI thread only.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QRegion>

#include "platform/win/WinUser.h"

class QWidget;
class QImage;

namespace vantor::win
{
struct WndClassInfo
{
    std::wstring name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    // Builds the widget of a built-in control class; null for plain windows.
    QWidget* (*makeWidget)(HWND hwnd, DWORD style, QWidget* parent) = nullptr;
    // Called before Qt paints a built-in control, to take the parent's colours.
    void (*beforePaint)(HWND hwnd) = nullptr;
    // Shrinks the window's whole rectangle to its client area, leaving out the
    // scroll bars a control draws itself at its right and bottom edges.
    void (*clientArea)(HWND hwnd, RECT* rc) = nullptr;
};

struct WndEntry
{
    HWND hwnd = nullptr;
    QWidget* widget = nullptr;
    const WndClassInfo* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    BYTE alpha = 255; // the layered look's alpha
    UINT_PTR id = 0;
    LONG_PTR userData = 0;
    HWND parent = nullptr; // the parent of a child, the owner of a popup
    std::wstring text;
    HFONT font = nullptr;
    std::atomic<bool> alive{true};
    bool destroying = false;
    bool trackLeave = false;
    bool native = false; // a Qt control widget handles its own input
    bool redraw = true;
    int lastCx = -1;
    int lastCy = -1;
    int lastX = 0x7fffffff;
    int lastY = 0x7fffffff;
    std::unique_ptr<QImage> backing; // what GetDC outside a paint draws into
    QRegion invalid;                 // invalidated through InvalidateRect and not painted yet
};

bool IsGuiThread();

// Lookups: null for a handle that was never made or is destroyed.
WndEntry* Lookup(HWND hwnd);
HWND HandleOf(const QWidget* widget);
// The nearest window at or above the widget.
HWND WindowOfWidget(const QWidget* widget);

WndEntry* NewEntry();
// Marks the widget as the window of the handle.
void TagWidget(QWidget* widget, HWND hwnd);
void RemoveEntry(HWND hwnd);

// Class registry (case-insensitive names).
const WndClassInfo* FindClass(const wchar_t* name);
const WndClassInfo* AddClass(const WndClassInfo& info);

// Called after each window got its handle and before its first message, and
// after its last message. The class layer uses them to attach its objects.
using WndHook = void (*)(HWND hwnd);
void SetCreateHook(WndHook hook);
void SetDestroyHook(WndHook hook);
WndHook CreateHook();
WndHook DestroyHook();
} // namespace vantor::win
