/*
 * Starts an Xvfb server on a free display number, with openbox if asked, then queries and drives
 * it for end-to-end tests. ChildProcess wraps fork and execv and caches the waitpid status that
 * Running, Wait and Stop all share. WaitUntil polls a condition against a deadline and backs every
 * wait here. RealDisplay keeps one Xlib connection for listing top-level windows and their
 * properties. Input and screenshots run xdotool and import as separate shell commands.
 */
#include "tests/support/RealDisplay.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

namespace vantor::test
{
namespace
{
// Whether a server holds display `n`. A server takes the lock before it makes its socket,
// so a socket without a lock, or a lock whose process is gone (a server that was killed),
// holds nothing: a new server replaces both.
bool DisplayTaken(int n)
{
    std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
    if (!lock)
        return false;
    long pid = 0;
    // An unreadable or non-positive pid counts as taken, since the number cannot be shown to be
    // free.
    if (!(lock >> pid) || pid <= 0)
        return true;
    // Signal 0 only probes the process. Success, or any error but ESRCH (EPERM for another user's
    // server), means the process still exists.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// A display number nobody uses, from a place that depends on the process so that tests
// running side by side seldom try the same one.
int FreeDisplayNumber(int after)
{
    for (int i = 1; i < 200; ++i) {
        // Numbers stay in 100 to 499. From after = 37 the tries are 138, 139 and so on, wrapping
        // from 499 to 100. After 199 tries the result is -1.
        const int n = 100 + (after + i) % 400;
        if (!DisplayTaken(n))
            return n;
    }
    return -1;
}

// Windows go away between the listing and the questions asked about them; such
// errors are no failure of the test.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

Display* Dpy(void* display)
{
    return static_cast<Display*>(display);
}

std::string TextProperty(Display* d, Window w, Atom name, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // Asks for up to 1024 32-bit units and keeps the bytes only when the type matches and the
    // format is 8-bit; otherwise the result is empty.
    if (XGetWindowProperty(d, w, name, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (actual == type && format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

unsigned long CardinalProperty(Display* d, Window w, Atom name)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(d, w, name, 0, 1, False, AnyPropertyType, &actual, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Xlib returns format-32 data as an array of C longs, hence the unsigned long read.
        // Anything but a single value gives 0.
        if (count == 1 && format == 32)
            value = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return value;
}

bool HasProperty(Display* d, Window w, Atom name)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A zero-length request still reports the property's type; None means the window lacks it.
    if (XGetWindowProperty(d, w, name, 0, 0, False, AnyPropertyType, &actual, &format, &count, &after,
                           &data) != Success)
        return false;
    if (data)
        XFree(data);
    return actual != None;
}

// The client window inside a window manager's frame: the one with WM_STATE.
Window ClientOf(Display* d, Window frame, Atom wmState, int depth)
{
    // XInternAtom with only_if_exists returns None when no client ever set WM_STATE, so no window
    // can carry it.
    if (wmState == None)
        return None;
    if (HasProperty(d, frame, wmState))
        return frame;
    // Windows passes 2, so the search reaches the frame's grandchildren.
    if (depth == 0)
        return None;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(d, frame, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i)
            found = ClientOf(d, children[i], wmState, depth - 1);
        if (children)
            XFree(children);
    }
    return found;
}
} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const std::string& output, const std::string& folder)
{
    m_pid = fork();
    if (m_pid == 0) {
        if (!output.empty()) {
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                // Standard output and error both go to the file. dup2 clears close-on-exec on the
                // copies, so they survive execv while fd itself closes.
                dup2(fd, 1);
                dup2(fd, 2);
            }
        }
        // Exit code 126 marks a folder the child could not enter, and 127 a program execv could
        // not start; Wait returns either as the exit status.
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        // putenv keeps the pointer it is given, so each string is duplicated to outlive `env`.
        for (const std::string& e : env)
            putenv(strdup(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] must be a full path.
        execv(args[0], args.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    // A child still running, or exited but not yet reaped, is killed and reaped here, so no zombie
    // is left.
    if (m_pid > 0 && !m_done) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void ChildProcess::Stop(int ms)
{
    if (m_pid <= 0 || !Running())
        return;
    kill(m_pid, SIGTERM);
    // Wait gives -1 only when the child outlived `ms` after SIGTERM. SIGKILL then follows, with a
    // blocking waitpid that records the final status.
    if (Wait(ms) < 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
        m_done = true;
    }
}

bool ChildProcess::Running()
{
    if (m_done || m_pid <= 0)
        return false;
    // WNOHANG polls without blocking. Once the child is reaped, m_done keeps later calls from
    // calling waitpid on that pid again.
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_done = true;
    return !m_done;
}

int ChildProcess::Wait(int ms)
{
    WaitUntil([this] { return !Running(); }, ms);
    if (!m_done)
        return -1;
    // A child ended by a signal reports 128 plus the signal number: SIGTERM (15) gives 143.
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
}

bool WaitUntil(const std::function<bool()>& done, int ms, int stepMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The condition is checked before the deadline, so `done` runs at least once even when ms
        // is 0.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
}

RealDisplay::RealDisplay(Manager manager, int width, int height) : m_width(width), m_height(height)
{
    // The handler is process-wide: X errors on every connection are ignored from here on.
    XSetErrorHandler(IgnoreXError);
    // Another server may take the number between the look and the start: then the next one.
    int number = static_cast<int>(getpid() % 400);
    for (int attempt = 0; attempt < 5 && !m_display; ++attempt) {
        number = FreeDisplayNumber(number);
        if (number < 0)
            break;
        m_name = ":" + std::to_string(number);
        // Resetting first destroys the previous attempt's child, which kills it if it still runs.
        m_server.reset();
        m_server.emplace(
            std::vector<std::string>{"/usr/bin/Xvfb", m_name, "-screen", "0",
                                     std::to_string(m_width) + "x" + std::to_string(m_height) + "x24",
                                     "-nolisten", "tcp"},
            std::vector<std::string>{}, "/dev/null");
        // The assignment inside the condition keeps the connection once it succeeds. The wait also
        // ends early if the server exits.
        WaitUntil(
            [&] { return !m_server->Running() || (m_display = XOpenDisplay(m_name.c_str())) != nullptr; },
            10000, 100);
        // A server that lost the number ends at once; the connection went to the other one.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (m_display && !m_server->Running()) {
            XCloseDisplay(Dpy(m_display));
            m_display = nullptr;
        }
    }
    if (!m_display) {
        m_error = "Xvfb did not start";
        return;
    }
    if (manager == Manager::Openbox) {
        m_manager.emplace(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                          std::vector<std::string>{"DISPLAY=" + m_name}, "/dev/null");
        // The manager is up once it names itself on the root window.
        Display* d = Dpy(m_display);
        const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        // Failure covers both a timeout and an openbox that is no longer running when the wait
        // ends.
        if (!WaitUntil([&] { return !m_manager->Running() || HasProperty(d, DefaultRootWindow(d), check); },
                       10000, 100) ||
            !m_manager->Running())
            m_error = "openbox did not start";
    }
}

RealDisplay::~RealDisplay()
{
    if (m_display)
        XCloseDisplay(Dpy(m_display));
    if (m_manager)
        m_manager->Stop(2000);
    m_manager.reset();
    if (m_server)
        m_server->Stop(5000);
    m_server.reset();
}

std::vector<ScreenWindow> RealDisplay::Windows() const
{
    std::vector<ScreenWindow> out;
    Display* d = Dpy(m_display);
    if (!d)
        return out;
    XSync(d, False);
    const Window rootWindow = DefaultRootWindow(d);
    const Atom wmState = XInternAtom(d, "WM_STATE", True);
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom netPid = XInternAtom(d, "_NET_WM_PID", False);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, rootWindow, &root, &parent, &children, &count))
        return out;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes frame{};
        // Unmapped, input-only and one-pixel windows are skipped.
        if (!XGetWindowAttributes(d, children[i], &frame) || frame.map_state != IsViewable ||
            frame.c_class == InputOnly || frame.width <= 1 || frame.height <= 1)
            continue;
        Window client = ClientOf(d, children[i], wmState, 2);
        // With no client found inside, the top-level window itself is reported. This happens for
        // override-redirect popups and for every window when no manager runs.
        if (client == None)
            client = children[i];
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, client, &a))
            continue;
        ScreenWindow w;
        w.id = client;
        w.popup = frame.override_redirect;
        w.width = a.width;
        w.height = a.height;
        Window ignored = None;
        // The client's origin is translated to root coordinates, so the position excludes the
        // frame's title bar and borders.
        XTranslateCoordinates(d, client, rootWindow, 0, 0, &w.x, &w.y, &ignored);
        w.title = TextProperty(d, client, netName, utf8);
        // The legacy WM_NAME in STRING type is the fallback for clients that set no UTF-8 name.
        if (w.title.empty())
            w.title = TextProperty(d, client, XA_WM_NAME, XA_STRING);
        w.pid = static_cast<pid_t>(CardinalProperty(d, client, netPid));
        out.push_back(w);
    }
    if (children)
        XFree(children);
    return out;
}

std::optional<ScreenWindow> RealDisplay::WaitWindow(const std::function<bool(const ScreenWindow&)>& match,
                                                    int ms) const
{
    std::optional<ScreenWindow> found;
    WaitUntil(
        [&] {
            const std::vector<ScreenWindow> all = Windows();
            // XQueryTree lists children bottom to top, so scanning from the end finds the topmost
            // match first.
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (match(*it)) {
                    found = *it;
                    return true;
                }
            return false;
        },
        ms, 100);
    return found;
}

bool RealDisplay::WaitGone(unsigned long id, int ms) const
{
    return WaitUntil(
        [&] {
            for (const ScreenWindow& w : Windows())
                if (w.id == id)
                    return false;
            return true;
        },
        ms, 100);
}

bool RealDisplay::Xdotool(const std::string& args) const
{
    // DISPLAY is set for this one shell command and all output is discarded, so only the exit
    // status counts.
    const std::string command = "DISPLAY=" + m_name + " /usr/bin/xdotool " + args + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool RealDisplay::MoveTo(int x, int y) const
{
    return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
}

bool RealDisplay::Click(int x, int y) const
{
    // The pointer arrives and rests a moment before the press, as a hand does.
    return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.15 click 1");
}

bool RealDisplay::DoubleClick(int x, int y) const
{
    // After the pointer settles, xdotool sends two clicks 80 ms apart.
    return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                   " sleep 0.15 click --repeat 2 --delay 80 1");
}

bool RealDisplay::Keys(const std::string& keys) const
{
    return Xdotool("key --delay 40 " + keys);
}

bool RealDisplay::Type(const std::string& text) const
{
    return Xdotool("type --delay 20 '" + text + "'");
}

bool RealDisplay::PointerFree(std::string* why) const
{
    // A button press grabs the pointer until its release; what the check looks for is a
    // grab that stays, so a short wait is allowed.
    int result = GrabSuccess;
    // Polls for up to 600 ms, every 100 ms, with a fresh connection each try so the grab comes
    // from a client other than m_display.
    const bool free = WaitUntil(
        [&] {
            Display* other = XOpenDisplay(m_name.c_str());
            if (!other) {
                result = -1;
                return false;
            }
            // The grab is released at once when it succeeds. AlreadyGrabbed means another client
            // still holds the pointer.
            result = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask | ButtonReleaseMask,
                                  GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
            if (result == GrabSuccess)
                XUngrabPointer(other, CurrentTime);
            XCloseDisplay(other);
            return result == GrabSuccess;
        },
        600, 100);
    if (!free && why)
        *why = result == AlreadyGrabbed ? "AlreadyGrabbed"
               : result == GrabFrozen   ? "GrabFrozen"
               : result == -1           ? "no connection"
                                        : "grab answered " + std::to_string(result);
    return free;
}

bool RealDisplay::Screenshot(const std::string& file) const
{
    const fs::path path = ArtifactDir() / file;
    const std::string command =
        "/usr/bin/import -display " + m_name + " -window root '" + path.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
} // namespace vantor::test
