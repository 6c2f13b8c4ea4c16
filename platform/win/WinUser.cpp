/*
 * Implements rectangle arithmetic on RECT with exclusive right and bottom edges, plus the system
 * colour, metric and parameter queries. Rectangle functions return FALSE for null pointers.
 * IntersectRect and UnionRect leave an empty rectangle in dst when the result is empty, and
 * SubtractRect builds on IntersectRect. The screen queries read the primary screen through Qt when
 * a QGuiApplication exists and fall back to a 1024 by 768 area otherwise. Other metrics are
 * constants, and colours come from the kSysColors table indexed by COLOR_ value.
 */
#include "platform/win/WinUser.h"

#include <cwchar>

#include "platform/win/WinGdi.h"

#include <algorithm>
#include <iterator>

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

// A null rc returns FALSE without writing anything.
BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom)
{
    if (!rc)
        return FALSE;
    *rc = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rc)
{
    return SetRect(rc, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

// A null pointer counts as empty, as does a zero or negative width or height.
BOOL IsRectEmpty(const RECT* rc)
{
    return !rc || rc->right <= rc->left || rc->bottom <= rc->top;
}

// All four edges must match, so two empty rectangles at different places are unequal, and a null
// pointer gives FALSE.
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// The left and top edges are inside and the right and bottom edges are outside: (0,0,10,10)
// contains (9,9) but not (10,5).
BOOL PtInRect(const RECT* rc, POINT pt)
{
    return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

BOOL OffsetRect(LPRECT rc, int dx, int dy)
{
    if (!rc)
        return FALSE;
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
    return TRUE;
}

// Each side moves out by dx or dy, so the width grows by 2*dx, and a negative value shrinks the
// rectangle.
BOOL InflateRect(LPRECT rc, int dx, int dy)
{
    if (!rc)
        return FALSE;
    rc->left -= dx;
    rc->right += dx;
    rc->top -= dy;
    rc->bottom += dy;
    return TRUE;
}

// (0,0,10,10) and (5,5,20,20) give (5,5,10,10). Rectangles that only touch, such as x 0..10 and
// 10..20, give an empty result because the edges are exclusive.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst)
        return FALSE;
    if (!a || !b || IsRectEmpty(a) || IsRectEmpty(b))
        return SetRectEmpty(dst), FALSE;
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r))
        return SetRectEmpty(dst), FALSE;
    *dst = r;
    return TRUE;
}

// An empty input is ignored rather than stretching the union to its coordinates, so the union of
// an empty rectangle with (5,5,8,8) is (5,5,8,8).
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    const BOOL emptyA = IsRectEmpty(a);
    const BOOL emptyB = IsRectEmpty(b);
    if (emptyA && emptyB)
        return SetRectEmpty(dst), FALSE;
    if (emptyA)
        *dst = *b;
    else if (emptyB)
        *dst = *a;
    else
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    return TRUE;
}

// With a = (0,0,10,10) and b = (0,0,4,10), the cut spans the full height from the left, giving
// (4,0,10,10). With b = (3,0,6,10), the middle strip touches neither side, so a is returned
// unchanged. When b covers a entirely, left moves to 10 and the result is empty, giving FALSE.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r = *a;
    RECT cut;
    // Only a cut that spans a whole side of a shrinks it, as the system does.
    if (IntersectRect(&cut, a, b)) {
        if (cut.top == r.top && cut.bottom == r.bottom) {
            if (cut.left == r.left)
                r.left = cut.right;
            else if (cut.right == r.right)
                r.right = cut.left;
        } else if (cut.left == r.left && cut.right == r.right) {
            if (cut.top == r.top)
                r.top = cut.bottom;
            else if (cut.bottom == r.bottom)
                r.bottom = cut.top;
        }
    }
    *dst = r;
    return !IsRectEmpty(dst);
}

namespace
{
// The classic desktop scheme's colours (0x00BBGGRR), by COLOR_* index.
constexpr DWORD kSysColors[] = {
    RGB(200, 200, 200), // scroll bar
    RGB(0, 0, 0),       // desktop
    RGB(153, 180, 209), // active caption
    RGB(191, 205, 219), // inactive caption
    RGB(240, 240, 240), // menu
    RGB(255, 255, 255), // window
    RGB(100, 100, 100), // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(0, 0, 0),       // caption text
    RGB(180, 180, 180), // active border
    RGB(244, 247, 252), // inactive border
    RGB(171, 171, 171), // app workspace
    RGB(51, 153, 255),  // highlight
    RGB(255, 255, 255), // highlight text
    RGB(240, 240, 240), // button face
    RGB(160, 160, 160), // button shadow
    RGB(109, 109, 109), // grey text
    RGB(0, 0, 0),       // button text
    RGB(67, 78, 84),    // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(105, 105, 105), // 3D dark shadow
    RGB(227, 227, 227), // 3D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
    RGB(0, 0, 0),       // unused slot
    RGB(0, 102, 204),   // hot light
    RGB(185, 209, 234), // gradient active caption
    RGB(215, 228, 242), // gradient inactive caption
    RGB(51, 153, 255),  // menu highlight
    RGB(240, 240, 240), // menu bar
};

// The available geometry leaves out areas taken by panels. The instance check comes first because
// the screen list exists only while an application object does.
QRect AvailableArea()
{
    if (QGuiApplication::instance())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

// The full area of the primary screen, panels included.
QRect ScreenArea()
{
    if (QGuiApplication::instance())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->geometry();
    return QRect(0, 0, 1024, 768);
}

// The rectangle spanning every screen of the virtual desktop, which may start at negative
// coordinates.
QRect VirtualArea()
{
    if (QGuiApplication::instance())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->virtualGeometry();
    return QRect(0, 0, 1024, 768);
}

// Never less than 1, even before the application exists or when Qt reports no screens.
int ScreenCount()
{
    return QGuiApplication::instance() ? std::max<int>(1, static_cast<int>(QGuiApplication::screens().size()))
                                       : 1;
}
} // namespace

// An index outside the table gives 0, the same value as black.
DWORD GetSysColor(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kSysColors)))
        return 0;
    return kSysColors[index];
}

// An index with no case gives 0.
int GetSystemMetrics(int index)
{
    // A maximised window of the classic frame overlaps the work area by its
    // 4-pixel sizing frame on every side.
    constexpr int kFrame = 4;
    switch (index) {
    case SM_CXSCREEN:
        return ScreenArea().width();
    case SM_CYSCREEN:
        return ScreenArea().height();
    case SM_CXFULLSCREEN:
        return AvailableArea().width();
    case SM_CYFULLSCREEN:
        return AvailableArea().height() - 22;
    case SM_CXMAXIMIZED:
        // With a 1920 by 1040 work area, the maximised size is 1928 by 1048.
        return AvailableArea().width() + 2 * kFrame;
    case SM_CYMAXIMIZED:
        return AvailableArea().height() + 2 * kFrame;
    case SM_XVIRTUALSCREEN:
        return VirtualArea().x();
    case SM_YVIRTUALSCREEN:
        return VirtualArea().y();
    case SM_CXVIRTUALSCREEN:
        return VirtualArea().width();
    case SM_CYVIRTUALSCREEN:
        return VirtualArea().height();
    case SM_CMONITORS:
        return ScreenCount();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 20;
    case SM_CXMIN:
        return 136;
    case SM_CYMIN:
        return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

// Only two actions are answered, each only with a non-null data pointer. Any other action,
// SPI_GETNONCLIENTMETRICS included, returns FALSE without writing. The param and winIni arguments
// are ignored.
BOOL SystemParametersInfo(UINT action, UINT, PVOID data, UINT)
{
    if (action == SPI_GETICONTITLELOGFONT && data) {
        // The classic icon-title font: 9 points at 96 DPI, normal weight.
        LOGFONTW lf{};
        // A negative height gives the character height in pixels: 9 points at 96 DPI is 9 * 96 /
        // 72 = 12.
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        // At most LF_FACESIZE - 1 characters are copied into a zeroed record, so the name stays
        // terminated.
        std::wcsncpy(lf.lfFaceName, L"Segoe UI", LF_FACESIZE - 1);
        *static_cast<LOGFONTW*>(data) = lf;
        return TRUE;
    }
    if (action == SPI_GETWORKAREA && data) {
        const QRect a = AvailableArea();
        *static_cast<RECT*>(data) = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
        return TRUE;
    }
    return FALSE;
}

// The fallback of 500 ms applies only before the application object exists.
UINT GetDoubleClickTime()
{
    if (QGuiApplication::instance())
        return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return 500;
}
