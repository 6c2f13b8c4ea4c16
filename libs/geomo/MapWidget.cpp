/*
 * Turns the view state, a centre in the unit square and a zoom, into screen positions through
 * World and Origin. It paints grid, tiles, tracks, markers, popups, scale bar, attribution and
 * tool bar in that order, so later layers cover earlier ones. Mouse events sort a press into a
 * tool-bar press, a click or a drag that pans; the wheel and double clicks zoom about the pointer.
 * A kind chosen on the tool bar reaches the program's callback through the event loop, and Retire
 * clears that callback before the widget is deleted.
 */
#include "libs/geomo/MapWidget.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "libs/geomo/MapGrid.h"
#include "libs/geomo/MapToolbar.h"
#include "libs/geomo/TileLoader.h"
#include "libs/geomo/TileMath.h"

namespace geomo
{
namespace
{
// Means no button is pressed. It lies below both zoom actions and every kind index, and equals the
// field's initial value.
constexpr int kNoButton = -1000;
// A press that moves less than this is a click, not a drag.
constexpr double kClickSlop = 4.0;
// A slow tile server holds the page's load report back at most this long.
constexpr qint64 kLoadWaitMs = 3000;
} // namespace

// Captions are read once here. A tile loader exists only when the kind has a tile URL, and it
// repaints the widget as tiles arrive. The filter on the host makes the widget follow the host's
// resizes.
MapWidget::MapWidget(QWidget* host, const KindConfig& kind, const std::vector<int>& kinds, bool kindButtons)
    : QWidget(host), m_kind(kind), m_kinds(kinds), m_bKindButtons(kindButtons)
{
    for (int k : m_kinds)
        m_kindCaptions.push_back(QString::fromStdWString(ReadKind(k).caption));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    if (!m_kind.tileUrl.empty())
        m_pTiles = new TileLoader(
            QString::fromStdWString(m_kind.tileUrl), CacheBoundBytes(), [this] { update(); }, this);
    host->installEventFilter(this);
    FillHost();
    raise();
    show();
    // The page counts as loaded once the event loop has run after its creation, as a page
    // that loads in the background would.
    m_sinceCreated.start();
    QTimer::singleShot(0, this, [this] { m_bLoaded = true; });
}

// True once the first event-loop turn has passed and either no tile is pending or more than
// kLoadWaitMs has gone by. For example, five pending tiles after 3.5 s still count as loaded.
bool MapWidget::Loaded() const
{
    return m_bLoaded && (PendingTiles() == 0 || m_sinceCreated.elapsed() > kLoadWaitMs);
}

// Clearing the callback first makes any kind event already posted find it null and drop.
// deleteLater lets the current event finish before the widget goes.
void MapWidget::Retire()
{
    m_callback = nullptr;
    m_pCallbackUser = nullptr;
    hide();
    deleteLater();
}

MapWidget::~MapWidget() = default;

void MapWidget::FillHost()
{
    if (QWidget* host = parentWidget())
        setGeometry(host->rect());
}

// Always returns false, so the host still gets every event, resizes included.
bool MapWidget::eventFilter(QObject* object, QEvent* event)
{
    if (object == parentWidget() && event->type() == QEvent::Resize)
        FillHost();
    return false;
}

double MapWidget::World() const
{
    return WorldPixels(m_nZoom);
}

// The view's top left in world pixels. Example: centre (0.5, 0.5) in a world of 256 px and a 200
// px wide view puts x at 128 − 100 = 28.
QPointF MapWidget::Origin() const
{
    return QPointF(m_center.x() * World() - width() / 2.0, m_center.y() * World() - height() / 2.0);
}

QPointF MapWidget::ToScreen(QPointF unit) const
{
    return unit * World() - Origin();
}

// Longitude wraps into [0, 1): x 1.25 becomes 0.25, and −0.25 becomes 0.75. Latitude is clamped. A
// zoom of 0 or less keeps the current zoom, which PanBy relies on.
void MapWidget::SetView(QPointF unit, int zoom)
{
    m_center = QPointF(unit.x() - std::floor(unit.x()), std::clamp(unit.y(), 0.0, 1.0));
    if (zoom > 0)
        m_nZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    update();
}

void MapWidget::PanBy(QPointF pixels)
{
    SetView(m_center - pixels / World(), 0);
}

// unitAt is the unit point under `at`. The new centre is set off from it by the distance of `at`
// from the middle, measured at the new scale. Zooming at the middle keeps the centre, and a zoom
// already at its limit changes nothing.
void MapWidget::ZoomAt(QPointF at, int delta)
{
    const int zoom = std::clamp(m_nZoom + delta, kMinZoom, kMaxZoom);
    if (zoom == m_nZoom)
        return;
    // The point under the cursor stays where it is.
    const QPointF unitAt = (Origin() + at) / World();
    const double scale = WorldPixels(zoom);
    const QPointF center = unitAt - (at - QPointF(width() / 2.0, height() / 2.0)) / scale;
    SetView(center, zoom);
}

void MapWidget::ShowToolbar(int margin, bool kinds)
{
    m_bToolbar = true;
    m_nToolbarMargin = std::clamp(margin, 0, 64);
    // Kind buttons need the caller's request, permission given at creation, and more than one
    // kind.
    m_bToolbarKinds = kinds && m_bKindButtons && m_kinds.size() > 1;
    update();
}

void MapWidget::SetMarkerCallback(MAP_MARKER_CALLBACK callback, void* user)
{
    m_callback = callback;
    m_pCallbackUser = user;
}

MapVehicle* MapWidget::Vehicle(int id)
{
    auto it = m_vehicles.find(id);
    return it == m_vehicles.end() ? nullptr : &it->second;
}

// A new id gets a default vehicle, and std::map keeps the reference valid until that id is
// deleted. The repaint is only scheduled, so fields set afterwards are still drawn.
MapVehicle& MapWidget::InsertVehicle(int id)
{
    update();
    return m_vehicles[id];
}

bool MapWidget::DeleteVehicle(int id)
{
    update();
    return m_vehicles.erase(id) > 0;
}

void MapWidget::SelectVehicle(int id)
{
    for (auto& [vid, v] : m_vehicles)
        v.popupOpen = vid == id;
    update();
}

// No repaint here: a new track shows no points until ShowAll, and Draw needs two shown.
MapTrack& MapWidget::InsertTrack(int handle)
{
    return m_tracks[handle];
}

MapTrack* MapWidget::Track(int handle)
{
    auto it = m_tracks.find(handle);
    return it == m_tracks.end() ? nullptr : &it->second;
}

bool MapWidget::DeleteTrack(int handle)
{
    update();
    return m_tracks.erase(handle) > 0;
}

int MapWidget::PendingTiles() const
{
    return m_pTiles ? m_pTiles->Pending() : 0;
}

// Laid out afresh from the current size for each paint and mouse event. `current` stays −1 when
// the kind in use is not in the list.
std::vector<ToolButton> MapWidget::Buttons() const
{
    if (!m_bToolbar)
        return {};
    std::vector<QString> captions;
    int current = -1;
    if (m_bToolbarKinds) {
        captions = m_kindCaptions;
        for (std::size_t i = 0; i < m_kinds.size(); ++i) {
            if (m_kinds[i] == m_kind.kind)
                current = static_cast<int>(i);
        }
    }
    return LayoutToolbar(QSizeF(size()), m_nToolbarMargin, captions, current);
}

void MapWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPointF origin = Origin();
    // The grid is labelled only where it is all there is to see.
    const auto buttons = Buttons();
    // Areas kept clear for DrawGrid: each button grown by 4 px, and the scale bar's corner.
    std::vector<QRectF> keepOut;
    for (const ToolButton& b : buttons)
        keepOut.push_back(b.rect.adjusted(-4, -4, 4, 4));
    keepOut.push_back(QRectF(0, height() - 36, 150, 36)); // the scale bar
    DrawGrid(painter, origin, World(), size(), m_pTiles == nullptr, keepOut);
    if (m_pTiles)
        DrawTiles(painter);
    const QRectF view(QPointF(0, 0), QSizeF(size()));
    for (const auto& [handle, track] : m_tracks)
        track.Draw(painter, origin, World(), view);
    for (const auto& [id, v] : m_vehicles) {
        if (v.placed)
            DrawVehicle(painter, v, ToScreen(v.unit));
    }
    // A second pass, so every open popup covers every marker.
    for (const auto& [id, v] : m_vehicles) {
        if (v.placed && v.popupOpen && !v.popupHtml.isEmpty())
            DrawPopup(painter, v, ToScreen(v.unit), QSizeF(size()));
    }
    DrawScaleBar(painter);
    DrawAttribution(painter);
    DrawToolbar(painter, buttons, m_nPressedButton);
}

// Only tiles crossing the view are drawn. Rows are clamped to 0..n−1, with n = 2^zoom; columns are
// not clamped. Tiles not yet loaded are skipped, which leaves the grid drawn under them.
void MapWidget::DrawTiles(QPainter& painter)
{
    const QPointF origin = Origin();
    const int n = 1 << m_nZoom;
    const int x0 = static_cast<int>(std::floor(origin.x() / kTileSize));
    const int y0 = std::max(0, static_cast<int>(std::floor(origin.y() / kTileSize)));
    const int x1 = static_cast<int>(std::floor((origin.x() + width()) / kTileSize));
    const int y1 = std::min(n - 1, static_cast<int>(std::floor((origin.y() + height()) / kTileSize)));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int ty = y0; ty <= y1; ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            const QImage* tile = m_pTiles->Tile(m_nZoom, tx, ty);
            if (!tile)
                continue;
            const QRectF target(tx * double(kTileSize) - origin.x(), ty * double(kTileSize) - origin.y(),
                                kTileSize, kTileSize);
            painter.drawImage(target, *tile);
        }
    }
}

// Takes the last of 1, 2 or 5 × 10^k metres that fits in 120 px, since the candidates rise.
// Example: at 3.2 m per pixel, 200 m gives 62.5 px and 500 m would need 156 px, so the bar shows
// 200 m. When even 1 m is too long, the bar stays at 1 m.
void MapWidget::DrawScaleBar(QPainter& painter)
{
    double lon, lat;
    FromUnit(m_center, &lon, &lat);
    const double mpp = MetresPerPixel(lat, m_nZoom);
    // The longest round distance that fits in 120 pixels.
    static const double kRound[] = {1, 2, 5};
    double metres = 1;
    for (double decade = 1; decade < 1e7; decade *= 10) {
        for (double r : kRound) {
            if (r * decade / mpp <= 120)
                metres = r * decade;
        }
    }
    const double pixels = metres / mpp;
    const QString label =
        metres >= 1000 ? QStringLiteral("%1 km").arg(metres / 1000) : QStringLiteral("%1 m").arg(metres);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const double x = 10, y = height() - 12;
    painter.fillRect(QRectF(x - 4, y - 18, pixels + 8, 24), QColor(255, 255, 255, 190));
    painter.setPen(QPen(QColor(60, 64, 70), 2));
    painter.drawLine(QPointF(x, y), QPointF(x + pixels, y));
    painter.drawLine(QPointF(x, y - 5), QPointF(x, y));
    painter.drawLine(QPointF(x + pixels, y - 5), QPointF(x + pixels, y));
    painter.drawText(QRectF(x, y - 18, pixels, 14), Qt::AlignCenter, label);
    painter.restore();
}

void MapWidget::DrawAttribution(QPainter& painter)
{
    if (!m_pTiles || m_kind.attribution.empty())
        return;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    QFontMetricsF fm(font);
    const QString text =
        fm.elidedText(QString::fromStdWString(m_kind.attribution), Qt::ElideRight, width() - 20);
    const QRectF box(width() - fm.horizontalAdvance(text) - 10, height() - fm.height() - 4,
                     fm.horizontalAdvance(text) + 10, fm.height() + 4);
    painter.fillRect(box, QColor(255, 255, 255, 200));
    painter.setPen(QColor(70, 74, 80));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

// Searches from the highest id down, the reverse of the drawing order, so the topmost of
// overlapping markers wins. The hit radius reaches 3 px beyond the disc; −1 means no vehicle was
// hit.
int MapWidget::VehicleAt(QPointF point) const
{
    for (auto it = m_vehicles.rbegin(); it != m_vehicles.rend(); ++it) {
        if (!it->second.placed)
            continue;
        const QPointF d = ToScreen(it->second.unit) - point;
        if (std::hypot(d.x(), d.y()) <= kMarkerRadius + 3)
            return it->first;
    }
    return -1;
}

void MapWidget::OnButton(const ToolButton& button)
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    if (button.action == ToolButton::ZoomIn) {
        ZoomAt(middle, 1);
        return;
    }
    if (button.action == ToolButton::ZoomOut) {
        ZoomAt(middle, -1);
        return;
    }
    if (button.action < 0 || button.action >= static_cast<int>(m_kinds.size()) || !m_callback)
        return;
    // Delivered from the event loop once this click's handling is over, so the program may
    // free or remake the map in its callback.
    const int index = button.action;
    // The kind number is sent as text and its position as a number. The lambda holds its own copy
    // of the text, so the pointer it passes stays valid through the call.
    const std::wstring text = std::to_wstring(m_kinds[index]);
    QTimer::singleShot(0, this, [this, index, text] {
        // Checked again at delivery, since Retire may have cleared it in the meantime.
        if (m_callback)
            m_callback(MAP_EVENT_KIND, text.c_str(), index, 0, m_pCallbackUser);
    });
}

void MapWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto buttons = Buttons();
    // A press on a button only marks it; its action waits for the release. A press anywhere else
    // may start a drag.
    if (const ToolButton* b = HitToolbar(buttons, event->position())) {
        m_nPressedButton = b->action;
        update();
        return;
    }
    m_bDragging = true;
    m_bDragged = false;
    m_dragLast = event->position();
}

void MapWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging)
        return;
    const QPointF d = event->position() - m_dragLast;
    // Until the pointer has moved kClickSlop from the press, nothing pans and the press can still
    // be a click. After that, each move pans by its own distance.
    if (!m_bDragged && std::hypot(d.x(), d.y()) < kClickSlop)
        return;
    m_bDragged = true;
    PanBy(d);
    m_dragLast = event->position();
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_nPressedButton != kNoButton) {
        const int pressed = m_nPressedButton;
        m_nPressedButton = kNoButton;
        update();
        const auto buttons = Buttons();
        const ToolButton* b = HitToolbar(buttons, event->position());
        // Fires only when released over the same button that was pressed.
        if (b && b->action == pressed)
            OnButton(*b);
        return;
    }
    const bool click = m_bDragging && !m_bDragged;
    m_bDragging = false;
    if (!click)
        return;
    // A click on a vehicle opens or closes its popup; elsewhere it closes every popup.
    const int id = VehicleAt(event->position());
    for (auto& [vid, v] : m_vehicles)
        v.popupOpen = vid == id ? !v.popupOpen : false;
    update();
}

void MapWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !HitToolbar(Buttons(), event->position()))
        ZoomAt(event->position(), 1);
}

void MapWidget::wheelEvent(QWheelEvent* event)
{
    // One step per 120 units. Smaller deltas divide to 0 and are ignored, and at most 3 levels
    // change per event.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        ZoomAt(event->position(), std::clamp(steps, -3, 3));
}
} // namespace geomo
