#pragma once

// A real X server for tests that run the built program as a person would: Xvfb with or
// without a window manager, child processes, pointer and keyboard input through xdotool,
// the screen's top-level windows as X sees them, a second client's pointer grab and
// screen pictures.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantor::test
{
// A child process with its own additions to the environment, its output into a file and its
// working folder when they are named; killed when the object goes while it still runs.
class ChildProcess
{
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& output = "", const std::string& folder = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running();
    // The exit status, or -1 when it still runs after `ms`.
    int Wait(int ms);
    // Asks it to end (SIGTERM) and waits up to `ms`, then kills it: a server ended this way
    // removes its display lock and socket, which a killed one leaves behind.
    void Stop(int ms);
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_done = false;
};

// A viewable top-level window: the client window under a window manager's frame, or an
// override-redirect popup (menus, tooltips). Coordinates are the screen's.
struct ScreenWindow
{
    unsigned long id = 0;
    std::string title;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool popup = false;
    pid_t pid = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

class RealDisplay
{
public:
    enum class Manager
    {
        None,
        Openbox
    };
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    // A screen of kWidth x kHeight unless another size is asked for (1366 x 768, the common
    // laptop screen, shows what a small screen cuts off).
    explicit RealDisplay(Manager manager, int width = kWidth, int height = kHeight);
    ~RealDisplay();
    RealDisplay(const RealDisplay&) = delete;
    RealDisplay& operator=(const RealDisplay&) = delete;

    // Empty when the server or the window manager did not come up.
    std::string Error() const { return m_error; }
    // ":N", for the DISPLAY of child processes.
    std::string Name() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The viewable top-level windows, bottom of the stack first.
    std::vector<ScreenWindow> Windows() const;
    // The first window, top of the stack first, that matches within `ms`.
    std::optional<ScreenWindow> WaitWindow(const std::function<bool(const ScreenWindow&)>& match,
                                           int ms) const;
    // True when the window is no longer viewable within `ms`.
    bool WaitGone(unsigned long id, int ms) const;

    // Input as a person gives it; false when xdotool failed.
    bool MoveTo(int x, int y) const;
    bool Click(int x, int y) const;
    bool DoubleClick(int x, int y) const;
    bool Keys(const std::string& keys) const;
    bool Type(const std::string& text) const;

    // Whether another X client can take the pointer now: a grab of its own that answers
    // GrabSuccess, released at once. The reason is left in `why` otherwise.
    bool PointerFree(std::string* why = nullptr) const;

    // The whole screen as a PNG under the artifact folder; false when it failed.
    bool Screenshot(const std::string& file) const;

private:
    bool Xdotool(const std::string& args) const;

    std::string m_error;
    std::string m_name;
    int m_width = kWidth;
    int m_height = kHeight;
    std::optional<ChildProcess> m_server;
    std::optional<ChildProcess> m_manager;
    void* m_display = nullptr;
};

// Waits until `done` holds or `ms` passed; the last answer of `done`.
bool WaitUntil(const std::function<bool()>& done, int ms, int stepMs = 50);
} // namespace vantor::test
