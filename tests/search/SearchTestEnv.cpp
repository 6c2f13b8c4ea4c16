#include "SearchTestEnv.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/win/WndTable.h"
#include "res/ResourceTables.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"

namespace searchtest
{

LRESULT RecorderWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER || message == WM_COMMAND)
        received.push_back(Posted{message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

int RecorderWnd::Count(UINT message) const
{
    int n = 0;
    for (const Posted& p : received)
        n += p.message == message;
    return n;
}

SearchEnv::SearchEnv(int width, int height)
{
    CSetting::GetInstance()->Load(L"");
    apptest::UseEnglishTexts();
    vantor::res::RegisterResourceTables();
    m_host.CreateEx(0, nullptr, L"search", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
    m_main.CreateEx(0, nullptr, L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    m_services.hwnd = m_main.GetSafeHwnd();
}

SearchEnv::~SearchEnv()
{
    if (m_host.GetSafeHwnd())
        m_host.DestroyWindow();
    if (m_main.GetSafeHwnd())
        m_main.DestroyWindow();
}

QImage Grab(HWND hwnd, const std::string& artifact)
{
    vantor::test::PumpFor(20);
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    if (!e)
        return {};
    QImage image = e->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!artifact.empty()) {
        const auto path = vantor::test::ArtifactDir() / artifact;
        std::filesystem::create_directories(path.parent_path());
        image.save(QString::fromStdString(path.string()));
    }
    return image;
}

COLORREF PixelOf(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

namespace
{
void Mouse(HWND hwnd, int x, int y, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    if (!e)
        return;
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    const QPointF local(x, y);
    const QPointF global(origin.x + x, origin.y + y);
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(e->widget, &event);
}
} // namespace

void Click(HWND hwnd, int x, int y)
{
    Mouse(hwnd, x, y, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    Mouse(hwnd, x, y, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

void DoubleClick(HWND hwnd, int x, int y)
{
    Click(hwnd, x, y);
    Mouse(hwnd, x, y, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    Mouse(hwnd, x, y, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

} // namespace searchtest
