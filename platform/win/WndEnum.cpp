/*
 * Lists this process's top-level windows for EnumWindows, as handles in creation order.
 * TopLevelWindows keeps only the Qt top-level widgets whose handle is in the window table and
 * lacks WS_CHILD, then sorts the handles and drops duplicates. EnumWindows walks that copy and
 * checks each handle again before it calls back.
 */
#include "platform/win/WndEnum.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "platform/win/WndTable.h"

namespace
{
using vantor::win::HandleOf;
using vantor::win::Lookup;

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    // Off the GUI thread the list is empty, so EnumWindows returns TRUE without calling proc.
    if (!vantor::win::IsGuiThread())
        return windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        HWND hwnd = HandleOf(widget);
        const vantor::win::WndEntry* e = Lookup(hwnd);
        if (e && !(e->style & WS_CHILD))
            windows.push_back(hwnd);
    }
    // Handles grow with every window made, so their order is the creation order.
    std::sort(windows.begin(), windows.end(),
              [](HWND a, HWND b) { return reinterpret_cast<UINT_PTR>(a) < reinterpret_cast<UINT_PTR>(b); });
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    return windows;
}
} // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    for (HWND hwnd : TopLevelWindows()) {
        if (!Lookup(hwnd))
            continue;
        if (!proc(hwnd, lParam))
            return FALSE;
    }
    return TRUE;
}
