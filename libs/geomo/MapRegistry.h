#pragma once

// The handles of maps and tracks. Handles count up from 1 and are never given twice in a
// process, so a track handle names one track of one map, and a stale handle names nothing.
// Window thread.

#include "platform/win/WinTypes.h"

namespace geomo
{
class MapWidget;
class MapTrack;

int AddMap(MapWidget* map, HWND host);
// The live map of a handle; null for a stale or unknown handle, or a map whose host went.
MapWidget* FindMap(int handle);
void RemoveMap(int handle);
// Every map, for the library's shutdown.
void RemoveAllMaps();

int AddTrack(int map);
// The track and its map; null when the track or its map is gone.
MapTrack* FindTrack(int track, MapWidget** map);
void RemoveTrack(int track);
} // namespace geomo
