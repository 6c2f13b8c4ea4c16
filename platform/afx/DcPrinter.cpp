// The printer DC: Qt's printer is a paged device, so the GDI layer drives it
// like any other; only this file needs the printing module.

#include <QPrinter>

#include "platform/win/GdiBridge.h"

namespace vantor::gdi
{
HDC CreateDcForPrinter(QPrinter* printer)
{
    return CreateDcForPagedDevice(printer);
}
} // namespace vantor::gdi
