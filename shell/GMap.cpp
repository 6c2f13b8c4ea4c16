/*
 * Wraps the map library for one map window with at most one vehicle and one track. m_nMapHandle is
 * non-zero only between a successful InitMap and FreeMap, and most calls do nothing without it.
 * m_nVehicleId and m_nTrackId hold -1 when absent. The first vehicle update places and selects the
 * vehicle; track points are pushed only after TKInsertTrack. Popup texts are built as escaped HTML
 * lines with a length limit.
 */
#include "shell/GMap.h"

#include "common/Language.h"

#include "shell/Setting.h"
#include "shell/ShellText.h"

namespace
{
// The popup's line and whole-text limits, terminators excluded.
constexpr int kLineChars = 259;

const wchar_t* OrEmpty(LPCTSTR text)
{
    return text ? text : L"";
}

// "<span class='b'>label:</span>value<br/>", the value escaped and cut so that the line
// keeps within its limit without splitting an escape.
CString PopupLine(int labelId, LPCTSTR value)
{
    CString head =
        L"<span class='b'>" + HtmlEscape(CLanguage::GetInstance()->GetText(labelId).c_str()) + L":</span>";
    const CString tail = L"<br/>";
    CString body;
    // The room left for the value after the label and the line break. Each character is escaped by
    // itself and appended only while its whole escape fits, so an escape is never cut in half.
    int room = kLineChars - head.GetLength() - tail.GetLength();
    for (const wchar_t* p = value; p && *p; ++p) {
        const wchar_t one[2] = {*p, 0};
        CString escaped = HtmlEscape(one);
        if (escaped.GetLength() > room)
            break;
        body += escaped;
        room -= escaped.GetLength();
    }
    CString line = head + body + tail;
    // A label so long that it alone passes the limit makes the whole line empty.
    return line.GetLength() > kLineChars ? CString() : line;
}
} // namespace

CGMap::CGMap() : m_nMapHandle(0), m_nTrackId(-1), m_nVehicleId(-1)
{
}

CGMap::~CGMap() = default;

void CGMap::Initialize()
{
    MAP_Initialize();
    // From now on the shell's position texts follow the map kind's coordinate system.
    SetGpsConverters(&CGMap::FixGps, &CGMap::ConvertGps);
}

void CGMap::UnInitialize()
{
    SetGpsConverters(nullptr, nullptr);
    MAP_UnInitialize();
}

void CGMap::InitLangague(LPCTSTR language)
{
    if (language)
        MAP_InitLangague(language);
}

int CGMap::FixGps(double longitude, double latitude, double* outLongitude, double* outLatitude)
{
    return MAP_FixGps(longitude, latitude, outLongitude, outLatitude);
}

int CGMap::ConvertGps(int from, double longitude, double latitude, int to, double* outLongitude,
                      double* outLatitude)
{
    return MAP_ConvertGps(from, longitude, latitude, to, outLongitude, outLatitude);
}

void CGMap::LoadLibrarySkin(LPCTSTR path)
{
    if (path)
        MAP_LoadSkin(path);
}

CString CGMap::GetMapTypeList()
{
    CSetting* setting = CSetting::GetInstance();
    CString list;
    const int count = setting->GetMapTypeCount();
    for (int i = 0; i < count; ++i) {
        CString number;
        // The configured map type values, joined by commas; with none configured the list is
        // "0,1,3".
        number.Format(L"%d", setting->GetMapTypeValue(i));
        if (!list.IsEmpty())
            list += L",";
        list += number;
    }
    if (list.IsEmpty())
        list.Format(L"%d,%d,%d", 0, 1, 3);
    return list;
}

BOOL CGMap::InitMap(int mapType, HWND host, LPCTSTR longitude, LPCTSTR latitude, int zoom)
{
    // The library reads the tile servers from the same MapType.ini as the settings store.
    MAP_SetConfigFile(CSetting::GetMapTypeIniPath());
    CString list = GetMapTypeList();
    int handle = 0;
    // A non-zero result is failure, and the old handle is kept. The handle is stored only on
    // success.
    if (MAP_InitMap(mapType, host, zoom, OrEmpty(longitude), OrEmpty(latitude), 0, L"default", 1, list,
                    &handle) != 0)
        return FALSE;
    m_nMapHandle = handle;
    return TRUE;
}

void CGMap::FreeMap()
{
    if (m_nMapHandle == 0)
        return;
    MAP_FreeMap(m_nMapHandle);
    m_nMapHandle = 0;
    // The library took the map's vehicle and track with it.
    m_nTrackId = -1;
    m_nVehicleId = -1;
}

BOOL CGMap::IsLoadComplete()
{
    // The library reports completion with 0.
    return MAP_IsLoadComplete(m_nMapHandle) == 0 ? TRUE : FALSE;
}

BOOL CGMap::ShowToolbar()
{
    // The map type switch is shown only when more than one map type is configured.
    MAP_ShowToolbar(m_nMapHandle, 8, CSetting::GetInstance()->GetMapTypeCount() > 1 ? 1 : 0);
    return TRUE;
}

int CGMap::SetMapMarkerCB(CWnd*, MAP_MARKER_CALLBACK callback)
{
    // The map itself is passed as the callback context; the window argument is not used.
    return MAP_SetMapMarkerCB(m_nMapHandle, this, callback);
}

void CGMap::LoadSkin(LPCTSTR pagePath)
{
    // The page path has no use: the library draws the map itself.
    char ansi[260] = {};
    // The path is converted into a local buffer that is then dropped, so the call changes nothing.
    if (pagePath)
        ::WideCharToMultiByte(CP_ACP, 0, pagePath, -1, ansi, sizeof(ansi) - 1, nullptr, nullptr);
}

void CGMap::SetCenter(LPCTSTR longitude, LPCTSTR latitude)
{
    if (m_nMapHandle != 0)
        MAP_SetCenter(m_nMapHandle, OrEmpty(longitude), OrEmpty(latitude), 16, 0);
}

void CGMap::MoveWnd()
{
    if (m_nMapHandle != 0)
        MAP_MoveWnd(m_nMapHandle);
}

void CGMap::CenterVehicle(int vehicleId)
{
    if (m_nMapHandle != 0)
        MAP_CenterVehicle(m_nMapHandle, vehicleId);
}

BOOL CGMap::PlaceVehicle(int vehicleId, LPCTSTR name)
{
    // A vehicle is placed only once, and any later id is refused while one is on the map, so the
    // result tells the caller this was the first placement.
    if (m_nVehicleId != -1)
        return FALSE;
    m_nVehicleId = vehicleId;
    MAP_InsertVehicle(m_nMapHandle, vehicleId);
    MAP_SetVehicleName(m_nMapHandle, vehicleId, OrEmpty(name));
    return TRUE;
}

void CGMap::UpdateVehicle(int vehicleId, LPCTSTR name, LPCTSTR longitude, LPCTSTR latitude, LPCTSTR text1,
                          LPCTSTR text2, int sector)
{
    if (m_nMapHandle == 0)
        return;
    const BOOL first = PlaceVehicle(vehicleId, name);
    CString popup = MakePopupHtml(text2, text1);
    MAP_UpdateVehicle(m_nMapHandle, vehicleId, OrEmpty(longitude), OrEmpty(latitude), sector, 0,
                      OrEmpty(text1), OrEmpty(text2), popup);
    // Selection happens only on the update that placed the vehicle, after its position is set.
    if (first)
        MAP_SelectVehicle(m_nMapHandle, m_nVehicleId);
}

void CGMap::UpdateVehicleTrack(int vehicleId, LPCTSTR name, LPCTSTR longitude, LPCTSTR latitude,
                               LPCTSTR speed, int sector, const GPS_DATA* gps, const STATUS_DATA* status,
                               const SYSTEMTIME* time, LPCTSTR driver)
{
    if (m_nMapHandle == 0)
        return;
    const BOOL first = PlaceVehicle(vehicleId, name);
    // Without an inserted track, positions move the vehicle but leave no trail.
    if (m_nTrackId != -1) {
        MAP_TKPushPoint(m_nTrackId, OrEmpty(longitude), OrEmpty(latitude));
        MAP_TKDrawPoint(m_nTrackId);
    }
    CString popup = BuildVehiclePopupHtml(gps, status, time, driver, speed);
    MAP_UpdateVehicle(m_nMapHandle, vehicleId, OrEmpty(longitude), OrEmpty(latitude), sector, 0,
                      OrEmpty(speed), L"", popup);
    if (first)
        MAP_SelectVehicle(m_nMapHandle, m_nVehicleId);
}

void CGMap::DeleteVehicle(int vehicleId)
{
    // The library is told to delete the given id, but the stored id is reset whatever was passed.
    if (m_nMapHandle == 0 || m_nVehicleId == -1)
        return;
    MAP_DeleteVehicle(m_nMapHandle, vehicleId);
    m_nVehicleId = -1;
}

void CGMap::TKInsertTrack()
{
    // A second insert is ignored while a track exists; a failed insert leaves the id at -1.
    if (m_nMapHandle == 0 || m_nTrackId != -1)
        return;
    int track = -1;
    if (MAP_TKInsertTrack(m_nMapHandle, &track) == 0)
        m_nTrackId = track;
}

void CGMap::TKDeleteTrack()
{
    if (m_nMapHandle == 0 || m_nTrackId == -1)
        return;
    MAP_TKDeleteTrack(m_nTrackId);
    m_nTrackId = -1;
}

void CGMap::ResetTrack()
{
    TKDeleteTrack();
}

// Each argument gives one labelled line when non-null, so null drops that line and an empty string
// keeps only its label.
CString CGMap::MakePopupHtml(LPCTSTR a, LPCTSTR c)
{
    CString html;
    if (a)
        html += PopupLine(10153, a);
    if (c)
        html += PopupLine(11181, c);
    return html;
}
