#pragma once

// Where the GDI layer meets Qt: the window layer makes device contexts for its
// paint events and printers, and turns GDI objects into Qt values for its
// widgets. Only platform code includes this header.

#include <functional>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>

#include "platform/win/WinGdi.h"

class QPainter;
class QPaintDevice;
class QPrinter;
class QPagedPaintDevice;

namespace vantor::gdi
{
// A DC that draws through a painter someone else owns (a widget's paint
// event). The painter's transformation and clip at this call are the DC's
// device space; the painter must outlive the DC. device may be null.
HDC CreateDcForPainter(QPainter* painter, QPaintDevice* device);
// A DC that draws into an image the caller owns; 32-bit formats only. The DC
// keeps a painter open on the image until it is released: read the image
// freely, but paint on it meanwhile only through PainterOf.
HDC CreateDcForImage(QImage* image);
// A printing DC over a printer: IsPrinting, device pixels at the printer's
// resolution. StartDoc/StartPage/EndPage/EndDoc drive the pages; drawing
// without StartDoc starts the document itself.
HDC CreateDcForPrinter(QPrinter* printer); // lives in platform_afx, which links Qt's printing
// The same over any paged device (a QPdfWriter or the printer as its base).
HDC CreateDcForPagedDevice(QPagedPaintDevice* device);
// Makes an image DC read, as a blit source, the picture reader gives (what
// the window shows); drawing on it still goes to its image.
void SetWindowReader(HDC dc, std::function<QImage()> reader);
// Ends a DC made by one of the calls above (DeleteDC does the same).
void ReleaseBridgeDc(HDC dc);

// The painter a DC draws with: the borrowed one, or the one painting its
// image or selected bitmap (opened on demand). Null for a stale handle or a
// memory DC without a bitmap of its own.
QPainter* PainterOf(HDC dc);
// The image a DC draws into (image and memory DCs), or null.
QImage* ImageOfDc(HDC dc);
// The pixels of a bitmap (shared, not copied), or null. While the bitmap sits
// in a memory DC, that DC's painter is open on it: copy with QImage::copy.
QImage* ImageOf(HBITMAP bitmap);
// A new bitmap holding a 32-bit copy of image; the caller owns it.
HBITMAP CreateBitmapFromImage(const QImage& image);

// A solid brush that DeleteObject leaves alone, for the system-colour brushes
// handed out to everyone.
HBRUSH CreatePermanentBrush(COLORREF color);

// Qt values of GDI objects; ok (when given) tells whether the handle was valid.
QColor ColorOf(COLORREF color);
COLORREF ColorRefOf(const QColor& color);
QFont FontOf(HFONT font, bool* ok = nullptr);
HFONT CreateFontFromQFont(const QFont& font);
QBrush BrushOf(HBRUSH brush, bool* ok = nullptr);
QRegion RegionOf(HRGN region, bool* ok = nullptr);
// The font selected into a DC (its stock default when none was selected).
HFONT CurrentFont(HDC dc);
} // namespace vantor::gdi
