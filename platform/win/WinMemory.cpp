/*
 * Implements global memory handles over a mutex-guarded table. Each block owns its heap buffer; a
 * fixed block's handle is its buffer address, and a movable block's handle is an odd counter. The
 * byAddress map leads from a buffer back to its handle for GlobalHandle, so the paths that create,
 * replace or free a buffer update both maps under the same lock. Only movable blocks count locks:
 * GlobalLock raises the count and GlobalUnlock lowers it.
 */
#include "platform/win/WinMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace
{
// size is the size asked for and may be 0 while bytes still holds one byte; locks only moves for
// movable blocks.
struct Block
{
    std::unique_ptr<BYTE[]> bytes;
    SIZE_T size = 0;
    UINT flags = 0;
    // Capped at 0xFF by GlobalLock, which keeps it within GlobalFlags' low byte.
    UINT locks = 0;
};

struct Table
{
    std::mutex lock;
    std::unordered_map<ULONG_PTR, Block> blocks; // by handle
    // Buffer address to handle, for GlobalHandle.
    std::unordered_map<const void*, ULONG_PTR> byAddress;
    // Movable handles are small odd numbers, never a block's address.
    ULONG_PTR lastHandle = 1;
};

Table& Blocks()
{
    static Table table;
    return table;
}

ULONG_PTR Key(HGLOBAL block)
{
    return reinterpret_cast<ULONG_PTR>(block);
}

// Replaces the block's buffer. On failure the buffer is null and size and flags keep their old
// values.
bool Fill(Block& block, SIZE_T bytes, UINT flags)
{
    // One byte at least, so a block of 0 bytes still has an address of its own.
    block.bytes.reset(new (std::nothrow) BYTE[bytes ? bytes : 1]);
    if (!block.bytes)
        return false;
    if (flags & GMEM_ZEROINIT)
        std::memset(block.bytes.get(), 0, bytes ? bytes : 1);
    block.size = bytes;
    block.flags = flags;
    return true;
}

// Runs use on the handle's block under the table's lock; a handle that names no
// block gives fail, with ERROR_INVALID_HANDLE.
template <class Result, class Use> Result WithBlock(HGLOBAL handle, Result fail, Use use)
{
    Table& t = Blocks();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.blocks.find(Key(handle));
    if (it == t.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return fail;
    }
    // use gets the table and iterator so it can update either map or erase the block while the
    // lock is still held.
    return use(t, it);
}
} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    Block block;
    if (!Fill(block, bytes, flags)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Table& t = Blocks();
    std::lock_guard<std::mutex> guard(t.lock);
    const void* address = block.bytes.get();
    ULONG_PTR key;
    // lastHandle starts at 1, so movable handles run 3, 5, 7 and so on.
    if (flags & GMEM_MOVEABLE)
        key = (t.lastHandle += 2);
    else
        key = reinterpret_cast<ULONG_PTR>(address);
    t.byAddress[address] = key;
    t.blocks.emplace(key, std::move(block));
    return reinterpret_cast<HGLOBAL>(key);
}

LPVOID GlobalLock(HGLOBAL handle)
{
    return WithBlock(handle, static_cast<LPVOID>(nullptr), [&](Table& t, auto it) -> LPVOID {
        Block& block = it->second;
        // A fixed block hands out its buffer without counting a lock.
        if (!(block.flags & GMEM_MOVEABLE))
            return block.bytes.get();
        // A zero-byte movable block gives null and no lock.
        if (block.size == 0)
            return nullptr;
        if (block.locks < 0xFF)
            ++block.locks;
        return block.bytes.get();
    });
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    return WithBlock(handle, BOOL(FALSE), [&](Table& t, auto it) {
        Block& block = it->second;
        // A block with no locks, which includes every fixed block, fails with ERROR_NOT_LOCKED.
        if (block.locks == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        // A count going from 2 to 1 gives TRUE. The last unlock gives FALSE with NO_ERROR, which
        // GetLastError tells apart from a failure.
        if (--block.locks > 0)
            return TRUE;
        SetLastError(NO_ERROR);
        return FALSE;
    });
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    // The size asked for; 0 both for a zero-byte block and for an unknown handle, which also sets
    // ERROR_INVALID_HANDLE.
    return WithBlock(handle, SIZE_T(0), [&](Table& t, auto it) { return it->second.size; });
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    // Null on success and the handle itself when it names nothing. Erasing the entry frees the
    // buffer whatever the lock count.
    return WithBlock(handle, handle, [&](Table& t, auto it) -> HGLOBAL {
        t.byAddress.erase(it->second.bytes.get());
        t.blocks.erase(it);
        return nullptr;
    });
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags)
{
    return WithBlock(handle, static_cast<HGLOBAL>(nullptr), [&](Table& t, auto it) -> HGLOBAL {
        Block& block = it->second;
        // With GMEM_MODIFY nothing about the block changes and the handle comes back as it was.
        if (flags & GMEM_MODIFY)
            return handle;
        // A fixed block's handle is its address, which a new size would move.
        if (!(block.flags & GMEM_MOVEABLE) && bytes > block.size) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Shrinking a fixed block keeps its buffer and address and only lowers size: 100 bytes to
        // 40 leaves the same handle, and GlobalSize then reports 40.
        if (!(block.flags & GMEM_MOVEABLE)) {
            block.size = bytes;
            return handle;
        }
        // A movable block gets a new zeroed buffer holding the old bytes up to the smaller size:
        // 10 to 16 copies 10 bytes and leaves 6 zero, while 16 to 10 copies 10.
        Block grown;
        if (!Fill(grown, bytes, flags | GMEM_ZEROINIT)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        std::memcpy(grown.bytes.get(), block.bytes.get(), std::min(bytes, block.size));
        // The block keeps its own flags and lock count; the flags argument only feeds Fill.
        grown.flags = block.flags;
        grown.locks = block.locks;
        // The handle stays the same, so only the reverse map is re-keyed to the new buffer.
        t.byAddress.erase(block.bytes.get());
        t.byAddress[grown.bytes.get()] = it->first;
        // Move-assigning frees the old buffer.
        block = std::move(grown);
        return handle;
    });
}

UINT GlobalFlags(HGLOBAL handle)
{
    // Only the lock count is reported, which is always 0 for a fixed block.
    return WithBlock(handle, static_cast<UINT>(GMEM_INVALID_HANDLE),
                     [&](Table& t, auto it) { return it->second.locks & 0xFF; });
}

// Only a block's start address is found; a pointer into the middle of a block is reported as
// unknown. For a fixed block the result equals the address passed in.
HGLOBAL GlobalHandle(LPCVOID address)
{
    Table& t = Blocks();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.byAddress.find(address);
    if (it == t.byAddress.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<HGLOBAL>(it->second);
}
