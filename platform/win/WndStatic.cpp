// The STATIC class: text, bitmap, rectangles and etched lines, painted through
// GDI with the colours the parent gives for WM_CTLCOLORSTATIC. Without
// SS_NOTIFY the mouse passes through to the parent.

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/win/GdiBridge.h"
#include "platform/win/MsgQueue.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinIcon.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// Widget property that holds the HBITMAP number given by STM_SETIMAGE; the bitmap itself stays the
// caller's.
const char kImageProperty[] = "vantor_static_image";

const char kIconProperty[] = "vantor_static_icon";

// An unset property gives an invalid variant whose value is 0, so a static without an icon yields
// null.
HICON IconHandle(const QWidget* w)
{
    return reinterpret_cast<HICON>(w->property(kIconProperty).value<quintptr>());
}

HBITMAP ImageHandle(const QWidget* w)
{
    return reinterpret_cast<HBITMAP>(w->property(kImageProperty).value<quintptr>());
}

// Maps SS_* styles to DrawText flags. Example: SS_CENTER | SS_CENTERIMAGE gives DT_NOCLIP |
// DT_EXPANDTABS | DT_CENTER | DT_SINGLELINE | DT_VCENTER.
UINT TextFormat(DWORD style)
{
    UINT format = DT_NOCLIP | DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        format |= DT_SINGLELINE;
        break;
    default:
        format |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // SS_WORDELLIPSIS covers the whole ellipsis field, so only the end-ellipsis value matches
    // here. The text then becomes one clipped line cut off with an ellipsis.
    if ((style & SS_WORDELLIPSIS) == SS_ENDELLIPSIS)
        format = (format & ~(DT_WORDBREAK | DT_NOCLIP)) | DT_SINGLELINE | DT_END_ELLIPSIS;
    return format;
}

// Reads the style from the entry at each paint, so a style change shows on the next repaint. The
// image and icon handles live in widget properties that StaticProc sets.
class StaticWidget : public QWidget
{
public:
    StaticWidget(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        WndEntry* e = Lookup(m_hwnd);
        if (!e)
            return;
        QPainter painter(this);
        // The bridge DC draws through this painter and must be handed back with ReleaseBridge
        // after the switch.
        HDC dc = DcForPainter(&painter, this);
        if (!dc)
            return;
        RECT rc{0, 0, width(), height()};
        // Types not handled below, such as SS_LEFT, SS_CENTER, SS_RIGHT and SS_SIMPLE, fall
        // through to PaintText.
        const DWORD type = e->style & SS_TYPEMASK;
        switch (type) {
        case SS_BLACKRECT:
            FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
            break;
        case SS_GRAYRECT:
            FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
            break;
        case SS_WHITERECT:
            FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
            break;
        case SS_BLACKFRAME:
            FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
            break;
        case SS_ETCHEDHORZ:
        case SS_ETCHEDVERT:
        case SS_ETCHEDFRAME:
            DrawEdge(dc, &rc, EDGE_ETCHED,
                     type == SS_ETCHEDHORZ   ? BF_TOP
                     : type == SS_ETCHEDVERT ? BF_LEFT
                                             : BF_RECT);
            break;
        case SS_BITMAP:
            PaintBitmap(e, dc, rc);
            break;
        case SS_ICON:
            // The icon in its own size at the top left, as the system's icon static shows it.
            if (HICON icon = IconHandle(this))
                DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
            break;
        default:
            PaintText(e, dc, rc);
            break;
        }
        ReleaseBridge(dc);
    }

private:
    // Fills with the parent's brush unless the parent chose a transparent background, then draws
    // the bitmap at its own size.
    void PaintBitmap(WndEntry* e, HDC dc, const RECT& rc)
    {
        const ControlColors colors = AskControlColors(m_hwnd, WM_CTLCOLORSTATIC);
        if (colors.haveBrush && !colors.transparent) {
            QPainter* p = vantor::gdi::PainterOf(dc);
            if (p)
                p->fillRect(rect(), colors.brush);
        }
        const QImage* image = vantor::gdi::ImageOf(ImageHandle(this));
        if (!image)
            return;
        QPainter* p = vantor::gdi::PainterOf(dc);
        if (!p)
            return;
        QPoint at(0, 0);
        // Example: a 100x40 control and a 32x32 image give (34, 4); an image larger than the
        // control gets negative offsets and is centred all the same.
        if (e->style & SS_CENTERIMAGE)
            at = QPoint((rc.right - image->width()) / 2, (rc.bottom - image->height()) / 2);
        p->drawImage(at, *image);
    }

    // Unlike PaintBitmap, this fills with the parent's brush even when the parent set TRANSPARENT.
    void PaintText(WndEntry* e, HDC dc, RECT rc)
    {
        HFONT font = e->font;
        const ControlColors colors = AskControlColors(m_hwnd, WM_CTLCOLORSTATIC);
        QPainter* p = vantor::gdi::PainterOf(dc);
        if (p && colors.haveBrush)
            p->fillRect(rect(), colors.brush);
        // A widget that was disabled directly draws gray text, whatever colour the parent chose.
        SetTextColor(dc, testAttribute(Qt::WA_ForceDisabled) ? GetSysColor(COLOR_GRAYTEXT)
                                                             : vantor::gdi::ColorRefOf(colors.text));
        // The background was already filled; a transparent mode keeps DrawText from painting its
        // own box behind the text.
        SetBkMode(dc, TRANSPARENT);
        // With no font set, the DC keeps its current font.
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        DrawText(dc, e->text.c_str(), static_cast<int>(e->text.size()), &rc, TextFormat(e->style));
        if (old)
            SelectObject(dc, old);
    }

    HWND m_hwnd;
};

QWidget* MakeStatic(HWND hwnd, DWORD, QWidget* parent)
{
    auto* w = new StaticWidget(hwnd, parent);
    // Static controls never take keyboard focus.
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

// WM_COMMAND carries the control id in the low word, the code in the high word and the handle in
// lParam; without SS_NOTIFY nothing is sent.
void Notify(WndEntry* e, WORD code)
{
    if (e->style & SS_NOTIFY)
        SendMessage(e->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(e->id), code),
                    reinterpret_cast<LPARAM>(e->hwnd));
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndEntry* e = Lookup(hwnd);
    // A handle without an entry or a widget gets 0, not DefWindowProc.
    if (!e || !e->widget)
        return 0;
    switch (message) {
    case WM_NCHITTEST:
        // HTTRANSPARENT hands the mouse to the window beneath, so the clicks that raise
        // STN_CLICKED and STN_DBLCLK arrive only with SS_NOTIFY.
        return (e->style & SS_NOTIFY) ? DefWindowProc(hwnd, message, wParam, lParam) : HTTRANSPARENT;
    case WM_LBUTTONUP:
        Notify(e, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        Notify(e, STN_DBLCLK);
        return 0;
    case STM_SETIMAGE: {
        // Only bitmaps are kept; other image types are ignored and return 0.
        if (wParam != IMAGE_BITMAP)
            return 0;
        HBITMAP old = ImageHandle(e->widget);
        e->widget->setProperty(kImageProperty, QVariant::fromValue(static_cast<quintptr>(lParam)));
        e->widget->update();
        // The previous handle is returned to the caller, not freed here.
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_SETICON: {
        HICON old = IconHandle(e->widget);
        // The icon arrives in wParam, unlike STM_SETIMAGE, which takes lParam.
        e->widget->setProperty(kIconProperty, QVariant::fromValue(static_cast<quintptr>(wParam)));
        e->widget->update();
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(IconHandle(e->widget));
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(ImageHandle(e->widget)) : 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_ENABLE:
        // Repaints so the text switches to or from gray.
        e->widget->update();
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

namespace vantor::win
{
// Asks the parent for a control's colours. A scratch 1x1 DC is seeded with the defaults, the
// WM_CTLCOLOR* message lets the parent change them, and they are read back afterwards. Without a
// parent or a DC, the defaults are returned.
ControlColors AskControlColors(HWND control, UINT message, HFONT* font)
{
    ControlColors out;
    out.text = vantor::gdi::ColorOf(GetSysColor(COLOR_WINDOWTEXT));
    // Edits default to the window colour; everything else defaults to the button face.
    out.back = vantor::gdi::ColorOf(GetSysColor(message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
    HWND parent = GetParent(control);
    if (!parent)
        return out;
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    HDC dc = DcForImage(&scratch);
    if (!dc)
        return out;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, vantor::gdi::ColorRefOf(out.back));
    SetBkMode(dc, OPAQUE);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    out.text = vantor::gdi::ColorOf(GetTextColor(dc));
    out.back = vantor::gdi::ColorOf(GetBkColor(dc));
    out.transparent = GetBkMode(dc) == TRANSPARENT;
    // haveBrush stays false when the parent returns no brush or one the bridge cannot convert.
    if (brush) {
        bool ok = false;
        out.brush = vantor::gdi::BrushOf(brush, &ok);
        out.haveBrush = ok;
    }
    if (font)
        *font = vantor::gdi::CurrentFont(dc);
    ReleaseBridge(dc);
    return out;
}

WndClassInfo StaticClass()
{
    return {
        .name = L"STATIC", .style = CS_DBLCLKS | CS_PARENTDC, .proc = &StaticProc, .makeWidget = &MakeStatic};
}
} // namespace vantor::win
