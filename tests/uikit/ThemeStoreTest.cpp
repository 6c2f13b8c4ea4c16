/*
 * Tests CPathManager, the theme store: how it takes a style number, style folder and button zoom
 * from UIStyle.ini in the application folder, and how it reads the [COLOR] section of that
 * folder's color_config.ini, with defaults that differ for style 2. It also checks how the colour
 * parser reads text and that the painters draw with the colours read. Keys maps each colour-file
 * key to the getter that reads it back, so the table tests and the check of the shipped files can
 * look keys up by name. Each case writes its files and then builds a fresh store over that folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "UikitTestSupport.h"
#include "platform/win/WinProfile.h"
#include "tests/support/TestPaths.h"
#include "uikit/PathManager.h"

using namespace vantor::test;
namespace fs = std::filesystem;

namespace
{
using Getter = std::function<DWORD(const CPathManager&)>;

// Every key a theme's colour file may hold, with the value the store keeps for it.
const std::map<std::wstring, Getter>& Keys()
{
    // Names are given as the colour files carry them; ShippedThemesAreReadAsWritten fails on any
    // file key missing here.
    static const std::map<std::wstring, Getter> keys = {
        {L"m_dwRGBWndPopoTitle[0]", [](const CPathManager& p) { return p.GetTitleColor(0); }},
        {L"m_dwRGBWndPopoTitle[1]", [](const CPathManager& p) { return p.GetTitleColor(1); }},
        {L"m_dwRGBWndPopoTitle[2]", [](const CPathManager& p) { return p.GetTitleTextColor(); }},
        {L"m_dwRGBWndPopoBottom[0]", [](const CPathManager& p) { return p.GetBottomColor(0); }},
        {L"m_dwRGBWndPopoBottom[1]", [](const CPathManager& p) { return p.GetBottomColor(1); }},
        {L"m_nFlatDesign", [](const CPathManager& p) { return static_cast<DWORD>(p.IsFlatDesign()); }},
        {L"m_dwRGBDlgPopupBase", [](const CPathManager& p) { return p.GetFrameColor(); }},
        {L"m_dwRGBDlgPopupBaseBK", [](const CPathManager& p) { return p.GetBkColor(); }},
        {L"m_dwRGBDlgPopupBaseCtrlBK", [](const CPathManager& p) { return p.GetCtrlBkColor(); }},
        {L"m_dwRGBDlgPopupBaseCtrlText", [](const CPathManager& p) { return p.GetCtrlTextColor(); }},
        {L"m_dwRGBListItemBK[0]", [](const CPathManager& p) { return p.GetListItemBkColor(0); }},
        {L"m_dwRGBListItemBK[1]", [](const CPathManager& p) { return p.GetListItemBkColor(1); }},
        {L"m_dwRGBListHeadCtrlBK[0]", [](const CPathManager& p) { return p.GetListHeadBkColor(0); }},
        {L"m_dwRGBListHeadCtrlBK[1]", [](const CPathManager& p) { return p.GetListHeadBkColor(1); }},
        {L"m_dwRGBListItemBKFocus[0]", [](const CPathManager& p) { return p.GetListFocusBkColor(0); }},
        {L"m_dwRGBListItemBKFocus[1]", [](const CPathManager& p) { return p.GetListFocusBkColor(1); }},
        {L"m_dwRGBBtnNormalText", [](const CPathManager& p) { return p.GetBtnNormalTextColor(); }},
        {L"m_dwRGBBtnOverText", [](const CPathManager& p) { return p.GetBtnOverTextColor(); }},
        {L"m_dwRGBCheckState", [](const CPathManager& p) { return p.GetCheckStateColor(); }},
        {L"m_dwRGBTextColor", [](const CPathManager& p) { return p.GetTextColor(); }},
        {L"m_dwRGBGroupText", [](const CPathManager& p) { return p.GetGroupTextColor(); }},
        {L"m_dwRGBBorder", [](const CPathManager& p) { return p.GetBorderColor(); }},
        {L"m_dwRGBGroupBK", [](const CPathManager& p) { return p.GetGroupBkColor(); }},
        {L"m_dwBroderStyle", [](const CPathManager& p) { return static_cast<DWORD>(p.GetBorderStyle()); }},
        {L"m_dwRGBDlgLeft", [](const CPathManager& p) { return p.GetLeftColor(); }},
    };
    return keys;
}

// A folder path with a trailing slash, the form the store is built from and the form its returned
// paths begin with.
std::wstring W(const fs::path& p)
{
    return p.wstring() + L"/";
}

class ThemeStoreTest : public ::testing::Test
{
protected:
    // An application folder with UIStyle.ini and one style folder's colour file.
    void Theme(const std::string& uiStyle, const std::string& folder, const std::string& colors)
    {
        // Empty text writes no file, so a test can leave either file absent.
        if (!uiStyle.empty())
            WriteFile(m_dir.Path() / "UIStyle.ini", uiStyle);
        if (!colors.empty())
            WriteFile(m_dir.Path() / "Theme" / folder / "color_config.ini", "[COLOR]\n" + colors);
    }
    std::wstring AppDir() const { return W(m_dir.Path()); }

    TempDir m_dir;
};

TEST_F(ThemeStoreTest, StyleFolderComesFromUIStyle)
{
    struct Case
    {
        const char* name;
        const char* uiStyle;
        int style;
        const wchar_t* folder; // the style folder below the application folder
        int zoom;
    };
    // A missing file or a missing STYLEn section falls back to the Default folder, and zoom is 1
    // without ButtonZoomSize; -1 reads section STYLE-1, an empty FOLDER is used as is (Theme//),
    // and names match in any case.
    const Case cases[] = {
        {"no file", "", 0, L"Theme/Default/", 1},
        {"style 1", "[CONFIG]\nUI_STYLE=1\nButtonZoomSize=3\n[STYLE1]\nFOLDER=Night\n", 1, L"Theme/Night/",
         3},
        {"style 2 without its section", "[CONFIG]\nUI_STYLE=2\n", 2, L"Theme/Default/", 1},
        {"negative style", "[CONFIG]\nUI_STYLE=-1\n[STYLE-1]\nFOLDER=Minus\n", -1, L"Theme/Minus/", 1},
        {"empty folder", "[CONFIG]\nUI_STYLE=0\n[STYLE0]\nFOLDER=\n", 0, L"Theme//", 1},
        {"case of names", "[config]\nui_style=1\n[style1]\nfolder=Blue\n", 1, L"Theme/Blue/", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (*c.uiStyle)
            WriteFile(dir.Path() / "UIStyle.ini", c.uiStyle);
        CPathManager theme(W(dir.Path()).c_str());
        EXPECT_EQ(theme.GetStyle(), c.style);
        // The theme path is the application folder, then Theme/, the folder name and a slash.
        EXPECT_EQ(theme.GetThemePath(), W(dir.Path()) + c.folder);
        // The Common and Logo folders do not depend on the style.
        EXPECT_EQ(theme.GetCommonPath(), W(dir.Path()) + L"Theme/Common/");
        EXPECT_EQ(theme.GetLogoPath(), W(dir.Path()) + L"Theme/Logo/");
        EXPECT_EQ(theme.GetButtonZoomSize(), c.zoom);
    }
}

TEST_F(ThemeStoreTest, DefaultsWhenTheColourFileIsMissing)
{
    struct Case
    {
        const wchar_t* key;
        DWORD general; // any style but 2
        DWORD style2;
    };
    // Style 2 differs only for title[0] and the popup base, and its list colours are 0.
    const Case cases[] = {
        {L"m_dwRGBWndPopoTitle[0]", RGB(180, 180, 180), RGB(133, 181, 227)},
        {L"m_dwRGBWndPopoTitle[1]", RGB(255, 255, 255), RGB(255, 255, 255)},
        {L"m_dwRGBWndPopoTitle[2]", RGB(60, 60, 60), RGB(60, 60, 60)},
        {L"m_dwRGBWndPopoBottom[0]", RGB(255, 255, 255), RGB(255, 255, 255)},
        {L"m_dwRGBWndPopoBottom[1]", RGB(180, 180, 180), RGB(180, 180, 180)},
        {L"m_nFlatDesign", TRUE, TRUE},
        {L"m_dwRGBDlgPopupBase", RGB(127, 127, 127), RGB(15, 76, 139)},
        {L"m_dwRGBDlgPopupBaseBK", RGB(255, 255, 255), RGB(255, 255, 255)},
        {L"m_dwRGBDlgPopupBaseCtrlBK", RGB(255, 255, 255), RGB(255, 255, 255)},
        {L"m_dwRGBDlgPopupBaseCtrlText", RGB(0, 0, 0), RGB(0, 0, 0)},
        {L"m_dwRGBListItemBK[0]", RGB(255, 255, 255), 0},
        {L"m_dwRGBListItemBKFocus[1]", RGB(255, 255, 255), 0},
        {L"m_dwRGBBtnNormalText", RGB(0, 0, 0), RGB(0, 0, 0)},
        {L"m_dwRGBBtnOverText", RGB(0, 0, 0), RGB(0, 0, 0)},
        {L"m_dwRGBCheckState", RGB(0, 170, 170), RGB(0, 170, 170)},
        {L"m_dwRGBGroupText", ::GetSysColor(COLOR_BTNTEXT), ::GetSysColor(COLOR_BTNTEXT)},
        {L"m_dwRGBBorder", RGB(255, 255, 255), RGB(255, 255, 255)},
        {L"m_dwRGBGroupBK", ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE)},
        {L"m_dwBroderStyle", 1, 1},
        {L"m_dwRGBDlgLeft", RGB(222, 227, 233), RGB(222, 227, 233)},
    };
    // Built before Theme writes UIStyle.ini, so this store sees no file and style 0.
    CPathManager general(AppDir().c_str());
    // Only UIStyle.ini is written; neither store has a colour file.
    Theme("[CONFIG]\nUI_STYLE=2\n", "", "");
    CPathManager style2(AppDir().c_str());
    ASSERT_EQ(style2.GetStyle(), 2);
    for (const Case& c : cases) {
        // The key is narrowed for the trace; all keys are plain ASCII.
        SCOPED_TRACE(std::string(c.key, c.key + wcslen(c.key)));
        const Getter& get = Keys().at(c.key);
        EXPECT_EQ(get(general), c.general);
        EXPECT_EQ(get(style2), c.style2);
    }
}

TEST_F(ThemeStoreTest, ColourTextsAsTheReaderTakesThem)
{
    struct Case
    {
        const wchar_t* text;
        DWORD color;
    };
    // Each value is cut to an integer and keeps its low byte: 12.9 gives 12, 300 gives 44, -1
    // gives 255 and 256, 512 and -256 give 0. Empty fields are skipped ("1,,2" reads 1,2), but a
    // field that is not a number counts as 0 ("abc,5,x" reads 0,5,0). Missing channels are 0,
    // values after the third are ignored, spaces and + are accepted, 1e2 reads 100 and 99999999999
    // reads 255.
    const Case cases[] = {
        {L"10,20", RGB(10, 20, 0)},
        {L"12.9,300,-1", RGB(12, 44, 255)},
        {L"", RGB(0, 0, 0)},
        {L"1,,2", RGB(1, 2, 0)},
        {L",,,7,8,9", RGB(7, 8, 9)},
        {L" 7, 8 ,9", RGB(7, 8, 9)},
        {L"+3,4,5,6", RGB(3, 4, 5)},
        {L"abc,5,x", RGB(0, 5, 0)},
        {L"-0.9,255.99,1e2", RGB(0, 255, 100)},
        {L"256,512,-256", RGB(0, 0, 0)},
        {L"99999999999,1,1", RGB(255, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPathManager::ParseColor(c.text), c.color) << std::string(c.text, c.text + wcslen(c.text));
}

TEST_F(ThemeStoreTest, FileValuesOverrideDefaults)
{
    struct Case
    {
        const char* line;
        const wchar_t* key;
        DWORD value;
    };
    // m_nFlatDesign keeps only its low byte as a flag, so 256 is FALSE and 2 is TRUE; an empty
    // value gives 0 rather than the white default; key case, spaces around = and quotes around the
    // value make no difference.
    const Case cases[] = {
        {"m_dwRGBWndPopoTitle[0]=10,20", L"m_dwRGBWndPopoTitle[0]", RGB(10, 20, 0)},
        {"m_dwRGBWndPopoTitle[0]=12.9,300,-1", L"m_dwRGBWndPopoTitle[0]", RGB(12, 44, 255)},
        {"m_nFlatDesign=0", L"m_nFlatDesign", FALSE},
        {"m_nFlatDesign=256", L"m_nFlatDesign", FALSE},
        {"m_nFlatDesign=2", L"m_nFlatDesign", TRUE},
        {"m_dwRGBBorder=", L"m_dwRGBBorder", RGB(0, 0, 0)},
        {"M_DWRGBBTNOVERTEXT = \"1,2,3\"", L"m_dwRGBBtnOverText", RGB(1, 2, 3)},
        {"m_dwBroderStyle=7", L"m_dwBroderStyle", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh folder per case keeps one case's file from reaching the next; with no
        // UIStyle.ini, the Default folder is read.
        TempDir dir;
        WriteFile(dir.Path() / "Theme" / "Default" / "color_config.ini",
                  std::string("[COLOR]\n") + c.line + "\n");
        CPathManager theme(W(dir.Path()).c_str());
        EXPECT_EQ(Keys().at(c.key)(theme), c.value);
    }
}

TEST_F(ThemeStoreTest, StyleTwoDoesNotReadTheListColours)
{
    Theme("[CONFIG]\nUI_STYLE=2\n[STYLE2]\nFOLDER=Blue\n", "Blue",
          "m_dwRGBListItemBK[0]=1,2,3\nm_dwRGBDlgPopupBase=4,5,6\n");
    CPathManager theme(AppDir().c_str());
    EXPECT_EQ(theme.GetFrameColor(), RGB(4, 5, 6));
    // 0, the style-2 default for list colours, rather than 1,2,3 from the file.
    EXPECT_EQ(theme.GetListItemBkColor(0), 0u);
}

// The shipped UIStyle.ini and each style's color_config.ini: every key in the
// files is one the store knows and reaches the store as written.
TEST_F(ThemeStoreTest, ShippedThemesAreReadAsWritten)
{
    const fs::path assets = fs::path(VANTOR_SOURCE_DIR) / "assets";
    ASSERT_TRUE(fs::exists(assets / "UIStyle.ini"));
    // Copies the shipped files into the temporary folder, so rewriting UI_STYLE leaves the source
    // tree alone.
    fs::copy(assets / "UIStyle.ini", m_dir.Path() / "UIStyle.ini");
    fs::copy(assets / "Theme", m_dir.Path() / "Theme", fs::copy_options::recursive);
    const std::wstring ui = AppDir() + L"UIStyle.ini";
    for (int style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        ::WritePrivateProfileStringW(L"CONFIG", L"UI_STYLE", std::to_wstring(style).c_str(), ui.c_str());
        CPathManager theme(AppDir().c_str());
        EXPECT_EQ(theme.GetStyle(), style);
        const std::wstring file = theme.GetThemePath() + L"color_config.ini";
        ASSERT_TRUE(fs::exists(fs::path(file))) << fs::path(file).string();
        wchar_t section[8192] = {};
        // Reads the whole section as key=value strings, each ending in a null and the list in an
        // empty string; 0 means a missing or empty section.
        ASSERT_GT(::GetPrivateProfileSectionW(L"COLOR", section, 8192, file.c_str()), 0u);
        int seen = 0;
        // Steps past each string and its null until the empty string at the end.
        for (const wchar_t* line = section; *line; line += wcslen(line) + 1) {
            std::wstring entry(line);
            const size_t eq = entry.find(L'=');
            ASSERT_NE(eq, std::wstring::npos);
            const std::wstring key = entry.substr(0, eq);
            SCOPED_TRACE(std::string(key.begin(), key.end()));
            ASSERT_EQ(Keys().count(key), 1u);
            // Style 2 has no list colours.
            if (style == 2 && key.find(L"m_dwRGBList") == 0)
                continue;
            int r = 0, g = 0, b = 0;
            // The expected value follows the file: three integers make an RGB, anything else is
            // read as the single number left in r.
            const int n = swscanf(entry.c_str() + eq + 1, L"%d,%d,%d", &r, &g, &b);
            DWORD want = n == 3 ? RGB(r, g, b) : static_cast<DWORD>(r);
            if (key == L"m_nFlatDesign")
                want = (r & 0xFF) != 0;
            EXPECT_EQ(Keys().at(key)(theme), want);
            ++seen;
        }
        // Fails a section that parses but checks too few keys.
        EXPECT_GE(seen, 19);
    }
}

TEST_F(ThemeStoreTest, PaintersUseTheThemeColours)
{
    // With no UIStyle.ini, the store reads the Default folder's colours.
    Theme("", "Default",
          "m_dwRGBWndPopoTitle[0]=200,0,0\nm_dwRGBWndPopoTitle[1]=0,0,200\n"
          "m_dwRGBWndPopoBottom[0]=0,200,0\nm_dwRGBWndPopoBottom[1]=0,0,0\n"
          "m_dwRGBDlgPopupBase=10,20,30\nm_dwRGBDlgPopupBaseBK=240,230,220\n");
    CPathManager theme(AppDir().c_str());
    Surface s(40, 60);
    // Left half is drawn inactive, right half active.
    theme.DrawTitleBk(s.Dc(), RECT{0, 0, 20, 30}, FALSE);
    theme.DrawTitleBk(s.Dc(), RECT{20, 0, 40, 30}, TRUE);
    theme.DrawDialogBk(s.Dc(), RECT{0, 30, 40, 60});
    s.Save("theme_painters.png");
    // The inactive title runs from title[0] on the top row to title[1] on the bottom; the active
    // one from bottom[0] to bottom[1]; a tolerance of 10 allows for the gradient's ends.
    EXPECT_TRUE(Near(s.At(5, 0), RGB(200, 0, 0), 10));
    EXPECT_TRUE(Near(s.At(5, 29), RGB(0, 0, 200), 10));
    EXPECT_TRUE(Near(s.At(25, 0), RGB(0, 200, 0), 10));
    EXPECT_TRUE(Near(s.At(25, 29), RGB(0, 0, 0), 10));
    // A 1-pixel frame around the background.
    EXPECT_EQ(s.At(0, 30), RGB(10, 20, 30));
    EXPECT_EQ(s.At(39, 59), RGB(10, 20, 30));
    EXPECT_EQ(s.At(1, 31), RGB(240, 230, 220));
    EXPECT_EQ(s.At(38, 58), RGB(240, 230, 220));
    // Frame pixels are the top and bottom rows of 40 plus the left and right columns of 28 between
    // them (30 rows less the two corners), 136 in all.
    EXPECT_EQ(s.Count(RGB(10, 20, 30), 0, 30, 40, 60), 2 * 40 + 2 * 28);
}
} // namespace
