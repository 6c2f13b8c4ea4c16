/*
 * Reads the mount table, keeps the volumes a user opens recordings from, and tells the program's
 * top-level windows when one appears or vanishes. ParseMountTable turns the text into entries and
 * undoes the octal escapes. ReadSystemMountTable adds each entry's removable flag. UserVolumes
 * removes duplicates, filters and orders the entries. PollMountsNow compares the result with the
 * mount points seen last time and broadcasts WM_DEVICECHANGE for each difference. The first poll
 * only records what is mounted, so volumes present at start-up are never announced. The reader is
 * swapped under g_readerLock, while g_known and g_primed are touched only on the UI thread.
 */
#include "platform/win/WinMounts.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/win/WinDevice.h"
#include "platform/win/WndTable.h"

namespace vantor::win
{
namespace
{
// Interval of the watcher's QTimer, in milliseconds.
constexpr int kPollMs = 1000;

// Replaces a backslash followed by exactly three octal digits with the one byte they give, and
// keeps any other backslash as it is. For example, "My\040Disk" becomes "My Disk": at the
// backslash the digits "040" parse as octal 32, and i steps past them.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // i + 3 < size makes sure the three digits at i+1..i+3 exist before all_of reads them.
        const bool octal =
            field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<long>(i) + 1, field.begin() + static_cast<long>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            out.push_back(static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8)));
            i += 3;
        } else
            out.push_back(field[i]);
    }
    return out;
}

std::wstring Wide(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdWString();
}

std::string Narrow(const std::wstring& wide)
{
    return QString::fromStdWString(wide).toUtf8().toStdString();
}

// True only when the file opens and its first number is nonzero; a missing or unreadable file
// counts as not removable.
bool ReadFlag(const std::string& path)
{
    std::ifstream in(path);
    int v = 0;
    return in >> v && v != 0;
}

// The block device's "removable" attribute; a partition asks its disk.
bool IsRemovableDevice(const std::string& device)
{
    // Only paths under /dev/ name block devices; anything else is not removable.
    if (device.rfind("/dev/", 0) != 0)
        return false;
    char resolved[PATH_MAX];
    // Resolves links such as the by-id or by-label aliases to the kernel's own device node, whose
    // last component names the entry under /sys/class/block.
    if (!realpath(device.c_str(), resolved))
        return false;
    // The kernel name, for example "/dev/sdb1" gives "sdb1".
    const std::string name = std::string(resolved).substr(std::string(resolved).rfind('/') + 1);
    char sys[PATH_MAX];
    // The sysfs entry is a link into the device tree; resolving it puts a partition's directory
    // directly inside its disk's directory.
    if (!realpath(("/sys/class/block/" + name).c_str(), sys))
        return false;
    std::string dir = sys;
    // Looks at most two levels: the device itself, then its parent (for .../sdb/sdb1, next
    // .../sdb). The first "removable" file found decides.
    for (int up = 0; up < 2 && !dir.empty(); ++up) {
        if (access((dir + "/removable").c_str(), R_OK) == 0)
            return ReadFlag(dir + "/removable");
        dir = dir.substr(0, dir.rfind('/'));
    }
    return false;
}

bool UnderMediaFolder(const std::wstring& root)
{
    // A plain "/media" does not match; only paths inside the folder do.
    return root.rfind(L"/media/", 0) == 0 || root.rfind(L"/run/media/", 0) == 0;
}

bool IsSkippedType(const std::wstring& type)
{
    // System, memory, network and optical file systems hold no recorder disk.
    static const std::set<std::wstring> skipped = {L"proc",        L"sysfs",      L"devtmpfs",
                                                   L"devpts",      L"tmpfs",      L"ramfs",
                                                   L"cgroup",      L"cgroup2",    L"securityfs",
                                                   L"pstore",      L"bpf",        L"debugfs",
                                                   L"tracefs",     L"configfs",   L"fusectl",
                                                   L"mqueue",      L"hugetlbfs",  L"autofs",
                                                   L"binfmt_misc", L"overlay",    L"squashfs",
                                                   L"nsfs",        L"rpc_pipefs", L"efivarfs",
                                                   L"selinuxfs",   L"swap",       L"nfs",
                                                   L"nfs4",        L"cifs",       L"smb3",
                                                   L"smbfs",       L"sshfs",      L"fuse.sshfs",
                                                   L"9p",          L"afs",        L"ceph",
                                                   L"glusterfs",   L"davfs",      L"fuse.gvfsd-fuse",
                                                   L"iso9660",     L"udf"};
    // Exact match only, so a type not listed counts as a disk file system.
    return skipped.count(type) != 0;
}

// Guards Reader(), so a swap by SetMountTableReader and a copy in ReadMountTable do not overlap.
std::mutex g_readerLock;
MountTableReader& Reader()
{
    // An empty std::function here means the system's own table.
    static MountTableReader reader;
    return reader;
}

// UI thread only.
std::set<std::wstring> g_known;
// False until the first poll has filled g_known without broadcasting.
bool g_primed = false;

// Sends one DEV_BROADCAST_VOLUME record to every top-level window. The root is cut to the array
// size minus one, and the zeroed record keeps the terminator.
void Broadcast(DWORD event, const MOUNT_ENTRY& volume)
{
    DEV_BROADCAST_VOLUME record{};
    record.dbcv_size = sizeof record;
    record.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    record.dbcv_flags = volume.removable ? DBTF_MEDIA : 0;
    std::wcsncpy(record.dbcv_root, volume.root.c_str(), std::size(record.dbcv_root) - 1);
    // Targets are collected first, and each one is checked with Lookup again before sending, so a
    // window destroyed while an earlier one handles the message is skipped.
    std::vector<HWND> targets;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (HWND h = HandleOf(w); h && Lookup(h) && !(Lookup(h)->style & WS_CHILD))
            targets.push_back(h);
    for (HWND h : targets)
        if (Lookup(h))
            SendMessage(h, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&record));
}
} // namespace

// Splits each line on whitespace. A line with fewer than three fields is skipped, and fields after
// the type are ignored. The removable flag stays false here and is set by ReadSystemMountTable.
std::vector<MOUNT_ENTRY> ParseMountTable(const std::string& text)
{
    std::vector<MOUNT_ENTRY> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, root, type;
        if (!(fields >> device >> root >> type))
            continue;
        out.push_back({Wide(Unescape(device)), Wide(Unescape(root)), Wide(Unescape(type)), false});
    }
    return out;
}

std::vector<MOUNT_ENTRY> ReadSystemMountTable()
{
    std::ifstream in("/proc/self/mounts");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<MOUNT_ENTRY> table = ParseMountTable(text.str());
    for (MOUNT_ENTRY& e : table)
        e.removable = UnderMediaFolder(e.root) || IsRemovableDevice(Narrow(e.device));
    return table;
}

void SetMountTableReader(MountTableReader reader)
{
    std::lock_guard<std::mutex> lock(g_readerLock);
    Reader() = std::move(reader);
}

// Copies the reader under the lock and calls it after the lock is released, so a slow reader does
// not block SetMountTableReader, and a reader that calls it does not deadlock.
std::vector<MOUNT_ENTRY> ReadMountTable()
{
    MountTableReader reader;
    {
        std::lock_guard<std::mutex> lock(g_readerLock);
        reader = Reader();
    }
    return reader ? reader() : ReadSystemMountTable();
}

// Example: entries A on /mnt/x then B on /mnt/x leave B alone, in A's position. After that, only
// /dev devices with disk types, outside /boot and readable and searchable by the user, are kept.
std::vector<MOUNT_ENTRY> UserVolumes(const std::vector<MOUNT_ENTRY>& table)
{
    // A later mount on the same point hides the earlier one.
    std::vector<MOUNT_ENTRY> last;
    for (const MOUNT_ENTRY& e : table) {
        auto same =
            std::find_if(last.begin(), last.end(), [&](const MOUNT_ENTRY& k) { return k.root == e.root; });
        if (same != last.end())
            *same = e;
        else
            last.push_back(e);
    }
    std::vector<MOUNT_ENTRY> removable;
    std::vector<MOUNT_ENTRY> fixed;
    for (MOUNT_ENTRY e : last) {
        if (e.device.rfind(L"/dev/", 0) != 0 || IsSkippedType(e.fsType))
            continue;
        if (e.root == L"/boot" || e.root.rfind(L"/boot/", 0) == 0)
            continue;
        // access checks with the real user id, so a mount point the user cannot list is dropped.
        if (access(Narrow(e.root).c_str(), R_OK | X_OK) != 0)
            continue;
        // Mount points never end in a separator, except the root itself.
        while (e.root.size() > 1 && e.root.back() == L'/')
            e.root.pop_back();
        (e.removable ? removable : fixed).push_back(e);
    }
    // Removable volumes first, then fixed ones, each group in table order.
    removable.insert(removable.end(), fixed.begin(), fixed.end());
    return removable;
}

// Does nothing off the UI thread. Removals are broadcast before arrivals. A removed volume is
// announced with only its root, because its old entry is not kept.
void PollMountsNow()
{
    if (!IsGuiThread())
        return;
    const std::vector<MOUNT_ENTRY> volumes = UserVolumes(ReadMountTable());
    std::set<std::wstring> now;
    for (const MOUNT_ENTRY& v : volumes)
        now.insert(v.root);
    if (!g_primed) {
        g_primed = true;
        g_known = now;
        return;
    }
    // g_known is updated before any broadcast. A handler that polls again during SendMessage then
    // sees the new set and does not announce the same change twice.
    const std::set<std::wstring> before = g_known;
    g_known = now;
    for (const std::wstring& root : before)
        if (!now.count(root))
            Broadcast(DBT_DEVICEREMOVECOMPLETE, MOUNT_ENTRY{L"", root, L"", false});
    for (const MOUNT_ENTRY& v : volumes)
        if (!before.count(v.root))
            Broadcast(DBT_DEVICEARRIVAL, v);
}

// Runs once, on the UI thread, with an application object. The first poll records the current
// mounts synchronously, and the timer is parented to the application, so it is destroyed with it.
void EnsureMountWatcher()
{
    static bool started = false;
    if (started || !IsGuiThread() || !QCoreApplication::instance())
        return;
    started = true;
    PollMountsNow();
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] { PollMountsNow(); });
    timer->start(kPollMs);
}
} // namespace vantor::win
