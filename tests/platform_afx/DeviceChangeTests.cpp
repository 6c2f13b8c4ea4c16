// The mount watcher tells top-level windows about volumes that come and go.

#include <gtest/gtest.h>

#include <filesystem>

#include "WindowTestSupport.h"
#include "platform/win/WinMounts.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;
using vantor::win::MOUNT_ENTRY;

namespace
{
// A window that keeps every volume device-change broadcast it receives.
class CDeviceWnd : public CWnd
{
public:
    struct Event
    {
        UINT type;
        std::wstring root;
        WORD flags;
    };
    std::vector<Event> events;

protected:
    // Other device types and a null dwData are ignored, and TRUE is returned either way.
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData)
    {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(dwData);
        if (header && header->dbch_devicetype == DBT_DEVTYP_VOLUME) {
            const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(dwData);
            events.push_back({nEventType, volume->dbcv_root, volume->dbcv_flags});
        }
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDeviceWnd, CWnd)
    ON_WM_DEVICECHANGE()
END_MESSAGE_MAP()

TEST(MountWatcher, SendsArrivalAndRemovalWithTheVolume)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "disk");
    std::filesystem::create_directories(dir.Path() / "stick");
    const std::wstring disk = (dir.Path() / "disk").wstring();
    const std::wstring stick = (dir.Path() / "stick").wstring();
    // The reader captures this vector by reference, so edits made below show on the next poll.
    std::vector<MOUNT_ENTRY> table = {{L"/dev/sda1", disk, L"ext4", false}};
    vantor::win::SetMountTableReader([&] { return table; });
    vantor::win::PollMountsNow(); // the starting state: no news

    CDeviceWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CDeviceWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, L"", WS_CHILD, 0, 0, 10, 10, main.m_hWnd, nullptr));
    // A poll with an unchanged table sends nothing, even now that windows exist.
    vantor::win::PollMountsNow();
    EXPECT_TRUE(main.events.empty());

    // The new entry is reported as DBT_DEVICEARRIVAL with DBTF_MEDIA and its mount directory as
    // root.
    table.push_back({L"/dev/sdc1", stick, L"vfat", true});
    vantor::win::PollMountsNow();
    ASSERT_EQ(main.events.size(), 1u);
    EXPECT_EQ(main.events[0].type, static_cast<UINT>(DBT_DEVICEARRIVAL));
    EXPECT_EQ(main.events[0].root, stick);
    EXPECT_EQ(main.events[0].flags, DBTF_MEDIA);
    // Only top-level windows hear it; they pass it on as they see fit.
    EXPECT_TRUE(child.events.empty());

    // Dropping the entry is reported as DBT_DEVICEREMOVECOMPLETE for the same root.
    table.erase(table.begin() + 1);
    vantor::win::PollMountsNow();
    ASSERT_EQ(main.events.size(), 2u);
    EXPECT_EQ(main.events[1].type, static_cast<UINT>(DBT_DEVICEREMOVECOMPLETE));
    EXPECT_EQ(main.events[1].root, stick);

    // A volume the user may not use (a network share) brings no news.
    table.push_back({L"server:/x", stick, L"nfs", false});
    vantor::win::PollMountsNow();
    EXPECT_EQ(main.events.size(), 2u);

    // The reader is cleared and polled once more before table goes out of scope, so no later poll
    // calls a lambda referring to it.
    vantor::win::SetMountTableReader(nullptr);
    vantor::win::PollMountsNow();
    main.DestroyWindow();
}
} // namespace
