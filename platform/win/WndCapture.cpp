#include "platform/win/WndCapture.h"

#include <memory>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/win/GdiBridge.h"
#include "platform/win/WinCapture.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace vantor::win
{
QImage RenderWindow(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget || !IsGuiThread() || InPaint(hwnd))
        return {};
    QWidget* w = e->widget;
    // The paint that grabbing runs would show and drop the GetDC layer, while a
    // DC may still draw on it: keep it aside meanwhile.
    std::unique_ptr<QImage> layer = std::move(e->backing);
    // Rendered, not read from the screen: a window over this one is not in the picture.
    QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    e = Lookup(hwnd);
    if (!e) // gone while painting: the layer goes with it
        return {};
    // A layer a paint handler made meanwhile was released with its paint.
    e->backing = std::move(layer);
    if (image.isNull())
        return {};
    if (image.size() != w->size())
        image = image.scaled(w->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(1.0);
    // Drawing made through GetDC since the last paint is on screen too.
    if (e->backing && !e->backing->isNull()) {
        QPainter p(&image);
        p.drawImage(0, 0, *e->backing);
    }
    return image;
}
} // namespace vantor::win

BOOL PrintWindow(HWND hwnd, HDC dc, UINT)
{
    if (!dc)
        return FALSE;
    const QImage picture = RenderWindow(hwnd);
    if (picture.isNull())
        return FALSE;
    HBITMAP bitmap = vantor::gdi::CreateBitmapFromImage(picture);
    HDC memory = CreateCompatibleDC(dc);
    if (!bitmap || !memory) {
        if (bitmap)
            DeleteObject(bitmap);
        if (memory)
            DeleteDC(memory);
        return FALSE;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    const BOOL done = BitBlt(dc, 0, 0, picture.width(), picture.height(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return done;
}
