/*
 * Maps each screen Qt reports to an index, with the primary screen at index 0, and answers monitor
 * queries from that list. The list is rebuilt on every call, so a CMonitor holds only an index:
 * after screens change, the same index may name another screen or none. An index with no screen
 * gives FALSE and empty rectangles, and without a QGuiApplication there are no monitors.
 */
#include "platform/kits/Monitors.h"

#include <QGuiApplication>
#include <QScreen>

namespace
{
// The screens with the primary first.
QList<QScreen*> Screens()
{
    QList<QScreen*> out;
    if (!QGuiApplication::instance())
        return out;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        out.push_back(primary);
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary)
            out.push_back(s);
    return out;
}

RECT ToRect(const QRect& r)
{
    // RECT right and bottom lie one past the last pixel. Example: x 0 with width 1920 gives right
    // 1920.
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

QScreen* ScreenAt(int index)
{
    const QList<QScreen*> screens = Screens();
    return index >= 0 && index < screens.size() ? screens[index] : nullptr;
}
} // namespace

BOOL CMonitor::IsMonitor() const
{
    return ScreenAt(m_nIndex) != nullptr;
}

BOOL CMonitor::IsPrimaryMonitor() const
{
    return m_nIndex == 0 && IsMonitor();
}

void CMonitor::GetMonitorRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    const QScreen* s = ScreenAt(m_nIndex);
    *lpRect = s ? ToRect(s->geometry()) : RECT{0, 0, 0, 0};
}

void CMonitor::GetWorkAreaRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    const QScreen* s = ScreenAt(m_nIndex);
    *lpRect = s ? ToRect(s->availableGeometry()) : RECT{0, 0, 0, 0};
}

void CMonitor::GetName(CString& string) const
{
    const QScreen* s = ScreenAt(m_nIndex);
    string = s ? CString(s->name().toStdWString()) : CString();
}

int CMonitors::GetMonitorCount()
{
    return static_cast<int>(Screens().size());
}

CMonitor CMonitors::GetPrimaryMonitor()
{
    return CMonitor(0);
}

CMonitor CMonitors::GetMonitor(int index) const
{
    return CMonitor(index);
}

void CMonitors::GetVirtualDesktopRect(LPRECT lpRect)
{
    if (!lpRect)
        return;
    // Uniting with a null QRect yields the other rectangle, and with no screens the result stays
    // null, which converts to {0, 0, 0, 0}.
    QRect all;
    for (QScreen* s : Screens())
        all = all.united(s->geometry());
    *lpRect = ToRect(all);
}

CMonitor CMonitors::GetNearestMonitor(const RECT& rect)
{
    const QRect r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    const QList<QScreen*> screens = Screens();
    int best = 0;
    // Starting at -1 lets the first screen win even with no overlap, and ties keep the earlier
    // screen, so the primary is chosen when nothing overlaps. With no screens at all, index 0 is
    // returned and IsMonitor is FALSE.
    long long bestArea = -1;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect overlap = screens[i]->geometry().intersected(r);
        // The product is taken in 64 bits so that large rectangles cannot overflow int.
        const long long area =
            overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return CMonitor(best);
}
