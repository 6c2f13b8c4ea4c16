#pragma once

// The map page: an ordinary child widget that fills its host window, so that whatever
// renders the host (the screen, a capture of the window) renders the map with it. It keeps
// the view (centre and zoom), the vehicles and tracks, and draws tiles or the grid under
// them. Window thread.

#include <cstdint>
#include <map>
#include <vector>

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "libs/geomo/MapConfig.h"
#include "libs/geomo/MapTrack.h"
#include "libs/geomo/MapVehicle.h"
#include "libs/geomo/geomo.h"

namespace geomo
{
class TileLoader;
struct ToolButton;

class MapWidget : public QWidget
{
public:
    MapWidget(QWidget* host, const KindConfig& kind, const std::vector<int>& kinds, bool kindButtons);
    ~MapWidget() override;

    // Laid out, and the tiles of the view are in (or have had a few seconds to come).
    bool Loaded() const;
    // The program let go of the map: no callback is delivered any more.
    void Retire();
    void FillHost();
    void SetView(QPointF unit, int zoom);
    QPointF Center() const { return m_center; }
    int Zoom() const { return m_nZoom; }
    // Moves the view by a distance in pixels, zooms about a point of the widget.
    void PanBy(QPointF pixels);
    void ZoomAt(QPointF at, int delta);
    void ShowToolbar(int margin, bool kinds);
    void SetMarkerCallback(MAP_MARKER_CALLBACK callback, void* user);

    MapVehicle* Vehicle(int id);
    MapVehicle& InsertVehicle(int id);
    bool DeleteVehicle(int id);
    void SelectVehicle(int id);

    MapTrack& InsertTrack(int handle);
    MapTrack* Track(int handle);
    bool DeleteTrack(int handle);
    const std::map<int, MapTrack>& Tracks() const { return m_tracks; }
    // Tiles asked for and not yet here (0 without a tile server).
    int PendingTiles() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointF Origin() const;
    double World() const;
    QPointF ToScreen(QPointF unit) const;
    void DrawTiles(QPainter& painter);
    void DrawScaleBar(QPainter& painter);
    void DrawAttribution(QPainter& painter);
    std::vector<ToolButton> Buttons() const;
    void OnButton(const ToolButton& button);
    int VehicleAt(QPointF point) const;

    KindConfig m_kind;
    std::vector<int> m_kinds;
    std::vector<QString> m_kindCaptions; // read once: the tool bar is laid out at every paint
    bool m_bKindButtons;
    TileLoader* m_pTiles = nullptr;
    QPointF m_center{0.5, 0.5};
    int m_nZoom = 16;
    bool m_bLoaded = false;
    QElapsedTimer m_sinceCreated;
    bool m_bToolbar = false;
    bool m_bToolbarKinds = false;
    int m_nToolbarMargin = 8;
    int m_nPressedButton = -1000; // the action of the button held down; -1000 none
    bool m_bDragging = false;
    bool m_bDragged = false;
    QPointF m_dragLast;
    MAP_MARKER_CALLBACK m_callback = nullptr;
    void* m_pCallbackUser = nullptr;
    std::map<int, MapVehicle> m_vehicles;
    std::map<int, MapTrack> m_tracks;
};
} // namespace geomo
