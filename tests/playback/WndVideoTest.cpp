// The video pane against a call-noting library: where the render surface goes for each film
// mode, video size and edge crop; the zoom levels; the mouse; the pane menu; the idle look.

#include <gtest/gtest.h>

#include <memory>

#include "PaneHost.h"
#include "PlaybackTestSupport.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPump.h"

#include "common/ImgBase.h"
#include "common/Language.h"

using namespace playtest;

namespace
{
// Writes value as decimal text under the given section and key of the ini file at the UTF-8 path
// ini, through the Win32 profile API; FitViewPlacesTheSurface uses it to set all four [WNDOFFEST]
// crops before each row.
void WriteVideoKey(const std::string& ini, const wchar_t* section, const wchar_t* key, int value)
{
    WritePrivateProfileStringW(section, key, std::to_wstring(value).c_str(), apptest::W(ini).c_str());
}

// Each test gets a 640x480 host whose player is wired to the call-noting fake, so zoom and drag
// requests can be read back from Fake().calls as strings instead of reaching a real library.
class WndVideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::UseEnglishTexts();
        CSetting::GetInstance()->Load(L"");
        // The fake is installed before the host window is created, so the player already has it
        // when the panes are made.
        m_host.m_player.SetCalls(FakeCalls());
        ASSERT_TRUE(m_host.CreateHost(640, 480));
        m_bk.reset(CImgBase::Create());
        m_bk->Load(apptest::W(m_tree.AppDir() + "Theme/video_bk.jpg").c_str());
        // m_bk owns the skin picture and m_main only holds the raw pointer, so the fixture member
        // must stay alive while the host can reach m_main.
        m_main.videoBk = m_bk.get();
        m_main.hwnd = m_host.m_hWnd;
    }
    void TearDown() override
    {
        m_host.m_player.CloseFile();
        m_host.DestroyWindow();
    }
    // Opens a fake group of channels files under folder. Index i gets channel number i + 3 in both
    // the file name and nChannel, so channels = 3 gives CH03, CH04 and CH05, and pane 1 holds
    // CH04. The host's copy of the group is what OpenFile receives, with every window handle null.
    // A non-zero result records a fatal failure, but it returns only from this helper.
    void OpenFake(int channels, const char* folder = "/disk/20261201")
    {
        FILE_GROUP group{};
        group.nCount = channels;
        for (int i = 0; i < channels; ++i) {
            std::snprintf(group.szPath[i], 260, "%s/CH%02d_20261201_080000_00060000_00000000.mdv", folder,
                          i + 3);
            group.nChannel[i] = i + 3; // the library numbers channels from 1, as the names do
        }
        m_host.m_group = group;
        m_host.m_hasGroup = true;
        const HWND windows[9] = {};
        ASSERT_EQ(0, m_host.m_player.OpenFile(&m_host.m_group, group.nChannel, windows, channels, 1));
    }
    // Unlike a host-relative rect, this one is in the pane's client coordinates, which are the
    // coordinates the expected rects of kFits use.
    CRect ViewRect(int pane)
    {
        CRect rc;
        m_host.Pane(pane).GetView()->GetWindowRect(&rc);
        m_host.Pane(pane).ScreenToClient(&rc);
        return rc;
    }

    apptest::PrivateTree m_tree{true};
    vantor::test::FakeMainServices m_main;
    std::unique_ptr<CImgBase> m_bk;
    ScriptedApp m_app;
    PaneHost m_host;
};

// One row of the fit table: a pane size, a film mode, the picture sizes the pane and the library
// know, the four crops, and the rect the view must end at in pane coordinates.
struct FitCase
{
    const char* name;
    int paneW, paneH;
    int filmMode;
    int videoW, videoH;           // the pane's own idea of the picture
    bool open;                    // a group is open and the library reports...
    int libraryW, libraryH;       // ...this size
    int left, right, top, bottom; // [WNDOFFEST]
    CRect expected;
};

// In every row the usable area is the pane less 2 pixels on each side. A 704x576 video in a
// 300x300 area is 300 * 576 / 704 = 245 high, centred from 2 + 55 / 2 = 29 to 274. Crops are
// scaled by area over library size and push the view past the area: a left crop of 8 of 704 on 352
// pixels is 4, so left is -2. In the last row 88 cropped columns leave 616; fit to 288 rows that
// is 308 wide, centred at 24, less 44 for the crop gives -20.
const FitCase kFits[] = {
    {"fill, nothing open", 304, 204, 1, 352, 288, false, 0, 0, 0, 0, 0, 0, {2, 2, 302, 202}},
    {"video aspect, tall area", 304, 304, 0, 704, 576, false, 0, 0, 0, 0, 0, 0, {2, 29, 302, 274}},
    {"video aspect, wide area", 504, 204, 0, 704, 576, false, 0, 0, 0, 0, 0, 0, {130, 2, 374, 202}},
    {"16:9", 404, 304, 2, 704, 576, false, 0, 0, 0, 0, 0, 0, {2, 39, 402, 264}},
    {"4:3", 504, 304, 3, 704, 576, false, 0, 0, 0, 0, 0, 0, {52, 2, 452, 302}},
    {"crop left, fill", 356, 292, 1, 704, 576, true, 704, 576, 8, 0, 0, 0, {-2, 2, 354, 290}},
    {"crop every edge", 356, 292, 1, 704, 576, true, 704, 576, 8, 16, 12, 24, {-2, -4, 362, 302}},
    {"crop needs an open group", 356, 292, 1, 704, 576, false, 704, 576, 8, 16, 12, 24, {2, 2, 354, 290}},
    {"crop needs a reported size", 356, 292, 1, 704, 576, true, 0, 0, 8, 16, 12, 24, {2, 2, 354, 290}},
    {"crop before the video aspect", 356, 292, 0, 704, 576, true, 704, 576, 88, 0, 0, 0, {-20, 2, 332, 290}},
};
} // namespace

TEST_F(WndVideoTest, FitViewPlacesTheSurface)
{
    // All rows share one pane and one ini. Each row therefore rewrites the film mode and all four
    // crops and closes the player before its own setup, so it never inherits the previous row's
    // crops or open group.
    for (const FitCase& c : kFits) {
        SCOPED_TRACE(c.name);
        CSetting::GetInstance()->SetFilmMode(c.filmMode);
        const std::string ini = CSetting::GetUserIniPath().ToUtf8();
        WriteVideoKey(ini, L"WNDOFFEST", L"LEFT", c.left);
        WriteVideoKey(ini, L"WNDOFFEST", L"RIGHT", c.right);
        WriteVideoKey(ini, L"WNDOFFEST", L"TOP", c.top);
        WriteVideoKey(ini, L"WNDOFFEST", L"BOTTOM", c.bottom);
        m_host.m_player.CloseFile();
        if (c.open) {
            OpenFake(1);
            // The reported size is set only on open rows, after OpenFake. Closed rows leave the
            // player without a group, which the "needs an open group" row relies on.
            Fake().videoWidth = c.libraryW;
            Fake().videoHeight = c.libraryH;
        }
        CWndVideo& pane = m_host.Pane(0);
        pane.SetVideoSize(c.videoW, c.videoH);
        pane.MoveWindow(0, 0, c.paneW, c.paneH);
        // FitView is called after the move, so the checked rect comes from this row's size and
        // settings.
        pane.FitView();
        EXPECT_EQ(c.expected, ViewRect(0));
    }
}

// Levels 1 to 8 each send exactly one SetZoom carrying the pane index 1, the fixed 500,500 and the
// level's factor, and ZoomFactor returns the same factor.
TEST_F(WndVideoTest, ZoomLevelsStayWithinTheirRange)
{
    OpenFake(2);
    CWndVideo& pane = m_host.Pane(1);
    // The table is indexed by level, so factors[0] is never used by the loop.
    const int factors[] = {100, 120, 140, 170, 200, 240, 290, 340, 400};
    for (int level = 1; level <= 8; ++level) {
        Fake().calls.clear();
        pane.SetZoomLevel(level);
        EXPECT_EQ(std::vector<std::string>{"SetZoom(1,500,500," + std::to_string(factors[level]) + ")"},
                  Fake().calls);
        EXPECT_EQ(factors[level], CWndVideo::ZoomFactor(level));
    }
    Fake().calls.clear();
    // Level 9 sends nothing, and setting 8 again while at 8 sends nothing either, so the level
    // stays 8 with no notes.
    pane.SetZoomLevel(9);
    pane.SetZoomLevel(8);
    EXPECT_EQ(8, pane.GetZoomLevel());
    EXPECT_TRUE(Fake().calls.empty());
    // A negative level clamps to 0, and a second -1 while already at 0 sends nothing.
    pane.SetZoomLevel(-1);
    EXPECT_EQ(0, pane.GetZoomLevel());
    Fake().calls.clear();
    pane.SetZoomLevel(-1);
    EXPECT_TRUE(Fake().calls.empty());
    // With nothing open the level is kept and nothing is asked of the library.
    m_host.m_player.CloseFile();
    Fake().calls.clear();
    // With the file closed the level is stored but never forwarded.
    pane.SetZoomLevel(3);
    EXPECT_EQ(3, pane.GetZoomLevel());
    EXPECT_TRUE(Fake().calls.empty());
}

// Without zoom, a press and release only selects: the note is "select 2" and there is no offset
// call. At zoom level 4 a press starts a drag, the move reports the end point, and the release
// sends a start with flag 0. Offsets are per mille of the pane's size, measured from the pane's
// corner, although the messages go to the view.
TEST_F(WndVideoTest, PressesSelectAndDragAZoomedPictureInPerMille)
{
    OpenFake(4);
    m_host.Layout(4);
    CWndVideo& pane = m_host.Pane(2);
    HWND view = pane.GetView()->m_hWnd;
    CRect paneRect, viewRect;
    pane.GetWindowRect(&paneRect);
    ::GetWindowRect(view, &viewRect);
    // The pane-relative point is shifted by the view's place inside the pane, so the pane must
    // convert it back; the expected per-mille values are computed from the pane's rect.
    auto at = [&](double fx, double fy) {
        // A point of the view given as a fraction of the pane's window.
        const int x = paneRect.left + int(fx * paneRect.Width()) - viewRect.left;
        const int y = paneRect.top + int(fy * paneRect.Height()) - viewRect.top;
        return MAKELPARAM(x, y);
    };
    Fake().calls.clear();
    ::SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, at(0.5, 0.5));
    ::SendMessage(view, WM_LBUTTONUP, 0, at(0.5, 0.5));
    EXPECT_EQ("select 2", m_host.notes.back());
    EXPECT_EQ(0, Fake().Count("SetOffset"));
    EXPECT_TRUE(pane.IsSelected());
    EXPECT_FALSE(m_host.Pane(0).IsSelected());

    pane.SetZoomLevel(4);
    Fake().calls.clear();
    ::SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, at(0.25, 0.5));
    EXPECT_TRUE(pane.IsDragging());
    ::SendMessage(view, WM_MOUSEMOVE, MK_LBUTTON, at(0.75, 0.25));
    // Released over the pane's border the drag goes on; over the surface it ends.
    ::SendMessage(pane.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    EXPECT_TRUE(pane.IsDragging());
    ::SendMessage(view, WM_LBUTTONUP, 0, at(0.75, 0.25));
    EXPECT_FALSE(pane.IsDragging());
    // For example, fraction 0.25 of a 300-pixel width gives 75 * 1000 / 300 = 250. The int cast
    // before the multiply matches the whole-pixel point that at() sent.
    auto mille = [&](double f, int size) { return std::to_string(int(f * size) * 1000 / size); };
    ASSERT_EQ(3u, Fake().calls.size());
    EXPECT_EQ("SetOffsetStart(2,1," + mille(0.25, paneRect.Width()) + "," + mille(0.5, paneRect.Height()) +
                  ")",
              Fake().calls[0]);
    EXPECT_EQ("SetOffsetEnd(2," + mille(0.75, paneRect.Width()) + "," + mille(0.25, paneRect.Height()) + ")",
              Fake().calls[1]);
    // The release over the surface sends a start with flag 0 and zero offsets rather than a second
    // end.
    EXPECT_EQ("SetOffsetStart(2,0,0,0)", Fake().calls[2]);

    ::SendMessage(view, WM_LBUTTONDBLCLK, MK_LBUTTON, at(0.5, 0.5));
    EXPECT_EQ("max 2", m_host.notes.back());
    ::SendMessage(pane.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ("max 2", m_host.notes.back());
}

namespace
{
// One menu entry as read back by position; separators come back with id 0, and the expected id
// lists use 0 for them.
struct MenuItem
{
    UINT id;
    std::wstring text;
    bool checked;
};
// The context menu is built fresh on each call, so it reflects the host's state at that moment.
std::vector<MenuItem> Items(CWndVideo& pane)
{
    CMenu menu;
    EXPECT_TRUE(pane.BuildContextMenu(&menu));
    std::vector<MenuItem> items;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        MenuItem item{menu.GetMenuItemID(static_cast<int>(i)), L"", false};
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        item.text = text.GetString();
        item.checked = (menu.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) != 0;
        items.push_back(item);
    }
    return items;
}
std::vector<UINT> Ids(const std::vector<MenuItem>& items)
{
    std::vector<UINT> ids;
    for (const MenuItem& i : items)
        ids.push_back(i.id);
    return ids;
}
// Returns a pointer into items that is valid only while that vector lives, or nullptr when no
// entry has the id.
const MenuItem* Find(const std::vector<MenuItem>& items, UINT id)
{
    for (const MenuItem& i : items)
        if (i.id == id)
            return &i;
    return nullptr;
}
} // namespace

// Compares the whole id sequence, separators included, for three host states: nothing open, three
// channels open with frame mode 2 and mirroring on, and full screen.
TEST_F(WndVideoTest, ThePaneMenuShowsWhatAppliesNow)
{
    // Nothing open: from the window numbers on, without mirror, frames or files.
    const std::vector<UINT> idle = {32771, 32772, 32773, 0,     32778, 32779, 32784,
                                    32785, 0,     32774, 32783, 0,     32818, 32820};
    EXPECT_EQ(idle, Ids(Items(m_host.Pane(0))));
    const auto idleItems = Items(m_host.Pane(0));
    EXPECT_TRUE(Find(idleItems, 32772)->checked) << "four windows by default";
    EXPECT_TRUE(Find(idleItems, 32778)->checked) << "fill by default";
    EXPECT_EQ(CLanguage::GetInstance()->GetText(10620), Find(idleItems, 32783)->text);
    for (const MenuItem& i : idleItems) {
        if (i.id) {
            EXPECT_FALSE(i.text.empty()) << i.id;
        }
    }

    // Three channels open: pane 1 offers its own file, pane 4 none.
    OpenFake(3);
    m_host.m_player.SetFrameMode(2);
    m_host.mirrored = 1;
    const auto items = Items(m_host.Pane(1));
    const std::vector<UINT> open = {32825, 32826, 32828, 0,     32833, 32831, 32832, 0,     32771, 32772,
                                    32773, 0,     32778, 32779, 32784, 32785, 0,     32780, 32781, 0,
                                    32774, 32783, 0,     32818, 32820, 0,     32790, 0,     32801};
    EXPECT_EQ(open, Ids(items));
    EXPECT_TRUE(Find(items, 32831)->checked);
    EXPECT_FALSE(Find(items, 32833)->checked);
    EXPECT_TRUE(Find(items, 32780)->checked);
    // The delete and save ids are 32789 and 32800 plus the pane index. Pane 1 gets 32790 and 32801
    // and names CH4, the channel OpenFake gave index 1.
    EXPECT_EQ(L"Delete CH4:CH04_20261201_080000_00060000_00000000.mdv", Find(items, 32790)->text);
    EXPECT_EQ(L"Save a copy of CH4:CH04_20261201_080000_00060000_00000000.mdv", Find(items, 32801)->text);
    // With three channels open pane 4 has no channel, so 32793 and 32804 are both absent.
    const auto ids4 = Ids(Items(m_host.Pane(4)));
    EXPECT_EQ(ids4.end(), std::find(ids4.begin(), ids4.end(), UINT(32789 + 4)));
    EXPECT_EQ(ids4.end(), std::find(ids4.begin(), ids4.end(), UINT(32800 + 4)));
    // The check on 32780 depends on the pane: pane 1 had it checked and pane 0 does not.
    EXPECT_FALSE(Find(Items(m_host.Pane(0)), 32780)->checked);

    // Full screen: leave full screen, and the control-bar switch instead of map and charts.
    m_host.fullScreen = TRUE;
    const auto full = Items(m_host.Pane(0));
    EXPECT_EQ(CLanguage::GetInstance()->GetText(10645), Find(full, 32783)->text);
    EXPECT_NE(nullptr, Find(full, 32822));
    EXPECT_EQ(nullptr, Find(full, 32818));
}

// A channel's file is named by what follows the path's last slash: backslashes in the
// folders' names are characters of those names.
TEST_F(WndVideoTest, ThePaneMenuNamesTheFileOfAFolderWithBackslashes)
{
    OpenFake(2, "/media/day\\with\\backslash");
    const auto items = Items(m_host.Pane(1));
    ASSERT_NE(nullptr, Find(items, 32790));
    EXPECT_EQ(L"Delete CH4:CH04_20261201_080000_00060000_00000000.mdv", Find(items, 32790)->text);
    EXPECT_EQ(L"Save a copy of CH4:CH04_20261201_080000_00060000_00000000.mdv", Find(items, 32801)->text);
}

// Mirroring sent before SetMainDlg leaves no note, so the first note is the nine-window command.
// After SetMainDlg both commands reach the owner as "command <pane> <id>", and
// ID_PANE_DELETE_CHANNEL + 8 arrives as 32797.
TEST_F(WndVideoTest, MenuCommandsGoToTheOwnerAndMirroringNeedsTheMainWindow)
{
    CWndVideo& pane = m_host.Pane(3);
    pane.SendMessage(WM_COMMAND, ID_PANE_MIRROR);
    pane.SendMessage(WM_COMMAND, ID_PANE_WND9);
    EXPECT_EQ((std::vector<std::string>{"command 3 32773"}), m_host.notes);
    pane.SetMainDlg(&m_main);
    pane.SendMessage(WM_COMMAND, ID_PANE_MIRROR_ALL);
    pane.SendMessage(WM_COMMAND, ID_PANE_DELETE_CHANNEL + 8);
    EXPECT_EQ("command 3 32781", m_host.notes[1]);
    EXPECT_EQ("command 3 32797", m_host.notes[2]);
}

// Pane 1 is sampled for the idle look and its rounded corner. Pane 0 is sampled for the frame
// colour, one pixel inside its left edge at mid height.
TEST_F(WndVideoTest, IdlePanesShowTheSkinPictureInRoundedFrames)
{
    m_host.Layout(4);
    vantor::test::PumpFor(200);
    const QImage shot = m_host.Grab();
    CRect rc;
    m_host.Pane(1).GetWindowRect(&rc);
    m_host.ScreenToClient(&rc);
    // The skin's no-video picture is dark in the middle of the surface.
    const QRgb middle = shot.pixel(rc.CenterPoint().x, rc.top + rc.Height() / 5);
    EXPECT_LT(qGray(middle), 80);
    // The corner lies outside the rounded region: the panel shows through.
    EXPECT_EQ(qRgb(0xEC, 0xEF, 0xF3), shot.pixel(rc.left, rc.top));
    // The selected pane's frame is drawn in the selection colour.
    CRect first;
    m_host.Pane(0).GetWindowRect(&first);
    m_host.ScreenToClient(&first);
    const QRgb frame = shot.pixel(first.left + 1, first.CenterPoint().y);
    EXPECT_EQ(qRgb(0xFF, 0x00, 0x32), frame);
}
