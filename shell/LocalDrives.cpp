/*
 * Lists the user's readable volumes by their mount roots, in the order the platform filter returns
 * them.
 */
#include "shell/LocalDrives.h"

#include "platform/win/WinMounts.h"

std::vector<std::wstring> GetLocalDrives()
{
    std::vector<std::wstring> drives;
    for (const vantor::win::MOUNT_ENTRY& volume : vantor::win::UserVolumes(vantor::win::ReadMountTable()))
        drives.push_back(volume.root);
    return drives;
}
