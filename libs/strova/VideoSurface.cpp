/*
 * Carries the playback library's pictures into Qt widgets laid over the windows it was given.
 * Sinks run on the library's threads: they copy BGRA pictures, or only reference decoder planes,
 * into one pending slot per window under a lock, and queue at most one wake to the UI thread.
 * There TakeOver swaps pending into shown, turns the view's drag fields into a pan and repaints
 * the overlay, which crops, zooms, mirrors and scales the picture and draws the on-screen texts.
 * Windows map to their states through weak pointers, so every sink made for one window shares one
 * slot and one overlay. The library's BGRA pictures can also be lent out as device contexts so
 * that its callbacks draw into them.
 */
#include "libs/strova/VideoSurface.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include "platform/win/GdiBridge.h"
#include "platform/win/WinUser.h"
#include "platform/win/WinHost.h"
#include "libs/strova/PlayerPicture.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace strova
{
namespace
{
// Zoom is in percent, and 100 or less (zero and negatives included) means none; 250 gives 2.5.
double ZoomOf(const STROVA_VIEW& view)
{
    return view.nZoomFactor > 100 ? view.nZoomFactor / 100.0 : 1.0;
}

// Zoom centres are per mille of the play area, clamped, so 1200 gives 1.0 and -5 gives 0.
double CentreOf(int perMille)
{
    return std::clamp(perMille, 0, 1000) / 1000.0;
}
} // namespace

VideoSourceRect VideoSourceOf(const STROVA_VIEW& view, int width, int height, VideoPan pan)
{
    // Negative sizes count as 0, so each clamp below gets a low bound no greater than its high
    // bound.
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    const RECT& r = view.rcPlay;
    const int left = std::clamp(static_cast<int>(r.left), 0, w);
    const int top = std::clamp(static_cast<int>(r.top), 0, h);
    const int right = std::clamp(static_cast<int>(r.right), 0, w);
    const int bottom = std::clamp(static_cast<int>(r.bottom), 0, h);
    VideoSourceRect area{0, 0, static_cast<double>(w), static_cast<double>(h)};
    if (right > left && bottom > top)
        area = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left),
                static_cast<double>(bottom - top)};
    const double zoom = ZoomOf(view);
    if (zoom <= 1.0)
        return area;
    const VideoPan p = ClampPan(view, pan);
    VideoSourceRect out;
    out.width = area.width / zoom;
    out.height = area.height / zoom;
    // The centre is the zoom centre plus the pan, both fractions of the play area. A 1920x1080
    // picture at zoom 200, centre 500/500 and no pan gives a 960x540 window centred on (960,540),
    // so its corner is (480,270).
    const double cx = area.x + (CentreOf(view.nZoomX) + p.x) * area.width;
    const double cy = area.y + (CentreOf(view.nZoomY) + p.y) * area.height;
    // Zoom above 1 makes the window smaller than the area, so the clamp range is never empty and
    // the window stays inside the area.
    out.x = std::clamp(cx - out.width / 2, area.x, area.x + area.width - out.width);
    out.y = std::clamp(cy - out.height / 2, area.y, area.y + area.height - out.height);
    return out;
}

VideoPan DragPan(const STROVA_VIEW& view, POINT start, POINT now)
{
    const double zoom = ZoomOf(view);
    // Per mille becomes a fraction of the play area, divided by the zoom: a drag across the whole
    // window (1000) at zoom 2 gives 0.5, exactly the width shown.
    const double dx = (now.x - start.x) / 1000.0 / zoom;
    const double dy = (now.y - start.y) / 1000.0 / zoom;
    // The shown part moves against the cursor; a mirrored picture turns x round on the screen.
    return VideoPan{view.bMirror ? dx : -dx, -dy};
}

VideoPan ClampPan(const STROVA_VIEW& view, VideoPan pan)
{
    const double zoom = ZoomOf(view);
    if (zoom <= 1.0)
        return {};
    // The centre plus pan must stay within [half, 1 - half]. Min and max with 0 keep the range
    // valid and leave a centre that is already too near an edge where it is: at zoom 4 (half
    // 0.125) and centre 0.05 the pan may go from 0 to 0.825.
    const double half = 0.5 / zoom;
    const double zx = CentreOf(view.nZoomX);
    const double zy = CentreOf(view.nZoomY);
    return VideoPan{std::clamp(pan.x, std::min(half - zx, 0.0), std::max(1 - half - zx, 0.0)),
                    std::clamp(pan.y, std::min(half - zy, 0.0), std::max(1 - half - zy, 0.0))};
}

namespace
{
class VideoOverlay;

// A picture as it came: BGRA pixels, or the decoder's planes still to be turned into pixels.
struct VideoFrame
{
    // Set for BGRA pictures; null when the frame holds planes.
    QImage image;
    STROVA_PLANES planes{};
    int Width() const { return image.isNull() ? planes.nWidth : image.width(); }
    int Height() const { return image.isNull() ? planes.nHeight : image.height(); }
    // A frame with planes counts as present only while it carries their hold.
    bool IsNull() const { return image.isNull() && !planes.hold; }
};

// Turns planes into BGRA for one paint: only the part of the picture shown, at the size shown.
class PaintScaler
{
public:
    ~PaintScaler() { sws_freeContext(m_sws); }

    // Draws `src` (video pixels) of the planes into `target` (window pixels).
    void Draw(QPainter& painter, const STROVA_PLANES& p, const VideoSourceRect& src, const QRectF& target)
    {
        if (src.width <= 0 || src.height <= 0 || target.width() <= 0 || target.height() <= 0)
            return;
        // Whole chroma samples: the cut starts on even coordinates.
        const int x0 = std::clamp(static_cast<int>(src.x) & ~1, 0, p.nWidth);
        const int y0 = std::clamp(static_cast<int>(src.y) & ~1, 0, p.nHeight);
        // The end is rounded up so the cut covers a fractional right or bottom edge, and clamping
        // to x0 or y0 keeps the size non-negative.
        const int x1 = std::clamp(static_cast<int>(std::ceil(src.x + src.width)), x0, p.nWidth);
        const int y1 = std::clamp(static_cast<int>(std::ceil(src.y + src.height)), y0, p.nHeight);
        const int cw = x1 - x0;
        const int ch = y1 - y0;
        if (cw <= 0 || ch <= 0)
            return;
        const double sx = target.width() / src.width;
        const double sy = target.height() / src.height;
        // The output is the cut at display scale, limited to 1..16384 pixels a side; a 960-pixel
        // cut at scale 2 becomes 1920 wide.
        const int ow = std::clamp(static_cast<int>(std::lround(cw * sx)), 1, 16384);
        const int oh = std::clamp(static_cast<int>(std::lround(ch * sy)), 1, 16384);
        // The same planes, cut and output size reuse the last conversion, so repaints with no new
        // picture or view cost only a drawImage.
        const Key key{p.hold.get(), x0, y0, cw, ch, ow, oh};
        if (!(key == m_key) || m_image.isNull()) {
            // The previous context goes in and the returned one is kept; when none is returned,
            // nothing is drawn.
            m_sws = RangeScaler(m_sws, cw, ch, p.nFormat, p.nFormat == AV_PIX_FMT_YUVJ420P, ow, oh,
                                AV_PIX_FMT_BGRA, SWS_BILINEAR);
            if (!m_sws)
                return;
            // The image is reallocated only when the output size changes.
            if (m_image.width() != ow || m_image.height() != oh)
                m_image = QImage(ow, oh, QImage::Format_RGB32);
            if (m_image.isNull())
                return;
            // Plane pointers move to the cut's corner. The chroma planes are taken as half size
            // both ways, hence x0 / 2 and y0 / 2, which the even x0 and y0 keep exact.
            const std::uint8_t* planes[4] = {
                p.pPlane[0] + static_cast<std::ptrdiff_t>(y0) * p.nStride[0] + x0,
                p.pPlane[1] + static_cast<std::ptrdiff_t>(y0 / 2) * p.nStride[1] + x0 / 2,
                p.pPlane[2] + static_cast<std::ptrdiff_t>(y0 / 2) * p.nStride[2] + x0 / 2, nullptr};
            const int strides[4] = {p.nStride[0], p.nStride[1], p.nStride[2], 0};
            std::uint8_t* dst[4] = {m_image.bits(), nullptr, nullptr, nullptr};
            const int dstStride[4] = {static_cast<int>(m_image.bytesPerLine()), 0, 0, 0};
            sws_scale(m_sws, planes, strides, 0, ch, dst, dstStride);
            // The key is stored only after a conversion succeeds, so a failure is tried again on
            // the next paint.
            m_key = key;
        }
        // The cut reaches a little beyond the part shown; it is placed so that the part fills the target.
        const QRectF placed(target.x() + (x0 - src.x) * sx, target.y() + (y0 - src.y) * sy, cw * sx, ch * sy);
        painter.drawImage(placed, m_image);
    }

    // Without a key or image the next Draw converts again; it also frees the image's memory.
    void Forget()
    {
        m_key = {};
        m_image = QImage();
    }

private:
    struct Key
    {
        // The picture is known by its planes' hold pointer, not by its contents.
        const void* frame = nullptr;
        int x = 0, y = 0, w = 0, h = 0, ow = 0, oh = 0;
        bool operator==(const Key& o) const
        {
            return frame == o.frame && x == o.x && y == o.y && w == o.w && h == o.h && ow == o.ow &&
                   oh == o.oh;
        }
    };
    SwsContext* m_sws = nullptr;
    QImage m_image;
    Key m_key;
};

// One window's pictures. The library's threads write `pending`; the UI thread takes it over
// into `shown`. Three images rotate, so neither side copies under the lock; planes are only
// referenced.
struct VideoState
{
    HWND hwnd = nullptr;

    std::mutex writeLock; // one writer at a time for `spare`
    // Swapped with pending.image by writers. After TakeOver the old shown image sits in pending,
    // so the images rotate spare, pending, shown and back to spare.
    QImage spare;

    std::mutex lock;
    VideoFrame pending;
    STROVA_VIEW pendingView{};
    // Pending holds a picture the UI thread has not taken yet.
    bool fresh = false;
    // The channel closed; the next TakeOver empties everything.
    bool cleared = false;
    // At most one TakeOver waits at a time; pictures arriving meanwhile replace pending and ride
    // on that wake.
    std::atomic<bool> wakeQueued{false};

    // UI thread only.
    VideoFrame shown;
    PaintScaler scaler;
    STROVA_VIEW view{};
    VideoPan pan;     // kept from finished drags
    VideoPan livePan; // the drag under way
    bool dragging = false;
    // The start seen last, to tell a continuing drag from a new one.
    POINT dragStart{0, 0};
    QPointer<VideoOverlay> overlay;
};

// Paints the state's picture over its window's own painting; the window keeps its input.
class VideoOverlay : public QWidget
{
public:
    VideoOverlay(QWidget* window, std::shared_ptr<VideoState> state)
        : QWidget(window), m_state(std::move(state))
    {
        // Clicks pass through to the window beneath, which keeps its input.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        window->installEventFilter(this);
        lower(); // the window's child windows stay above the picture
        show();
    }

protected:
    // Returns false, so the window still gets every event, its resizes included.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    // The pan is finished drags plus the drag under way, so the picture follows the cursor live.
    // The state is read without the lock because only the UI thread touches shown, view and the
    // pans.
    void paintEvent(QPaintEvent*) override
    {
        VideoState& s = *m_state;
        if (s.shown.IsNull())
            return;
        QPainter painter(this);
        const VideoPan pan{s.pan.x + s.livePan.x, s.pan.y + s.livePan.y};
        const VideoSourceRect src = VideoSourceOf(s.view, s.shown.Width(), s.shown.Height(), pan);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Mirroring flips about the vertical centre: move right by the width, then scale x by -1.
        if (s.view.bMirror) {
            painter.translate(width(), 0);
            painter.scale(-1, 1);
        }
        if (s.shown.image.isNull()) {
            // Planes become pixels here, once per picture and size, and only the part shown.
            painter.setClipRect(rect());
            s.scaler.Draw(painter, s.shown.planes, src, QRectF(rect()));
            painter.setClipping(false);
        } else {
            painter.drawImage(QRectF(rect()), s.shown.image, QRectF(src.x, src.y, src.width, src.height));
        }
        // Reset so that the on-screen texts are not mirrored.
        painter.resetTransform();
        DrawTexts(painter, s.view);
    }

private:
    void DrawTexts(QPainter& painter, const STROVA_VIEW& view)
    {
        QFont font = this->font();
        font.setPixelSize(14);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        for (const STROVA_OSD_ITEM& item : view.osd) {
            // The text field need not end with a NUL; strnlen stops at the field's end.
            const std::size_t n = strnlen(item.szText, sizeof item.szText);
            if (n == 0)
                continue;
            const QString text = QString::fromUtf8(item.szText, static_cast<qsizetype>(n));
            const QSize size = metrics.size(Qt::TextSingleLine, text);
            int x = item.nLeft;
            int y = item.nTop;
            // Code 3 with nLeft 10 on a 640-wide window and 100-pixel text gives x = 530.
            if (item.nPosition == 1 || item.nPosition == 3)
                x = width() - item.nLeft - size.width();
            if (item.nPosition == 2 || item.nPosition == 3)
                y = height() - item.nTop - size.height();
            const QRect box(x, y, size.width(), size.height());
            // A dark shadow keeps light text readable on a light picture.
            painter.setPen(Qt::black);
            painter.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, text);
            painter.setPen(vantor::gdi::ColorOf(item.crColour));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }

    std::shared_ptr<VideoState> m_state;
};

// Windows to their states. The pointers are weak, so a state lives only while a sink, an overlay
// or a queued attach holds it.
std::mutex g_statesLock;
std::map<HWND, std::weak_ptr<VideoState>>& States()
{
    static std::map<HWND, std::weak_ptr<VideoState>> states;
    return states;
}

// UI thread: takes the newest picture over and repaints.
void TakeOver(const std::shared_ptr<VideoState>& s)
{
    // Cleared before reading, so a picture posted while this runs queues a new wake instead of
    // being missed.
    s->wakeQueued = false;
    bool changed = false;
    {
        std::lock_guard lk(s->lock);
        // Each writer resets the other's flag, so a close and a later picture are never both
        // pending; only the latest is acted on.
        if (s->cleared) {
            s->shown = VideoFrame();
            s->pending = VideoFrame();
            s->scaler.Forget();
            s->cleared = false;
            s->pan = {};
            s->livePan = {};
            s->dragging = false;
            changed = true;
        }
        if (s->fresh) {
            // Swap, not copy: the old shown frame goes to pending, where the next writer
            // overwrites it.
            std::swap(s->pending, s->shown);
            s->view = s->pendingView;
            s->fresh = false;
            changed = true;
        }
    }
    if (!changed)
        return;
    const STROVA_VIEW& v = s->view;
    // A drag stays the same only while the library reports the same start; a new start means the
    // old drag ended between pictures.
    const bool sameDrag =
        s->dragging && v.ptDragStart.x == s->dragStart.x && v.ptDragStart.y == s->dragStart.y;
    // An ended or replaced drag folds its offset into pan, clamped, so going past an edge is not
    // kept.
    if (s->dragging && (!v.bDragging || !sameDrag)) {
        s->pan = ClampPan(v, VideoPan{s->pan.x + s->livePan.x, s->pan.y + s->livePan.y});
        s->livePan = {};
        s->dragging = false;
    }
    if (v.bDragging) {
        s->dragging = true;
        s->dragStart = v.ptDragStart;
        // Recomputed from the start each time, not added up, so pictures that are skipped lose no
        // movement.
        s->livePan = DragPan(v, v.ptDragStart, v.ptDragNow);
    }
    // Without zoom a pan means nothing and is dropped, so zooming in again starts at the zoom
    // centre.
    if (v.nZoomFactor <= 100)
        s->pan = s->livePan = {};
    if (s->overlay) {
        // A picture covers the whole window, so the window need not paint beneath it.
        s->overlay->setAttribute(Qt::WA_OpaquePaintEvent, !s->shown.IsNull());
        s->overlay->update();
    }
}

// exchange returns the old value, so only the first of many pictures queues a call. The lambda
// holds a weak pointer, so a state dropped before it runs is not kept alive; without an
// application nothing is queued.
void Wake(const std::shared_ptr<VideoState>& s)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || s->wakeQueued.exchange(true))
        return;
    std::weak_ptr<VideoState> weak = s;
    QMetaObject::invokeMethod(
        app,
        [weak] {
            if (auto state = weak.lock())
                TakeOver(state);
        },
        Qt::QueuedConnection);
}

// UI thread: lays the surface over its window once.
void Attach(const std::shared_ptr<VideoState>& s)
{
    // Once per state: a later sink for the same window finds the overlay set.
    if (s->overlay)
        return;
    // Without a host widget no overlay is made; a later MakeVideoSink for the window tries again.
    QWidget* host = vantor::win::HostWidgetOf(s->hwnd);
    if (!host)
        return;
    // A child of the host; the QPointer turns null if the host destroys it, and a later Attach
    // makes a new one.
    s->overlay = new VideoOverlay(host, s);
}

class VideoSink : public IStrovaFrameSink
{
public:
    explicit VideoSink(std::shared_ptr<VideoState> state) : m_state(std::move(state)) {}

    void OnPicture(const STROVA_PICTURE& p) override
    {
        // Rows need at least width * 4 bytes; otherwise the picture is dropped.
        if (!p.pBgra || p.nWidth <= 0 || p.nHeight <= 0 || p.nStride < p.nWidth * 4)
            return;
        VideoState& s = *m_state;
        {
            // writeLock orders the writers around spare, and the lock is held only for the swap,
            // so the UI thread waits no longer than a swap.
            std::lock_guard wk(s.writeLock);
            if (s.spare.width() != p.nWidth || s.spare.height() != p.nHeight)
                s.spare = QImage(p.nWidth, p.nHeight, QImage::Format_RGB32);
            if (s.spare.isNull())
                return;
            const std::size_t row = static_cast<std::size_t>(p.nWidth) * 4;
            // Row by row, because the library's stride can exceed width * 4 and the QImage pads
            // its own lines.
            for (int y = 0; y < p.nHeight; ++y)
                std::memcpy(s.spare.scanLine(y), p.pBgra + static_cast<std::ptrdiff_t>(y) * p.nStride, row);
            std::lock_guard lk(s.lock);
            std::swap(s.spare, s.pending.image);
            // A BGRA picture replaces any pending planes and drops their hold.
            s.pending.planes = {};
            // Copied by value, so nothing depends on pView after the call.
            s.pendingView = p.pView ? *p.pView : STROVA_VIEW{};
            s.fresh = true;
            s.cleared = false;
        }
        Wake(m_state);
    }

    // Refuses planes without a hold or any of the three planes. Accepted planes are only
    // referenced; pView is cleared because the view is kept by value.
    bool OnPlanes(const STROVA_PLANES& p) override
    {
        if (!p.hold || p.nWidth <= 0 || p.nHeight <= 0 || !p.pPlane[0] || !p.pPlane[1] || !p.pPlane[2])
            return false;
        VideoState& s = *m_state;
        {
            std::lock_guard lk(s.lock);
            s.pending.image = QImage();
            s.pending.planes = p;
            s.pending.planes.pView = nullptr;
            s.pendingView = p.pView ? *p.pView : STROVA_VIEW{};
            s.fresh = true;
            s.cleared = false;
        }
        Wake(m_state);
        return true;
    }

    // Drops any picture not yet taken and asks the UI thread to empty the window.
    void OnClosed(int) override
    {
        {
            std::lock_guard lk(m_state->lock);
            m_state->fresh = false;
            m_state->cleared = true;
        }
        Wake(m_state);
    }

private:
    std::shared_ptr<VideoState> m_state;
};

std::mutex g_dcLock;
// Lent DCs with the QImage each wraps, so the return can free the right one.
std::map<HDC, QImage*>& LentImages()
{
    static std::map<HDC, QImage*> images;
    return images;
}
} // namespace

// Expired entries are purged on each call, so closed windows do not pile up; a known window reuses
// its state.
std::shared_ptr<IStrovaFrameSink> MakeVideoSink(HWND hwnd, void*)
{
    if (!::IsWindow(hwnd))
        return nullptr;
    std::shared_ptr<VideoState> state;
    {
        std::lock_guard lk(g_statesLock);
        auto& states = States();
        for (auto it = states.begin(); it != states.end();)
            it = it->second.expired() ? states.erase(it) : std::next(it);
        state = states[hwnd].lock();
        if (!state) {
            state = std::make_shared<VideoState>();
            state->hwnd = hwnd;
            states[hwnd] = state;
        }
    }
    // Widgets are made only on the UI thread: at once when already there, otherwise queued, with
    // the lambda holding the state until it runs.
    if (vantor::win::OnWindowThread())
        Attach(state);
    else if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [state] { Attach(state); }, Qt::QueuedConnection);
    // A sink is returned even when no overlay could be made; its pictures are kept but shown only
    // once an overlay exists.
    return std::make_shared<VideoSink>(state);
}

BOOL PostVideoMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(hwnd, msg, wParam, lParam);
}

// The QImage wraps the library's buffer without copying and serves only until the DC is returned.
HDC LendVideoPictureDc(const STROVA_PICTURE& p, void*)
{
    if (!p.pBgra || p.nWidth <= 0 || p.nHeight <= 0 || p.nStride < p.nWidth * 4)
        return nullptr;
    // Drawn straight into the library's picture, so what the callback draws is shown with it.
    auto* image =
        new QImage(const_cast<uchar*>(p.pBgra), p.nWidth, p.nHeight, p.nStride, QImage::Format_RGB32);
    HDC dc = vantor::gdi::CreateDcForImage(image);
    if (!dc) {
        delete image;
        return nullptr;
    }
    std::lock_guard lk(g_dcLock);
    // Recorded by DC so that the return can find and delete the wrapper.
    LentImages()[dc] = image;
    return dc;
}

// An unknown or already returned DC is ignored, so a second return does nothing.
void ReturnVideoPictureDc(HDC dc, void*)
{
    if (!dc)
        return;
    QImage* image = nullptr;
    {
        std::lock_guard lk(g_dcLock);
        auto it = LentImages().find(dc);
        if (it == LentImages().end())
            return;
        image = it->second;
        LentImages().erase(it);
    }
    // The DC is released before the image it draws into is deleted, outside the lock.
    vantor::gdi::ReleaseBridgeDc(dc);
    delete image;
}
} // namespace strova
