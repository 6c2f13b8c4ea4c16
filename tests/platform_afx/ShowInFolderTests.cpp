// Showing a file in the file manager: through a file manager answering on a
// private session bus, else by opening its folder with the desktop's opener
// (a stand-in script that writes down the arguments it was given).

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "WindowTestSupport.h"
#include "platform/win/WinShell.h"
#include "platform/win/WinShellShow.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// An awkward name: blanks, quotes and a shell command must all stay part of the path.
const char kOddName[] = "it's \"odd\"; echo bad >x.mdv";

// Puts an xdg-open script first on PATH that records its argument count and first argument. It
// writes a .part file and renames it to the log, so Opened() only turns true once the record is
// complete. The destructor restores the saved PATH.
class FakeOpener
{
public:
    FakeOpener()
    {
        std::filesystem::create_directories(m_dir.Path() / "bin");
        const auto script = m_dir.Path() / "bin" / "xdg-open";
        WriteFile(script, "#!/bin/sh\n{ echo \"$#\"; printf '%s' \"$1\"; } > \"" + Log() + ".part\"\nmv \"" +
                              Log() + ".part\" \"" + Log() + "\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", ((m_dir.Path() / "bin").string() + ":" + m_oldPath).c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", m_oldPath.c_str(), 1); }
    std::string Log() const { return (m_dir.Path() / "opened.txt").string(); }
    bool Opened() const { return std::filesystem::exists(Log()); }

private:
    TempDir m_dir;
    std::string m_oldPath;
};

class BusAddress
{
public:
    // An empty address unsets the variable so that no session bus can be reached; the destructor
    // puts back the saved value.
    explicit BusAddress(const QByteArray& address)
    {
        m_old = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        if (address.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    ~BusAddress() { qputenv("DBUS_SESSION_BUS_ADDRESS", m_old); }

private:
    QByteArray m_old;
};

TEST(ShowInFolder, WithoutAFileManagerTheFolderOpensAsOneArgument)
{
    TempDir dir;
    const auto folder = dir.Path() / kOddName;
    std::filesystem::create_directories(folder);
    WriteFile(folder / "clip.mdv", "x");
    FakeOpener opener;
    BusAddress noBus("");

    // The parameter uses the /select, form with a leading blank. With no bus, the expected result
    // is the file's folder opened as one argument.
    const std::wstring parameters = L" /select," + (folder / "clip.mdv").wstring();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", L"Explorer.exe", parameters.c_str(), nullptr, SW_SHOWDEFAULT));
    EXPECT_GT(result, 32);
    // The opener runs as a separate process, so the test pumps for up to ten seconds until its log
    // appears.
    ASSERT_TRUE(PumpUntil([&] { return opener.Opened(); }, 10000));
    EXPECT_EQ(ReadFile(opener.Log()), "1\n" + folder.string());
    // Checks that no x.mdv, the target of the redirect inside the name, appeared beside the clip.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.mdv"));

    // A folder given as the parameter opens that folder; a missing file shows nothing.
    std::filesystem::remove(opener.Log());
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"Explorer.exe",
                                                      folder.wstring().c_str(), nullptr, SW_SHOWDEFAULT)),
              32);
    ASSERT_TRUE(PumpUntil([&] { return opener.Opened(); }, 10000));
    EXPECT_EQ(ReadFile(opener.Log()), "1\n" + folder.string());
    EXPECT_FALSE(ShowFileInFolder((folder / "missing.mdv").wstring().c_str()));
}

// The file manager's side of ShowItems, on a thread of its own.
class FakeFileManager : public QDBusVirtualObject
{
public:
    std::mutex lock;
    QStringList shown;
    // Only ShowItems is handled. Its first argument is stored under the lock because this runs on
    // the service thread while the test thread reads it, and an empty reply is sent so the
    // caller's call completes.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        {
            std::lock_guard<std::mutex> hold(lock);
            shown = message.arguments().value(0).toStringList();
        }
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

TEST(ShowInFolder, AFileManagerOnTheBusShowsTheFileSelected)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QProcess bus;
    bus.start(daemon,
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    // PumpUntil keeps retrying a 50 ms waitForReadyRead until the address line printed by
    // --print-address=1 can be read.
    ASSERT_TRUE(PumpUntil([&] { return bus.canReadLine() || bus.waitForReadyRead(50); }, 10000));
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());

    QThread serviceThread;
    serviceThread.start();
    auto* manager = new FakeFileManager;
    // The manager lives on serviceThread, so its messages are handled there and not on the test
    // thread.
    manager->moveToThread(&serviceThread);
    QDBusConnection service =
        QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake-fm"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), manager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    TempDir dir;
    const auto file = dir.Path() / kOddName;
    WriteFile(file, "x");
    FakeOpener opener;
    {
        // The private bus address is set only around this call; afterwards the original address is
        // back.
        BusAddress useBus(address);
        EXPECT_TRUE(ShowFileInFolder(file.wstring().c_str()));
    }
    {
        std::lock_guard<std::mutex> hold(manager->lock);
        ASSERT_EQ(manager->shown.size(), 1);
        // The shown entry is a URL; turned back into a local path, it must equal the odd file name
        // exactly.
        EXPECT_EQ(QUrl(manager->shown.first()).toLocalFile().toStdString(), file.string());
    }
    PumpFor(100);
    // After a short pump the opener must still not have run, because the bus route replaced the
    // folder fallback.
    EXPECT_FALSE(opener.Opened());

    // Teardown runs in this order so the object is unregistered and its thread stopped before the
    // manager is deleted.
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-fm"));
    serviceThread.quit();
    serviceThread.wait();
    delete manager;
    bus.kill();
    bus.waitForFinished(5000);
}
} // namespace
