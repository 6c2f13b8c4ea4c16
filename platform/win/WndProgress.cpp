// The progress bar class on a widget that paints itself: a sunken frame, the
// background and the filled part, one block with PBS_SMOOTH, else a row of
// blocks with gaps, from the left (from the bottom with PBS_VERTICAL).

#include <algorithm>
#include <mutex>

#include <QPainter>
#include <QWidget>

#include "platform/win/GdiBridge.h"
#include "platform/win/WinProgress.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
constexpr int kBlockGap = 2;

// Holds range, position, step and colours as public fields that ProgressProc reads and writes
// directly. SetPos and SetRange keep pos inside the range and schedule a repaint, and paintEvent
// derives every pixel from these fields and the creation style.
class ProgressWidget : public QWidget
{
public:
    ProgressWidget(DWORD style, QWidget* parent) : QWidget(parent), m_style(style)
    {
        setFocusPolicy(Qt::NoFocus);
        // paintEvent fills its whole rectangle before drawing anything else, so Qt need not clear
        // the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    // CLR_DEFAULT in either colour means the system colour is looked up at paint time:
    // COLOR_HIGHLIGHT for the bar, COLOR_BTNFACE for the background.
    COLORREF bar = CLR_DEFAULT;
    COLORREF back = CLR_DEFAULT;

    void SetPos(int value)
    {
        // Clamped between the smaller and the larger bound, so a reversed range such as 100..0
        // still keeps pos within 0..100; an unchanged position skips the repaint.
        const int clamped = std::clamp(value, std::min(low, high), std::max(low, high));
        if (clamped != pos) {
            pos = clamped;
            update();
        }
    }

    void SetRange(int lo, int hi)
    {
        low = lo;
        high = hi;
        // The old position is pulled into the new range: pos 80 with a new range 0..50 becomes 50.
        pos = std::clamp(pos, std::min(low, high), std::max(low, high));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect all = rect();
        const QColor backColor =
            vantor::gdi::ColorOf(back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : back);
        const QColor barColor = vantor::gdi::ColorOf(bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : bar);
        p.fillRect(all, backColor);
        // A sunken edge: shadow above and left, highlight below and right.
        p.setPen(vantor::gdi::ColorOf(GetSysColor(COLOR_BTNSHADOW)));
        p.drawLine(all.left(), all.top(), all.right(), all.top());
        p.drawLine(all.left(), all.top(), all.left(), all.bottom());
        p.setPen(vantor::gdi::ColorOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
        p.drawLine(all.left(), all.bottom(), all.right(), all.bottom());
        p.drawLine(all.right(), all.top(), all.right(), all.bottom());

        const bool smooth = (m_style & PBS_SMOOTH) != 0;
        const bool vertical = (m_style & PBS_VERTICAL) != 0;
        // The smooth bar has a one-pixel inset, just inside the one-pixel frame; the block look
        // leaves two, the second pixel being a gap around the blocks.
        const QRect inner = all.adjusted(smooth ? 1 : 2, smooth ? 1 : 2, smooth ? -1 : -2, smooth ? -1 : -2);
        // A zero-width range would divide by zero below, so only the frame and background are
        // drawn.
        if (inner.isEmpty() || high == low)
            return;
        // This works for reversed ranges too: low 100, high 0, pos 25 gives -75 / -100 = 0.75.
        const double fraction = std::clamp(double(pos - low) / double(high - low), 0.0, 1.0);
        const int length = vertical ? inner.height() : inner.width();
        // Rounded to the nearest pixel: 96 pixels at 0.5 give 48.
        const int filled = static_cast<int>(length * fraction + 0.5);
        if (filled <= 0)
            return;
        // The clip keeps the last block, which is drawn whole, from running over the frame.
        p.setClipRect(inner);
        if (smooth) {
            // inner.bottom() is the last row inside, so +1 gives the edge below it, and a vertical
            // bar grows upwards from there.
            p.fillRect(vertical ? QRect(inner.left(), inner.bottom() + 1 - filled, inner.width(), filled)
                                : QRect(inner.left(), inner.top(), filled, inner.height()),
                       barColor);
            return;
        }
        // Blocks two thirds as long as the bar is thick; the last one may be cut by the frame.
        const int thick = vertical ? inner.width() : inner.height();
        // Example: an inner height of 16 gives blocks of 10 with gaps of 2, so a filled length of
        // 48 draws blocks at 0, 12, 24 and 36, the last ending at 46.
        const int block = std::max(2, thick * 2 / 3);
        // A block starts at every offset below filled and is drawn at full size, so the row rounds
        // up to whole blocks.
        for (int at = 0; at < filled; at += block + kBlockGap) {
            const QRect r = vertical
                                ? QRect(inner.left(), inner.bottom() + 1 - at - block, inner.width(), block)
                                : QRect(inner.left() + at, inner.top(), block, inner.height());
            p.fillRect(r, barColor);
        }
    }

private:
    // Read only when painting; nothing in ProgressProc changes it.
    DWORD m_style;
};

QWidget* MakeProgress(HWND, DWORD style, QWidget* parent)
{
    return new ProgressWidget(style, parent);
}

// Answers the PBM_* messages for windows whose widget is a ProgressWidget; any other window or
// message goes to DefWindowProc. Each setter returns the previous value.
LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndEntry* e = Lookup(hwnd);
    auto* bar = e ? dynamic_cast<ProgressWidget*>(e->widget) : nullptr;
    if (!bar)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case PBM_SETRANGE: {
        const LRESULT old = MAKELONG(static_cast<WORD>(bar->low), static_cast<WORD>(bar->high));
        // Each word is read as a signed 16-bit number, so 0xFFFF becomes -1.
        bar->SetRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return old;
    }
    case PBM_SETRANGE32: {
        const LRESULT old = MAKELONG(static_cast<WORD>(bar->low), static_cast<WORD>(bar->high));
        bar->SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
        return old;
    }
    case PBM_GETRANGE:
        // A null lParam just skips filling the structure. The return is the low bound for a
        // nonzero wParam, else the high one.
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam))
            *range = PBRANGE{bar->low, bar->high};
        return wParam ? bar->low : bar->high;
    case PBM_SETPOS: {
        const int old = bar->pos;
        bar->SetPos(static_cast<int>(wParam));
        return old;
    }
    case PBM_DELTAPOS: {
        const int old = bar->pos;
        // The sum goes through SetPos, so a delta past either end stops at that end.
        bar->SetPos(old + static_cast<int>(wParam));
        return old;
    }
    case PBM_GETPOS:
        return bar->pos;
    case PBM_SETSTEP: {
        const int old = bar->step;
        bar->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_GETSTEP:
        return bar->step;
    case PBM_STEPIT: {
        const int old = bar->pos;
        int next = old + bar->step;
        const int lo = std::min(bar->low, bar->high);
        const int hi = std::max(bar->low, bar->high);
        // Stepping past one end wraps to the other. With range 0..100, pos 95 and step 10, next is
        // 105, which becomes 0 + 5 = 5; a negative step wraps the same way at the low end.
        if (next > hi)
            next = lo + (next - hi);
        else if (next < lo)
            next = hi - (lo - next);
        bar->SetPos(next);
        return old;
    }
    case PBM_SETBARCOLOR: {
        const COLORREF old = bar->bar;
        bar->bar = static_cast<COLORREF>(lParam);
        bar->update();
        return static_cast<LRESULT>(old);
    }
    case PBM_GETBARCOLOR:
        return static_cast<LRESULT>(bar->bar);
    case PBM_SETBKCOLOR: {
        const COLORREF old = bar->back;
        bar->back = static_cast<COLORREF>(lParam);
        bar->update();
        return static_cast<LRESULT>(old);
    }
    case PBM_GETBKCOLOR:
        return static_cast<LRESULT>(bar->back);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

namespace vantor::win
{
// Runs the registration once per process, however often it is called.
void RegisterProgressClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WndClassInfo info;
        info.name = PROGRESS_CLASSW;
        info.style = CS_PARENTDC;
        info.proc = &ProgressProc;
        info.makeWidget = &MakeProgress;
        AddClass(info);
    });
}
} // namespace vantor::win
