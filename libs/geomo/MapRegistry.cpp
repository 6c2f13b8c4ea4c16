/*
 * Hands out map and track handles from counters that start at 1, and keeps two maps: map handle to
 * widget and host window, and track handle to map handle. Lookups drop a map whose widget or host
 * window has gone, and removing a map also drops its tracks. None of these globals is locked.
 */
#include "libs/geomo/MapRegistry.h"

#include <map>

#include <QPointer>

#include "platform/win/WinHost.h"

#include "libs/geomo/MapWidget.h"

namespace geomo
{
namespace
{
struct Entry
{
    // QPointer becomes null when the widget is deleted, which FindMap checks.
    QPointer<MapWidget> widget;
    HWND host;
};
std::map<int, Entry> g_maps;
std::map<int, int> g_trackMap; // track handle -> map handle
int g_nextMap = 1;
int g_nextTrack = 1;
} // namespace

int AddMap(MapWidget* map, HWND host)
{
    const int handle = g_nextMap++;
    g_maps[handle] = {map, host};
    return handle;
}

MapWidget* FindMap(int handle)
{
    auto it = g_maps.find(handle);
    if (it == g_maps.end())
        return nullptr;
    // A destroyed host window takes its map with it.
    if (!it->second.widget || !vantor::win::HostWidgetOf(it->second.host)) {
        RemoveMap(handle);
        return nullptr;
    }
    return it->second.widget.data();
}

void RemoveMap(int handle)
{
    for (auto it = g_trackMap.begin(); it != g_trackMap.end();)
        it = it->second == handle ? g_trackMap.erase(it) : std::next(it);
    g_maps.erase(handle);
}

void RemoveAllMaps()
{
    for (auto& [handle, entry] : g_maps) {
        if (entry.widget)
            entry.widget->Retire();
    }
    // Cleared only after every live widget has been retired.
    g_maps.clear();
    g_trackMap.clear();
}

int AddTrack(int map)
{
    const int handle = g_nextTrack++;
    g_trackMap[handle] = map;
    return handle;
}

MapTrack* FindTrack(int track, MapWidget** map)
{
    auto it = g_trackMap.find(track);
    if (it == g_trackMap.end())
        return nullptr;
    MapWidget* owner = FindMap(it->second);
    if (!owner)
        return nullptr;
    if (map)
        *map = owner;
    // Reached only when both the track handle and its map are still registered.
    return owner->Track(track);
}

void RemoveTrack(int track)
{
    g_trackMap.erase(track);
}
} // namespace geomo
