/*
 * Tests the less common features of CButtonSTEX: icons and state bitmaps, the drop-down menu, the
 * link, the hover cursor, the tip, resetting colours, sounds and a parent background. The fixture
 * puts a 60 x 30 button into a ReportWindow that logs WM_COMMAND and kNotify. It paints the button
 * kPressedFace on hover and white otherwise, so a single pixel shows the hover state, and it
 * writes the icon file. The drop-down test installs OpenMenu::Hook, which runs while the menu is
 * open; the hook records the state, presses the case's keys and makes sure the menu closes.
 * LinkButton puts a directory holding a logging script named xdg-open at the front of PATH.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "platform/afx/MenuTemplate.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"
#include "uikit/ButtonSTEX.h"

using namespace vantor::test;

namespace
{
constexpr UINT kButtonId = 1301;
constexpr UINT kMenuId = 9311;
constexpr UINT kOpenCmd = 3101;
constexpr UINT kCloseCmd = 3102;
constexpr UINT kNotify = WM_APP + 7;
constexpr COLORREF kIconRed = RGB(200, 40, 40);
// Set as the hover background in SetUp; the drop-down test expects this face while the menu is
// open.
constexpr COLORREF kPressedFace = RGB(250, 210, 80);
constexpr COLORREF kNormalFace = RGB(255, 255, 255);

// The last number in the popup entry and in kMenu gives the length of kDropItems and kBarItems, so
// it must match each array's size: 2 and 1.
const MENU_ITEM kDropItems[] = {
    {kOpenCmd, L"&Open clip", MF_STRING, nullptr, 0},
    {kCloseCmd, L"&Close clip", MF_STRING, nullptr, 0},
};
const MENU_ITEM kBarItems[] = {
    {0, L"Clip", MF_POPUP, kDropItems, 2},
};
const MENU_RESOURCE kMenu = {kMenuId, kBarItems, 1};

// A 16 x 16 icon file: red, a black square in the middle, see-through corners.
void WriteIconFile(const std::filesystem::path& file)
{
    // ARGB32 is used so that alpha 0 can mark see-through pixels.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor(GetRValue(kIconRed), GetGValue(kIconRed), GetBValue(kIconRed)));
    QPainter p(&image);
    p.fillRect(6, 6, 4, 4, Qt::black);
    p.end();
    // Pixel value 0 has alpha 0, which makes the four corner pixels fully transparent; the tests
    // expect the button face to show there.
    for (int x : {0, 15})
        for (int y : {0, 15})
            image.setPixel(x, y, 0);
    image.save(QString::fromStdString(file.string()), "PNG");
}

HICON LoadIconFile(const std::filesystem::path& file)
{
    return static_cast<HICON>(
        ::LoadImage(nullptr, file.wstring().c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

class FeatureButtonExtras : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The button sits at (20, 20)-(80, 50) in a 220 x 160 owner, which makes its client area
        // 60 x 30.
        ASSERT_TRUE(m_owner.Open(220, 160));
        ASSERT_TRUE(m_button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(20, 20, 80, 50), &m_owner, kButtonId));
        m_button.SetStateColor(CButtonSTEX::kBackHover, kPressedFace, FALSE);
        m_button.SetStateColor(CButtonSTEX::kBackNormal, kNormalFace, FALSE);
        m_button.SetStateColor(CButtonSTEX::kBackFocus, kNormalFace, FALSE);
        WriteIconFile(m_dir.Path() / "clip.png");
    }
    void TearDown() override
    {
        // The hook is cleared here as well, so a test that ends early leaves no hook pointing at
        // its finished local OpenMenu.
        SetPopupMenuHook(nullptr, nullptr);
        m_owner.DestroyWindow();
    }
    void Hover(bool on)
    {
        ::SendMessage(m_button.m_hWnd, WM_MOUSEMOVE, 0, on ? MAKELPARAM(20, 10) : MAKELPARAM(90, 50));
    }
    int Commands(UINT id) const
    {
        // Adds 1 for each WM_COMMAND with this id, notification code 0 and no control handle in
        // lParam, which is how a menu choice arrives.
        int n = 0;
        for (const Report& r : m_owner.Of(WM_COMMAND))
            n += LOWORD(r.wParam) == id && HIWORD(r.wParam) == 0 && r.lParam == 0;
        return n;
    }

    TempDir m_dir;
    ReportWindow m_owner{{WM_COMMAND, kNotify}};
    CButtonSTEX m_button;
};

TEST_F(FeatureButtonExtras, OutIconsAreGreyOrDarkerAndBlackStaysBlack)
{
    // Luma weights applied to (200, 40, 40): 59.8 + 23.48 + 4.56 = 87.84, which the cast truncates
    // to 87.
    const int grey = static_cast<int>(0.299 * GetRValue(kIconRed) + 0.587 * GetGValue(kIconRed) +
                                      0.114 * GetBValue(kIconRed));
    struct Case
    {
        const char* name;
        HICON out;
        COLORREF away; // the icon's red while the mouse is elsewhere
    };
    // kGreyIcon and kDarkerIcon ask the button to make the out icon from the in icon; with nullptr
    // the in icon shows in every state.
    const Case cases[] = {
        {"grey", CButtonSTEX::kGreyIcon, RGB(grey, grey, grey)},
        {"darker", CButtonSTEX::kDarkerIcon, CButtonSTEX::DarkenColor(kIconRed, 0.25)},
        {"none", nullptr, kIconRed},
    };
    // One 60-pixel column for each of the three looks and one 30-pixel row for each case; the
    // sheet is saved as an artifact for inspection.
    QImage sheet(3 * 60, static_cast<int>(std::size(cases)) * 30, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter paint(&sheet);
    int row = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(m_button.SetIcons(LoadIconFile(m_dir.Path() / "clip.png"), c.out), CButtonSTEX::kOk)
            << c.name;
        EXPECT_EQ(m_button.GetIconSize(FALSE).cx, 16) << c.name;
        EXPECT_EQ(m_button.GetIconSize(FALSE).cy, 16) << c.name;
        EXPECT_EQ(m_button.HasIcon(TRUE), c.out != nullptr) << c.name;
        if (c.out) {
            EXPECT_EQ(m_button.GetIconSize(TRUE).cx, 16) << c.name;
        }
        // The 16 x 16 icon is centred in the 60 x 30 button: at (22, 7).
        struct Look
        {
            bool hover;
            bool disabled;
            COLORREF red;
        };
        int col = 0;
        for (const Look& look :
             {Look{false, false, c.away}, Look{true, false, kIconRed}, Look{false, true, c.away}}) {
            m_button.EnableWindow(!look.disabled);
            Hover(look.hover);
            const QImage image = Grab(m_button.m_hWnd, std::string("stex_icon_") + c.name + ".png");
            paint.drawImage(col++ * 60, row * 30, image);
            // (24, 9) is the icon's (2, 2), inside the red area. (30, 15) is the icon's (8, 8),
            // inside the black square at 6..9, which stays black in every case because grey and
            // darkened black are black.
            EXPECT_TRUE(Near(PixelOf(image, 24, 9), look.red, 3)) << c.name << " hover " << look.hover;
            EXPECT_TRUE(Near(PixelOf(image, 30, 15), kBlack, 0)) << c.name << " hover " << look.hover;
            // See-through corners of the icon show the button face.
            EXPECT_FALSE(Near(PixelOf(image, 22, 7), look.red, 3)) << c.name;
        }
        m_button.EnableWindow(TRUE);
        ++row;
    }
    paint.end();
    sheet.save(QString::fromStdString((ArtifactDir() / "stex_icons.png").string()));

    // FitToImage takes the in icon's size.
    m_button.FitToImage();
    CRect rc;
    m_button.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 16);
    EXPECT_EQ(rc.Height(), 16);
}

TEST_F(FeatureButtonExtras, IconsByResourceIdAndBadIcons)
{
    // Id 9321 is bound to the icon file, and 9329 is never registered, so it serves as the missing
    // resource.
    ASSERT_TRUE(RegisterIconImage(9321, (m_dir.Path() / "clip.png").wstring().c_str()));
    struct Case
    {
        const char* name;
        int in, cxIn, out, cxOut;
        int result;
        int inSize, outSize; // 0: no icon
    };
    // A width of 0 loads the icon at its own 16 pixels. kAutoGrey makes the out icon at the in
    // icon's size, here 32. If either id is missing, the call returns kMissingImage and keeps no
    // icon at all. Two zero ids clear both icons.
    const Case cases[] = {
        {"own size", 9321, 0, 0, 0, CButtonSTEX::kOk, 16, 0},
        {"sized, grey out", 9321, 32, CButtonSTEX::kAutoGrey, 0, CButtonSTEX::kOk, 32, 32},
        {"two resources", 9321, 24, 9321, 8, CButtonSTEX::kOk, 24, 8},
        {"missing in", 9329, 0, 0, 0, CButtonSTEX::kMissingImage, 0, 0},
        {"missing out", 9321, 0, 9329, 0, CButtonSTEX::kMissingImage, 0, 0},
        {"none", 0, 0, 0, 0, CButtonSTEX::kOk, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_button.SetIcons(c.in, c.cxIn, c.cxIn, c.out, c.cxOut, c.cxOut), c.result) << c.name;
        EXPECT_EQ(m_button.HasIcon(FALSE), c.inSize != 0) << c.name;
        EXPECT_EQ(m_button.HasIcon(TRUE), c.outSize != 0) << c.name;
        EXPECT_EQ(m_button.GetIconSize(FALSE).cx, c.inSize) << c.name;
        EXPECT_EQ(m_button.GetIconSize(TRUE).cx, c.outSize) << c.name;
    }
    // A handle that is no icon: nothing is kept.
    HICON stale = LoadIconFile(m_dir.Path() / "clip.png");
    ::DestroyIcon(stale);
    EXPECT_EQ(m_button.SetIcons(stale, nullptr), CButtonSTEX::kMissingImage);
    EXPECT_FALSE(m_button.HasIcon(FALSE));
    // Icons and bitmaps replace each other.
    ASSERT_EQ(m_button.SetIcons(9321, 0), CButtonSTEX::kOk);
    ASSERT_TRUE(RegisterBitmapImage(9322, (m_dir.Path() / "clip.png").wstring().c_str()));
    // The first argument is the hover bitmap and the third the normal one. kAutoDarker makes the
    // normal bitmap from the 16-pixel hover bitmap, and loading bitmaps drops the icon set just
    // above.
    ASSERT_EQ(m_button.SetStateBitmaps(9322, 0, CButtonSTEX::kAutoDarker, 0, 0, 0, 0, 0), CButtonSTEX::kOk);
    EXPECT_FALSE(m_button.HasIcon(FALSE));
    EXPECT_TRUE(m_button.HasImage(CButtonSTEX::kImgNormal));
    EXPECT_EQ(m_button.GetImageSize(CButtonSTEX::kImgHover).cx, 16);
    // A missing normal resource fails the whole call, and the hover bitmap that did load is not
    // kept either.
    EXPECT_EQ(m_button.SetStateBitmaps(9322, 0, 9329, 0, 0, 0, 0, 0), CButtonSTEX::kMissingImage);
    EXPECT_FALSE(m_button.HasImage(CButtonSTEX::kImgHover));
}

// What the drop-down test sees while the menu is open.
struct OpenMenu
{
    OpenMenu(FeatureButtonExtras* owner, std::vector<UINT> pressed) : test(owner), keys(std::move(pressed)) {}
    FeatureButtonExtras* test;
    std::vector<UINT> keys;
    bool opened = false;
    bool shownFlag = false;
    size_t notifiesSoFar = 0;
    int commandsSoFar = 0;
    COLORREF face = 0;
    QImage picture;

    // Runs while the menu is open, with context pointing at the OpenMenu given to
    // SetPopupMenuHook. The counts are taken before any key is pressed, so they show only what
    // happened before the menu took input.
    static void Hook(HMENU, void* context)
    {
        auto* self = static_cast<OpenMenu*>(context);
        self->opened = true;
        self->shownFlag = self->test->m_button.IsMenuShown();
        self->notifiesSoFar = self->test->m_owner.Of(kNotify).size();
        self->commandsSoFar = self->test->Commands(kOpenCmd) + self->test->Commands(kCloseCmd);
        // Every key but the last, so that the picture shows the item about to be chosen.
        for (size_t i = 0; i + 1 < self->keys.size(); ++i)
            PressPopupMenuKey(self->keys[i]);
        // The owner with the button pressed, and the menu below it.
        PumpFor(20);
        const QImage button = Grab(self->test->m_button.m_hWnd, "stex_dropmenu_button.png");
        self->face = PixelOf(button, 3, 3);
        vantor::win::WndEntry* owner = vantor::win::Lookup(self->test->m_owner.m_hWnd);
        // The owner's grab does not include the popup, which is a separate widget. The menu is
        // therefore grabbed on its own and drawn at its offset from the owner's window rectangle,
        // on a canvas grown to hold both.
        QImage scene = owner->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        RECT menuRect{};
        if (QWidget* menu = QApplication::activePopupWidget(); menu && GetPopupMenuRect(&menuRect)) {
            CRect ownerRect;
            self->test->m_owner.GetWindowRect(&ownerRect);
            const QImage menuImage = menu->grab().toImage();
            QImage both(std::max(scene.width(), int(menuRect.right - ownerRect.left)),
                        std::max(scene.height(), int(menuRect.bottom - ownerRect.top)), QImage::Format_RGB32);
            both.fill(Qt::lightGray);
            QPainter p(&both);
            p.drawImage(0, 0, scene);
            p.drawImage(menuRect.left - ownerRect.left, menuRect.top - ownerRect.top, menuImage);
            p.end();
            scene = both;
        }
        self->picture = scene;
        // The last key is pressed after the picture is taken. Escape is then pressed until no
        // popup is left, so ClickAt returns even if the keys did not close the menu.
        if (!self->keys.empty())
            PressPopupMenuKey(self->keys.back());
        while (QApplication::activePopupWidget())
            PressPopupMenuKey(VK_ESCAPE);
    }
};

TEST_F(FeatureButtonExtras, DropMenuOpensBelowTheButtonAndPostsTheChoice)
{
    AfxRegisterMenuTemplate(&kMenu);
    // kMenuId + 5 is not registered, so the call fails and no menu is kept.
    EXPECT_EQ(m_button.SetDropMenu(kMenuId + 5, m_owner.m_hWnd), CButtonSTEX::kMissingImage);
    EXPECT_FALSE(m_button.HasDropMenu());
    ASSERT_EQ(m_button.SetDropMenu(kMenuId, m_owner.m_hWnd), CButtonSTEX::kOk);
    // kNotify carries 55 in lParam and, as the checks below show, the menu handle in wParam.
    m_button.SetDropMenuNotify(m_owner.m_hWnd, kNotify, 55);

    struct Case
    {
        const char* name;
        std::vector<UINT> keys;
        UINT command;
    };
    const Case cases[] = {
        {"second item", {VK_DOWN, VK_DOWN, VK_RETURN}, kCloseCmd},
        {"dismissed", {VK_ESCAPE}, 0},
    };
    for (const Case& c : cases) {
        // Empties the log so that each case counts only its own messages.
        m_owner.Take();
        OpenMenu seen{this, c.keys};
        SetPopupMenuHook(&OpenMenu::Hook, &seen);
        ClickAt(m_button.m_hWnd, 30, 15);
        SetPopupMenuHook(nullptr, nullptr);
        ASSERT_TRUE(seen.opened) << c.name;
        if (c.command == kCloseCmd)
            seen.picture.save(QString::fromStdString((ArtifactDir() / "stex_dropmenu.png").string()));
        // Told first, pressed while open, no command before the choice.
        EXPECT_EQ(seen.notifiesSoFar, 1u) << c.name;
        EXPECT_EQ(seen.commandsSoFar, 0) << c.name;
        EXPECT_TRUE(seen.shownFlag) << c.name;
        EXPECT_TRUE(Near(seen.face, kPressedFace, 2)) << c.name;
        const std::vector<Report> notes = m_owner.Of(kNotify);
        ASSERT_EQ(notes.size(), 1u) << c.name;
        EXPECT_EQ(notes[0].lParam, 55) << c.name;
        EXPECT_EQ(::GetMenuItemID(reinterpret_cast<HMENU>(notes[0].wParam), 0), kOpenCmd) << c.name;

        // The chosen command is posted, so it only arrives once messages are pumped.
        PumpFor(50);
        EXPECT_FALSE(m_button.IsMenuShown()) << c.name;
        EXPECT_EQ(Commands(kCloseCmd), c.command == kCloseCmd ? 1 : 0) << c.name;
        EXPECT_EQ(Commands(kOpenCmd), 0) << c.name;
        // The click itself reached the owner as usual.
        int clicks = 0;
        for (const Report& r : m_owner.Of(WM_COMMAND))
            clicks += LOWORD(r.wParam) == kButtonId && HIWORD(r.wParam) == BN_CLICKED;
        EXPECT_EQ(clicks, 1) << c.name;
        // Once the mouse leaves, the face goes back to kNormalFace, so the pressed look lasts only
        // while the menu is open.
        Hover(false);
        const QImage after = Grab(m_button.m_hWnd, "stex_dropmenu_after.png");
        EXPECT_TRUE(Near(PixelOf(after, 3, 3), kNormalFace, 2)) << c.name;
    }
    // Zero and null remove the drop-down menu.
    ASSERT_EQ(m_button.SetDropMenu(0, nullptr), CButtonSTEX::kOk);
    EXPECT_FALSE(m_button.HasDropMenu());
}

// A stand-in xdg-open first on PATH that writes each argument on a line.
class LinkButton : public FeatureButtonExtras
{
public:
    void SetUp() override
    {
        FeatureButtonExtras::SetUp();
        // Whether PATH existed is kept, so TearDown can remove the variable instead of setting it
        // to an empty string.
        const char* path = std::getenv("PATH");
        m_hadPath = path != nullptr;
        m_oldPath = path ? path : "";
        const std::string bin = m_dir.Child("bin");
        // The script appends each argument on its own line, so a URL with spaces and quotes
        // appears as one line only when it was passed as a single argument.
        WriteFile(bin + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                         m_dir.Child("opened.log") + "'; done\n");
        chmod((bin + "/xdg-open").c_str(), 0755);
        // The bin directory goes first so that this xdg-open is found before any other on PATH.
        setenv("PATH", (bin + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadPath)
            setenv("PATH", m_oldPath.c_str(), 1);
        else
            unsetenv("PATH");
        FeatureButtonExtras::TearDown();
    }
    std::string Opened() const { return ReadFile(m_dir.Child("opened.log")); }

    bool m_hadPath = false;
    std::string m_oldPath;
};

TEST_F(LinkButton, EachClickOpensTheLinkOnce)
{
    // The space and the quotes check that the link reaches the launcher unchanged as one argument.
    const std::wstring url = L"https://example.org/help page?x=\"1\"";
    ASSERT_EQ(m_button.SetLinkUrl(url.c_str()), CButtonSTEX::kOk);
    ClickAt(m_button.m_hWnd, 30, 15);
    EXPECT_EQ(Opened(), "https://example.org/help page?x=\"1\"\n");
    ClickAt(m_button.m_hWnd, 30, 15);
    EXPECT_EQ(Opened(), "https://example.org/help page?x=\"1\"\nhttps://example.org/help page?x=\"1\"\n");

    // Too long for the buffer: refused, the old link stays.
    EXPECT_EQ(m_button.SetLinkUrl((L"https://example.org/" + std::wstring(250, L'a')).c_str()),
              CButtonSTEX::kBadArgument);
    EXPECT_EQ(m_button.GetLinkUrl(), CString(url.c_str()));
    // A drop-down menu comes before the link.
    AfxRegisterMenuTemplate(&kMenu);
    ASSERT_EQ(m_button.SetDropMenu(kMenuId, m_owner.m_hWnd), CButtonSTEX::kOk);
    OpenMenu seen{this, {VK_ESCAPE}};
    SetPopupMenuHook(&OpenMenu::Hook, &seen);
    ClickAt(m_button.m_hWnd, 30, 15);
    SetPopupMenuHook(nullptr, nullptr);
    EXPECT_TRUE(seen.opened);
    m_button.SetDropMenu(0, nullptr);
    // Cleared: a click opens nothing.
    m_button.SetLinkUrl(nullptr);
    // The log still holds only the two earlier lines, so neither the click that opened the menu
    // nor this click launched the link.
    ClickAt(m_button.m_hWnd, 30, 15);
    EXPECT_EQ(Opened(), "https://example.org/help page?x=\"1\"\nhttps://example.org/help page?x=\"1\"\n");
}

TEST_F(FeatureButtonExtras, HoverCursorShowsOverTheButton)
{
    // 9331 is bound to the hand cursor, and 9339 is left unregistered.
    RegisterCursorResource(9331, IDC_HAND);
    struct Case
    {
        const char* name;
        UINT id;
        int result;
        HCURSOR shown;
    };
    const Case cases[] = {
        {"resource", 9331, CButtonSTEX::kOk, ::LoadCursor(nullptr, MAKEINTRESOURCE(9331))},
        {"missing resource", 9339, CButtonSTEX::kMissingImage, ::LoadCursor(nullptr, IDC_ARROW)},
        {"none", 0, CButtonSTEX::kOk, ::LoadCursor(nullptr, IDC_ARROW)},
    };
    ASSERT_NE(cases[0].shown, nullptr);
    for (const Case& c : cases) {
        // The cursor is cleared before each click, so GetCursor shows what the button set. A
        // failed or cleared setting leaves the arrow.
        EXPECT_EQ(m_button.SetHoverCursor(c.id), c.result) << c.name;
        ::SetCursor(nullptr);
        // A press over the button asks it for its cursor, as a move does.
        ClickAt(m_button.m_hWnd, 30, 15);
        EXPECT_EQ(::GetCursor(), c.shown) << c.name;
    }
}

TEST_F(FeatureButtonExtras, TipShowsOnlyWhileActive)
{
    // No tool yet: nothing to activate.
    m_button.ShowTip(TRUE);
    // With no tip text yet, ShowTip(TRUE) has no tool to switch on.
    EXPECT_FALSE(m_button.IsTipActive());
    m_button.UseBalloonTip();
    ASSERT_EQ(m_button.SetTipText(L"Next day", FALSE), CButtonSTEX::kOk);
    EXPECT_EQ(m_button.GetTipText(), CString(L"Next day"));
    EXPECT_FALSE(m_button.IsTipActive());
    // The mouse rests on the button, so that leave tracking does not end the hover.
    CRect onScreen;
    // The real cursor is placed over the button so that leave tracking does not end the hover
    // started by the posted moves.
    m_button.GetWindowRect(&onScreen);
    ::SetCursorPos(onScreen.CenterPoint().x, onScreen.CenterPoint().y);
    // Three moves at slightly different points, so the button sees the mouse move and then rest.
    auto rest = [&] {
        for (int i = 0; i < 3; ++i)
            ::PostMessage(m_button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10 + i, 10));
    };
    rest();
    // 900 ms of resting shows nothing while the tip is inactive.
    PumpFor(900);
    EXPECT_TRUE(m_button.GetShownTipText().IsEmpty());
    m_button.ShowTip(TRUE);
    EXPECT_TRUE(m_button.IsTipActive());
    rest();
    // Once the tip is active, resting shows the text; PumpUntil waits for the tip's delay.
    EXPECT_TRUE(PumpUntil([&] { return m_button.GetShownTipText() == CString(L"Next day"); }));
    m_button.ShowTip(FALSE);
    // Switching the tip off hides the shown text at once, with no pumping needed.
    EXPECT_TRUE(m_button.GetShownTipText().IsEmpty());
}

TEST_F(FeatureButtonExtras, SystemColourChangeRestoresTheDefaults)
{
    ::SendMessage(m_button.m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
    // Each colour index is compared with a fresh button's default, so the overrides made in SetUp
    // must be gone.
    for (BYTE i = 0; i < CButtonSTEX::kColorCount; ++i) {
        COLORREF now = 0;
        CButtonSTEX fresh;
        COLORREF wanted = 0;
        m_button.GetStateColor(i, &now);
        fresh.GetStateColor(i, &wanted);
        EXPECT_EQ(now, wanted) << int(i);
    }
    // The reflected colour request gets the hollow brush: the button paints all of itself.
    AFX_CTLCOLOR request{m_button.m_hWnd, nullptr, CTLCOLOR_BTN};
    // The reflected colour request gets the stock hollow brush, so the system paints no background
    // under the button.
    EXPECT_EQ(
        ::SendMessage(m_button.m_hWnd, WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&request)),
        reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH)));
}

TEST_F(FeatureButtonExtras, SoundsNeverHoldTheButtonUp)
{
    // A sound file that does not exist is still accepted; a name of 270 + 4 characters is refused.
    const std::wstring missing = (m_dir.Path() / "none.wav").wstring();
    EXPECT_EQ(m_button.SetButtonSound(missing.c_str(), nullptr, FALSE, FALSE), CButtonSTEX::kOk);
    EXPECT_EQ(m_button.SetButtonSound(missing.c_str(), nullptr, TRUE, FALSE), CButtonSTEX::kOk);
    EXPECT_EQ(m_button.SetButtonSound((std::wstring(270, L'a') + L".wav").c_str(), nullptr, TRUE, TRUE),
              CButtonSTEX::kBadArgument);
    Hover(true);
    EXPECT_TRUE(m_button.IsHovering());
    // With sounds set, a click still reaches the owner exactly once.
    ClickAt(m_button.m_hWnd, 30, 15);
    int clicks = 0;
    for (const Report& r : m_owner.Of(WM_COMMAND))
        clicks += LOWORD(r.wParam) == kButtonId && HIWORD(r.wParam) == BN_CLICKED;
    EXPECT_EQ(clicks, 1);
    // Null names clear both sounds.
    EXPECT_EQ(m_button.SetButtonSound(nullptr, nullptr, TRUE, TRUE), CButtonSTEX::kOk);
}
// A parent whose background is green.
class CGreenParent : public CWnd
{
public:
    // Fills the whole client area green on erase and returns TRUE, so no other background is
    // painted.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ERASEBKGND) {
            CRect rc;
            GetClientRect(&rc);
            HBRUSH green = ::CreateSolidBrush(kGreen);
            ::FillRect(reinterpret_cast<HDC>(wParam), &rc, green);
            ::DeleteObject(green);
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(FeatureButtonBackground, ParentPixelsShowBehindTheButton)
{
    CGreenParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CButtonSTEX button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(30, 20, 90, 50), &parent, kButtonId));
    // Every background colour becomes white, the colour seen when the parent's background is not
    // used.
    button.SetAllBackColors(kNormalFace, FALSE);

    // Off: a given capture is refused and the button paints its own colour.
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(memory, 200, 100);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all{0, 0, 200, 100};
    HBRUSH blue = ::CreateSolidBrush(kBlue);
    ::FillRect(memory, &all, blue);
    ::DeleteObject(blue);
    ::SetPixel(memory, 30 + 10, 20 + 5, kRed); // the button's (10, 5) in the parent
    // The parent background is not enabled yet, so a capture is refused.
    EXPECT_EQ(button.CaptureParentBackground(CDC::FromHandle(memory)), CButtonSTEX::kBadArgument);
    EXPECT_TRUE(Near(PixelOf(Grab(button.m_hWnd, "stex_background_off.png"), 5, 5), kNormalFace, 2));

    struct Step
    {
        const char* name;
        std::function<void()> act;
        COLORREF at55;
        COLORREF at105;
    };
    // at55 is the expected pixel at (5, 5) and at105 the one at (10, 5); the red pixel at the
    // parent's (40, 25) is the button's (10, 5). The steps build on each other: the capture needs
    // the parent background already enabled, and a colour change goes back to the parent's green.
    const Step steps[] = {
        {"parent's background", [&] { button.EnableParentBackground(); }, kGreen, kGreen},
        {"given capture", [&] { EXPECT_EQ(button.CaptureParentBackground(CDC::FromHandle(memory)), 0); },
         kBlue, kRed},
        {"colour change drops the capture", [&] { button.SendMessage(WM_SYSCOLORCHANGE); }, kGreen, kGreen},
    };
    for (const Step& step : steps) {
        step.act();
        const QImage image = Grab(button.m_hWnd, "stex_background.png");
        EXPECT_TRUE(Near(PixelOf(image, 5, 5), step.at55, 2)) << step.name;
        EXPECT_TRUE(Near(PixelOf(image, 10, 5), step.at105, 2)) << step.name;
    }
    // A null capture is refused even while the parent background is on.
    EXPECT_EQ(button.CaptureParentBackground(nullptr), CButtonSTEX::kBadArgument);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    parent.DestroyWindow();
}
} // namespace
