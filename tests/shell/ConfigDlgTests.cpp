/*
 * Drives the options dialog through Script steps that click, type and step through its controls
 * inside DoModal's loop, then checks what reached the user's INI file, which message boxes the
 * recording application got and what the main window services were asked. Each test loads
 * settings, through Load or a fresh PrivateTree, before it builds a CConfigDlg. Every script ends
 * the dialog itself with Return, Escape or a click on OK, so Run returns IDOK or IDCANCEL and no
 * step is left over.
 */
#include <gtest/gtest.h>

#include "ShellDialogEnv.h"
#include "tests/support/TestPump.h"

#include "res/Resource.h"
#include "shell/ConfigDlg.h"

using namespace dlgtest;

namespace
{
// Stands in for the main window where the options dialog posts its WM_CLOSE.
class CCloseCounter : public CWnd
{
public:
    // WM_CLOSE is counted and not passed to CWnd, so the window lasts until the test destroys it
    // at the end of its case; every other message takes the usual path.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CLOSE) {
            ++closes;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // How many WM_CLOSE messages arrived; each restart case expects one, the others none.
    int closes = 0;
};

// Reads item `index` of a drop-down list with CB_GETLBTEXT into a zeroed buffer, so an item that
// writes nothing comes back as an empty string.
std::wstring ComboItem(HWND dialog, int id, int index)
{
    wchar_t text[260] = {};
    ::SendMessage(::GetDlgItem(dialog, id), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}
} // namespace

class Options : public DialogTest
{
};

// Each of the eight check boxes is clicked once, so every stored flag is the opposite of its
// loaded state; HIDEMAP's click ends as ShowMap 0 in the file.
TEST_F(Options, ChangesTypedAndClickedAreStoredOnEnter)
{
    Load();
    CConfigDlg dlg;
    Script script({{false, [](HWND d) {
                        for (int id : {IDC_CONFIG_FIXGPS, IDC_CONFIG_TRACKGPS, IDC_CONFIG_HIDEMAP,
                                       IDC_CONFIG_WATERMARK, IDC_CONFIG_LOOP, IDC_CONFIG_IOALARM,
                                       IDC_CONFIG_DRIVER, IDC_CONFIG_LICENSE})
                            Click(d, id);
                        // 720 and 576 are the largest offsets accepted; the refusal test shows 721
                        // and 577 refused. They are stored even though the IOALARM click turns
                        // that overlay off.
                        Type(d, IDC_CONFIG_IOALARM_LEFT, L"720");
                        Type(d, IDC_CONFIG_IOALARM_TOP, L"576");
                        Type(d, IDC_CONFIG_DRIVER_LEFT, L"33");
                        Type(d, IDC_CONFIG_LICENSE_TOP, L"0");
                        // One step down in each list: ACCOSDPOS becomes 1, and SPEEDUNIT the
                        // second entry.
                        Arrow(d, IDC_CONFIG_SPEEDUNIT, 1);
                        Arrow(d, IDC_CONFIG_ACC_POS, 1);
                        Type(d, IDC_CONFIG_ACC_LEFT, L"15");
                        Key(d, Qt::Key_Return);
                    }}});
    // Return pressed with the focus in a field acts as OK.
    EXPECT_EQ(script.Run(dlg), IDOK);
    struct Expect
    {
        const wchar_t* section;
        const wchar_t* key;
        int value;
    } stored[] = {
        {L"MAP", L"FIXGPS", 1},       {L"MAP", L"TRACKGPS", 1},
        {L"VIDEO", L"ShowMap", 0},    {L"VIDEO", L"WATERMARK", 1},
        {L"VIDEO", L"LOOP", 0},       {L"VIDEO", L"IOALARM", 0},
        {L"VIDEO", L"OSDLEFT", 720},  {L"VIDEO", L"OSDTOP", 576},
        {L"VIDEO", L"DRIVER", 1},     {L"VIDEO", L"DRIVEROSDLEFT", 33},
        {L"VIDEO", L"LICENSENUM", 1}, {L"VIDEO", L"LICENSENUMOSDTOP", 0},
        {L"VIDEO", L"ACCOSDPOS", 1},  {L"VIDEO", L"ACCOSDLEFT", 15},
        {L"VIDEO", L"ShowCurve", 1},  {L"MAP", L"TYPE", 0},
    };
    // ShowCurve and MAP TYPE were never touched, yet OK must still write them.
    for (const Expect& e : stored)
        EXPECT_EQ(IniInt(e.section, e.key), e.value) << CString(e.key).ToUtf8();
    // The language decides km/h or mph when nothing is stored; the second entry is mph.
    EXPECT_EQ(IniInt(L"VIDEO", L"SPEEDUNIT"), 2);
    // No box means every typed offset passed the checks.
    EXPECT_TRUE(m_app.boxes.empty());
    // Neither language nor map kind changed, so no restart is asked for.
    EXPECT_EQ(CSetting::GetInstance()->m_bRestart, 0);
}

TEST_F(Options, OffsetsOutsideThePictureAreRefused)
{
    struct Case
    {
        int control;
        const wchar_t* typed;
        int message; // 0: accepted
    } cases[] = {
        {IDC_CONFIG_IOALARM_LEFT, L"721", 10628},  {IDC_CONFIG_IOALARM_TOP, L"577", 10629},
        {IDC_CONFIG_ACC_LEFT, L"900", 10628},      {IDC_CONFIG_ACC_TOP, L"1000", 10629},
        {IDC_CONFIG_DRIVER_LEFT, L"5000", 10628},  {IDC_CONFIG_DRIVER_TOP, L"5000", 10629},
        {IDC_CONFIG_LICENSE_LEFT, L"5000", 10628}, {IDC_CONFIG_LICENSE_TOP, L"577", 10629},
        {IDC_CONFIG_LICENSE_TOP, L"", 10629},      {IDC_CONFIG_DRIVER_LEFT, L"720", 0},
    };
    // Settings are loaded once for all cases. The single accepted case comes last, so its stored
    // WATERMARK cannot hide the -999 that an earlier refused case expects.
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " " + CString(c.typed).ToUtf8());
        // Boxes from the case before are dropped, so the size check counts only this dialog's.
        m_app.boxes.clear();
        CConfigDlg dlg;
        HWND focused = nullptr;
        HWND field = nullptr;
        Script script({{false, [&](HWND d) {
                            field = ::GetDlgItem(d, c.control);
                            Type(d, c.control, c.typed);
                            // The watermark click is a change whose arrival in the file shows
                            // whether OK stored anything.
                            Click(d, IDC_CONFIG_WATERMARK);
                            Click(d, IDOK);
                            // Read straight after the refused OK, while the box has just been
                            // answered.
                            focused = ::GetFocus();
                            if (!m_app.boxes.empty()) // refused: the dialog stays open
                                Key(d, Qt::Key_Escape);
                        }}});
        const INT_PTR result = script.Run(dlg);
        // An accepted case closes with IDOK and shows WATERMARK written as 1.
        if (c.message == 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(m_app.boxes.empty());
            EXPECT_EQ(IniInt(L"VIDEO", L"WATERMARK"), 1);
            continue;
        }
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(m_app.boxes.size(), 1u);
        EXPECT_EQ(m_app.types[0], UINT(MB_OK));
        CString expected;
        // The message text takes 0 and the limit: 720 for a left offset (10628), 576 for a top one
        // (10629); typing 721 in IOALARM_LEFT expects Format(Text(10628), 0, 720).
        expected.Format(Text(c.message).c_str(), 0, c.message == 10628 ? 720 : 576);
        EXPECT_EQ(m_app.boxes[0], expected.Str());
        EXPECT_EQ(focused, field); // the offending field takes the focus
        // Nothing reached the file.
        EXPECT_EQ(IniInt(L"VIDEO", L"WATERMARK"), -999);
    }
}

TEST_F(Options, PaneCountActsAtOnceAndCancelKeepsIt)
{
    Load();
    CConfigDlg dlg;
    Script script({{false, [](HWND d) {
                        // The pane count reaches the main window while the dialog is still open.
                        Arrow(d, IDC_CONFIG_WNDNUM, 1); // four panes is stored; nine is below it
                        Key(d, Qt::Key_Escape);
                    }}});
    // Escape does not undo the change: SetVideoWndNum was called once, with 3.
    EXPECT_EQ(script.Run(dlg), IDCANCEL);
    EXPECT_EQ(m_main.Count("SetVideoWndNum"), 1);
    EXPECT_EQ(m_main.wndNum, 3);

    // With no main window yet the count is still stored.
    SetMainServices(nullptr);
    CConfigDlg again;
    Script up({{false, [](HWND d) {
                    // One step up from where the first dialog left the count; with no main
                    // services the change still reaches WNDNUM.
                    Arrow(d, IDC_CONFIG_WNDNUM, -1);
                    Key(d, Qt::Key_Escape);
                }}});
    EXPECT_EQ(up.Run(again), IDCANCEL);
    EXPECT_EQ(IniInt(L"VIDEO", L"WNDNUM"), 1);
}

TEST_F(Options, ForgettingThePasswordSticksAfterCancel)
{
    CSetting* s = Load();
    char field[STROVA_PASSWORD_SIZE] = "abc";
    // A stored password makes the forget button start enabled.
    s->AddPassword(field, TRUE);
    ASSERT_TRUE(s->m_bHasPassword);
    CConfigDlg dlg;
    // Both flags start opposite to what is expected, so a step that never runs fails the checks.
    bool enabledBefore = false, enabledAfter = true;
    Script script({{false, [&](HWND d) {
                        enabledBefore = ::IsWindowEnabled(::GetDlgItem(d, IDC_CONFIG_CLEAR_PASSWORD));
                        Click(d, IDC_CONFIG_CLEAR_PASSWORD);
                        enabledAfter = ::IsWindowEnabled(::GetDlgItem(d, IDC_CONFIG_CLEAR_PASSWORD));
                        Key(d, Qt::Key_Escape);
                    }}});
    // Forgetting takes effect on the click itself, not on OK, so it survives Escape.
    EXPECT_EQ(script.Run(dlg), IDCANCEL);
    EXPECT_TRUE(enabledBefore);
    EXPECT_FALSE(enabledAfter);
    EXPECT_FALSE(s->m_bHasPassword);
    // The auth file is checked by its size only, 16 bytes once forgotten.
    EXPECT_EQ(vantor::test::ReadFile(CString(s->GetAuthFilePath()).ToUtf8()).size(), 16u);

    // A second dialog shows the forgotten state held: the button opens disabled.
    CConfigDlg none;
    Script check({{false, [&](HWND d) {
                       enabledBefore = ::IsWindowEnabled(::GetDlgItem(d, IDC_CONFIG_CLEAR_PASSWORD));
                       Key(d, Qt::Key_Escape);
                   }}});
    check.Run(none);
    EXPECT_FALSE(enabledBefore);
}

TEST_F(Options, NewLanguageOrMapKindRestartsTheProgram)
{
    struct Case
    {
        const char* what;
        int languageSteps;
        int mapSteps;
        bool restart;
    } cases[] = {{"nothing", 0, 0, false}, {"language", 1, 0, true}, {"map kind", 0, 1, true}};
    // Each case gets its own tree and main window, so a restart in one case cannot leak its stored
    // LANG or TYPE into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apptest::PrivateTree tree(true);
        CSetting* s = CSetting::GetInstance();
        s->Load(L"");
        UseLanguage("english");
        m_app.boxes.clear();
        CCloseCounter mainWnd;
        // A tiny hidden popup takes the place of the main window; its handle goes to m_main so the
        // dialog's close reaches the counter.
        ASSERT_TRUE(mainWnd.CreateEx(0, nullptr, L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        m_main.hwnd = mainWnd.m_hWnd;
        CConfigDlg dlg;
        Script script({{false, [&](HWND d) {
                            Arrow(d, IDC_CONFIG_LANGUAGE, c.languageSteps);
                            Arrow(d, IDC_CONFIG_MAPTYPE, c.mapSteps);
                            Click(d, IDOK);
                        }}});
        EXPECT_EQ(script.Run(dlg), IDOK);
        // Messages queued while the dialog ended are served for a while before the close is
        // counted.
        vantor::test::PumpFor(50);
        EXPECT_EQ(s->m_bRestart, c.restart ? 1 : 0);
        EXPECT_EQ(mainWnd.closes, c.restart ? 1 : 0);
        ASSERT_EQ(m_app.boxes.size(), c.restart ? 1u : 0u);
        if (c.restart) {
            // A restart shows exactly one box, with text 10606.
            EXPECT_EQ(m_app.boxes[0], Text(10606));
        }
        const std::string ini = tree.UserIni();
        // One step down the language list moves LANG from 1 to 2; one step down the map kinds
        // moves TYPE from 0 to 1.
        EXPECT_EQ(GetPrivateProfileIntW(L"LANGUAGE", L"LANG", 0, apptest::W(ini).c_str()),
                  c.languageSteps ? 2u : 1u);
        EXPECT_EQ(GetPrivateProfileIntW(L"MAP", L"TYPE", -1, apptest::W(ini).c_str()), c.mapSteps ? 1u : 0u);
        // The handle is cleared before the window goes, so m_main never keeps a destroyed window.
        m_main.hwnd = nullptr;
        mainWnd.DestroyWindow();
    }
}

// MapType.ini names each kind under Caption_ and the language's place in the language list:
// the shipped kinds and one added, in each language.
TEST_F(Options, MapKindsAreNamedInTheInterfaceLanguage)
{
    struct Case
    {
        const char* language;
        int number; // [LANGUAGE] LANG, 1 for the first of the list
        std::vector<std::wstring> items;
    } cases[] = {
        {"english", 1, {L"Street map", L"Satellite", L"Terrain"}},
        {"chinese", 2, {L"\u8857\u9053\u5730\u56fe", L"\u536b\u661f\u5730\u56fe", L"\u5730\u5f62\u56fe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const std::string mapTypes = m_tree.AppDir() + "MapType.ini";
        // A third kind, MAP_2, is added with a caption for each language and VALUE 7.
        WriteIni(mapTypes, L"CONFIG", L"COUNT", L"3");
        WriteIni(mapTypes, L"MAP_2", L"Caption_0", L"Terrain");
        WriteIni(mapTypes, L"MAP_2", L"Caption_1", L"\u5730\u5f62\u56fe");
        WriteIni(mapTypes, L"MAP_2", L"VALUE", L"7");
        Load(); // makes the user's Player.ini from the template
        WriteIni(m_tree.UserIni(), L"LANGUAGE", L"LANG", std::to_wstring(c.number).c_str());
        // The stored map kind is 7, the added kind's VALUE, not its place in the list.
        WriteIni(m_tree.UserIni(), L"MAP", L"TYPE", L"7");
        // The settings are dropped so that Load(c.language) builds them anew from the files just
        // written.
        CSetting::ReleaseInstance();
        Load(c.language);
        CConfigDlg dlg;
        std::vector<std::wstring> items;
        int selected = -1;
        Script script({{false, [&](HWND d) {
                            for (int i = 0; i < 3; ++i)
                                items.push_back(ComboItem(d, IDC_CONFIG_MAPTYPE, i));
                            selected =
                                int(::SendMessage(::GetDlgItem(d, IDC_CONFIG_MAPTYPE), CB_GETCURSEL, 0, 0));
                            Key(d, Qt::Key_Escape);
                        }}});
        script.Run(dlg);
        EXPECT_EQ(items, c.items);
        // Selection 2 shows that TYPE 7 was matched by VALUE to the third item.
        EXPECT_EQ(selected, 2);
    }
}

TEST_F(Options, PartnerWatermarkOnlyWhereTheProgramFolderEnablesIt)
{
    for (int enabled : {0, 1}) {
        SCOPED_TRACE(enabled);
        apptest::PrivateTree tree(true);
        // EnableCorvessa is written into the program folder's Player.ini, not the user's.
        WritePrivateProfileStringW(L"CONFIG", L"EnableCorvessa", enabled ? L"1" : L"0",
                                   apptest::W(tree.AppDir() + "Player.ini").c_str());
        CSetting::GetInstance()->Load(L"");
        UseLanguage("english");
        CConfigDlg dlg;
        bool visible = false;
        Script script({{false, [&](HWND d) {
                            visible = ::IsWindowVisible(::GetDlgItem(d, IDC_CONFIG_CORVESSA));
                            if (visible)
                                Click(d, IDC_CONFIG_CORVESSA);
                            ::SetFocus(::GetDlgItem(d, IDC_CONFIG_IOALARM_LEFT));
                            Key(d, Qt::Key_Return);
                        }}});
        EXPECT_EQ(script.Run(dlg), IDOK);
        EXPECT_EQ(visible, enabled == 1);
        EXPECT_EQ(
            GetPrivateProfileIntW(L"VIDEO", L"ShowCorvessaWatermark", -1, apptest::W(tree.UserIni()).c_str()),
            enabled ? 1u : UINT(-1));
        EXPECT_EQ(CSetting::GetInstance()->IsShowCorvessaWatermark(), enabled);
    }
}

TEST_F(Options, PicturesInBothLanguages)
{
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        Load(language);
        CConfigDlg dlg;
        QImage image;
        Script script({{false, [&](HWND d) {
                            image = Picture(d, std::string("options_") + language + ".png");
                            Key(d, Qt::Key_Escape);
                        }}});
        script.Run(dlg);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 500);
        // A threshold of 40 colours sets a skinned dialog apart from a blank or unskinned one.
        EXPECT_GT(ColourCount(image), 40); // title bar, skinned buttons, text
    }
}
