// How a window paints. Each Qt paint event of a window's widget becomes
// BeginPaint (a DC over the widget's painter, clipped to the update area) ->
// WM_ERASEBKGND -> WM_PAINT -> EndPaint. GetDC outside a paint returns a DC
// over the window's backing image; the next paint event shows that image over
// what WM_PAINT drew and then drops it, so such drawing lasts until the window
// repaints, as on the desktop the program was written for.

#include <map>

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "platform/win/GdiBridge.h"
#include "platform/win/MsgQueue.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndCapture.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
struct PaintState
{
    QPainter* painter = nullptr;
    QWidget* widget = nullptr;
    QRect area;
    bool begun = false;
};

std::map<HWND, PaintState>& Paints()
{
    static std::map<HWND, PaintState> paints;
    return paints;
}

// DCs handed out by GetDC, with the window they belong to.
std::map<HDC, HWND>& WindowDcs()
{
    static std::map<HDC, HWND> dcs;
    return dcs;
}

void DrawBacking(WndEntry* e, QPainter& painter)
{
    if (!e->backing)
        return;
    painter.save();
    painter.setClipping(false);
    painter.drawImage(0, 0, *e->backing);
    painter.restore();
    e->backing.reset();
}
} // namespace

namespace vantor::win
{
HDC DcForPainter(QPainter* painter, QPaintDevice* device)
{
    return vantor::gdi::CreateDcForPainter(painter, device);
}

HDC DcForImage(QImage* image)
{
    return vantor::gdi::CreateDcForImage(image);
}

void ReleaseBridge(HDC dc)
{
    if (dc)
        vantor::gdi::ReleaseBridgeDc(dc);
}

void FillWithBrush(HDC dc, const RECT& rc, HBRUSH brush)
{
    if (!dc || !brush)
        return;
    // A class brush may be a system colour index plus one.
    const auto value = reinterpret_cast<ULONG_PTR>(brush);
    if (value > 0 && value <= COLOR_MENUBAR + 1)
        brush = GetSysColorBrush(static_cast<int>(value - 1));
    FillRect(dc, &rc, brush);
}

bool InPaint(HWND hwnd)
{
    return Paints().count(hwnd) != 0;
}

void PaintThroughMessages(WndEntry* e, QPainter& painter, const QRect& area)
{
    HWND hwnd = e->hwnd;
    Paints()[hwnd] = PaintState{&painter, e->widget, area, false};
    painter.setClipRect(area);
    SendMessage(hwnd, WM_PAINT, 0, 0);
    Paints().erase(hwnd);
    if (WndEntry* still = Lookup(hwnd))
        DrawBacking(still, painter);
}

void PaintOwnerDrawn(WndEntry* e, QPainter& painter)
{
    HWND hwnd = e->hwnd;
    QWidget* w = e->widget;
    UINT state = 0;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->isDown())
            state |= ODS_SELECTED;
        if (button->isChecked())
            state |= ODS_CHECKED;
    }
    // The control's own state: a window disabled behind a modal box leaves its controls as they are.
    if (w->testAttribute(Qt::WA_ForceDisabled))
        state |= ODS_DISABLED;
    if (w->hasFocus())
        state |= ODS_FOCUS;
    HDC dc = DcForPainter(&painter, w);
    const bool isStatic = (e->cls && e->cls->name == L"STATIC");
    DRAWITEMSTRUCT dis{static_cast<UINT>(isStatic ? ODT_STATIC : ODT_BUTTON),
                       static_cast<UINT>(e->id),
                       0,
                       ODA_DRAWENTIRE,
                       state,
                       hwnd,
                       dc,
                       RECT{0, 0, w->width(), w->height()},
                       0};
    SendMessage(GetParent(hwnd), WM_DRAWITEM, e->id, reinterpret_cast<LPARAM>(&dis));
    ReleaseBridge(dc);
    if (WndEntry* still = Lookup(hwnd))
        DrawBacking(still, painter);
}
} // namespace vantor::win

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    auto it = Paints().find(hwnd);
    if (it == Paints().end()) {
        // Outside a paint event nothing needs painting: an empty paint area.
        ps->hdc = GetDC(hwnd);
        return ps->hdc;
    }
    PaintState& state = it->second;
    ps->hdc = DcForPainter(state.painter, state.widget);
    ps->rcPaint = RECT{state.area.left(), state.area.top(), state.area.left() + state.area.width(),
                       state.area.top() + state.area.height()};
    const bool first = !state.begun;
    state.begun = true;
    if (first)
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (!ps)
        return FALSE;
    if (WindowDcs().count(ps->hdc))
        ReleaseDC(hwnd, ps->hdc);
    else
        ReleaseBridge(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    // No window: the screen, as the start-up asks for its resolution.
    if (!hwnd) {
        HDC screen = CreateScreenDC();
        if (screen)
            WindowDcs()[screen] = nullptr;
        return screen;
    }
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget || !IsGuiThread())
        return nullptr;
    const QSize size = e->widget->size().expandedTo(QSize(1, 1));
    if (!e->backing || e->backing->size() != size) {
        e->backing = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        e->backing->fill(Qt::transparent);
    }
    HDC dc = DcForImage(e->backing.get());
    if (dc) {
        WindowDcs()[dc] = hwnd;
        vantor::gdi::SetWindowReader(dc, [hwnd] { return RenderWindow(hwnd); });
    }
    return dc;
}

HDC GetWindowDC(HWND hwnd)
{
    return GetDC(hwnd);
}

int ReleaseDC(HWND, HDC dc)
{
    auto it = WindowDcs().find(dc);
    if (it == WindowDcs().end())
        return 0;
    HWND hwnd = it->second;
    WindowDcs().erase(it);
    if (!hwnd)
        return DeleteDC(dc) ? 1 : 0;
    ReleaseBridge(dc);
    if (WndEntry* e = Lookup(hwnd); e && e->widget)
        e->widget->update();
    return 1;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL)
{
    auto it = Paints().find(hwnd);
    if (it == Paints().end()) {
        if (rc)
            SetRectEmpty(rc);
        return FALSE;
    }
    const QRect& a = it->second.area;
    if (rc)
        *rc = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    return !a.isEmpty();
}

HBRUSH GetSysColorBrush(int index)
{
    static std::map<int, HBRUSH> brushes;
    auto& brush = brushes[index];
    if (!brush)
        brush = CreateSolidBrush(GetSysColor(index));
    return brush;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget || !IsGuiThread())
        return 0;
    if (!region)
        e->widget->clearMask();
    else {
        bool ok = false;
        const QRegion r = vantor::gdi::RegionOf(region, &ok);
        if (!ok)
            return 0;
        e->widget->setMask(r);
        DeleteObject(region); // the window owns it now
    }
    if (redraw)
        e->widget->update();
    return 1;
}
