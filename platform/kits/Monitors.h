#pragma once

// The monitor list: one entry per screen Qt reports, the primary first.

#include "platform/afx/String.h"
#include "platform/win/WinUser.h"

class CMonitor
{
public:
    CMonitor() = default;
    explicit CMonitor(int index) : m_nIndex(index) {}

    BOOL IsMonitor() const;
    BOOL IsPrimaryMonitor() const;
    void GetMonitorRect(LPRECT lpRect) const;
    void GetWorkAreaRect(LPRECT lpRect) const;
    void GetName(CString& string) const;

private:
    int m_nIndex = -1;
};

class CMonitors
{
public:
    static int GetMonitorCount();
    static CMonitor GetPrimaryMonitor();
    CMonitor GetMonitor(int index) const;
    // The rectangle that holds every monitor.
    static void GetVirtualDesktopRect(LPRECT lpRect);
    // The monitor holding most of the rectangle, else the primary.
    static CMonitor GetNearestMonitor(const RECT& rect);
};
