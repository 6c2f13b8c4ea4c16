#pragma once

// What the playback tests share: generated recording groups, a stand-in for the playback
// library that notes every call, a sink board that collects the pictures each window is
// handed, and an application object whose message boxes answer from a script.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "libs/strova/strova.h"
#include "libs/strova/strova_sink.h"
#include "platform/afx/Afx.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/RectText.h"
#include "tests/support/TestRecording.h"
#include "tools/mkrecorder/Mkrecorder.h"

#include "playback/StrovaPlayerCalls.h"

namespace playtest
{
// A small disk of one day in `root`: `channels` channels, 192 x 96 at 25 fps, gop 25.
mkrecorder::DiskOptions SmallDisk(const std::string& root, int channels);
// Writes the disk and returns its recording groups in start order (empty on failure).
std::vector<FILE_GROUP> MakeGroups(const mkrecorder::DiskOptions& options);
using vantor::test::Records;

// A library that only notes what it is asked, with scripted answers. Handles are 0x51.
struct FakeLibrary
{
    static constexpr STROVA_HPLAYER kHandle = 0x51;
    std::vector<std::string> calls;
    std::deque<int> openResults; // one per open call; empty answers 0
    int videoWidth = 0;
    int videoHeight = 0;
    int jpegResult = 0;
    int bmpResult = 0;
    int durationMs = 60000;
    int Count(const std::string& prefix) const;
};
FakeLibrary& Fake();
// Resets the fake and returns its call table.
const StrovaPlayerCalls* FakeCalls();

// The pictures one window was handed.
struct Seen
{
    std::uint64_t stamp = 0;
    int width = 0;
    int height = 0;
    STROVA_VIEW view{};
};
class PictureBoard
{
public:
    PictureBoard();
    ~PictureBoard();
    static HWND Window(int id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }
    std::vector<Seen> Pictures(int window);
    Seen Last(int window);
    // Waits until the window was handed a picture that `pred` accepts; false on time-out.
    bool WaitFor(int window, const std::function<bool(const Seen&)>& pred, int timeoutMs = 20000);
    // Waits until the window was handed more than `count` pictures.
    bool WaitCount(int window, std::size_t count, int timeoutMs = 20000);

private:
    class Sink;
    static std::shared_ptr<IStrovaFrameSink> Make(HWND hwnd, void* user);
    std::mutex m_lock;
    std::vector<std::shared_ptr<Sink>> m_sinks;
};

// The application object of a test: every message box the code shows is noted and answered
// from the front of `answers` (IDOK when it is empty).
class ScriptedApp : public CWinApp
{
public:
    ScriptedApp() : CWinApp(L"vantor") {}
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
    std::vector<std::wstring> texts;
    std::deque<int> answers;
};

// Modal windows are driven by the shared driver.
using vantor::test::Click;
using vantor::test::ModalDriver;
using vantor::test::TypeText;
} // namespace playtest

// Rectangles in failure messages: the framework would print a CRect as bytes before it
// thought of its RECT base.
inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << vantor::test::RectText(r);
}
