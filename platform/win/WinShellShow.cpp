#include "platform/win/WinShellShow.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

#include "platform/win/WinError.h"
#include "platform/win/WinShell.h"

extern char** environ;

namespace
{
// A file manager that does not answer within this is taken as absent.
constexpr int kBusTimeoutMs = 3000;

// The session bus of the moment: its address is read at each call, so a
// bus that appears later (or a test's own bus) is found.
bool AskFileManager(const QString& file)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty() || !QCoreApplication::instance())
        return false;
    const QString name =
        QStringLiteral("vantor-filemanager-") +
        QString::fromLatin1(QCryptographicHash::hash(address, QCryptographicHash::Md5).toHex());
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), name);
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// xdg-open with the folder as its one argument; reaped on a thread of its own.
bool RunOpener(const QString& folder)
{
    const std::string target = folder.toUtf8().toStdString();
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}
} // namespace

BOOL OpenFolderWindow(LPCWSTR folder)
{
    const QFileInfo info(QString::fromWCharArray(folder ? folder : L""));
    if (!folder || !*folder || !info.isDir()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!RunOpener(info.absoluteFilePath())) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return FALSE;
    }
    return TRUE;
}

BOOL ShowFileInFolder(LPCWSTR path)
{
    const QFileInfo info(QString::fromWCharArray(path ? path : L""));
    if (!path || !*path || !info.exists()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (AskFileManager(info.absoluteFilePath()))
        return TRUE;
    const std::wstring folder = (info.isDir() ? info.absoluteFilePath() : info.absolutePath()).toStdWString();
    return OpenFolderWindow(folder.c_str());
}
