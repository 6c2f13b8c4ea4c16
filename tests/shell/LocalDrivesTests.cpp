/*
 * Checks GetLocalDrives against a substituted mount table. The entry whose path was never created
 * is dropped. The removable card comes before the disk, and the disk loses its trailing '/'. The
 * machine's real table is then restored.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win/WinMounts.h"
#include "shell/LocalDrives.h"
#include "tests/support/TestPaths.h"

using vantor::test::TempDir;
using vantor::win::MOUNT_ENTRY;

TEST(LocalDrives, AreTheReadableVolumesRemovableFirstWithoutTrailingSeparator)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "disk");
    std::filesystem::create_directories(dir.Path() / "DVR CARD");
    const std::wstring disk = (dir.Path() / "disk").wstring();
    const std::wstring card = (dir.Path() / "DVR CARD").wstring();
    vantor::win::SetMountTableReader([&] {
        return std::vector<MOUNT_ENTRY>{{L"/dev/sda1", disk + L"/", L"ext4", false},
                                        {L"//nas/video", (dir.Path() / "nas").wstring(), L"cifs", false},
                                        {L"/dev/sdb1", card, L"vfat", true}};
    });
    EXPECT_EQ(GetLocalDrives(), (std::vector<std::wstring>{card, disk}));
    // Passing nullptr puts the machine's own mount reader back for the check that follows.
    vantor::win::SetMountTableReader(nullptr);
    // The machine's own table gives mount points, never with a trailing separator.
    for (const std::wstring& root : GetLocalDrives())
        EXPECT_TRUE(root == L"/" || root.back() != L'/') << std::string(root.begin(), root.end());
}
