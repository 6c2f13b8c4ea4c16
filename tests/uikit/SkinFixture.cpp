#include "SkinFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QWidget>

#include <fstream>

#include "platform/win/WndTable.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

namespace vantor::test
{
namespace
{
std::string Rgb(COLORREF c)
{
    // Writes "r,g,b" in decimal, the form used on the colour file's lines.
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c));
}

// The skin the program ships, drawn by the skin generator at build time.
std::filesystem::path GeneratedStyleFolder()
{
    return ArtifactDir().parent_path() / "bin" / "Theme" / "Default";
}
} // namespace

// Builds a throwaway skin folder for UI tests and installs it as the current skin theme; also
// drives windows with synthetic Qt mouse events. The constructor writes
// Theme/Default/color_config.ini under a temporary folder, with either fixed test colours or the
// shipped colour section plus copied generated pictures. It then hands the folder root to a
// CPathManager and passes that to SetSkinTheme. The destructor sets the theme back to none, so the
// theme holds only while the fixture lives. The mouse helpers find the Qt widget behind a window
// handle and send it events in client coordinates, and the region helpers read that widget's mask.
SkinFixture::SkinFixture(bool flat, bool realSkin)
{
    const std::filesystem::path style = m_dir.Path() / "Theme" / "Default";
    std::filesystem::create_directories(style);
    std::string colors = "[COLOR]\n";
    // The flat flag goes first, for example "m_nFlatDesign=1,0,0".
    colors += "m_nFlatDesign=" + std::string(flat ? "1" : "0") + ",0,0\n";
    if (realSkin) {
        // The shipped colours with the shipped pictures.
        const std::string shipped = ReadFile(std::filesystem::path(VANTOR_SOURCE_DIR) / "assets" / "Theme" /
                                             "Default" / "color_config.ini");
        // Keeps only what follows the shipped "[COLOR]" header (7 characters), so the header is
        // not written twice; a file without the header is appended whole.
        colors +=
            shipped.substr(shipped.find("[COLOR]") == std::string::npos ? 0 : shipped.find("[COLOR]") + 7);
        // With an error code, a missing generated folder or a failed copy does not throw.
        // m_realSkin then records whether the shipped pictures actually arrived, judged by
        // btn_bk.jpg.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(GeneratedStyleFolder(), ec))
            std::filesystem::copy_file(entry.path(), style / entry.path().filename(), ec);
        m_realSkin = std::filesystem::exists(style / "btn_bk.jpg");
    } else {
        // Fixed colours let tests compare pixels against the k constants.
        colors += "m_dwRGBDlgPopupBaseCtrlBK=" + Rgb(kCtrlBk) + "\n";
        colors += "m_dwRGBDlgPopupBase=" + Rgb(kFrame) + "\n";
        colors += "m_dwRGBDlgPopupBaseBK=" + Rgb(kBk) + "\n";
        colors += "m_dwRGBWndPopoTitle[0]=" + Rgb(kTitleTop) + "\n";
        colors += "m_dwRGBWndPopoTitle[1]=" + Rgb(kTitleBottom) + "\n";
        colors += "m_dwRGBWndPopoTitle[2]=" + Rgb(kTitleText) + "\n";
        colors += "m_dwRGBBtnNormalText=" + Rgb(kBtnNormalText) + "\n";
        colors += "m_dwRGBBtnOverText=" + Rgb(kBtnOverText) + "\n";
    }
    WriteFile(style / "color_config.ini", colors);
    const std::wstring root = m_dir.Path().wstring() + L"/";
    m_theme = std::make_unique<CPathManager>(root.c_str());
    SetSkinTheme(m_theme.get());
}

SkinFixture::~SkinFixture()
{
    SetSkinTheme(nullptr);
}

std::wstring SkinFixture::StyleFolder() const
{
    return m_theme->GetThemePath();
}

std::wstring SkinFixture::Solid(const std::string& name, COLORREF color, int width, int height) const
{
    // Fills an RGB32 image with the colour and saves it as PNG in the style folder, returning its
    // full path.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    // The name is appended directly, so it relies on the theme path ending with a separator; each
    // char is widened, so only ASCII names come through intact.
    const std::wstring path = StyleFolder() + std::wstring(name.begin(), name.end());
    image.save(QString::fromStdWString(path), "PNG");
    return path;
}

void MouseAt(HWND hwnd, int x, int y, int type, int button, int buttons, int modifiers)
{
    win::WndEntry* e = win::Lookup(hwnd);
    // Handles with no table entry are ignored silently.
    if (!e)
        return;
    // The system cursor is moved to the same screen point, so code reading the cursor position
    // agrees with the event.
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    ::SetCursorPos(origin.x + x, origin.y + y);
    const QPointF local(x, y);
    const QPointF global(origin.x + x, origin.y + y);
    QMouseEvent event(static_cast<QEvent::Type>(type), local, local, global,
                      static_cast<Qt::MouseButton>(button), Qt::MouseButtons(buttons),
                      Qt::KeyboardModifiers(modifiers));
    // sendEvent delivers synchronously, so the widget has handled the event before this returns.
    QApplication::sendEvent(e->widget, &event);
}

void MouseMove(HWND hwnd, int x, int y, bool leftDown, bool shift)
{
    MouseAt(hwnd, x, y, QEvent::MouseMove, Qt::NoButton, leftDown ? Qt::LeftButton : Qt::NoButton,
            shift ? Qt::ShiftModifier : Qt::NoModifier);
}

void MousePress(HWND hwnd, int x, int y)
{
    // On press the left button is both the changed button and held; on release it is the changed
    // button but no longer held.
    MouseAt(hwnd, x, y, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
}

void MouseRelease(HWND hwnd, int x, int y)
{
    MouseAt(hwnd, x, y, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

// Converts a screen point to client coordinates; any kind other than move or press counts as a
// release.
void ScreenMouse(HWND hwnd, MouseKind kind, POINT screen, bool leftDown, bool shift)
{
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    const int x = screen.x - origin.x;
    const int y = screen.y - origin.y;
    if (kind == kMove)
        MouseMove(hwnd, x, y, leftDown, shift);
    else if (kind == kPress)
        MousePress(hwnd, x, y);
    else
        MouseRelease(hwnd, x, y);
}

bool HasRegion(HWND hwnd)
{
    win::WndEntry* e = win::Lookup(hwnd);
    // A widget with an empty mask counts as having no region.
    return e && e->widget && !e->widget->mask().isEmpty();
}

bool RegionContains(HWND hwnd, int x, int y)
{
    win::WndEntry* e = win::Lookup(hwnd);
    if (!e || !e->widget)
        return false;
    const QRegion mask = e->widget->mask();
    // An empty mask means the whole window, so every point is inside; otherwise the mask decides.
    return mask.isEmpty() || mask.contains(QPoint(x, y));
}
} // namespace vantor::test
