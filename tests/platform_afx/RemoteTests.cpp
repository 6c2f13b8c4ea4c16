/*
 * Starts the probe program as a separate process and waits until its window can be found by class.
 * It then posts an application message and checks that the probe wrote both parameters to the
 * given file and exited with 0. Once that process is gone, its window handle must be dead.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "WindowTestSupport.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
TEST(RemoteWindows, ASecondProcessFindsTheWindowAndPostsToIt)
{
    TempDir dir;
    const std::string out = dir.Child("received.txt");
    QProcess probe;
    probe.start(QStringLiteral(VANTOR_PROBE_EXE), {QString::fromStdString(out)});
    ASSERT_TRUE(probe.waitForStarted(20000));
    HWND found = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (found = ::FindWindowW(L"remoteprobe", nullptr)) != nullptr; }, 20000));
    EXPECT_TRUE(::IsWindow(found));
    EXPECT_EQ(::FindWindowW(L"RemoteProbe", L"another title"), nullptr);
    EXPECT_TRUE(::PostMessage(found, WM_APP + 7, 1234, -5));
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(ReadFile(out), "1234 -5");
    // The window went with its process: posting to it is refused.
    EXPECT_FALSE(::IsWindow(found));
    EXPECT_FALSE(::PostMessage(found, WM_APP + 7, 1, 0));
    EXPECT_EQ(::FindWindowW(L"RemoteProbe", nullptr), nullptr);
}
} // namespace
