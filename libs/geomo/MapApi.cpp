// The MAP_* calls: argument checks and the hand-over to the map widgets.

#include "libs/geomo/geomo.h"

#include <cmath>

#include <QString>

#include "platform/win/WinHost.h"

#include "libs/geomo/GeoConvert.h"
#include "libs/geomo/MapConfig.h"
#include "libs/geomo/MapRegistry.h"
#include "libs/geomo/MapWidget.h"
#include "libs/geomo/TileLoader.h"
#include "libs/geomo/TileMath.h"

using namespace geomo;

namespace
{
// A position from its two texts; false when either is not a number in range.
bool ParsePosition(const wchar_t* longitude, const wchar_t* latitude, QPointF* unit)
{
    // *unit is written only when both texts parse; on failure it keeps what the caller put there.
    double lon = 0, lat = 0;
    if (!ParseDegrees(longitude, 180.0, &lon) || !ParseDegrees(latitude, 90.0, &lat))
        return false;
    *unit = ToUnit(lon, lat);
    return true;
}

QString Wide(const wchar_t* text)
{
    // A null text becomes an empty QString, so optional texts may be passed as null.
    return text ? QString::fromWCharArray(text) : QString();
}

// The map of a handle, on the window thread only.
int Map(int handle, MapWidget** map)
{
    // The thread is checked before the lookup, so from another thread every call using this
    // answers MAP_ERR_THREAD even for a valid handle. *map is set only once that check passes.
    if (!vantor::win::OnWindowThread())
        return MAP_ERR_THREAD;
    *map = FindMap(handle);
    return *map ? 0 : MAP_ERR_HANDLE;
}
} // namespace

extern "C" {

int MAP_Initialize(void)
{
    // Nothing to set up here; the call always succeeds.
    return 0;
}

int MAP_UnInitialize(void)
{
    // Maps are retired only on the window thread; from another thread the registry is left as it
    // is. The wait for disk work happens in either case.
    if (vantor::win::OnWindowThread())
        RemoveAllMaps();
    TileLoader::WaitForDiskWork();
    return 0;
}

int MAP_InitLangague(const wchar_t* language)
{
    if (!language)
        return MAP_ERR_ARGUMENT;
    SetLanguage(language);
    return 0;
}

int MAP_SetConfigFile(const wchar_t* path)
{
    // A null path stores an empty string, which ConfigFile treats as no path set.
    SetConfigFile(path ? path : L"");
    return 0;
}

int MAP_LoadSkin(const wchar_t*)
{
    // The skin path is ignored and the call always succeeds.
    return 0;
}

int MAP_InitMap(int kind, HWND host, int zoom, const wchar_t* longitude, const wchar_t* latitude, int,
                const wchar_t*, int toolbarKinds, const wchar_t* kindList, int* map)
{
    if (!map)
        return MAP_ERR_ARGUMENT;
    if (!vantor::win::OnWindowThread())
        return MAP_ERR_THREAD;
    QWidget* hostWidget = vantor::win::HostWidgetOf(host);
    if (!hostWidget)
        return MAP_ERR_WINDOW;
    QPointF centre;
    if (!ParsePosition(longitude, latitude, &centre)) {
        // Settings that hold no position show the whole world rather than no map.
        centre = ToUnit(0, 0);
        // One above the minimum zoom. The clamp below keeps any given zoom within
        // kMinZoom..kMaxZoom, whereas MAP_SetCenter refuses an out-of-range zoom.
        zoom = kMinZoom + 1;
    }
    // An empty or unparsable list falls back to the single kind asked for, so the widget never
    // gets an empty list.
    std::vector<int> kinds = ParseKindList(kindList);
    if (kinds.empty())
        kinds.push_back(kind);
    // Only 1 turns the kinds toolbar on; any other value leaves it off.
    auto* widget = new MapWidget(hostWidget, ReadKind(kind), kinds, toolbarKinds == 1);
    widget->SetView(centre, std::clamp(zoom, kMinZoom, kMaxZoom));
    *map = AddMap(widget, host);
    return 0;
}

int MAP_FreeMap(int handle)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    // Removed from the registry first, which also drops its track handles. Later calls with this
    // handle get MAP_ERR_HANDLE.
    RemoveMap(handle);
    // Gone from the screen at once; deleted once the event being handled is over.
    map->Retire();
    return 0;
}

int MAP_IsLoadComplete(int handle)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    // Answers MAP_ERR_NOTREADY until the widget reports it has loaded, so callers poll.
    return map->Loaded() ? 0 : MAP_ERR_NOTREADY;
}

int MAP_ShowToolbar(int handle, int margin, int showKinds)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    // As in MAP_InitMap, only showKinds == 1 counts as true.
    map->ShowToolbar(margin, showKinds == 1);
    return 0;
}

int MAP_SetMapMarkerCB(int handle, void* user, MAP_MARKER_CALLBACK callback)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    map->SetMarkerCallback(callback, user);
    return 0;
}

int MAP_SetCenter(int handle, const wchar_t* longitude, const wchar_t* latitude, int zoom, int)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    QPointF unit;
    // Unlike MAP_InitMap, a bad position or zoom is refused rather than replaced, and the view
    // stays as it was.
    if (!ParsePosition(longitude, latitude, &unit) || zoom < 0 || zoom > kMaxZoom)
        return MAP_ERR_ARGUMENT;
    map->SetView(unit, zoom);
    return 0;
}

int MAP_MoveWnd(int handle)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    map->FillHost();
    return 0;
}

int MAP_InsertVehicle(int handle, int vehicle)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    // Negative vehicle numbers are refused.
    if (vehicle < 0)
        return MAP_ERR_ARGUMENT;
    map->InsertVehicle(vehicle);
    return 0;
}

int MAP_SetVehicleName(int handle, int vehicle, const wchar_t* name)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    // Vehicle numbers are per map; an unknown one answers MAP_ERR_HANDLE, the same as a bad map
    // handle.
    MapVehicle* v = map->Vehicle(vehicle);
    if (!v)
        return MAP_ERR_HANDLE;
    v->name = Wide(name);
    map->update();
    return 0;
}

int MAP_UpdateVehicle(int handle, int vehicle, const wchar_t* longitude, const wchar_t* latitude, int sector,
                      int alarm, const wchar_t* text1, const wchar_t* text2, const wchar_t* popupHtml)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    MapVehicle* v = map->Vehicle(vehicle);
    if (!v)
        return MAP_ERR_HANDLE;
    QPointF unit;
    if (!ParsePosition(longitude, latitude, &unit))
        return MAP_ERR_ARGUMENT;
    v->unit = unit;
    // Marks the vehicle as having a position; MAP_CenterVehicle refuses vehicles that were never
    // placed.
    v->placed = true;
    // Keeps only the low three bits, so the sector is 0..7. For example, 9 becomes 1 and -1
    // becomes 7.
    v->sector = sector & 7;
    v->alarm = alarm != 0;
    v->text1 = Wide(text1);
    v->text2 = Wide(text2);
    // The popup HTML is stored as given, with no escaping here.
    v->popupHtml = Wide(popupHtml);
    map->update();
    return 0;
}

int MAP_SelectVehicle(int handle, int vehicle)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    if (!map->Vehicle(vehicle))
        return MAP_ERR_HANDLE;
    map->SelectVehicle(vehicle);
    return 0;
}

int MAP_CenterVehicle(int handle, int vehicle)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    MapVehicle* v = map->Vehicle(vehicle);
    if (!v || !v->placed)
        return MAP_ERR_HANDLE;
    map->SetView(v->unit, 0);
    return 0;
}

int MAP_DeleteVehicle(int handle, int vehicle)
{
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    return map->DeleteVehicle(vehicle) ? 0 : MAP_ERR_HANDLE;
}

int MAP_TKInsertTrack(int handle, int* track)
{
    if (!track)
        return MAP_ERR_ARGUMENT;
    MapWidget* map = nullptr;
    if (int rc = Map(handle, &map))
        return rc;
    // The track is registered to this map's handle before the widget learns of it. Track handles
    // come from a counter separate from map handles.
    const int id = AddTrack(handle);
    map->InsertTrack(id);
    *track = id;
    return 0;
}

int MAP_TKPushPoint(int track, const wchar_t* longitude, const wchar_t* latitude)
{
    if (!vantor::win::OnWindowThread())
        return MAP_ERR_THREAD;
    // Only the track handle is given; FindTrack resolves its map and fails if that map is gone.
    MapTrack* t = FindTrack(track, nullptr);
    if (!t)
        return MAP_ERR_HANDLE;
    QPointF unit;
    if (!ParsePosition(longitude, latitude, &unit))
        return MAP_ERR_ARGUMENT;
    t->Push(unit);
    return 0;
}

int MAP_TKDrawPoint(int track)
{
    if (!vantor::win::OnWindowThread())
        return MAP_ERR_THREAD;
    MapWidget* map = nullptr;
    // FindTrack sets map only when it returns a track, so map is not null past the check below.
    MapTrack* t = FindTrack(track, &map);
    if (!t)
        return MAP_ERR_HANDLE;
    t->ShowAll();
    map->update();
    return 0;
}

int MAP_TKDeleteTrack(int track)
{
    if (!vantor::win::OnWindowThread())
        return MAP_ERR_THREAD;
    MapWidget* map = nullptr;
    MapTrack* t = FindTrack(track, &map);
    // The lookup runs before removal, because removal would hide the map. The handle is
    // unregistered even when its map is gone, so a stale track handle is dropped either way.
    RemoveTrack(track);
    if (!t)
        return MAP_ERR_HANDLE;
    map->DeleteTrack(track);
    return 0;
}

int MAP_FixGps(double longitude, double latitude, double* outLongitude, double* outLatitude)
{
    // Shorthand for converting WGS-84 to GCJ-02.
    return MAP_ConvertGps(MAP_GPS_WGS84, longitude, latitude, MAP_GPS_GCJ02, outLongitude, outLatitude);
}

int MAP_ConvertGps(int from, double longitude, double latitude, int to, double* outLongitude,
                   double* outLatitude)
{
    // Degree ranges are checked here. The system numbers are checked by ConvertBetween, and the
    // outputs are left untouched when it refuses them.
    if (!outLongitude || !outLatitude || !std::isfinite(longitude) || !std::isfinite(latitude) ||
        std::fabs(longitude) > 180.0 || std::fabs(latitude) > 90.0)
        return MAP_ERR_ARGUMENT;
    LonLat out{};
    if (!ConvertBetween(from, to, {longitude, latitude}, &out))
        return MAP_ERR_ARGUMENT;
    *outLongitude = out.lon;
    *outLatitude = out.lat;
    return 0;
}
}
