/*
 * Checks global-memory blocks, registered clipboard formats and the drag source built on them. A
 * movable block is a handle with a lock count, a fixed block is its own address, and every call on
 * a freed handle fails. Format names map case-insensitively to ids and MIME types. DragRecorder
 * swaps in a drag runner, so DoDragDrop can be checked by what it offers and what effect it
 * returns.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/afx/OleDataSource.h"
#include "platform/win/WinMemory.h"
#include "platform/win/WinOle.h"

namespace
{
TEST(GlobalMemory, MovableBlockLocksCountAndFreeingEndsTheHandle)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 40u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 40), std::vector<BYTE>(40, 0)) << "zero-initialised";
    EXPECT_NE(static_cast<void*>(block), static_cast<void*>(bytes))
        << "a movable block's handle is no address";
    EXPECT_EQ(GlobalHandle(bytes), block);
    std::memcpy(bytes, "abc", 3);
    EXPECT_EQ(GlobalLock(block), bytes);
    // The flags hold the lock count; two GlobalLock calls so far give 2.
    EXPECT_EQ(GlobalFlags(block), 2u);

    // GlobalUnlock returns nonzero while the count stays above zero, here going from 2 to 1.
    EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
    // The error is set first so the check below proves the final unlock cleared it to NO_ERROR.
    SetLastError(ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR)) << "unlocked for good";
    // Unlocking a block whose count is already zero fails and sets ERROR_NOT_LOCKED.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

    // Growing keeps the bytes and zeroes the new ones.
    EXPECT_EQ(GlobalReAlloc(block, 100, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    EXPECT_EQ(GlobalSize(block), 100u);
    // Locked again, because the unlock above released the earlier pointer.
    bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "abc");
    // The last of the 100 bytes is zero from GMEM_ZEROINIT on the grow.
    EXPECT_EQ(bytes[99], 0);
    GlobalUnlock(block);

    // GlobalFree returns null on success and the handle itself on failure, as the second free
    // below shows.
    EXPECT_EQ(GlobalFree(block), nullptr);
    struct After
    {
        const char* name;
        bool failed;
    };
    // Each call runs while the array is built, in order, so the address lookup comes last and sets
    // the error checked after the loop.
    const After after[] = {
        {"size", GlobalSize(block) == 0},
        {"lock", GlobalLock(block) == nullptr},
        {"flags", GlobalFlags(block) == GMEM_INVALID_HANDLE},
        {"second free", GlobalFree(block) == block},
        {"address", GlobalHandle(bytes) == nullptr},
    };
    for (const After& a : after)
        EXPECT_TRUE(a.failed) << a.name << " of a freed block";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(GlobalMemory, FixedAndEmptyBlocks)
{
    HGLOBAL fixed = GlobalAlloc(GPTR, 8);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GlobalLock(fixed), static_cast<void*>(fixed)) << "a fixed block's handle is its address";
    // With flags 0 a fixed block may not move, so shrinking from 8 to 4 bytes keeps its address
    // while growing to 64 fails.
    EXPECT_EQ(GlobalReAlloc(fixed, 4, 0), fixed) << "shrinks in place";
    EXPECT_EQ(GlobalSize(fixed), 4u);
    EXPECT_EQ(GlobalReAlloc(fixed, 64, 0), nullptr) << "cannot grow without moving";
    EXPECT_EQ(GlobalFree(fixed), nullptr);

    // GHND makes a movable zeroed block; a zero-size one still gets a handle but has nothing to
    // lock.
    HGLOBAL empty = GlobalAlloc(GHND, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(ClipboardFormats, NamesRegisterOnceWhateverTheirCase)
{
    const UINT item = RegisterClipboardFormat(L"Vantor Tree Item");
    // Registered ids start at 0xC000, above the standard formats.
    EXPECT_GE(item, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat(L"VANTOR tree ITEM"), item);
    const UINT other = RegisterClipboardFormat(L"Vantor Chart");
    EXPECT_NE(other, item);
    EXPECT_EQ(RegisterClipboardFormat(L""), 0u);
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);

    wchar_t name[8] = {};
    // A buffer of 8 holds 7 characters and the terminator; the count returned leaves the
    // terminator out.
    EXPECT_EQ(GetClipboardFormatName(item, name, 8), 7) << "cut to the buffer";
    EXPECT_EQ(std::wstring(name), L"Vantor ");
    wchar_t full[64] = {};
    EXPECT_EQ(GetClipboardFormatName(item, full, 64), 16);
    EXPECT_EQ(std::wstring(full), L"Vantor Tree Item") << "as first spelt";
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, full, 64), 0) << "a standard format has no registered name";
    EXPECT_EQ(GetClipboardFormatName(other + 100, full, 64), 0);

    EXPECT_EQ(vantor::win::ClipboardFormatMime(item), L"application/x-vantor-cf-Vantor Tree Item");
    // The lookup by MIME type ignores the case of the registered name.
    EXPECT_EQ(vantor::win::ClipboardFormatOfMime(L"application/x-vantor-cf-vantor tree item"), item);
    EXPECT_EQ(vantor::win::ClipboardFormatOfMime(vantor::win::ClipboardFormatMime(CF_UNICODETEXT)),
              static_cast<UINT>(CF_UNICODETEXT));
    EXPECT_EQ(vantor::win::ClipboardFormatOfMime(L"image/png"), 0u);
    // 0xBFFF is below the registered range, and this mapping gives it no MIME type.
    EXPECT_TRUE(vantor::win::ClipboardFormatMime(0xBFFF).empty());
}

// Copies the bytes into an unlocked movable block, which the caller owns until a data source takes
// it.
HGLOBAL BlockOf(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Replaces the desktop drag for one test and keeps what it was offered.
class DragRecorder
{
public:
    // Installs a runner that counts its calls, records the offered items and allowed effects, and
    // returns the fixed answer; the destructor puts the previous runner back.
    explicit DragRecorder(DROPEFFECT answer)
    {
        m_previous =
            AfxSetOleDragRunner([this, answer](const std::vector<OLE_DRAG_ITEM>& items, DWORD allowed) {
                ++runs;
                offered = items;
                this->allowed = allowed;
                return answer;
            });
    }
    ~DragRecorder() { AfxSetOleDragRunner(m_previous); }

    int runs = 0;
    std::vector<OLE_DRAG_ITEM> offered;
    DWORD allowed = 0;

private:
    AfxOleDragRunner m_previous;
};

TEST(OleDataSource, DragCarriesEachFormatsBytesAndOwnsTheBlocks)
{
    const UINT item = RegisterClipboardFormat(L"Vantor Tree Item");
    const UINT unnamed = 0xBFF0; // neither standard nor registered
    HGLOBAL replaced = BlockOf("old");
    HGLOBAL kept = BlockOf("item bytes");
    HGLOBAL text = BlockOf("plain");
    HGLOBAL stranger = BlockOf("x");
    {
        DragRecorder drag(DROPEFFECT_MOVE);
        COleDataSource source;
        source.CacheGlobalData(static_cast<CLIPFORMAT>(item), replaced);
        source.CacheGlobalData(static_cast<CLIPFORMAT>(item), kept);
        EXPECT_EQ(GlobalSize(replaced), 0u) << "a block cached over is freed";
        source.CacheGlobalData(CF_TEXT, text);
        source.CacheGlobalData(static_cast<CLIPFORMAT>(unnamed), stranger);

        EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
        EXPECT_EQ(drag.runs, 1);
        EXPECT_EQ(drag.allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        ASSERT_EQ(drag.offered.size(), 2u) << "a format without a MIME type stays behind";
        // CF_TEXT is offered first although the item was cached before it.
        EXPECT_EQ(drag.offered[0].format, CF_TEXT);
        EXPECT_EQ(drag.offered[0].mime, L"text/plain");
        EXPECT_EQ(std::string(drag.offered[0].bytes.begin(), drag.offered[0].bytes.end()), "plain");
        EXPECT_EQ(drag.offered[1].format, item);
        // The offered item carries the handle that was cached as well as a copy of its bytes.
        EXPECT_EQ(drag.offered[1].hGlobal, kept);
        EXPECT_EQ(std::string(drag.offered[1].bytes.begin(), drag.offered[1].bytes.end()), "item bytes");
        EXPECT_EQ(GlobalSize(kept), 10u) << "alive while the source is";
        EXPECT_EQ(GlobalFlags(kept), 0u) << "not left locked";
    }
    // Once the source's scope ends, each block it still held is freed, the unnamed one included.
    for (HGLOBAL block : {kept, text, stranger})
        EXPECT_EQ(GlobalSize(block), 0u) << "freed with the source";
}

TEST(OleDataSource, EffectIsOneOfTheAllowedOrNone)
{
    struct Case
    {
        const char* name;
        bool cached;
        DWORD allowed;
        DROPEFFECT dropped;
        int runs;
        DROPEFFECT result;
    };
    // The result is the runner's effect only when that effect is among the allowed ones; with
    // nothing allowed or nothing cached, DoDragDrop returns DROPEFFECT_NONE without calling the
    // runner.
    const Case cases[] = {
        {"copy allowed and done", true, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY, 1,
         DROPEFFECT_COPY},
        {"link not allowed", true, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_LINK, 1, DROPEFFECT_NONE},
        {"cancelled", true, DROPEFFECT_COPY, DROPEFFECT_NONE, 1, DROPEFFECT_NONE},
        {"nothing allowed: no drag", true, DROPEFFECT_NONE, DROPEFFECT_COPY, 0, DROPEFFECT_NONE},
        {"nothing cached: no drag", false, DROPEFFECT_COPY, DROPEFFECT_COPY, 0, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        DragRecorder drag(c.dropped);
        COleDataSource source;
        if (c.cached)
            source.CacheGlobalData(CF_TEXT, BlockOf("t"));
        EXPECT_EQ(source.DoDragDrop(c.allowed), c.result) << c.name;
        EXPECT_EQ(drag.runs, c.runs) << c.name;
    }
}
} // namespace
