/*
 * Checks that AfxWinMain calls the build callback, then InitInstance, the message loop and
 * ExitInstance, then the release callback, and returns ExitInstance's value. Every step is
 * appended to g_steps and compared with an expected list. With a window, InitInstance creates the
 * main frame and posts WM_CLOSE, so the loop ends after the frame is created and destroyed.
 * Without one, InitInstance returns FALSE, and ExitInstance and the release still run.
 */
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

using namespace vantor::test;

namespace
{
// Shared by the process objects, the app and the frame's handlers, and cleared before each case,
// so its order is the order of the calls.
std::vector<std::string> g_steps;

// Logs its construction and destruction, so the test sees where the app is built and released
// relative to other process objects.
struct CProcessObject
{
    explicit CProcessObject(std::string n) : name(std::move(n)) { g_steps.push_back("build " + name); }
    ~CProcessObject() { g_steps.push_back("release " + name); }
    std::string name;
};

class CMainFrame : public CWnd
{
protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs)
    {
        g_steps.push_back("main window created");
        return CWnd::OnCreate(cs);
    }
    void OnDestroy()
    {
        g_steps.push_back("main window destroyed");
        CWnd::OnDestroy();
    }
};

BEGIN_MESSAGE_MAP(CMainFrame, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class CTestApp : public CWinApp
{
public:
    // BuildObjects sets this from g_withWindow before AfxWinMain reaches InitInstance.
    bool startWindow = true;
    CMainFrame frame;
    BOOL InitInstance() override
    {
        g_steps.push_back("InitInstance");
        if (!startWindow)
            return FALSE;
        frame.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr);
        m_pMainWnd = &frame;
        // Closing the main window ends the message loop.
        frame.PostMessage(WM_CLOSE);
        return TRUE;
    }
    int ExitInstance() override
    {
        g_steps.push_back("ExitInstance");
        CWinApp::ExitInstance();
        // The two codes differ, so the test can tell that the returned value comes from this call
        // and which path ran.
        return startWindow ? 3 : 5;
    }
};

// These are globals because BuildObjects and ReleaseObjects are passed as plain function pointers
// and take no arguments.
CProcessObject* g_fonts = nullptr;
CTestApp* g_app = nullptr;
CProcessObject* g_log = nullptr;
bool g_withWindow = true;

void BuildObjects()
{
    g_fonts = new CProcessObject("fonts");
    g_app = new CTestApp;
    g_app->startWindow = g_withWindow;
    g_steps.push_back("build app");
    g_log = new CProcessObject("log");
}

// Deletes in the reverse of BuildObjects' order: log, app, fonts.
void ReleaseObjects()
{
    delete g_log;
    g_steps.push_back("release app");
    delete g_app;
    delete g_fonts;
}

TEST(WinApp, StartRunAndExitInTheGivenOrder)
{
    struct Case
    {
        bool window;
        int code;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {true,
         3,
         {"build fonts", "build app", "build log", "InitInstance", "main window created",
          "main window destroyed", "ExitInstance", "release log", "release app", "release fonts"}},
        {false,
         5,
         {"build fonts", "build app", "build log", "InitInstance", "ExitInstance", "release log",
          "release app", "release fonts"}},
    };
    for (const Case& c : cases) {
        g_steps.clear();
        g_withWindow = c.window;
        char name[] = "vantor";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(AfxWinMain(1, argv, &BuildObjects, &ReleaseObjects), c.code);
        EXPECT_EQ(g_steps, c.steps);
        // Once the objects are released, no current app is left.
        EXPECT_EQ(AfxGetApp(), nullptr);
    }
}
} // namespace
