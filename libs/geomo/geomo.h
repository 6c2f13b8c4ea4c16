#pragma once

// The map library's C API: a map page drawn inside a window the program hands it, with
// map tiles from a configurable tile server (a coordinate grid when there is none), one
// or more vehicles with popups, tracks, centring, and coordinate conversions.
//
// Every call returns 0 on success (MAP_ERR_* otherwise). The map, vehicle and track calls
// run on the window thread only (MAP_ERR_THREAD elsewhere); MAP_FixGps and MAP_ConvertGps
// run on any thread. Texts are wide strings; positions are decimal-degree texts, longitude
// first.
//
// MapType.ini (the file MAP_SetConfigFile names; by default MapType.ini beside the
// executable):
//   [CONFIG] COUNT          number of map kinds (sections MAP_0 .. MAP_<COUNT-1>)
//   [CONFIG] TILECACHEMB    bound of the disk tile cache in megabytes (default 256)
//   [MAP_i]  VALUE          the kind number of section i
//   [MAP_i]  Caption_<n>    the kind's name in the n-th language of the list (0 english, 1 chinese)
//   [MAP_i]  TILEURL        slippy-map tile URL with {z}, {x} and {y}, http or https only;
//                           empty (the default): no request is made and the map shows a
//                           coordinate grid under the track and vehicles
//   [MAP_i]  ATTRIBUTION    text shown in the map's corner while its tiles show
// Tiles are cached under $XDG_CACHE_HOME/vantor/tiles.

#include "platform/win/WinTypes.h"

extern "C" {

enum
{
    MAP_ERR_HANDLE = 1,   // no map, vehicle or track has this handle
    MAP_ERR_ARGUMENT = 2, // a null pointer, a text that is not a number, a value out of range
    MAP_ERR_WINDOW = 3,   // the host window does not exist
    MAP_ERR_THREAD = 4,   // called off the window thread
    MAP_ERR_NOTREADY = 5  // MAP_IsLoadComplete: the map has not been laid out yet
};

// Coordinate systems of MAP_ConvertGps.
enum
{
    MAP_GPS_WGS84 = 0, // what a GPS receiver reports
    MAP_GPS_GCJ02 = 1, // the offset system of Chinese street maps
    MAP_GPS_BD09 = 2   // the further offset of Baidu maps
};

// The user picked a map kind in the tool bar: event MAP_EVENT_KIND, text the kind's number,
// index its position in the kind list, reserved 0. Delivered from the window thread's event
// loop after the click was handled, never from inside a library call.
enum
{
    MAP_EVENT_KIND = 1
};
typedef void (*MAP_MARKER_CALLBACK)(int event, const wchar_t* text, int index, int reserved, void* user);

int MAP_Initialize(void);
int MAP_UnInitialize(void);
// The interface language's file name ("english", "chinese"): picks the tool bar captions.
int MAP_InitLangague(const wchar_t* language);
// Where MapType.ini lies; null or empty goes back to the file beside the executable.
int MAP_SetConfigFile(const wchar_t* path);
// The page path of older map pages; the map draws itself, so it is not used.
int MAP_LoadSkin(const wchar_t* path);

// Makes a map of `kind` that fills `host`, centred on the position at `zoom` (1 to 19).
// `reserved` 0, `style` "default" (or null), `toolbarKinds` 1 lets the tool bar offer the
// kinds of `kindList` ("0,1,3"). The handle is written only on success.
int MAP_InitMap(int kind, HWND host, int zoom, const wchar_t* longitude, const wchar_t* latitude,
                int reserved, const wchar_t* style, int toolbarKinds, const wchar_t* kindList, int* map);
// Removes the map, its vehicles and its tracks.
int MAP_FreeMap(int map);
// 0 once the map is laid out in its window and the tiles of its view are in (or have had
// three seconds to come: a slow tile server does not hold the page back).
int MAP_IsLoadComplete(int map);
// Shows the tool bar `margin` pixels from the map's top left corner: zoom buttons, and the
// kind buttons when `showKinds` is 1 and the kind list has more than one kind.
int MAP_ShowToolbar(int map, int margin, int showKinds);
int MAP_SetMapMarkerCB(int map, void* user, MAP_MARKER_CALLBACK callback);
// Centres the map on the position; `zoom` 1 to 19 sets the zoom, 0 keeps it. `flags` 0.
int MAP_SetCenter(int map, const wchar_t* longitude, const wchar_t* latitude, int zoom, int flags);
// The map fills its host window again.
int MAP_MoveWnd(int map);

int MAP_InsertVehicle(int map, int vehicle);
// The label under the vehicle's marker, plain text.
int MAP_SetVehicleName(int map, int vehicle, const wchar_t* name);
// Moves the vehicle. `sector` 0 to 7: its heading in eighths clockwise from north. `alarm`
// non-zero draws it in the alarm colour. `text1` and `text2` show beside the marker as plain
// text (speed, state); `popupHtml` is the popup's rich text: formatting tags only, nothing
// runs and nothing is loaded from it.
int MAP_UpdateVehicle(int map, int vehicle, const wchar_t* longitude, const wchar_t* latitude, int sector,
                      int alarm, const wchar_t* text1, const wchar_t* text2, const wchar_t* popupHtml);
// Opens the vehicle's popup (a click on the marker opens and closes it too).
int MAP_SelectVehicle(int map, int vehicle);
int MAP_CenterVehicle(int map, int vehicle);
int MAP_DeleteVehicle(int map, int vehicle);

// A new, empty track on the map; track handles are unique across all maps.
int MAP_TKInsertTrack(int map, int* track);
int MAP_TKPushPoint(int track, const wchar_t* longitude, const wchar_t* latitude);
// Shows the track up to its last pushed point.
int MAP_TKDrawPoint(int track);
int MAP_TKDeleteTrack(int track);

// WGS-84 to the system the street map of kind 0 uses (GCJ-02); outside China unchanged.
int MAP_FixGps(double longitude, double latitude, double* outLongitude, double* outLatitude);
// Between MAP_GPS_* systems.
int MAP_ConvertGps(int from, double longitude, double latitude, int to, double* outLongitude,
                   double* outLatitude);
}
