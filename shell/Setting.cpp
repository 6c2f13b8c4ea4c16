/*
 * Keeps the program's settings in one lazily created CSetting. Load copies the program folder's
 * Player.ini template to the user folder on first run, reads the user copy, selects the language
 * file, pushes video options into the playback library, and then loads the remembered recording
 * password and the hidden status ids. Most getters read the ini file on each call. The setters
 * that mirror a member update it and write the key together. The recording password is kept
 * scrambled in authz.dat and held in a one-entry list behind a mutex for other threads. The file
 * ends with the hand-over messages a second instance queues for the first.
 */
#include "shell/Setting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/afx/Wnd.h"
#include "platform/win/WinComboBox.h"
#include "platform/win/WinDesktop.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinShell.h"
#include "platform/win/WinSingleInstance.h"
#include "platform/win/WinText.h"
#include "libs/strova/strova_search.h"

#include "common/AppDirectory.h"
#include "common/FileUtil.h"
#include "common/Language.h"

#include "shell/FileAssoc.h"

using vantor::win::GetConfigHome;

// Created on the first GetInstance call and deleted by ReleaseInstance; the next GetInstance after
// that builds a fresh, unloaded object.
CSetting* CSetting::s_pInstance = nullptr;

namespace
{
// When non-empty, this replaces the program folder for the template Player.ini, MapType.ini and
// the language files, and it always ends with '/'.
std::wstring g_appFolderOverride;
// Null means AskAssociationsIfNeeded never asks.
void (*g_askAssociations)() = nullptr;

// The fixed scrambling key of the remembered-password file (40 printable characters).
const char kDefaultScrambleKey[] = "Vq7#Lm2@Xr9!Tb4Hn8%Kd3^Wz6&Jf1*Pc5+Gs0=Y";
// The key holds one character per password byte, so key[i] exists for every scrambled position.
// The extra byte is the terminator.
static_assert(sizeof(kDefaultScrambleKey) == STROVA_PASSWORD_SIZE + 1);
// The built-in master account; its password ("482913") only as a salted hash.
const wchar_t kDefaultMasterName[] = L"sysop";
// GetMasterHash falls back to this text when the user's Player.ini has no [USER] MASTERHASH, and
// it must stay in the format Parse accepts.
const wchar_t kDefaultMasterHash[] = L"pbkdf2-sha256$100000$5a1c93e07b2d48f6a1e4c7d90b3f6e21$"
                                     L"8b055cb451f0f5bbb325059fe005536552af4a695479a0e8e420cea1ef647c13";

// authz.dat begins with a 16-byte header: this signature at byte 0, the password length at byte 8,
// and zeros elsewhere. The STROVA_PASSWORD_SIZE-byte field follows.
constexpr unsigned kAuthSignature = 0x99776655u;
constexpr int kAuthHeaderBytes = 16;

// Sections and keys of the user Player.ini.
const wchar_t kMap[] = L"MAP";
const wchar_t kVideo[] = L"VIDEO";
const wchar_t kConfig[] = L"CONFIG";
const wchar_t kLanguage[] = L"LANGUAGE";

// The four [VIDEO] keys of one overlay item and the values used when a key is absent.
struct OsdKeys
{
    const wchar_t* show;
    const wchar_t* pos;
    const wchar_t* top;
    const wchar_t* left;
    int defShow, defPos, defTop, defLeft;
};
// Indexed 0 to 3 in the same order as m_osd and the SetIoAlarm, SetAcc, SetDriver and
// SetLicenseNum setters; item numbers outside 0..3 are not checked.
const OsdKeys kOsdKeys[4] = {
    {L"IOALARM", L"OSDPOS", L"OSDTOP", L"OSDLEFT", 1, 0, 10, 10},
    {L"ACC", L"ACCOSDPOS", L"ACCOSDTOP", L"ACCOSDLEFT", 0, 0, 50, 10},
    {L"DRIVER", L"DRIVEROSDPOS", L"DRIVEROSDTOP", L"DRIVEROSDLEFT", 0, 0, 30, 10},
    {L"LICENSENUM", L"LICENSENUMOSDPOS", L"LICENSENUMOSDTOP", L"LICENSENUMOSDLEFT", 0, 0, 70, 10},
};

// True for directories too, since only the attribute query must succeed.
BOOL FileExists(const wchar_t* path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

int ProfileInt(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file)
{
    return static_cast<int>(GetPrivateProfileIntW(section, key, def, file));
}

// Reads at most size-1 characters plus the terminator, so a size of 260 gives paths of up to 259
// characters. The default text is returned when the key is absent.
CString ProfileText(const wchar_t* section, const wchar_t* key, const wchar_t* def, int size,
                    const wchar_t* file)
{
    std::wstring buf(size_t(size) + 1, L'\0');
    GetPrivateProfileStringW(section, key, def, buf.data(), DWORD(size), file);
    return CString(buf.c_str());
}

// The profile functions never replace a settings file they could not read, nor one that
// is read-only, and never wait on one that is no regular file.
void ProfileWriteInt(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file)
{
    // Sixteen characters hold any 32-bit value; "-2147483648" needs 11 plus the terminator.
    wchar_t text[16];
    swprintf(text, 16, L"%d", value);
    WritePrivateProfileStringW(section, key, text, file);
}

} // namespace

// These values hold only until Load. Load reads CARTIMEOUT with a default of 2000, and LoadOsd
// replaces each OSD entry with its table defaults.
CSetting::CSetting()
    : m_nCarTimeout(1000), m_nMapType(0), m_bFixGps(0), m_bTrackGps(0), m_nRgb16(0), m_nWatermark(0),
      m_bHasPassword(0), m_nFilmMode(1), m_nWndNum(2), m_bRestart(0), m_bHandover(0), m_bAutoCheck(0),
      m_bDxva2(0), m_bEnableCorvessa(0), m_bShowCorvessaWatermark(0)
{
    for (auto& osd : m_osd)
        osd = OSD_ITEM{0, 0, 70, 60};
    std::memset(m_szPassword, 0, sizeof(m_szPassword));
}

// Taken under the lock so a thread copying the password cannot see it half-cleared.
CSetting::~CSetting()
{
    std::lock_guard<std::mutex> lock(m_passwordLock);
    std::memset(m_szPassword, 0, sizeof(m_szPassword));
    m_passwords.clear();
    m_setShield.clear();
}

CSetting* CSetting::GetInstance()
{
    if (s_pInstance == nullptr)
        s_pInstance = new CSetting;
    return s_pInstance;
}

void CSetting::ReleaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

// The trailing '/' lets AppFolder() + "MapType.ini" form a path; null or empty goes back to the
// program folder.
void CSetting::SetAppFolderForTest(const wchar_t* folder)
{
    g_appFolderOverride = folder ? folder : L"";
    if (!g_appFolderOverride.empty() && g_appFolderOverride.back() != L'/')
        g_appFolderOverride += L'/';
}

static CString AppFolder()
{
    return g_appFolderOverride.empty() ? CString(GetAppPath()) : CString(g_appFolderOverride);
}

// ---- files and paths --------------------------------------------------------

CString CSetting::GetUserFolder()
{
    // The folder is created on every call, so each GetUserIniPath also makes sure the folder
    // exists before the ini file is read or written. An existing folder is left as it is.
    CString folder = CString(GetConfigHome()) + L"/vantor/";
    SHCreateDirectoryExW(nullptr, folder, nullptr);
    return folder;
}

CString CSetting::GetUserIniPath()
{
    return GetUserFolder() + L"Player.ini";
}

// MapType.ini comes from the program folder and is shared by all users; it is never read from the
// user folder.
CString CSetting::GetMapTypeIniPath()
{
    return AppFolder() + L"MapType.ini";
}

int CSetting::ReadInt(const wchar_t* section, const wchar_t* key, int def) const
{
    // m_strIniFile is empty until Load runs, so these four helpers only work after Load. Settings
    // that are needed earlier call GetUserIniPath directly.
    return ProfileInt(section, key, def, m_strIniFile);
}

CString CSetting::ReadText(const wchar_t* section, const wchar_t* key, const wchar_t* def, int size) const
{
    return ProfileText(section, key, def, size, m_strIniFile);
}

void CSetting::WriteInt(const wchar_t* section, const wchar_t* key, int value) const
{
    ProfileWriteInt(section, key, value, m_strIniFile);
}

void CSetting::WriteText(const wchar_t* section, const wchar_t* key, const wchar_t* value) const
{
    WritePrivateProfileStringW(section, key, value, m_strIniFile);
}

// Where "Output/" and "GPSDATA/" go by default: the program folder when this user may
// write there, else the user's Videos or Documents folder.
CString CSetting::DefaultOutputFolder(const wchar_t* name) const
{
    // For "Output": the program folder plus "Output/" when it is writable, otherwise
    // Videos/Vantor/Output/. "GPSDATA" falls back to Documents instead, and the user folder is
    // used when the shell cannot name either.
    if (vantor::win::IsFolderWritable(m_strAppPath.Str()))
        return m_strAppPath + name + L"/";
    wchar_t base[MAX_PATH] = {};
    int csidl = lstrcmpW(name, L"Output") == 0 ? CSIDL_MYVIDEO : CSIDL_PERSONAL;
    if (SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base) == S_OK)
        return CString(base) + L"/Vantor/" + name + L"/";
    return GetUserFolder() + name + L"/";
}

// Runs once per instance. The long form expands short 8.3 components, and the raw module path is
// kept when that expansion fails.
void CSetting::FindExePath()
{
    if (!m_szExePath.IsEmpty())
        return;
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    wchar_t longPath[MAX_PATH] = {};
    if (GetLongPathNameW(exe, longPath, MAX_PATH) > 0)
        m_szExePath = longPath;
    else
        m_szExePath = exe;
}

// The command line is parsed against the executable's path, so that path must be found first.
void CSetting::Load(const wchar_t* commandLine)
{
    FindExePath();
    Load(CCommandLine::Parse(commandLine, m_szExePath));
}

void CSetting::Load(const CCommandLine& commandLine)
{
    // The paths come first because ReadInt and ReadText read m_strIniFile.
    FindExePath();
    m_strAppPath = AppFolder();
    m_strAppIniFile = m_strAppPath + L"Player.ini";
    m_strIniFile = GetUserIniPath();

    // CopyFileW with fail-if-exists never overwrites a user copy. The mode is set only after a
    // successful copy.
    if (!FileExists(m_strIniFile) && FileExists(m_strAppIniFile)) {
        // The user's copy is the user's to edit, whatever the template's mode.
        if (CopyFileW(m_strAppIniFile, m_strIniFile, TRUE))
            vantor::win::SetFileMode(m_strIniFile.Str(), 0644);
    }

    CString language;
    // The language index is read from the user ini path directly, so it works before m_strIniFile
    // matters.
    SelectLanguage(&language);
    CLanguage::GetInstance()->SetLanguageFile(language);

    m_nMapType = ReadInt(kMap, L"TYPE", 0);
    m_bFixGps = ReadInt(kMap, L"FIXGPS", 0);
    m_nCarTimeout = ReadInt(kMap, L"CARTIMEOUT", 2000);
    m_bTrackGps = ReadInt(kMap, L"TRACKGPS", 0);

    m_nRgb16 = ReadInt(kVideo, L"RGB16", 0);
    // The library gets the stored value at once, so drawing matches the setting from the first
    // frame.
    STROVA_SetDDrawParam(m_nRgb16);
    m_nWatermark = ReadInt(kVideo, L"WATERMARK", 0);
    STROVA_SetVideoParam(m_nWatermark);
    LoadOsd();

    m_nFilmMode = ReadInt(kVideo, L"FILMMODE", 1);
    m_nWndNum = ReadInt(kVideo, L"WNDNUM", 2);
    m_bDxva2 = 0;
    // A layout outside 1..3, for example 5, falls back to 2.
    if (m_nWndNum < 1 || m_nWndNum > 3)
        m_nWndNum = 2;

    LoadAutoCheck();

    m_strOutputPath = ReadText(kConfig, L"PATH", L"", 260);
    m_strGpsPath = ReadText(kConfig, L"GPSPATH", L"", 260);
    m_strLastFolder = ReadText(kConfig, L"LAST_FOLDER", L"", 260);
    if (m_strOutputPath.IsEmpty())
        m_strOutputPath = DefaultOutputFolder(L"Output");
    if (m_strGpsPath.IsEmpty())
        m_strGpsPath = DefaultOutputFolder(L"GPSDATA");

    // This switch is read from the program folder's Player.ini, not from the user's copy. Its
    // watermark companion is a user setting that is sent to the library straight away.
    m_bEnableCorvessa = ProfileInt(kConfig, L"EnableCorvessa", 0, m_strAppIniFile);
    m_bShowCorvessaWatermark = ReadInt(kVideo, L"ShowCorvessaWatermark", 0);
    STROVA_SetCorvessaWatermark(m_bShowCorvessaWatermark);

    // Stored before AskAssociationsIfNeeded, which checks whether the command line named a path.
    m_commandLine = commandLine;
    AskAssociationsIfNeeded();

    // The password comes last: LoadPassword needs the user folder and RebuildPasswordList fills
    // the list that OpenWithPasswords copies.
    LoadPassword();
    LoadShield();
}

void CSetting::LoadOsd()
{
    for (int i = 0; i < 4; ++i) {
        const OsdKeys& k = kOsdKeys[i];
        m_osd[i].m_bShow = ReadInt(kVideo, k.show, k.defShow);
        m_osd[i].m_nLeft = ReadInt(kVideo, k.left, k.defLeft);
        m_osd[i].m_nTop = ReadInt(kVideo, k.top, k.defTop);
        m_osd[i].m_nPos = ReadInt(kVideo, k.pos, k.defPos);
    }
}

// A missing AUTOCHK counts as on.
void CSetting::LoadAutoCheck()
{
    m_bAutoCheck = ReadInt(L"SYSTEM", L"AUTOCHK", 1);
}

// Asks at most once. The first of the six extensions not associated with this executable triggers
// the question, and the rest are not checked.
void CSetting::AskAssociationsIfNeeded()
{
    // A path that names nothing was given all the same: the user is told so, not asked this.
    if (!m_commandLine.GetPath().IsEmpty() || !m_bAutoCheck || g_askAssociations == nullptr)
        return;
    for (const wchar_t* ext : {L".264", L".avi", L".h264", L".grec", L".mdv", L".mdvx"}) {
        if (!IsAssociated(ext)) {
            g_askAssociations();
            return;
        }
    }
}

void CSetting::SetAssociationQuestion(void (*ask)())
{
    g_askAssociations = ask;
}

// When the stored folder cannot be created, the member switches to the default folder for this
// run. The new folder is not written back to Player.ini.
CString CSetting::GetOutputPath(BOOL create)
{
    if (create) {
        CreateDirTree(m_strOutputPath);
        if (!IsDirectory(m_strOutputPath)) {
            m_strOutputPath = DefaultOutputFolder(L"Output");
            CreateDirTree(m_strOutputPath);
        }
    }
    return m_strOutputPath;
}

CString CSetting::GetGpsPath(BOOL create)
{
    if (create) {
        CreateDirTree(m_strGpsPath);
        if (!IsDirectory(m_strGpsPath)) {
            m_strGpsPath = DefaultOutputFolder(L"GPSDATA");
            CreateDirTree(m_strGpsPath);
        }
    }
    return m_strGpsPath;
}

// A null path stores and writes an empty text, which the next Load replaces with the default
// folder.
void CSetting::SetOutputPath(const wchar_t* path)
{
    m_strOutputPath = path ? path : L"";
    WriteText(kConfig, L"PATH", m_strOutputPath);
}

void CSetting::SetGpsPath(const wchar_t* path)
{
    m_strGpsPath = path ? path : L"";
    WriteText(kConfig, L"GPSPATH", m_strGpsPath);
}

void CSetting::SetLastFolder(const wchar_t* folder)
{
    m_strLastFolder = folder ? folder : L"";
    WriteText(kConfig, L"LAST_FOLDER", m_strLastFolder);
}

// ---- map ---------------------------------------------------------------------

void CSetting::SetMapOptions(int type, int track, int fix)
{
    m_nMapType = type;
    m_bTrackGps = track;
    m_bFixGps = fix;
    WriteInt(kMap, L"TYPE", type);
    WriteInt(kMap, L"FIXGPS", fix);
    WriteInt(kMap, L"TRACKGPS", track);
}

// Each out-pointer may be null. ADDR is used only when it names an existing file; otherwise map
// type 0 gets the bundled Map/google/gmap.html and any other type gets the program folder itself.
void CSetting::GetMapParam(int* type, CString* page, CString* longitude, CString* latitude, int* zoom)
{
    if (type)
        *type = m_nMapType;
    if (page) {
        CString addr = ReadText(kMap, L"ADDR", L"", 259);
        if (!addr.IsEmpty() && FileExists(addr))
            *page = addr;
        else
            *page = m_nMapType == 0 ? m_strAppPath + L"Map/google/gmap.html" : m_strAppPath;
    }
    if (longitude)
        *longitude = ReadText(kMap, L"LONGITUDE", L"113.93428055555556", 259);
    if (latitude)
        *latitude = ReadText(kMap, L"LATITUDE", L"22.553338888888891", 259);
    if (zoom)
        *zoom = ReadInt(kMap, L"ZOOM", 16);
}

void CSetting::SetMapCenter(const wchar_t* longitude, const wchar_t* latitude)
{
    WriteText(kMap, L"LONGITUDE", longitude);
    WriteText(kMap, L"LATITUDE", latitude);
}

// Counts and captions come from MapType.ini; a missing COUNT gives one map kind.
int CSetting::GetMapTypeCount()
{
    return ProfileInt(kConfig, L"COUNT", 1, GetMapTypeIniPath());
}
BOOL CSetting::IsSeekGraphs()
{
    return ProfileInt(kConfig, L"SeekGraphs", 1, GetMapTypeIniPath());
}

// Index 2 in language 1 reads [MAP_2] Caption_1, and an absent key gives an empty caption.
CString CSetting::GetMapTypeCaption(int index, int language)
{
    CString section, key;
    section.Format(L"MAP_%d", index);
    key.Format(L"Caption_%d", language);
    return ProfileText(section, key, L"", 259, GetMapTypeIniPath());
}

int CSetting::GetMapTypeValue(int index)
{
    CString section;
    section.Format(L"MAP_%d", index);
    return ProfileInt(section, L"VALUE", 0, GetMapTypeIniPath());
}

// ---- video -------------------------------------------------------------------

void CSetting::SetRgb16(int value)
{
    // The member, the ini key and the library are updated together. ApplyRgb16 only sends the
    // member again, without writing.
    m_nRgb16 = value;
    WriteInt(kVideo, L"RGB16", value);
    STROVA_SetDDrawParam(value);
}

void CSetting::SetWatermark(int value)
{
    m_nWatermark = value;
    WriteInt(kVideo, L"WATERMARK", value);
    STROVA_SetVideoParam(value);
}

void CSetting::ApplyRgb16()
{
    STROVA_SetDDrawParam(m_nRgb16);
}
void CSetting::ApplyWatermark()
{
    STROVA_SetVideoParam(m_nWatermark);
}

// The item must be 0 to 3, since it indexes both m_osd and kOsdKeys without a check.
void CSetting::SetOsdShow(int item, int show)
{
    m_osd[item].m_bShow = show;
    WriteInt(kVideo, kOsdKeys[item].show, show);
}

void CSetting::SetOsdPos(int item, int left, int top, int pos)
{
    m_osd[item].m_nLeft = left;
    m_osd[item].m_nTop = top;
    m_osd[item].m_nPos = pos;
    WriteInt(kVideo, kOsdKeys[item].left, left);
    WriteInt(kVideo, kOsdKeys[item].top, top);
    WriteInt(kVideo, kOsdKeys[item].pos, pos);
}

void CSetting::SetIoAlarmOsd(int show)
{
    SetOsdShow(0, show);
}
void CSetting::SetAccOsd(int show)
{
    SetOsdShow(1, show);
}
void CSetting::SetDriverOsd(int show)
{
    SetOsdShow(2, show);
}
void CSetting::SetLicenseNumOsd(int show)
{
    SetOsdShow(3, show);
}
void CSetting::SetIoAlarmOsdPos(int left, int top, int pos)
{
    SetOsdPos(0, left, top, pos);
}
void CSetting::SetAccOsdPos(int left, int top, int pos)
{
    SetOsdPos(1, left, top, pos);
}
void CSetting::SetDriverOsdPos(int left, int top, int pos)
{
    SetOsdPos(2, left, top, pos);
}
void CSetting::SetLicenseNumOsdPos(int left, int top, int pos)
{
    SetOsdPos(3, left, top, pos);
}

void CSetting::SetFilmMode(int mode)
{
    m_nFilmMode = mode;
    WriteInt(kVideo, L"FILMMODE", mode);
}

void CSetting::SetWndNum(int num)
{
    m_nWndNum = num;
    WriteInt(kVideo, L"WNDNUM", num);
}

// These flags have no member: each call reads the ini again, and the setters only write.
BOOL CSetting::IsShowMap()
{
    return ReadInt(kVideo, L"ShowMap", 1);
}
void CSetting::SetShowMap(int value)
{
    WriteInt(kVideo, L"ShowMap", value);
}
BOOL CSetting::IsShowCurve()
{
    return ReadInt(kVideo, L"ShowCurve", 1);
}
void CSetting::SetShowCurve(int value)
{
    WriteInt(kVideo, L"ShowCurve", value);
}
BOOL CSetting::IsShowBar()
{
    return ReadInt(kVideo, L"ShowBar", 1);
}
void CSetting::SetShowBar(int value)
{
    WriteInt(kVideo, L"ShowBar", value);
}
BOOL CSetting::IsShowAlarmType()
{
    return ReadInt(kVideo, L"ShowAlarmType", 1);
}
BOOL CSetting::IsLoop()
{
    return ReadInt(kVideo, L"LOOP", 1);
}
void CSetting::SetLoop(int value)
{
    WriteInt(kVideo, L"LOOP", value);
}
BOOL CSetting::IsFastEx()
{
    return ReadInt(kVideo, L"FASTEX", 0);
}
void CSetting::SetFastEx(int value)
{
    WriteInt(kVideo, L"FASTEX", value);
}
BOOL CSetting::IsShowTimeChannel()
{
    return ReadInt(kVideo, L"ShowTimeChannel", 1);
}
BOOL CSetting::IsShowParamSetting()
{
    return ReadInt(kVideo, L"IsShowParamSetting", 1);
}
BOOL CSetting::IsShowMenuParamSetting()
{
    return ReadInt(kVideo, L"IsShowMenuParamSetting", 1);
}

int CSetting::GetSpeedUnit()
{
    // A stored unit other than 0 wins. Otherwise language index 1 gives unit 1 and every other
    // language gives unit 2.
    int unit = ReadInt(kVideo, L"SPEEDUNIT", 0);
    if (unit != 0)
        return unit;
    return GetLanguageIndex() == 1 ? 1 : 2;
}

void CSetting::SetSpeedUnit(int unit)
{
    WriteInt(kVideo, L"SPEEDUNIT", unit);
}

void CSetting::SetDxva2(int value)
{
    m_bDxva2 = value;
    WriteInt(kVideo, L"Dxva2", value);
}

void CSetting::SetShowCorvessaWatermark(int value)
{
    m_bShowCorvessaWatermark = value;
    WriteInt(kVideo, L"ShowCorvessaWatermark", value);
}

// ---- config and the rest -----------------------------------------------------

BOOL CSetting::IsMultiInstance()
{
    // Read through GetUserIniPath, so it is usable before Load, while the single-instance check
    // runs.
    return ProfileInt(kConfig, L"Multi", 0, GetUserIniPath()) != 0;
}
void CSetting::SetMultiInstance(int value)
{
    ProfileWriteInt(kConfig, L"Multi", value, GetUserIniPath());
}
BOOL CSetting::IsShowDisk()
{
    return ProfileInt(kConfig, L"ShowDisk", 1, GetUserIniPath()) != 0;
}

void CSetting::SetAutoCheck(int value)
{
    m_bAutoCheck = value;
    WriteInt(L"SYSTEM", L"AUTOCHK", value);
}

int CSetting::GetCheckState(int index)
{
    // Index 3 reads key N3 in section CHEAKSTAT, spelled as the ini file has it; an absent key
    // counts as checked (1).
    CString key;
    key.Format(L"N%d", index);
    return ReadInt(L"CHEAKSTAT", key, 1);
}

void CSetting::SetCheckState(int index, int value)
{
    CString key;
    key.Format(L"N%d", index);
    WriteInt(L"CHEAKSTAT", key, value);
}

int CSetting::GetTwoFrameDiffTime()
{
    // Used when the ini file sets no TOWFRAMEDIFTIME.
    return ReadInt(L"CONVERT", L"TOWFRAMEDIFTIME", 300000);
}
BOOL CSetting::IsSavePassword()
{
    return ReadInt(L"PASSWORD", L"SAVE", 1);
}
void CSetting::SetSavePassword(int value)
{
    WriteInt(L"PASSWORD", L"SAVE", value);
}
BOOL CSetting::IsShowPicker()
{
    return ReadInt(L"Picker", L"ShowPicker", 1);
}
void CSetting::SetShowPicker(int value)
{
    WriteInt(L"Picker", L"ShowPicker", value);
}
BOOL CSetting::IsHidePicker()
{
    return ReadInt(L"Picker", L"HidePicker", 0);
}
CString CSetting::GetAppTitle()
{
    return ReadText(L"APP", L"title", L"", 260);
}
void CSetting::SetAppTitle(const wchar_t* title)
{
    WriteText(L"APP", L"title", title);
}

int CSetting::GetWndOffset(int side)
{
    // Sides 0 to 3 map to LEFT, RIGHT, TOP and BOTTOM in section WNDOFFEST as spelled; any other
    // side gives 0 without reading.
    static const wchar_t* const keys[4] = {L"LEFT", L"RIGHT", L"TOP", L"BOTTOM"};
    if (side < 0 || side > 3)
        return 0;
    return ProfileInt(L"WNDOFFEST", keys[side], 0, GetUserIniPath());
}

// Each out-pointer may be null, and every flag defaults to 1 when absent.
void CSetting::GetSensorFlags(int* x, int* y, int* z, int* gy)
{
    if (x)
        *x = ReadInt(L"SENSOR", L"X", 1);
    if (y)
        *y = ReadInt(L"SENSOR", L"Y", 1);
    if (z)
        *z = ReadInt(L"SENSOR", L"Z", 1);
    if (gy)
        *gy = ReadInt(L"SENSOR", L"GY", 1);
}

void CSetting::SetSensorFlags(int x, int y, int z, int gy)
{
    WriteInt(L"SENSOR", L"X", x);
    WriteInt(L"SENSOR", L"Y", y);
    WriteInt(L"SENSOR", L"Z", z);
    WriteInt(L"SENSOR", L"GY", gy);
}

CString CSetting::GetMasterName()
{
    // Falls back to the built-in account name when [USER] MASTER is absent; at most 63 characters
    // are read.
    return ProfileText(L"USER", L"MASTER", kDefaultMasterName, 64, GetUserIniPath());
}

CString CSetting::GetMasterHash()
{
    return ProfileText(L"USER", L"MASTERHASH", kDefaultMasterHash, 256, GetUserIniPath());
}

// ---- languages -----------------------------------------------------------------

int CSetting::GetLanguageIndex()
{
    return ProfileInt(kLanguage, L"LANG", 1, GetUserIniPath());
}

// Returns 1 only when the index changed and was written. An equal index writes nothing and returns
// 0.
int CSetting::SetLanguageIndex(int n)
{
    if (GetLanguageIndex() == n)
        return 0;
    ProfileWriteInt(kLanguage, L"LANG", n, GetUserIniPath());
    return 1;
}

int CSetting::GetLanguageCount()
{
    return ProfileInt(kLanguage, L"COUNT", 1, GetUserIniPath());
}

CString CSetting::GetLanguageName(int inLanguage, int n)
{
    CString key;
    // Language 2 naming entry 3 reads key NAME23, as the two numbers are joined without a
    // separator.
    key.Format(L"NAME%d%d", inLanguage, n);
    return ProfileText(kLanguage, key, L"chinese", 259, GetUserIniPath());
}

void CSetting::FillLanguageCombo(CWnd* pCombo)
{
    // A null combo or one without a window is left alone.
    if (!pCombo || !pCombo->GetSafeHwnd())
        return;
    pCombo->SendMessage(CB_RESETCONTENT);
    const int current = GetLanguageIndex();
    // A damaged COUNT must not stall the options dialog reading thousands of keys.
    constexpr int kMaxLanguages = 64;
    const int count = std::min(GetLanguageCount(), kMaxLanguages);
    // Entries are numbered from 1 and named in the current language. The current one is selected
    // at its zero-based row n-1.
    for (int n = 1; n <= count; ++n) {
        const CString name = GetLanguageName(current, n);
        pCombo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(name)));
        if (n == current)
            pCombo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(n - 1));
    }
}

CString CSetting::GetLanguageFilePath(int n)
{
    CString key;
    key.Format(L"FILE%d", n);
    // The file is looked up under the language folder of AppFolder, and an absent FILE<n> gives
    // "chinese".
    CString name = ProfileText(kLanguage, key, L"chinese", 259, GetUserIniPath());
    return AppFolder() + L"language/" + name;
}

void CSetting::SelectLanguage(CString* path)
{
    if (path)
        *path = GetLanguageFilePath(GetLanguageIndex());
}

CString CSetting::GetLanguageFileName()
{
    CString key;
    key.Format(L"FILE%d", GetLanguageIndex());
    return ProfileText(kLanguage, key, L"chinese", 259, GetUserIniPath());
}

BOOL CSetting::IsEnglish()
{
    // True only for an exact file name "english", with no extension.
    return GetLanguageFileName() == L"english";
}

// ---- recording passwords -------------------------------------------------------

std::string CSetting::GetScrambleKey()
{
    // A key from [PASSWORD] KEY is used only when its UTF-8 form has exactly STROVA_PASSWORD_SIZE
    // bytes, all printable ASCII. Any non-ASCII character adds bytes of 0x80 or more, so the
    // built-in key is used instead.
    std::string key = ProfileText(L"PASSWORD", L"KEY", L"", 64, GetUserIniPath()).ToUtf8();
    bool printable = key.size() == STROVA_PASSWORD_SIZE;
    for (char c : key)
        printable = printable && c >= 0x20 && c < 0x7f;
    return printable ? key : std::string(kDefaultScrambleKey);
}

void CSetting::LoadPassword()
{
    m_strAuthFile = GetUserFolder() + L"authz.dat";
    // Read without waiting: a FIFO in the file's place must not hold the start-up.
    std::string bytes;
    // Files shorter than the header plus one field carry no password, and that includes the
    // header-only file WritePasswordFile(FALSE) leaves. m_bHasPassword then stays as it was.
    if (!vantor::win::ReadSettingsFile(m_strAuthFile, &bytes) ||
        bytes.size() < kAuthHeaderBytes + STROVA_PASSWORD_SIZE)
        return;
    char field[STROVA_PASSWORD_SIZE];
    unsigned signature = 0, length = 0;
    std::memcpy(&signature, bytes.data(), 4);
    std::memcpy(&length, bytes.data() + 8, 4);
    std::memcpy(field, bytes.data() + kAuthHeaderBytes, sizeof(field));
    // The raw file bytes are wiped as soon as the three values are copied out.
    std::fill(bytes.begin(), bytes.end(), '\0');
    // A length beyond the field is a foreign or damaged file, not a password.
    if (signature != kAuthSignature || length > STROVA_PASSWORD_SIZE)
        return;
    std::string key = GetScrambleKey();
    // Each byte is unscrambled by subtracting its key byte modulo 256: a stored 0x10 with key byte
    // 0x30 gives 0xE0. Bytes past `length` are copied as stored.
    for (unsigned i = 0; i < length; ++i)
        field[i] = char(static_cast<unsigned char>(field[i]) - static_cast<unsigned char>(key[i]));
    {
        std::lock_guard<std::mutex> lock(m_passwordLock);
        std::memcpy(m_szPassword, field, sizeof(field));
        // m_bHasPassword is set only after a successful read, so a damaged file leaves no entry in
        // the list.
        m_bHasPassword = 1;
    }
    std::memset(field, 0, sizeof(field));
    RebuildPasswordList();
}

void CSetting::WritePasswordFile(BOOL withPassword)
{
    // Set here too, so writing works even when LoadPassword never ran.
    if (m_strAuthFile.IsEmpty())
        m_strAuthFile = GetUserFolder() + L"authz.dat";
    std::string bytes(kAuthHeaderBytes, '\0');
    std::memcpy(bytes.data(), &kAuthSignature, 4);
    // Without a password only the 16-byte header is written, with length 0, and LoadPassword
    // treats that as no password.
    if (withPassword) {
        char field[STROVA_PASSWORD_SIZE];
        {
            std::lock_guard<std::mutex> lock(m_passwordLock);
            std::memcpy(field, m_szPassword, sizeof(field));
        }
        // Only the bytes before the first zero are scrambled. A field with no zero uses all
        // STROVA_PASSWORD_SIZE bytes, which the key always covers.
        unsigned length = unsigned(strnlen(field, sizeof(field)));
        std::memcpy(bytes.data() + 8, &length, 4);
        std::string key = GetScrambleKey();
        for (unsigned i = 0; i < length; ++i)
            field[i] = char(static_cast<unsigned char>(field[i]) + static_cast<unsigned char>(key[i]));
        bytes.append(field, sizeof(field));
        std::memset(field, 0, sizeof(field));
    }
    vantor::win::WriteFileOwnerOnly(m_strAuthFile.Str(), bytes);
}

void CSetting::SavePassword()
{
    WritePasswordFile(m_bHasPassword);
}

// Exactly STROVA_PASSWORD_SIZE bytes are copied, or zeros for null, and a password counts as
// present either way.
void CSetting::AddPassword(const char* password40, BOOL save)
{
    {
        std::lock_guard<std::mutex> lock(m_passwordLock);
        if (password40)
            std::memcpy(m_szPassword, password40, STROVA_PASSWORD_SIZE);
        else
            std::memset(m_szPassword, 0, STROVA_PASSWORD_SIZE);
        m_bHasPassword = 1;
    }
    RebuildPasswordList();
    // When not saving, an existing authz.dat is cut back to its header, so a password saved
    // earlier is not read at the next start. No file is created when none exists.
    if (save)
        SavePassword();
    else if (FileExists(m_strAuthFile.IsEmpty() ? GetUserFolder() + L"authz.dat" : m_strAuthFile))
        WritePasswordFile(FALSE); // an earlier remembered password must not outlive the choice
}

void CSetting::ClearPassword()
{
    {
        std::lock_guard<std::mutex> lock(m_passwordLock);
        m_bHasPassword = 0;
        std::memset(m_szPassword, 0, sizeof(m_szPassword));
    }
    // The file is written before the list is rebuilt, and each step takes the lock on its own.
    WritePasswordFile(FALSE);
    RebuildPasswordList();
}

void CSetting::RebuildPasswordList()
{
    // The list holds at most one entry: the current password when one is present.
    std::lock_guard<std::mutex> lock(m_passwordLock);
    m_passwords.clear();
    if (m_bHasPassword) {
        PASSWORD_ENTRY entry;
        std::memcpy(entry.szPassword, m_szPassword, STROVA_PASSWORD_SIZE);
        m_passwords.push_back(entry);
    }
}

std::vector<PASSWORD_ENTRY> CSetting::GetPasswordList()
{
    std::lock_guard<std::mutex> lock(m_passwordLock);
    return m_passwords;
}

// ---- associations ----------------------------------------------------------------

static CString ProgIdOf(const wchar_t* extension)
{
    // ".avi" gives "DIRI.avi", and a null extension gives "DIRI" alone.
    CString progId;
    progId.Format(L"%s%s", L"DIRI", extension ? extension : L"");
    return progId;
}

BOOL CSetting::IsAssociated(const wchar_t* extension)
{
    return IsFileAssociated(extension, ProgIdOf(extension), m_szExePath);
}

void CSetting::SetAssociation(const wchar_t* extension, BOOL set)
{
    CString progId = ProgIdOf(extension);
    // The icon is resource 0 of the executable itself. Removing only happens when the extension
    // currently points at this executable, so another program's association is left as it is.
    if (set) {
        CString icon;
        icon.Format(L"%s,0", m_szExePath.GetString());
        RegisterFileAssociation(extension, m_szExePath, progId, icon, progId);
    } else if (IsAssociated(extension))
        UnregisterFileAssociation(extension);
}

void CSetting::SetExePathForTest(const wchar_t* path)
{
    m_szExePath = path ? path : L"";
}

// ---- hidden status items -----------------------------------------------------------

BOOL CSetting::IsStatusShielded(int id)
{
    // Id 2002 is always reported as shown, even when it is in the set.
    if (id == 2002)
        return FALSE;
    return m_setShield.count(id) ? TRUE : FALSE;
}

void CSetting::ShieldStatus(int id)
{
    // Id 0 is ignored, matching LoadShield, where 0 means a piece that did not parse.
    if (id != 0)
        m_setShield[id] = id;
}

int CSetting::UnshieldStatus(int id)
{
    // Returns 1 when the id was hidden and is now shown, 0 when it was not hidden.
    return int(m_setShield.erase(id));
}

void CSetting::LoadShield()
{
    CString text = ProfileText(L"STATUS", L"SHIELD", L"", 1024, GetUserIniPath());
    int start = 0;
    // "12;abc;;7" gives 12 and 7, since _wtoi returns 0 for "abc" and for empty pieces. The loop
    // reads the piece after a trailing ';' once, then stops when start passes the length.
    while (start <= text.GetLength()) {
        int end = text.Find(L';', start);
        if (end < 0)
            end = text.GetLength();
        int id = _wtoi(text.Mid(start, end - start));
        if (id != 0)
            m_setShield[id] = id;
        start = end + 1;
    }
}

void CSetting::SaveShield()
{
    CString path = GetUserIniPath();
    // An empty set deletes the key, because a null value removes it from the profile file.
    if (m_setShield.empty()) {
        WritePrivateProfileStringW(L"STATUS", L"SHIELD", nullptr, path);
        return;
    }
    CString text;
    // Ids are joined with ';' and no leading separator, in the set's iteration order.
    for (const auto& [id, unused] : m_setShield)
        text.AppendFormat(text.IsEmpty() ? L"%d" : L";%d", id);
    WritePrivateProfileStringW(L"STATUS", L"SHIELD", text, path);
}

// ---- hand-over ------------------------------------------------------

// A hand-over is one queued message: the type in decimal, a line feed, then the path
// as UTF-8, every byte of it (a path may hold line feeds, blanks and quotes).
BOOL WriteHandoverFile(int type, const wchar_t* path)
{
    // Type 1 with path "D:/x" queues "1\nD:/x". A null path queues the type line alone.
    std::string message = std::to_string(type) + "\n";
    if (path)
        message += vantor::win::WideToUtf8(path);
    return QueueInstanceMessage(message);
}

BOOL ReadHandoverFile(int* type, CString* path)
{
    int t = 0;
    CString p;
    std::string message;
    // Messages that do not read as a type and a path are dropped on the way.
    while (t == 0 && TakeInstanceMessage(&message)) {
        const std::size_t line = message.find('\n');
        if (line == std::string::npos || line == 0 || line > 2)
            continue;
        const std::string digits = message.substr(0, line);
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        t = std::stoi(digits);
        p = vantor::win::Utf8ToWide(message.substr(line + 1)).c_str();
    }
    // When no message parses, both outputs get 0 and an empty path and the result is FALSE.
    if (type)
        *type = t;
    if (path)
        *path = p;
    return t != 0;
}
