#pragma once

// The mounted volumes, read from the system's mount table, and the watcher
// that tells the program's windows when one comes or goes (WM_DEVICECHANGE,
// platform/win/WinDevice.h). Volumes take the place of drive letters: a
// volume is named by its mount point, without a trailing separator.

#include <functional>
#include <string>
#include <vector>

namespace vantor::win
{
struct MOUNT_ENTRY
{
    std::wstring device; // "/dev/sdb1"
    std::wstring root;   // the mount point
    std::wstring fsType; // "vfat", "ext4", ...
    bool removable = false;
};

// Lines of /proc/self/mounts: device, mount point, type, ...; the octal
// escapes of blanks and backslashes (\040, \011, \012, \134) are undone.
std::vector<MOUNT_ENTRY> ParseMountTable(const std::string& text);

// The system's table, each entry's removable flag read from the block
// device's "removable" attribute or its place under /media or /run/media.
std::vector<MOUNT_ENTRY> ReadSystemMountTable();

// Where the table comes from: the system by default, a fixed list in tests.
using MountTableReader = std::function<std::vector<MOUNT_ENTRY>()>;
void SetMountTableReader(MountTableReader reader); // empty: the system's again
std::vector<MOUNT_ENTRY> ReadMountTable();

// The volumes a person opens recordings from: disks and cards (a block
// device with a disk file system) whose mount point the user can read;
// no system, network or optical file systems, nothing under /boot. Each
// mount point once; removable ones first, each group in table order.
std::vector<MOUNT_ENTRY> UserVolumes(const std::vector<MOUNT_ENTRY>& table);

// Watches the table (every second, on the UI thread) and sends
// WM_DEVICECHANGE with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE and the
// volume to every top-level window for each user volume that came or went.
// Started once with the first top-level window.
void EnsureMountWatcher();
// Compares the table with the last look now (tests, and the watcher's timer).
void PollMountsNow();
} // namespace vantor::win
