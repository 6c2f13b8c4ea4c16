/*
 * Checks CSetting against its Player.ini by comparing what a loaded object returns with what the
 * file holds. IntKeys describes each integer key once, with its section, default, a sample value,
 * a getter and, for writable keys, a setter. The SettingKeys tests drive every row three ways: a
 * load with no file, a setter followed by a reload, and a value written straight into the file.
 * FileInt and FileText read the file back through the profile API so expectations can look at the
 * stored text. Each test builds its own PrivateTree; with true the program folder holds the
 * shipped Player.ini, and a load copies it to the user's path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppTestEnv.h"
#include "tests/support/Unprivileged.h"
#include "platform/win/WinDesktop.h"
#include "platform/win/WinProcess.h"

using namespace apptest;
using vantor::test::ReadFile;
using vantor::test::WriteFile;

namespace
{
// The default of a key the shipped Player.ini holds: the file is where it is written down.
constexpr int kShipped = std::numeric_limits<int>::min();

// One integer setting as the tests see it: get reads it from a loaded CSetting, and set, when
// present, changes it only through the object's own setter so the change must reach the file.
struct IntKey
{
    const wchar_t* section;
    std::wstring key;
    int def; // kShipped: the shipped file's value
    // Written by the setter or into the file; where def is explicit it differs from def, so seeing
    // it proves the value came from the file or the setter and not from the default.
    int sample;
    std::function<int(CSetting&)> get;
    std::function<void(CSetting&, int)> set; // empty: read-only key
};

std::vector<IntKey> IntKeys()
{
    // The map setter takes type, track and fix together, so each of the three lambdas passes the
    // current values of the other two and changes only its own.
    std::vector<IntKey> rows = {
        {L"MAP", L"TYPE", kShipped, 2, [](CSetting& s) { return s.m_nMapType; },
         [](CSetting& s, int v) { s.SetMapOptions(v, s.m_bTrackGps, s.m_bFixGps); }},
        {L"MAP", L"FIXGPS", kShipped, 1, [](CSetting& s) { return s.m_bFixGps; },
         [](CSetting& s, int v) { s.SetMapOptions(s.m_nMapType, s.m_bTrackGps, v); }},
        {L"MAP", L"TRACKGPS", kShipped, 1, [](CSetting& s) { return s.m_bTrackGps; },
         [](CSetting& s, int v) { s.SetMapOptions(s.m_nMapType, v, s.m_bFixGps); }},
        {L"MAP", L"CARTIMEOUT", kShipped, 500, [](CSetting& s) { return s.m_nCarTimeout; }, {}},
        {L"MAP",
         L"ZOOM",
         kShipped,
         9,
         [](CSetting& s) {
             int z = 0;
             // Only the zoom pointer is given; the other outputs are null and are not asked for.
             s.GetMapParam(nullptr, nullptr, nullptr, nullptr, &z);
             return z;
         },
         {}},
        {L"VIDEO", L"RGB16", 0, 1, [](CSetting& s) { return s.m_nRgb16; },
         [](CSetting& s, int v) { s.SetRgb16(v); }},
        {L"VIDEO", L"WATERMARK", 0, 1, [](CSetting& s) { return s.m_nWatermark; },
         [](CSetting& s, int v) { s.SetWatermark(v); }},
        {L"VIDEO", L"FILMMODE", kShipped, 3, [](CSetting& s) { return s.m_nFilmMode; },
         [](CSetting& s, int v) { s.SetFilmMode(v); }},
        {L"VIDEO", L"WNDNUM", kShipped, 3, [](CSetting& s) { return s.m_nWndNum; },
         [](CSetting& s, int v) { s.SetWndNum(v); }},
        {L"VIDEO", L"ShowMap", 1, 0, [](CSetting& s) { return s.IsShowMap(); },
         [](CSetting& s, int v) { s.SetShowMap(v); }},
        {L"VIDEO", L"ShowCurve", 1, 0, [](CSetting& s) { return s.IsShowCurve(); },
         [](CSetting& s, int v) { s.SetShowCurve(v); }},
        {L"VIDEO", L"ShowBar", 1, 0, [](CSetting& s) { return s.IsShowBar(); },
         [](CSetting& s, int v) { s.SetShowBar(v); }},
        {L"VIDEO", L"ShowAlarmType", 1, 0, [](CSetting& s) { return s.IsShowAlarmType(); }, {}},
        {L"VIDEO", L"LOOP", 1, 0, [](CSetting& s) { return s.IsLoop(); },
         [](CSetting& s, int v) { s.SetLoop(v); }},
        {L"VIDEO", L"FASTEX", 0, 1, [](CSetting& s) { return s.IsFastEx(); },
         [](CSetting& s, int v) { s.SetFastEx(v); }},
        {L"VIDEO", L"ShowTimeChannel", 1, 0, [](CSetting& s) { return s.IsShowTimeChannel(); }, {}},
        {L"VIDEO", L"IsShowParamSetting", 1, 0, [](CSetting& s) { return s.IsShowParamSetting(); }, {}},
        {L"VIDEO",
         L"IsShowMenuParamSetting",
         1,
         0,
         [](CSetting& s) { return s.IsShowMenuParamSetting(); },
         {}},
        {L"VIDEO", L"SPEEDUNIT", kShipped, 3, [](CSetting& s) { return s.GetSpeedUnit(); },
         [](CSetting& s, int v) { s.SetSpeedUnit(v); }},
        {L"VIDEO", L"ShowCorvessaWatermark", 0, 1, [](CSetting& s) { return s.IsShowCorvessaWatermark(); },
         [](CSetting& s, int v) { s.SetShowCorvessaWatermark(v); }},
        {L"CONFIG", L"Multi", kShipped, 1, [](CSetting& s) { return s.IsMultiInstance(); },
         [](CSetting& s, int v) { s.SetMultiInstance(v); }},
        {L"CONFIG", L"ShowDisk", 1, 0, [](CSetting& s) { return s.IsShowDisk(); }, {}},
        {L"SYSTEM", L"AUTOCHK", kShipped, 0, [](CSetting& s) { return s.GetAutoCheck(); },
         [](CSetting& s, int v) { s.SetAutoCheck(v); }},
        {L"CONVERT",
         L"TOWFRAMEDIFTIME",
         300000,
         1000,
         [](CSetting& s) { return s.GetTwoFrameDiffTime(); },
         {}},
        {L"PASSWORD", L"SAVE", kShipped, 0, [](CSetting& s) { return s.IsSavePassword(); },
         [](CSetting& s, int v) { s.SetSavePassword(v); }},
        {L"Picker", L"ShowPicker", 1, 0, [](CSetting& s) { return s.IsShowPicker(); },
         [](CSetting& s, int v) { s.SetShowPicker(v); }},
        {L"Picker", L"HidePicker", 0, 1, [](CSetting& s) { return s.IsHidePicker(); }, {}},
        {L"LANGUAGE", L"LANG", kShipped, 2, [](CSetting& s) { return s.GetLanguageIndex(); },
         [](CSetting& s, int v) { s.SetLanguageIndex(v); }},
    };
    // The four texts over the video, each with show, position, top and left keys.
    const wchar_t* shows[4] = {L"IOALARM", L"ACC", L"DRIVER", L"LICENSENUM"};
    // The alarm text's show key is IOALARM but its position keys carry no prefix (OSDPOS, OSDTOP,
    // OSDLEFT); the other three texts use their show name as the prefix.
    const wchar_t* prefixes[4] = {L"", L"ACC", L"DRIVER", L"LICENSENUM"};
    // Per text: show, position, top and left defaults in that order; the show sample is 1 minus
    // its default, so it always flips 0 and 1.
    const int defaults[4][4] = {{1, 0, 10, 10}, {0, 0, 50, 10}, {0, 0, 30, 10}, {0, 0, 70, 10}};
    for (int i = 0; i < 4; ++i) {
        // The member-function pointer table is in the same order as shows, so index i picks this
        // text's show setter.
        auto setShow = [i](CSetting& s, int v) {
            void (CSetting::*setters[4])(int) = {&CSetting::SetIoAlarmOsd, &CSetting::SetAccOsd,
                                                 &CSetting::SetDriverOsd, &CSetting::SetLicenseNumOsd};
            (s.*setters[i])(v);
        };
        // The position setters take left, top and position in one call, in that order.
        auto setPos = [i](CSetting& s, int left, int top, int pos) {
            void (CSetting::*setters[4])(int, int,
                                         int) = {&CSetting::SetIoAlarmOsdPos, &CSetting::SetAccOsdPos,
                                                 &CSetting::SetDriverOsdPos, &CSetting::SetLicenseNumOsdPos};
            (s.*setters[i])(left, top, pos);
        };
        rows.push_back({L"VIDEO", shows[i], defaults[i][0], 1 - defaults[i][0],
                        [i](CSetting& s) { return s.m_osd[i].m_bShow; }, setShow});
        // Each of the three position rows reads the other two values back from m_osd[i] and
        // replaces only its own, so a row's setter changes one key.
        rows.push_back(
            {L"VIDEO", std::wstring(prefixes[i]) + L"OSDPOS", defaults[i][1], 5,
             [i](CSetting& s) { return s.m_osd[i].m_nPos; },
             [i, setPos](CSetting& s, int v) { setPos(s, s.m_osd[i].m_nLeft, s.m_osd[i].m_nTop, v); }});
        rows.push_back(
            {L"VIDEO", std::wstring(prefixes[i]) + L"OSDTOP", defaults[i][2], 99,
             [i](CSetting& s) { return s.m_osd[i].m_nTop; },
             [i, setPos](CSetting& s, int v) { setPos(s, s.m_osd[i].m_nLeft, v, s.m_osd[i].m_nPos); }});
        rows.push_back(
            {L"VIDEO", std::wstring(prefixes[i]) + L"OSDLEFT", defaults[i][3], 77,
             [i](CSetting& s) { return s.m_osd[i].m_nLeft; },
             [i, setPos](CSetting& s, int v) { setPos(s, v, s.m_osd[i].m_nTop, s.m_osd[i].m_nPos); }});
    }
    // The offset keys are read only; GetWndOffset takes the side index 0 to 3 in the order of
    // sides.
    const wchar_t* sides[4] = {L"LEFT", L"RIGHT", L"TOP", L"BOTTOM"};
    for (int i = 0; i < 4; ++i)
        rows.push_back({L"WNDOFFEST", sides[i], 0, -5, [i](CSetting& s) { return s.GetWndOffset(i); }, {}});
    const wchar_t* axes[4] = {L"X", L"Y", L"Z", L"GY"};
    for (int i = 0; i < 4; ++i) {
        rows.push_back({L"SENSOR", axes[i], 1, 0,
                        [i](CSetting& s) {
                            int v[4];
                            // GetSensorFlags fills all four axes at once; the getter keeps only
                            // axis i.
                            s.GetSensorFlags(&v[0], &v[1], &v[2], &v[3]);
                            return v[i];
                        },
                        [i](CSetting& s, int x) {
                            int v[4];
                            // The setter reads all four flags, replaces axis i and writes all four
                            // back, so the other axes keep their values.
                            s.GetSensorFlags(&v[0], &v[1], &v[2], &v[3]);
                            v[i] = x;
                            s.SetSensorFlags(v[0], v[1], v[2], v[3]);
                        }});
    }
    // Check states are numbered from 1 both in the key names N1 to N12 and in the GetCheckState
    // argument, hence i + 1.
    for (int i = 0; i < 12; ++i)
        rows.push_back({L"CHEAKSTAT", L"N" + std::to_wstring(i + 1), 1, 0,
                        [i](CSetting& s) { return s.GetCheckState(i + 1); },
                        [i](CSetting& s, int v) { s.SetCheckState(i + 1, v); }});
    return rows;
}

// What FileInt gives for a key the file does not hold.
constexpr int kMissing = -12345;

int FileInt(const std::string& ini, const wchar_t* section, const wchar_t* key)
{
    // GetPrivateProfileIntW returns the given default when the section or key is absent.
    return int(GetPrivateProfileIntW(section, key, kMissing, W(ini).c_str()));
}

std::wstring FileText(const std::string& ini, const wchar_t* section, const wchar_t* key)
{
    wchar_t buf[300] = {};
    GetPrivateProfileStringW(section, key, L"<none>", buf, 300, W(ini).c_str());
    return buf;
}
} // namespace

// Collects every row's value from a tree that has the shipped file. It then loads again with no
// file at all and expects kShipped rows to match those values and every other row to match its
// def.
TEST(SettingKeys, DefaultsWithoutAnyFile)
{
    // A program started without a settings file behaves as one started with the shipped file.
    const std::string shippedIni = std::string(VANTOR_SOURCE_DIR) + "/assets/Player.ini";
    const std::vector<IntKey> rows = IntKeys();
    std::vector<int> shipped;
    {
        // Here the load copies the shipped file into the user's path, as the comparison below
        // checks; the block ends this tree and its CSetting before the tree without a file is
        // made.
        PrivateTree withShippedFile(true);
        CSetting s;
        s.Load(L"");
        ASSERT_EQ(ReadFile(withShippedFile.UserIni()), ReadFile(shippedIni));
        for (const auto& row : rows)
            shipped.push_back(row.get(s));
    }
    PrivateTree tree(false);
    CSetting s;
    s.Load(L"");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const IntKey& row = rows[i];
        SCOPED_TRACE(CString(row.section).ToUtf8() + "/" + CString(row.key.c_str()).ToUtf8());
        // A kShipped row must find its key in the shipped file and any other row must not, so def
        // and the shipped file cannot drift apart unnoticed.
        const bool inShippedFile = FileInt(shippedIni, row.section, row.key.c_str()) != kMissing;
        EXPECT_EQ(row.def == kShipped, inShippedFile) << "a default the shipped file holds is taken from it";
        EXPECT_EQ(row.get(s), row.def == kShipped ? shipped[i] : row.def);
    }
    CString page, lon, lat;
    int type = -1;
    s.GetMapParam(&type, &page, &lon, &lat, nullptr);
    EXPECT_EQ(lon, L"113.93428055555556");
    EXPECT_EQ(lat, L"22.553338888888891");
    EXPECT_EQ(page, CString(W(tree.AppDir()).c_str()) + L"Map/google/gmap.html");
    EXPECT_TRUE(s.GetLastFolder().IsEmpty());
    EXPECT_TRUE(s.GetAppTitle().IsEmpty());
    // With no path keys, the output and GPS folders are subfolders of the program folder; FALSE
    // asks for the path without making the folder.
    EXPECT_EQ(s.GetOutputPath(FALSE), CString(W(tree.AppDir() + "Output/").c_str()));
    EXPECT_EQ(s.GetGpsPath(FALSE), CString(W(tree.AppDir() + "GPSDATA/").c_str()));
    // Defaults are the program's; nothing is written by a load.
    EXPECT_FALSE(std::filesystem::exists(tree.UserIni()));
}

// For each writable row, a fresh CSetting loads and calls the setter with the sample, and both the
// file and the getter must show it at once. A second CSetting, loaded after the first is gone,
// must read the sample back. All rows share one tree, so earlier samples stay in the file while
// later rows run.
TEST(SettingKeys, EverySetterWritesThroughAndReloads)
{
    PrivateTree tree(false);
    for (const auto& row : IntKeys()) {
        // Read-only rows hold an empty std::function, which converts to false.
        if (!row.set)
            continue;
        SCOPED_TRACE(CString(row.section).ToUtf8() + "/" + CString(row.key.c_str()).ToUtf8());
        {
            CSetting s;
            s.Load(L"");
            row.set(s, row.sample);
            EXPECT_EQ(FileInt(tree.UserIni(), row.section, row.key.c_str()), row.sample);
            EXPECT_EQ(row.get(s), row.sample);
        }
        CSetting again;
        again.Load(L"");
        EXPECT_EQ(row.get(again), row.sample);
    }
}

// Writes each read-only key's sample straight into the user's file and checks that a fresh load
// picks it up.
TEST(SettingKeys, ReadOnlyKeysAreReadFromTheFile)
{
    PrivateTree tree(false);
    for (const auto& row : IntKeys()) {
        if (row.set)
            continue;
        SCOPED_TRACE(CString(row.key.c_str()).ToUtf8());
        // Sixteen characters hold any int with its sign and terminator.
        wchar_t text[16];
        swprintf(text, 16, L"%d", row.sample);
        ASSERT_TRUE(
            WritePrivateProfileStringW(row.section, row.key.c_str(), text, W(tree.UserIni()).c_str()));
        CSetting s;
        s.Load(L"");
        EXPECT_EQ(row.get(s), row.sample);
    }
}

// Paths and title written by the setters must appear under CONFIG and APP and come back after a
// reload. The map centre is checked only after the reload, through GetMapParam, with longitude
// passed first.
TEST(SettingKeys, TextSettersWriteThrough)
{
    PrivateTree tree(false);
    CSetting s;
    s.Load(L"");
    s.SetOutputPath(L"/data/out/");
    s.SetGpsPath(L"/data/gps/");
    s.SetLastFolder(L"/media/card");
    s.SetAppTitle(L"Fleet 7");
    s.SetMapCenter(L"-0.1275000", L"51.5072000");
    EXPECT_EQ(FileText(tree.UserIni(), L"CONFIG", L"PATH"), L"/data/out/");
    EXPECT_EQ(FileText(tree.UserIni(), L"CONFIG", L"GPSPATH"), L"/data/gps/");
    EXPECT_EQ(FileText(tree.UserIni(), L"CONFIG", L"LAST_FOLDER"), L"/media/card");
    EXPECT_EQ(FileText(tree.UserIni(), L"APP", L"title"), L"Fleet 7");
    CSetting again;
    again.Load(L"");
    EXPECT_EQ(again.GetOutputPath(FALSE), L"/data/out/");
    EXPECT_EQ(again.GetGpsPath(FALSE), L"/data/gps/");
    EXPECT_EQ(again.GetLastFolder(), L"/media/card");
    CString lon, lat;
    again.GetMapParam(nullptr, nullptr, &lon, &lat, nullptr);
    EXPECT_EQ(lon, L"-0.1275000");
    EXPECT_EQ(lat, L"51.5072000");
}

TEST(SettingKeys, RangesAndDerivedValues)
{
    PrivateTree tree(false);
    std::wstring ini = W(tree.UserIni());
    // WNDNUM 0 and 4 fall back to 2 while 1 and 3 are kept, and Multi 7 reads as 1. Dxva2 stays 0
    // even when the file says 1, and a side index past the four offsets reads 0.
    struct Case
    {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
        std::function<int(CSetting&)> get;
        int expected;
    } cases[] = {
        {L"VIDEO", L"WNDNUM", L"0", [](CSetting& s) { return s.m_nWndNum; }, 2},
        {L"VIDEO", L"WNDNUM", L"4", [](CSetting& s) { return s.m_nWndNum; }, 2},
        {L"VIDEO", L"WNDNUM", L"1", [](CSetting& s) { return s.m_nWndNum; }, 1},
        {L"VIDEO", L"WNDNUM", L"3", [](CSetting& s) { return s.m_nWndNum; }, 3},
        {L"CONFIG", L"Multi", L"7", [](CSetting& s) { return s.IsMultiInstance(); }, 1},
        {L"VIDEO", L"Dxva2", L"1", [](CSetting& s) { return s.IsDxva2(); }, 0},
        {L"WNDOFFEST", L"TOP", L"-5", [](CSetting& s) { return s.GetWndOffset(2); }, -5},
        {L"WNDOFFEST", L"TOP", L"-5", [](CSetting& s) { return s.GetWndOffset(4); }, 0},
    };
    // Each case writes one raw value, loads, checks the result, and then deletes the key, so cases
    // do not leak into one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.key).ToUtf8() + "=" + CString(c.value).ToUtf8());
        ASSERT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, ini.c_str()));
        CSetting s;
        s.Load(L"");
        EXPECT_EQ(c.get(s), c.expected);
        // A null value deletes the key.
        WritePrivateProfileStringW(c.section, c.key, nullptr, ini.c_str());
    }
    // The speed unit follows the language when it is not set.
    struct Unit
    {
        const wchar_t* unit;
        const wchar_t* lang;
        // A null unit deletes SPEEDUNIT so the unit comes from the language: language 1 gives 1
        // and language 3 gives 2. A stored 0 acts as unset and follows language 2 to 2, while a
        // stored 3 or 2 wins over the language.
        int expected;
    } units[] = {{nullptr, L"1", 1}, {nullptr, L"3", 2}, {L"0", L"2", 2}, {L"3", L"1", 3}, {L"2", L"1", 2}};
    for (const auto& u : units) {
        WritePrivateProfileStringW(L"VIDEO", L"SPEEDUNIT", u.unit, ini.c_str());
        WritePrivateProfileStringW(L"LANGUAGE", L"LANG", u.lang, ini.c_str());
        CSetting s;
        s.Load(L"");
        EXPECT_EQ(s.GetSpeedUnit(), u.expected);
    }
}

// A MAP ADDR naming a missing page falls back to the program's gmap.html, and after SetMapOptions
// picks type 2 the page is the program folder itself. A page that exists is returned as stored.
TEST(SettingKeys, MapPagePathAndMapTypes)
{
    PrivateTree tree(true);
    std::wstring ini = W(tree.UserIni());
    CString app = W(tree.AppDir()).c_str();
    CSetting s;
    s.Load(L"");
    WritePrivateProfileStringW(L"MAP", L"ADDR", L"/no/such/page.html", ini.c_str());
    CString page;
    s.GetMapParam(nullptr, &page, nullptr, nullptr, nullptr);
    EXPECT_EQ(page, app + L"Map/google/gmap.html");
    s.SetMapOptions(2, 0, 0);
    s.GetMapParam(nullptr, &page, nullptr, nullptr, nullptr);
    EXPECT_EQ(page, app);
    // This is written after Load, yet the next GetMapParam returns it, so the page is taken from
    // the file when asked.
    WritePrivateProfileStringW(L"MAP", L"ADDR", W(tree.AppDir() + "MapType.ini").c_str(), ini.c_str());
    s.GetMapParam(nullptr, &page, nullptr, nullptr, nullptr);
    EXPECT_EQ(page, app + L"MapType.ini");

    // The type list comes from the tree's MapType.ini; captions take a language index as the
    // second argument, and a type past the list, here 7, gives an empty caption.
    EXPECT_EQ(s.GetMapTypeCount(), 2);
    EXPECT_TRUE(s.IsSeekGraphs());
    EXPECT_EQ(s.GetMapTypeValue(1), 1);
    EXPECT_EQ(s.GetMapTypeCaption(1, 0), L"Satellite");
    EXPECT_EQ(s.GetMapTypeCaption(1, 1), L"\u536b\u661f\u5730\u56fe");
    EXPECT_EQ(s.GetMapTypeCaption(7, 0), L"");
}

// With no user file, Load copies the program folder's Player.ini to the user's path with mode 0644
// and reads it. Later writes then go to the copy only.
TEST(SettingFiles, TemplateIsCopiedWithUserModeAndLoaded)
{
    PrivateTree tree(true);
    std::string tmpl = tree.AppDir() + "Player.ini";
    WritePrivateProfileStringW(L"VIDEO", L"WNDNUM", L"3", W(tmpl).c_str());
    // The template is made read-only so the test shows that the copy gets its own mode rather than
    // the template's.
    std::filesystem::permissions(tmpl, std::filesystem::perms::owner_read);
    CSetting s;
    s.Load(L"");
    ASSERT_TRUE(std::filesystem::exists(tree.UserIni()));
    EXPECT_EQ(vantor::win::GetFileMode(W(tree.UserIni())), 0644);
    EXPECT_EQ(s.m_nWndNum, 3);
    EXPECT_TRUE(s.IsEnglish());
    // The user's copy is written, the template never.
    std::string before = ReadFile(tmpl);
    s.SetWndNum(1);
    EXPECT_EQ(ReadFile(tmpl), before);
    EXPECT_EQ(FileInt(tree.UserIni(), L"VIDEO", L"WNDNUM"), 1);
}

TEST(SettingFiles, BrokenFileGivesDefaultsAndStays)
{
    PrivateTree tree(false);
    // The explicit length, 30, covers the whole literal with its control and high bytes.
    std::string junk("\x01\x02[VIDEO\nWNDNUM\n\xff\xfe garbage =\n[", 30);
    WriteFile(tree.UserIni(), junk);
    CSetting s;
    s.Load(L"");
    // A file with no valid entries loads as defaults and is left byte for byte as it was.
    EXPECT_EQ(s.m_nWndNum, 2);
    EXPECT_EQ(s.m_nCarTimeout, 2000);
    EXPECT_EQ(ReadFile(tree.UserIni()), junk);
}

TEST(SettingFiles, UnreadableFileGivesDefaultsAndIsNotReplaced)
{
    PrivateTree tree(false);
    WriteFile(tree.UserIni(), "[VIDEO]\nWNDNUM=3\nFILMMODE=0\n");
    ::chmod(tree.UserIni().c_str(), 0);
    vantor::test::RunUnprivileged({tree.Child("")}, [&] {
        CSetting s;
        s.Load(L"");
        EXPECT_EQ(s.m_nWndNum, 2);
        // Neither setter may write over the unreadable file; after mode 0600 is restored, the
        // original text must still be there.
        s.SetFilmMode(2);
        s.SetMultiInstance(1);
    });
    ::chmod(tree.UserIni().c_str(), 0600);
    EXPECT_EQ(ReadFile(tree.UserIni()), "[VIDEO]\nWNDNUM=3\nFILMMODE=0\n");
}

// A FIFO in place of Player.ini or of the password file: the load and every setter answer
// at once instead of waiting for a writer that never comes, and the FIFO stays.
TEST(SettingFiles, AFifoInPlaceOfASettingsFileHoldsNothingUp)
{
    CSetting::SetAssociationQuestion(nullptr);
    for (const char* name : {"Player.ini", "authz.dat"}) {
        SCOPED_TRACE(name);
        PrivateTree tree(false);
        // Both files sit in the tree's config/vantor folder, where the load looks for them.
        const std::string fifo = tree.Child("config") + "/vantor/" + name;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // The settings work runs on its own thread so a blocked open cannot hang the test thread;
        // the wait below gives it ten seconds.
        auto done = std::async(std::launch::async, [] {
            CSetting s;
            s.Load(L"");
            s.SetWndNum(3);
            s.SetLastFolder(L"/media/disk");
            s.SetMultiInstance(1);
            s.ShieldStatus(2001);
            s.SaveShield();
            return s.m_nWndNum;
        });
        const bool answered = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // A reader that waits for a writer is let go, so that the test can end.
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            // A nonblocking open for writing succeeds only while a reader has the FIFO open, and
            // then lets that reader's open return; with no reader it fails and nothing is done.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_TRUE(answered) << "the settings waited on the FIFO";
        // The value set during the task must still be held in memory even though the file could
        // not take it.
        EXPECT_EQ(done.get(), 3);
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
        // Only Player.ini must still be a FIFO afterwards; for the password file the test asks
        // only that something is still at the path.
        if (std::string(name) == "Player.ini") {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
    }
}

// A Player.ini that its user made read-only is read, and no change replaces it: the running
// program keeps the change, the file keeps its bytes, its mode and its inode.
TEST(SettingFiles, AReadOnlyFileIsReadAndNeverReplaced)
{
    PrivateTree tree(false);
    const std::string text = "[VIDEO]\nWNDNUM=3\n";
    WriteFile(tree.UserIni(), text);
    // Mode 0444 denies writing to the owner as well.
    ASSERT_EQ(::chmod(tree.UserIni().c_str(), 0444), 0);
    struct stat before
    {
    };
    // The inode and mode before any load are kept for the comparison at the end.
    ASSERT_EQ(::stat(tree.UserIni().c_str(), &before), 0);
    CSetting s;
    s.Load(L"");
    EXPECT_EQ(s.m_nWndNum, 3);
    s.SetWndNum(1);
    s.SetWatermark(1);
    s.SetLastFolder(L"/media/disk");
    s.SetMultiInstance(1);
    s.SetCheckState(1, 0);
    s.ShieldStatus(2001);
    s.SaveShield();
    EXPECT_EQ(s.m_nWndNum, 1);
    struct stat after
    {
    };
    ASSERT_EQ(::stat(tree.UserIni().c_str(), &after), 0);
    EXPECT_EQ(ReadFile(tree.UserIni()), text);
    // A changed inode would mean the path now names a new file rather than the original one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
}

// Runs unprivileged with HOME pointed at a temporary folder. While the program folder is mode
// 0555, Load must choose output and GPS folders outside it, and GetOutputPath(TRUE) must create
// the folder it returns.
TEST(SettingFiles, OutputFoldersFallBackWhenProgramFolderIsReadOnly)
{
    PrivateTree tree(false);
    vantor::test::TempDir home;
    ScopedEnv homeEnv("HOME", home.Str());
    vantor::test::RunUnprivileged({tree.Child(""), home.Path()}, [&] {
        ::chmod(tree.AppDir().c_str(), 0555);
        CSetting s;
        s.Load(L"");
        ::chmod(tree.AppDir().c_str(), 0755);
        std::string out = s.GetOutputPath(FALSE).ToUtf8();
        std::string gps = s.GetGpsPath(FALSE).ToUtf8();
        // rfind from position 0 tests whether out starts with the program folder.
        EXPECT_EQ(out.rfind(tree.AppDir(), 0), std::string::npos) << out;
        EXPECT_EQ(out.substr(out.size() - 7), "Output/");
        EXPECT_EQ(gps.substr(gps.size() - 8), "GPSDATA/");
        ::chmod(tree.AppDir().c_str(), 0555);
        CString created = s.GetOutputPath(TRUE);
        ::chmod(tree.AppDir().c_str(), 0755);
        EXPECT_TRUE(std::filesystem::is_directory(created.ToUtf8()));
    });
}

// The shipped template stores CONFIG PATH empty. The output path falls back to the program
// folder's Output/, but the file keeps the key empty instead of filling it in. GetGpsPath(TRUE)
// creates its folder.
TEST(SettingFiles, EmptyOutputKeyStaysEmptyInTheFile)
{
    PrivateTree tree(true);
    CSetting s;
    s.Load(L"");
    EXPECT_EQ(s.GetOutputPath(FALSE), CString(W(tree.AppDir() + "Output/").c_str()));
    EXPECT_EQ(FileText(tree.UserIni(), L"CONFIG", L"PATH"), L"");
    CString made = s.GetGpsPath(TRUE);
    EXPECT_TRUE(std::filesystem::is_directory(made.ToUtf8()));
}

// Tokens are split on runs of spaces. Quotes around a token are dropped and spaces inside them are
// kept, and a backslash before a quote gives a literal quote. A null or empty line gives no
// tokens.
TEST(SettingCommandLine, SplitTable)
{
    struct Case
    {
        const wchar_t* line;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {nullptr, {}},
        {L"", {}},
        {L"\"/opt/v/vantor\"", {L"/opt/v/vantor"}},
        {L"\"/opt/v/vantor\" ", {L"/opt/v/vantor"}},
        {L"\"/opt/v/vantor\" \"/media/disk one\"", {L"/opt/v/vantor", L"/media/disk one"}},
        {L"\"/opt/v/vantor\" /media/a.mdv", {L"/opt/v/vantor", L"/media/a.mdv"}},
        {L"/opt/v/vantor /media/a.mdv", {L"/opt/v/vantor", L"/media/a.mdv"}},
        {L"\"/opt/v/vantor\"  \"/media/x\"", {L"/opt/v/vantor", L"/media/x"}},
        {L"\"/opt/v/vantor\" \"/media/a\\\" b\"", {L"/opt/v/vantor", L"/media/a\" b"}},
        {L"\"/opt/v/vantor\" \"/media/x\\\"\"", {L"/opt/v/vantor", L"/media/x\""}},
    };
    for (const auto& c : cases) {
        std::vector<CString> tokens;
        SplitCommandLine(c.line, tokens);
        // The size is asserted first so the element loop cannot index past tokens; a null line is
        // printed as null.
        ASSERT_EQ(tokens.size(), c.tokens.size()) << (c.line ? CString(c.line).ToUtf8() : "null");
        for (size_t i = 0; i < tokens.size(); ++i)
            EXPECT_EQ(tokens[i].Str(), c.tokens[i]);
    }
}

// Load takes the token after the program path as the thing to open. An existing folder sets only
// the folder and an existing file only the file. A missing path or no argument sets neither, and a
// double space does not change the result.
TEST(SettingCommandLine, PathIsFolderFileOrNothing)
{
    PrivateTree tree(false);
    std::string folder = tree.Child("disk");
    std::filesystem::create_directories(folder);
    WriteFile(tree.Child("a.mdv"), "x");
    struct Case
    {
        std::string line;
        bool folder, file;
    } cases[] = {
        {"\"/opt/v/vantor\" \"" + folder + "\"", true, false},
        {"\"/opt/v/vantor\" " + tree.Child("a.mdv"), false, true},
        {"\"/opt/v/vantor\" \"" + tree.Child("missing") + "\"", false, false},
        {"\"/opt/v/vantor\"", false, false},
        {"\"/opt/v/vantor\"  \"" + folder + "\"", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CSetting s;
        s.SetExePathForTest(L"/opt/v/vantor");
        s.Load(W(c.line).c_str());
        EXPECT_EQ(!s.GetCmdLineFolder().IsEmpty(), c.folder);
        EXPECT_EQ(!s.GetCmdLineFile().IsEmpty(), c.file);
    }
}

// A folder without write permission, a hidden dot folder and a symlink to a folder each count as a
// folder. The path returned is the one given, not the link's target.
TEST(SettingCommandLine, ReadOnlyHiddenAndLinkedFoldersAreFolders)
{
    PrivateTree tree(false);
    const std::string readOnly = tree.Child("locked");
    const std::string hidden = tree.Child(".disk");
    const std::string linked = tree.Child("linked");
    std::filesystem::create_directories(readOnly);
    std::filesystem::create_directories(hidden);
    std::filesystem::permissions(readOnly,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::create_directory_symlink(hidden, linked);
    for (const std::string& folder : {readOnly, hidden, linked}) {
        SCOPED_TRACE(folder);
        CSetting s;
        s.SetExePathForTest(L"/opt/v/vantor");
        s.Load(W("\"/opt/v/vantor\" \"" + folder + "\"").c_str());
        EXPECT_EQ(s.GetCmdLineFolder().Str(), W(folder));
        EXPECT_TRUE(s.GetCmdLineFile().IsEmpty());
    }
    // Owner rights on the locked folder are restored before the tree goes away.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

// The line is built with QuoteArgument, and SplitCommandLine must give the argument back exactly
// for names with a quote before a blank, a trailing quote, a backslash before a quote, and a file
// name with a quote. Load must then sort each into folder or file.
TEST(SettingCommandLine, ArgumentsComeBackAsTheShellGaveThem)
{
    // The program's command line is its arguments, each quoted the platform's way.
    PrivateTree tree(false);
    const std::string quoteBlank = tree.Child("disk\" one");
    const std::string quoteLast = tree.Child("disk\"");
    const std::string slashQuote = tree.Child("disk\\\" two");
    for (const std::string& f : {tree.Child("disk"), quoteBlank, quoteLast, slashQuote})
        std::filesystem::create_directories(f);
    WriteFile(tree.Child("clip\" 1.mdv"), "x");
    struct Case
    {
        std::string arg;
        bool folder;
    } cases[] = {
        {quoteBlank, true}, {quoteLast, true}, {slashQuote, true}, {tree.Child("clip\" 1.mdv"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const std::wstring line =
            vantor::win::QuoteArgument(L"/opt/v/vantor") + L" " + vantor::win::QuoteArgument(W(c.arg));
        std::vector<CString> tokens;
        SplitCommandLine(line.c_str(), tokens);
        ASSERT_EQ(tokens.size(), 2u);
        EXPECT_EQ(tokens[1].Str(), W(c.arg));

        CSetting s;
        s.SetExePathForTest(L"/opt/v/vantor");
        s.Load(line.c_str());
        EXPECT_EQ(s.GetCmdLineFolder().Str(), c.folder ? W(c.arg) : L"");
        EXPECT_EQ(s.GetCmdLineFile().Str(), c.folder ? L"" : W(c.arg));
    }
}

// Language indexes start at 1 here, with 1 for english and 2 for chinese. In these calls
// SetLanguageIndex returns 0 when the index is already current and 1 when it changes.
// SelectLanguage then reports the newly chosen file's path.
TEST(SettingLanguages, FilesNamesAndIndex)
{
    PrivateTree tree(true);
    CSetting s;
    s.Load(L"");
    EXPECT_EQ(s.GetLanguageIndex(), 1);
    EXPECT_EQ(s.GetLanguageCount(), 2);
    EXPECT_EQ(s.GetLanguageFileName(), L"english");
    EXPECT_EQ(s.GetLanguageFilePath(2), CString(W(tree.AppDir() + "language/chinese").c_str()));
    EXPECT_EQ(s.GetLanguageName(1, 2), L"Chinese");
    EXPECT_EQ(s.SetLanguageIndex(1), 0);
    EXPECT_EQ(s.SetLanguageIndex(2), 1);
    EXPECT_FALSE(s.IsEnglish());
    CString path;
    s.SelectLanguage(&path);
    EXPECT_EQ(path, CString(W(tree.AppDir() + "language/chinese").c_str()));
}

// SHIELD holds ids separated by semicolons; the empty part, 0 and x are dropped on load. After
// ShieldStatus(2002), IsStatusShielded(2002) stays false, yet the first UnshieldStatus(2002)
// returns 1 and the second 0. SaveShield writes 2003 and 2001 back as 2001;2003 and deletes the
// key once no id is left.
TEST(SettingShield, LoadSaveAndTheAlwaysShownItem)
{
    PrivateTree tree(false);
    WritePrivateProfileStringW(L"STATUS", L"SHIELD", L"2003;;2001;0;x", W(tree.UserIni()).c_str());
    CSetting s;
    s.Load(L"");
    EXPECT_TRUE(s.IsStatusShielded(2001));
    EXPECT_TRUE(s.IsStatusShielded(2003));
    EXPECT_FALSE(s.IsStatusShielded(0));
    s.ShieldStatus(2002);
    EXPECT_FALSE(s.IsStatusShielded(2002));
    s.ShieldStatus(0);
    EXPECT_EQ(s.UnshieldStatus(2002), 1);
    EXPECT_EQ(s.UnshieldStatus(2002), 0);
    s.SaveShield();
    EXPECT_EQ(FileText(tree.UserIni(), L"STATUS", L"SHIELD"), L"2001;2003");
    s.UnshieldStatus(2001);
    s.UnshieldStatus(2003);
    s.SaveShield();
    EXPECT_EQ(FileText(tree.UserIni(), L"STATUS", L"SHIELD"), L"<none>");
}
