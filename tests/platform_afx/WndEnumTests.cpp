/*
 * Tests window enumeration and ownership on four windows that each test makes fresh: a top-level
 * popup, a child of it, a popup owned by it, and a popup owned by that one. The Record callback
 * collects every handle it is given into a Walk. It can stop the walk at a chosen window or
 * destroy one window during the walk. Only filters the results down to the fixture's own windows,
 * because other tests may leave windows behind. TearDown destroys whatever is still alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/afx/Afx.h"
#include "platform/win/WndEnum.h"

namespace
{
HWND MakeWindow(DWORD style, HWND parent)
{
    // parent makes the window a true parent when WS_CHILD is set, and an owner for a popup, as the
    // GW_OWNER test checks.
    return ::CreateWindowEx(0, L"#32770", L"", style, 0, 0, 80, 60, parent, nullptr, nullptr, nullptr);
}

struct Walk
{
    std::vector<HWND> seen;
    HWND stopAt = nullptr; // returns FALSE after this one
    HWND destroyOnFirst = nullptr;
    int deadSeen = 0; // callbacks given a window that no longer exists
};

BOOL CALLBACK Record(HWND hwnd, LPARAM lParam)
{
    // lParam carries the caller's Walk, which must outlive the enumeration.
    auto* walk = reinterpret_cast<Walk*>(lParam);
    // The handle is recorded before its liveness is checked, so a dead window handed out would
    // still show up in seen and be counted.
    walk->seen.push_back(hwnd);
    if (!::IsWindow(hwnd))
        ++walk->deadSeen;
    // The destruction happens on the first call only, because the field is cleared right after.
    if (walk->destroyOnFirst) {
        ::DestroyWindow(walk->destroyOnFirst);
        walk->destroyOnFirst = nullptr;
    }
    // Returning FALSE ends the walk right after stopAt; when stopAt is null, no real handle
    // matches and the walk runs to the end.
    return hwnd != walk->stopAt;
}

// Only the windows a test made; other tests may leave windows of their own.
std::vector<HWND> Only(const std::vector<HWND>& seen, const std::vector<HWND>& mine)
{
    std::vector<HWND> out;
    for (HWND h : seen)
        if (std::find(mine.begin(), mine.end(), h) != mine.end())
            out.push_back(h);
    return out;
}

class WndEnumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Windows are made in this order, so a listing in creation order shows top, owned,
        // ownedByOwned among them.
        top = MakeWindow(WS_POPUP, nullptr);
        child = MakeWindow(WS_CHILD, top);
        owned = MakeWindow(WS_POPUP | DS_MODALFRAME, top);
        ownedByOwned = MakeWindow(WS_POPUP, owned);
        ASSERT_TRUE(top && child && owned && ownedByOwned);
    }
    void TearDown() override
    {
        // Destroys the most recently made windows first and skips any a test has already
        // destroyed.
        for (HWND h : {ownedByOwned, owned, child, top})
            if (::IsWindow(h))
                ::DestroyWindow(h);
    }
    std::vector<HWND> Mine() const { return {top, child, owned, ownedByOwned}; }

    HWND top = nullptr;
    HWND child = nullptr;
    HWND owned = nullptr;
    HWND ownedByOwned = nullptr;
};

TEST_F(WndEnumTest, ListsTopLevelWindowsInCreationOrderWithoutChildren)
{
    Walk walk;
    EXPECT_TRUE(::EnumWindows(Record, reinterpret_cast<LPARAM>(&walk)));
    // The child is absent because enumeration lists only top-level windows; owned popups are
    // listed.
    EXPECT_EQ(Only(walk.seen, Mine()), (std::vector<HWND>{top, owned, ownedByOwned}));

    // A destroyed window is gone from the next listing.
    ::DestroyWindow(ownedByOwned);
    // A fresh Walk, so the second listing is not appended to the first.
    walk = {};
    ::EnumWindows(Record, reinterpret_cast<LPARAM>(&walk));
    EXPECT_EQ(Only(walk.seen, Mine()), (std::vector<HWND>{top, owned}));
}

TEST_F(WndEnumTest, StopsWhenTheCallbackSaysSo)
{
    Walk walk;
    walk.stopAt = owned;
    // EnumWindows returns FALSE when the callback stops it early.
    EXPECT_FALSE(::EnumWindows(Record, reinterpret_cast<LPARAM>(&walk)));
    ASSERT_FALSE(walk.seen.empty());
    EXPECT_EQ(walk.seen.back(), owned);
    EXPECT_EQ(Only(walk.seen, Mine()), (std::vector<HWND>{top, owned}));
    // A null callback fails at once.
    EXPECT_FALSE(::EnumWindows(nullptr, 0));
}

TEST_F(WndEnumTest, AWindowDestroyedDuringTheWalkIsSkipped)
{
    Walk walk;
    walk.destroyOnFirst = owned; // made after top, so its turn comes after the first call
    EXPECT_TRUE(::EnumWindows(Record, reinterpret_cast<LPARAM>(&walk)));
    // The walk must never pass a handle that was destroyed during the walk.
    EXPECT_EQ(walk.deadSeen, 0);
    EXPECT_EQ(std::count(walk.seen.begin(), walk.seen.end(), owned), 0);
    EXPECT_EQ(std::count(walk.seen.begin(), walk.seen.end(), top), 1);
}

TEST_F(WndEnumTest, OwnerOfPopupsButNotOfChildren)
{
    EXPECT_EQ(::GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(::GetWindow(ownedByOwned, GW_OWNER), owned);
    EXPECT_EQ(::GetWindow(top, GW_OWNER), nullptr);
    // A child has a parent but no owner.
    EXPECT_EQ(::GetWindow(child, GW_OWNER), nullptr);
}
} // namespace
