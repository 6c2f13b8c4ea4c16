/*
 * Gives the Qt widget that hosts a live window, skipping stale or dying ones, and identifies the
 * GUI thread.
 */
#include "platform/win/WinHost.h"

#include "platform/win/WndTable.h"

namespace vantor::win
{
QWidget* HostWidgetOf(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || e->destroying)
        return nullptr;
    return e->widget;
}

bool OnWindowThread()
{
    return IsGuiThread();
}
} // namespace vantor::win
