/*
 * Builds the shared environment of the search tests. Members are built in declaration order, so
 * the private settings tree exists before the constructor loads settings, switches to English
 * texts and registers the dialog tables. The constructor then creates a visible host and a hidden
 * main window, whose handle the fake services hand out. The destructor destroys whichever window
 * exists.
 */
#include "SearchTestEnv.h"

#include "res/ResourceTables.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"

namespace searchtest
{

LRESULT RecorderWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only command and user-range messages are logged, so Count sees what the code under test sent
    // and not ordinary window traffic.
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
    // Pumps first, so pending paints are in the grabbed picture.
    vantor::test::PumpFor(20);
    return vantor::test::GrabWindow(hwnd, artifact);
}

} // namespace searchtest
