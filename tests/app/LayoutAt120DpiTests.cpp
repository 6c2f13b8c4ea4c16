// The main window at 120 dpi on a 1366 x 768 screen (QT_FONT_DPI=120), maximised: the
// program sees the screen's DPI and scales as its fonts and sizes say, and the preview
// tiles' lines and the control bar's texts and buttons fit their places as the fonts
// measure them. Run by the ctest entry app_tests.LayoutAt120Dpi, which sets the screen;
// elsewhere the test stands aside.

#include "tests/app/SearchRoadEnv.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

#include "playback/DlgCtrlBar.h"
#include "playback/DlgPanelVideo.h"
#include "playback/DlgVideo.h"
#include "search/DlgPanelFile.h"
#include "search/DlgPreview.h"
#include "search/WndPreview.h"
#include "shell/DrawUtil.h"
#include "shell/Messages.h"
#include "uikit/DpiScale.h"
#include "uikit/GlobalFont.h"

namespace
{
using namespace searchtest;

bool Meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}

void Save(HWND hwnd, const std::string& name)
{
    vantor::win::Lookup(hwnd)->widget->grab().toImage().save(
        QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
}

// A text's rectangle as the font selected into the context measures it, placed left, right or
// centred in the box and centred on its height, as DrawText places a single line.
RECT Placed(HDC hdc, const std::wstring& text, const RECT& box, int align)
{
    SIZE size{};
    ::GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    const int left = align < 0   ? box.left
                     : align > 0 ? box.right - size.cx
                                 : (box.left + box.right - size.cx) / 2;
    const int top = (box.top + box.bottom - size.cy) / 2;
    return RECT{left, top, left + size.cx, top + size.cy};
}

class LayoutAt120Dpi : public SearchRoadTest
{
protected:
    void SetUp() override
    {
        const char* dpi = std::getenv("QT_FONT_DPI");
        if (!dpi || std::string(dpi) != "120")
            GTEST_SKIP() << "runs at 120 dpi under the ctest entry app_tests.LayoutAt120Dpi";
        SearchRoadTest::SetUp();
    }
};
} // namespace

TEST_F(LayoutAt120Dpi, TheMaximisedWindowFitsTheTilesTextsAndTheControlBar)
{
    // The program's own scaling at 120 dpi: sizes grow by a quarter, and the normal font
    // becomes 13 pixels bold.
    EXPECT_EQ(GetDpi(), 120);
    EXPECT_EQ(ScaleByDpi(30), 37);
    EXPECT_EQ(HalfScaleByDpi(30), 33);
    LOGFONTW normal{};
    ::GetObjectW(CGlobalFont::GetInstance().GetNormalFont(), sizeof normal, &normal);
    EXPECT_EQ(normal.lfHeight, -13);
    EXPECT_EQ(normal.lfWeight, 700);

    CSetting::GetInstance()->Load(
        (L"vantor \"" + apptest::W(MakeDisk("disk", TinyDisk(1, 3))) + L"\"").c_str());
    CTestSearchDlg& dlg = Open();
    WaitIdle(dlg);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    RECT main{};
    dlg.GetWindowRect(&main);
    EXPECT_EQ(main.right - main.left, screen.width());
    EXPECT_EQ(main.bottom - main.top, screen.height());
    Save(dlg.GetSafeHwnd(), "layout-120dpi-files.png");

    HDC measure = ::CreateCompatibleDC(nullptr);
    ASSERT_NE(measure, nullptr);

    // Each tile's lines, "Type:" the last, stand one under the other inside the tile.
    CDlgPreview& grid = *dlg.GetFilePanel()->GetPreview();
    int withText = 0;
    for (int t = 0; t < CDlgPreview::kPageSize; ++t) {
        CWndPreview& tile = grid.GetTile(t);
        HFONT font = tile.CreateTextFont();
        HGDIOBJ old = ::SelectObject(measure, font);
        const std::vector<CWndPreview::TEXT_LINE> lines = tile.LayoutTexts(measure);
        ::SelectObject(measure, old);
        ::DeleteObject(font);
        if (lines.empty())
            continue;
        ++withText;
        RECT client{};
        tile.GetClientRect(&client);
        for (size_t i = 0; i < lines.size(); ++i) {
            const RECT& r = lines[i].rect;
            SCOPED_TRACE("tile " + std::to_string(t) + " line " + std::to_string(i) + " " + Describe(r));
            EXPECT_LE(r.right, client.right) << "cut on the right";
            EXPECT_LE(r.bottom, client.bottom) << "cut at the bottom";
            if (i + 1 < lines.size()) {
                EXPECT_LE(r.bottom, lines[i + 1].rect.top) << "overlaps the next line";
            }
        }
    }
    EXPECT_EQ(withText, 3);

    // The control bar of a recording playing: rate, span, clock and position texts apart
    // and inside the bar, every button of its row whole.
    dlg.SendMessage(WM_SWITCH_PAGE, 1114, 0);
    CDlgVideo& video = dlg.GetVideoPanel()->GetVideoDlg();
    ASSERT_EQ(video.PlayFile(0), 1);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return video.IsOpen(); }));
    vantor::test::PumpFor(300);
    Save(dlg.GetSafeHwnd(), "layout-120dpi-video.png");
    CDlgCtrlBar& bar = *video.GetCtrlBar();
    RECT client{};
    bar.GetClientRect(&client);
    HFONT font = CreateUiFont(14, 400);
    HGDIOBJ old = ::SelectObject(measure, font);
    const CRect time = bar.GetTimeTextRect();
    const RECT band{client.left, time.top, client.right, time.bottom};
    const struct
    {
        const char* name;
        RECT rect;
    } texts[] = {
        {"rate", Placed(measure, bar.GetRateText(), bar.GetRateTextRect(), -1)},
        {"span", Placed(measure, bar.GetFileTimeText(), time, -1)},
        {"clock", Placed(measure, bar.GetCurTimeText(), band, 0)},
        {"position", Placed(measure, bar.GetPosText(), time, 1)},
    };
    ::SelectObject(measure, old);
    ::DeleteObject(font);
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(std::string(texts[i].name) + " " + Describe(texts[i].rect));
        EXPECT_GE(texts[i].rect.left, client.left);
        EXPECT_LE(texts[i].rect.right, client.right);
        for (size_t j = i + 1; j < std::size(texts); ++j)
            EXPECT_FALSE(Meet(texts[i].rect, texts[j].rect)) << "overlaps the " << texts[j].name << " text";
    }
    int buttons = 0;
    for (int id = IDC_CTRL_PLAY; id <= 1194; ++id) {
        CWnd* button = bar.GetDlgItem(id);
        if (!button || !button->IsWindowVisible())
            continue;
        CRect r;
        button->GetWindowRect(&r);
        bar.ScreenToClient(&r);
        if (r.Width() <= 4)
            continue; // the hidden ones sit at (0, 0), 4 x 4
        ++buttons;
        EXPECT_LE(r.right, client.right) << "button " << id << " is cut at " << client.right;
    }
    EXPECT_EQ(buttons, 18) << "17 buttons of the row and the sound button";
    ::DeleteDC(measure);
}
