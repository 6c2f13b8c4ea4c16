#pragma once

// The map wrapper: the only road to the map library. One instance per map page (the main
// window's, the snapshot report page's); class-wide calls start and stop the library and
// convert coordinates for the shell's position texts. UI thread only.

#include "platform/afx/String.h"
#include "platform/win/Win32.h"
#include "libs/geomo/geomo.h"
#include "libs/strova/strova_types.h"

class CWnd;

class CGMap
{
public:
    CGMap();
    // Frees nothing: each owner calls FreeMap when its window goes.
    virtual ~CGMap();

    static void Initialize();
    static void UnInitialize();
    static void InitLangague(LPCTSTR language);
    static int FixGps(double longitude, double latitude, double* outLongitude, double* outLatitude);
    static int ConvertGps(int from, double longitude, double latitude, int to, double* outLongitude,
                          double* outLatitude);
    // Hands a page path to the library, which draws its map itself and does not use it.
    static void LoadLibrarySkin(LPCTSTR path);

    // The map kinds of MapType.ini as "0,1,3"; "0,1,3" too when none is configured.
    CString GetMapTypeList();
    BOOL InitMap(int mapType, HWND host, LPCTSTR longitude, LPCTSTR latitude, int zoom);
    void FreeMap();
    BOOL HasMap() const { return m_nMapHandle != 0; }
    BOOL IsLoadComplete();
    BOOL ShowToolbar();
    int SetMapMarkerCB(CWnd* owner, MAP_MARKER_CALLBACK callback);
    void LoadSkin(LPCTSTR pagePath);
    // Centres at zoom 16.
    void SetCenter(LPCTSTR longitude, LPCTSTR latitude);
    void MoveWnd();
    void CenterVehicle(int vehicleId);

    // The snapshot page's vehicle: text1 shows as its speed.
    void UpdateVehicle(int vehicleId, LPCTSTR name, LPCTSTR longitude, LPCTSTR latitude, LPCTSTR text1,
                       LPCTSTR text2, int sector);
    // The main window's vehicle, with its track and the popup made from the records.
    void UpdateVehicleTrack(int vehicleId, LPCTSTR name, LPCTSTR longitude, LPCTSTR latitude, LPCTSTR speed,
                            int sector, const GPS_DATA* gps, const STATUS_DATA* status,
                            const SYSTEMTIME* time, LPCTSTR driver);
    void DeleteVehicle(int vehicleId);
    void TKInsertTrack();
    void TKDeleteTrack();
    // After a seek: the next update starts a new track.
    void ResetTrack();
    // The snapshot page's popup: a line labelled 10153 with a, then one labelled 11181 with c;
    // a null text gives no line. Values are escaped; each line holds at most 259 characters.
    CString MakePopupHtml(LPCTSTR a, LPCTSTR c);

    int GetMapHandle() const { return m_nMapHandle; }
    int GetTrackId() const { return m_nTrackId; }
    int GetVehicleId() const { return m_nVehicleId; }

private:
    BOOL PlaceVehicle(int vehicleId, LPCTSTR name);

    int m_nMapHandle; // 0: no map
    int m_nTrackId;   // -1: no track
    int m_nVehicleId; // -1: no vehicle
};
