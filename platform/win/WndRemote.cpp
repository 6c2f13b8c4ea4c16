/*
 * Lets processes of the same user find each other's top-level windows and post messages to them.
 * PublishTopLevelWindows writes this process's windows into a per-pid list file in a private
 * folder, after starting a local socket beside it that is served on the UI thread.
 * FindRemoteWindow scans the other lists and gives each match a local handle, recorded in
 * g_remotes with its pid and foreign handle. PostRemoteMessage writes one Wire record to the
 * owner's socket, where ServeOne turns it into a PostMessage.
 */
#include "platform/win/WndRemote.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QString>
#include <QWidget>

#include "platform/win/WinSingleInstance.h"
#include "platform/win/WndTable.h"

namespace vantor::win
{
namespace
{
// One posted message on the wire.
struct Wire
{
    quint64 hwnd;
    quint32 message;
    quint32 reserved;
    quint64 wParam;
    qint64 lParam;
};
// Both ends read and write the raw struct, so its size is pinned; reserved fills the four bytes
// that would otherwise be padding before wParam.
static_assert(sizeof(Wire) == 32);

// Where a local remote handle leads: the owning process, and the handle as that process listed it.
struct Remote
{
    pid_t pid;
    quint64 hwnd;
};

// Guards g_remotes and g_nextRemote, which FindRemoteWindow, IsRemoteWindow and PostRemoteMessage
// share.
std::mutex g_lock;
std::map<HWND, Remote> g_remotes;
// Remote handles count up from their own start value in steps of 4 and are never handed out twice
// in this process.
UINT_PTR g_nextRemote = 0x7f000000;
// The listening socket is -1 until StartServer succeeds; after that it also marks that this
// process publishes its windows.
int g_listen = -1;
QSocketNotifier* g_notifier = nullptr;

// The window lists and sockets lie in a folder inside the single-instance folder, which
// has its owner, type and mode checks and its fallbacks; empty when there is none.
QString Folder()
{
    const std::string folder = GetPrivateSubfolder("windows");
    return folder.empty() ? QString() : QFile::decodeName(folder.c_str());
}

QString ListPath(const QString& folder, pid_t pid)
{
    return folder + QStringLiteral("/%1.wnd").arg(pid);
}

QByteArray SocketPath(const QString& folder, pid_t pid)
{
    return QFile::encodeName(folder + QStringLiteral("/%1.sock").arg(pid));
}

bool Alive(pid_t pid)
{
    // Signal 0 only checks that the process exists; EPERM means it exists but may not be signalled
    // by this process.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Where this process listens and lists its windows, once it does.
QString g_folder;

// Removes this process's files when it ends.
struct Cleanup
{
    // Runs when static objects are destroyed at a normal exit. A process that ends otherwise
    // leaves its files, which FindRemoteWindow removes once the pid is gone.
    ~Cleanup()
    {
        if (g_listen >= 0) {
            ::unlink(SocketPath(g_folder, ::getpid()).constData());
            ::unlink(QFile::encodeName(ListPath(g_folder, ::getpid())).constData());
        }
    }
};
Cleanup g_cleanup;

void ServeOne(int client)
{
    // A peer writes its records and closes; a slow one is cut off.
    timeval timeout{0, 300000};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    // A record is read in pieces until all 32 bytes are in. End of stream, an error or the timeout
    // ends the connection, and a partial record is dropped.
    Wire wire{};
    for (;;) {
        size_t got = 0;
        while (got < sizeof(wire)) {
            const ssize_t n = ::read(client, reinterpret_cast<char*>(&wire) + got, sizeof(wire) - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (got != sizeof(wire))
            break;
        HWND hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(wire.hwnd));
        WndEntry* e = Lookup(hwnd);
        // Only this process's top-level windows take messages from outside.
        if (e && !(e->style & WS_CHILD))
            PostMessage(hwnd, wire.message, static_cast<WPARAM>(wire.wParam),
                        static_cast<LPARAM>(wire.lParam));
    }
    ::close(client);
}

void StartServer(const QString& folder)
{
    // Without an application there is no event loop to drive the notifier; a call after a
    // successful start does nothing.
    if (g_listen >= 0 || !QCoreApplication::instance())
        return;
    const QByteArray path = SocketPath(folder, ::getpid());
    sockaddr_un addr{};
    // The path and its terminating zero must fit in sun_path. addr was zeroed, so the copy below
    // leaves that zero in place.
    if (path.size() >= static_cast<int>(sizeof(addr.sun_path)))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ::unlink(path.constData());
    // The socket file of an earlier process with the same pid was removed just above; otherwise
    // bind would fail because the address is in use.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    g_listen = fd;
    g_folder = folder;
    g_notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    // The listening socket is non-blocking, so accept4 fails once no connection waits, which ends
    // the loop. Each client is served to its end before the next is accepted.
    QObject::connect(g_notifier, &QSocketNotifier::activated, [] {
        for (;;) {
            const int client = ::accept4(g_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                break;
            ServeOne(client);
        }
    });
}

struct Listed
{
    quint64 hwnd;
    QString cls;
    QString title;
};

// Parses lines of the form "hex handle, tab, class, tab, title", with both texts percent-encoded.
// Lines without exactly three fields or with a bad handle are skipped, and a missing file gives an
// empty list.
std::vector<Listed> ReadList(const QString& folder, pid_t pid)
{
    std::vector<Listed> out;
    if (folder.isEmpty())
        return out;
    QFile file(ListPath(folder, pid));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 3)
            continue;
        bool ok = false;
        const quint64 hwnd = parts[0].toULongLong(&ok, 16);
        if (ok)
            out.push_back(Listed{hwnd, QString::fromUtf8(QByteArray::fromPercentEncoding(parts[1])),
                                 QString::fromUtf8(QByteArray::fromPercentEncoding(parts[2]))});
    }
    return out;
}
} // namespace

void PublishTopLevelWindows()
{
    if (!IsGuiThread())
        return;
    QByteArray list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        HWND h = HandleOf(w);
        WndEntry* e = h ? Lookup(h) : nullptr;
        // Child windows, windows being destroyed and windows without a class are left out.
        if (!e || (e->style & WS_CHILD) || e->destroying || !e->cls)
            continue;
        // Percent-encoding turns tabs and newlines in a title into %09 and %0A, so they cannot
        // break the line format.
        list += QByteArray::number(static_cast<qulonglong>(reinterpret_cast<UINT_PTR>(h)), 16) + '\t' +
                QString::fromStdWString(e->cls->name).toUtf8().toPercentEncoding() + '\t' +
                QString::fromStdWString(e->text).toUtf8().toPercentEncoding() + '\n';
    }
    // Once listening, the lists stay beside the socket.
    const QString folder = g_listen >= 0 ? g_folder : Folder();
    if (folder.isEmpty())
        return;
    const QString path = ListPath(folder, ::getpid());
    // With no windows left, the stale list is removed and no server is started.
    if (list.isEmpty()) {
        QFile::remove(path);
        return;
    }
    // The socket must exist before the list that advertises it; if listening fails, nothing is
    // listed.
    StartServer(folder);
    if (g_listen < 0)
        return;
    // QSaveFile writes a temporary file and renames it on commit, so a reader sees the old list or
    // the new one, never part of one.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(list);
        file.commit();
    }
}

// A null className or windowName matches anything. The class is compared ignoring case and the
// title exactly, and the first match found is returned.
HWND FindRemoteWindow(LPCTSTR className, LPCTSTR windowName)
{
    const QString path = Folder();
    if (path.isEmpty())
        return nullptr;
    const QDir folder(path);
    for (const QString& name : folder.entryList({QStringLiteral("*.wnd")}, QDir::Files)) {
        bool ok = false;
        // "1234.wnd" without its four-character suffix gives pid 1234; names that are not numbers
        // are skipped.
        const pid_t pid = static_cast<pid_t>(name.chopped(4).toInt(&ok));
        if (!ok || pid == ::getpid())
            continue;
        if (!Alive(pid)) {
            // A process that ended without tidying up.
            QFile::remove(folder.filePath(name));
            QFile::remove(folder.filePath(QStringLiteral("%1.sock").arg(pid)));
            continue;
        }
        for (const Listed& w : ReadList(path, pid)) {
            if (className && w.cls.compare(QString::fromWCharArray(className), Qt::CaseInsensitive) != 0)
                continue;
            if (windowName && w.title != QString::fromWCharArray(windowName))
                continue;
            // The same foreign window found twice gets the same local handle back.
            std::lock_guard<std::mutex> guard(g_lock);
            for (const auto& [handle, remote] : g_remotes)
                if (remote.pid == pid && remote.hwnd == w.hwnd)
                    return handle;
            HWND handle = reinterpret_cast<HWND>(g_nextRemote);
            g_nextRemote += 4;
            g_remotes[handle] = Remote{pid, w.hwnd};
            return handle;
        }
    }
    return nullptr;
}

// True only while the owning process lives and its current list still holds the window, so a
// closed window stops counting even though its handle stays in g_remotes.
bool IsRemoteWindow(HWND hwnd)
{
    Remote remote{};
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_remotes.find(hwnd);
        if (it == g_remotes.end())
            return false;
        // The entry is copied so the lock is not held across the process check and the file read.
        remote = it->second;
    }
    if (!Alive(remote.pid))
        return false;
    for (const Listed& w : ReadList(Folder(), remote.pid))
        if (w.hwnd == remote.hwnd)
            return true;
    return false;
}

BOOL PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsRemoteWindow(hwnd))
        return FALSE;
    Remote remote{};
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // IsRemoteWindow has just found this handle, so operator[] finds the entry rather than
        // creating one.
        remote = g_remotes[hwnd];
    }
    const QString folder = Folder();
    if (folder.isEmpty())
        return FALSE;
    const QByteArray path = SocketPath(folder, remote.pid);
    sockaddr_un addr{};
    if (path.size() >= static_cast<int>(sizeof(addr.sun_path)))
        return FALSE;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // The socket is blocking, so connect fails at once when nobody listens on the path.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return FALSE;
    const Wire wire{remote.hwnd, message, 0, static_cast<quint64>(wParam), static_cast<qint64>(lParam)};
    const bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
                      ::write(fd, &wire, sizeof(wire)) == static_cast<ssize_t>(sizeof(wire));
    ::close(fd);
    // TRUE means the whole record reached the socket, not that the window handled it.
    return sent ? TRUE : FALSE;
}
} // namespace vantor::win
