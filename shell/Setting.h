#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"
#include "libs/strova/strova_types.h"
#include "shell/CommandLine.h"

class CWnd;

// One of the four texts over the video.
struct OSD_ITEM
{
    int m_bShow;
    int m_nPos; // position code of the playback library's on-screen text call
    int m_nTop;
    int m_nLeft;
};

// A recording password as the playback library takes it: NUL-padded ANSI text.
struct PASSWORD_ENTRY
{
    char szPassword[STROVA_PASSWORD_SIZE];
};

// The program's one settings object over the user's Player.ini (in the settings
// folder, copied from the program folder's template when missing), the program
// folder's Player.ini and MapType.ini. Every setter writes through at once.
// Used on the UI thread; the recording-password list is also read by the workers
// that make preview pictures, so it has its own lock and readers take copies.
class CSetting
{
public:
    CSetting();
    virtual ~CSetting();
    CSetting(const CSetting&) = delete;
    CSetting& operator=(const CSetting&) = delete;

    static CSetting* GetInstance();
    static void ReleaseInstance();
    // Points the program folder elsewhere (tests); empty goes back to GetAppPath.
    static void SetAppFolderForTest(const wchar_t* folder);

    // Loads the settings; the command line's path is kept for the main window to open.
    void Load(const CCommandLine& commandLine);
    // The same with a whole command line, parsed against the program's own path.
    void Load(const wchar_t* commandLine);

    // ---- paths
    CString GetAppPath() const { return m_strAppPath; }
    CString GetThemeRoot() const { return m_strAppPath + L"Theme/"; }
    CString GetLogoPath() const { return m_strAppPath + L"Theme/logo/logo.png"; }
    static CString GetUserIniPath();
    static CString GetUserFolder();
    static CString GetMapTypeIniPath();
    CString GetOutputPath(BOOL create);
    CString GetGpsPath(BOOL create);
    void SetOutputPath(const wchar_t* path);
    void SetGpsPath(const wchar_t* path);
    CString GetLastFolder() const { return m_strLastFolder; }
    void SetLastFolder(const wchar_t* folder);
    CString GetCmdLineFolder() const { return m_commandLine.GetFolder(); }
    CString GetCmdLineFile() const { return m_commandLine.GetFile(); }
    // The path the command line named, also when it names nothing.
    CString GetCmdLinePath() const { return m_commandLine.GetPath(); }
    CString GetIniFile() const { return m_strIniFile; }

    // ---- map
    void SetMapOptions(int type, int track, int fix);
    void GetMapParam(int* type, CString* page, CString* longitude, CString* latitude, int* zoom);
    void SetMapCenter(const wchar_t* longitude, const wchar_t* latitude);
    int GetMapTypeCount();
    BOOL IsSeekGraphs();
    CString GetMapTypeCaption(int index, int language);
    int GetMapTypeValue(int index);

    // ---- video
    void SetRgb16(int value);
    void SetWatermark(int value);
    void ApplyRgb16();
    void ApplyWatermark();
    void SetIoAlarmOsd(int show);
    void SetAccOsd(int show);
    void SetDriverOsd(int show);
    void SetLicenseNumOsd(int show);
    void SetIoAlarmOsdPos(int left, int top, int pos);
    void SetAccOsdPos(int left, int top, int pos);
    void SetDriverOsdPos(int left, int top, int pos);
    void SetLicenseNumOsdPos(int left, int top, int pos);
    void SetFilmMode(int mode);
    void SetWndNum(int num);
    BOOL IsShowMap();
    void SetShowMap(int value);
    BOOL IsShowCurve();
    void SetShowCurve(int value);
    BOOL IsShowBar();
    void SetShowBar(int value);
    BOOL IsShowAlarmType();
    BOOL IsLoop();
    void SetLoop(int value);
    BOOL IsFastEx();
    void SetFastEx(int value);
    BOOL IsShowTimeChannel();
    BOOL IsShowParamSetting();
    BOOL IsShowMenuParamSetting();
    int GetSpeedUnit();
    void SetSpeedUnit(int unit);
    BOOL IsDxva2() const { return m_bDxva2; }
    void SetDxva2(int value);
    BOOL IsShowCorvessaWatermark() const { return m_bShowCorvessaWatermark; }
    void SetShowCorvessaWatermark(int value);
    BOOL IsEnableCorvessa() const { return m_bEnableCorvessa; }

    // ---- config and the rest
    BOOL IsMultiInstance();
    void SetMultiInstance(int value);
    BOOL IsShowDisk();
    int GetAutoCheck() const { return m_bAutoCheck; }
    void SetAutoCheck(int value);
    void LoadAutoCheck();
    int GetCheckState(int index);
    void SetCheckState(int index, int value);
    int GetTwoFrameDiffTime();
    BOOL IsSavePassword();
    void SetSavePassword(int value);
    BOOL IsShowPicker();
    void SetShowPicker(int value);
    BOOL IsHidePicker();
    CString GetAppTitle();
    void SetAppTitle(const wchar_t* title);
    int GetWndOffset(int side);
    void GetSensorFlags(int* x, int* y, int* z, int* gy);
    void SetSensorFlags(int x, int y, int z, int gy);
    // The built-in master account of the user store: its name and its password's hash.
    CString GetMasterName();
    CString GetMasterHash();

    // ---- languages
    int GetLanguageIndex();
    int SetLanguageIndex(int n);
    CString GetLanguageFilePath(int n);
    void SelectLanguage(CString* path);
    CString GetLanguageFileName();
    BOOL IsEnglish();
    int GetLanguageCount();
    CString GetLanguageName(int inLanguage, int n);
    // Fills a combo box with the language names in the current language and
    // selects the current one (none when the index is outside the list).
    void FillLanguageCombo(CWnd* pCombo);

    // ---- recording passwords
    void LoadPassword();
    void SavePassword();
    void AddPassword(const char* password40, BOOL save);
    void ClearPassword();
    void RebuildPasswordList();
    // A copy of the list that the playback library is handed.
    std::vector<PASSWORD_ENTRY> GetPasswordList();
    CString GetAuthFilePath() const { return m_strAuthFile; }
    std::string GetScrambleKey();

    // ---- associations
    BOOL IsAssociated(const wchar_t* extension);
    void SetAssociation(const wchar_t* extension, BOOL set);
    CString GetExePath() const { return m_szExePath; }
    void SetExePathForTest(const wchar_t* path);
    // The association question that the load shows when a recording type is not
    // ours; the association dialog registers it.
    static void SetAssociationQuestion(void (*ask)());

    // ---- hidden status items
    BOOL IsStatusShielded(int id);
    void ShieldStatus(int id);
    int UnshieldStatus(int id);
    void LoadShield();
    void SaveShield();

    // Members that other windows read directly.
    int m_nCarTimeout;
    int m_nMapType;
    int m_bFixGps;
    int m_bTrackGps;
    int m_nRgb16;
    int m_nWatermark;
    OSD_ITEM m_osd[4];
    int m_bHasPassword;
    int m_nFilmMode;
    int m_nWndNum;
    int m_bRestart;
    int m_bHandover;

private:
    int ReadInt(const wchar_t* section, const wchar_t* key, int def) const;
    CString ReadText(const wchar_t* section, const wchar_t* key, const wchar_t* def, int size) const;
    void WriteInt(const wchar_t* section, const wchar_t* key, int value) const;
    void WriteText(const wchar_t* section, const wchar_t* key, const wchar_t* value) const;
    void LoadOsd();
    void SetOsdShow(int item, int show);
    void SetOsdPos(int item, int left, int top, int pos);
    void FindExePath();
    void AskAssociationsIfNeeded();
    CString DefaultOutputFolder(const wchar_t* name) const;
    void WritePasswordFile(BOOL withPassword);

    CString m_strIniFile;
    CString m_strAppIniFile;
    CString m_strAppPath;
    CString m_strOutputPath;
    CString m_strGpsPath;
    CString m_strLastFolder;
    CCommandLine m_commandLine; // the path to open that the command line named
    int m_bAutoCheck;
    CString m_szExePath;
    CString m_strAuthFile;
    char m_szPassword[STROVA_PASSWORD_SIZE];
    std::mutex m_passwordLock; // guards m_szPassword, m_bHasPassword and m_passwords
    std::vector<PASSWORD_ENTRY> m_passwords;
    std::map<int, int> m_setShield;
    int m_bDxva2;
    int m_bEnableCorvessa;
    int m_bShowCorvessaWatermark;

    static CSetting* s_pInstance;
};

// A second instance's hand-over: queued whole in the single-instance folder, one
// message per sender, none lost or changed; the running copy takes them oldest
// first. Read returns FALSE when no message with a type other than 0 is left.
BOOL WriteHandoverFile(int type, const wchar_t* path);
BOOL ReadHandoverFile(int* type, CString* path);
