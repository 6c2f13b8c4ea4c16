/*
 * Tests the mount-table helpers. ParseMountTable turns text in the /proc/mounts layout into
 * MOUNT_ENTRY records, and ReadSystemMountTable reads the live table. UserVolumes filters and
 * orders a table. The last test builds real directories under a TempDir, so whether a mount point
 * exists is under the test's control.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win/WinMounts.h"
#include "tests/support/TestPaths.h"

using namespace vantor::win;
using vantor::test::TempDir;

namespace
{
TEST(MountTable, ParsesFieldsAndUndoesTheEscapes)
{
    // "broken-line" lacks the fields of a mount line and is dropped, so five lines give four
    // entries; the octal escapes \040 and \134 come back as a space and a backslash.
    const std::string text = "proc /proc proc rw,nosuid 0 0\n"
                             "/dev/sdb1 /media/ann/DVR\\040DISK vfat rw,uid=1000 0 0\n"
                             "/dev/sda2 / ext4 rw,relatime 0 0\n"
                             "broken-line\n"
                             "/dev/sdc1 /mnt/back\\134slash exfat rw 0 0\n";
    const std::vector<MOUNT_ENTRY> table = ParseMountTable(text);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1].device, L"/dev/sdb1");
    EXPECT_EQ(table[1].root, L"/media/ann/DVR DISK");
    EXPECT_EQ(table[1].fsType, L"vfat");
    EXPECT_EQ(table[2].root, L"/");
    EXPECT_EQ(table[3].root, L"/mnt/back\\slash");
}

TEST(MountTable, TheSystemTableCanBeRead)
{
    // Whatever this machine mounts, the table has its root.
    const std::vector<MOUNT_ENTRY> table = ReadSystemMountTable();
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](const MOUNT_ENTRY& e) { return e.root == L"/"; }));
}

TEST(UserVolumes, KeepsReadableDisksRemovableFirstInTableOrder)
{
    TempDir dir;
    // make creates a folder under the temp directory and returns its wide path, so those entries
    // point at folders that exist; "gone" is never created.
    auto make = [&](const char* name) {
        std::filesystem::create_directories(dir.Path() / name);
        return (dir.Path() / name).wstring();
    };
    const std::wstring fixedA = make("fixedA");
    const std::wstring card = make("card");
    const std::wstring fixedB = make("fixedB");
    const std::wstring stick = make("stick");
    const std::wstring hidden = make("hidden");
    // Of these, only card, stick, fixedA and fixedB come back. Dropped are the proc, nfs, iso9660
    // and tmpfs entries, /boot/efi, the missing "gone" folder, and "hidden", whose later tmpfs
    // mount covers it. fixedB's trailing slash does not stop it matching its folder.
    const std::vector<MOUNT_ENTRY> table = {
        {L"proc", L"/proc", L"proc", false},
        {L"/dev/sda2", fixedA, L"ext4", false},
        {L"/dev/mmcblk0p1", card, L"vfat", true},
        {L"server:/share", make("nfs"), L"nfs4", false},
        {L"/dev/sr0", make("dvd"), L"iso9660", true},
        {L"tmpfs", make("tmp"), L"tmpfs", false},
        {L"/dev/sda1", L"/boot/efi", L"vfat", false},
        {L"/dev/sdb1", fixedB + L"/", L"ntfs", false},
        {L"/dev/sdc1", stick, L"exfat", true},
        {L"/dev/sdd1", (dir.Path() / "gone").wstring(), L"ext4", true},
        // A second mount on the same point hides the first.
        {L"/dev/sde1", hidden, L"ext4", false},
        {L"tmpfs", hidden, L"tmpfs", false},
    };
    std::vector<std::wstring> roots;
    for (const MOUNT_ENTRY& v : UserVolumes(table))
        roots.push_back(v.root);
    // Entries whose last field is true come first (card, stick), then the rest (fixedA, fixedB);
    // each group keeps table order.
    EXPECT_EQ(roots, (std::vector<std::wstring>{card, stick, fixedA, fixedB}));
}
} // namespace
