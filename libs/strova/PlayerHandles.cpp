/*
 * Maps numeric handles to opened groups in one table guarded by one process-wide lock. A handle is
 * reserved first and maps to null, is filled once its group has opened, and is then removed or
 * released.
 */
#include "libs/strova/PlayerHandles.h"

#include <map>
#include <mutex>

#include "libs/strova/PlayerSession.h"

namespace strova
{
namespace
{
std::mutex g_lock;
// A reserved handle maps to null until its group has opened.
std::map<STROVA_HPLAYER, std::shared_ptr<PlayerSession>> g_table;
STROVA_HPLAYER g_next = 1;
} // namespace

PlayerHandles& PlayerHandles::Instance()
{
    static PlayerHandles handles;
    return handles;
}

STROVA_HPLAYER PlayerHandles::Reserve()
{
    std::lock_guard lk(g_lock);
    // Skips 0 and every handle still in the table, so a wrapped counter never hands out a live
    // handle twice.
    while (g_next == 0 || g_table.count(g_next))
        ++g_next;
    const STROVA_HPLAYER h = g_next++;
    g_table[h] = nullptr;
    return h;
}

void PlayerHandles::Fill(STROVA_HPLAYER handle, std::shared_ptr<PlayerSession> session)
{
    std::lock_guard lk(g_lock);
    g_table[handle] = std::move(session);
}

void PlayerHandles::Release(STROVA_HPLAYER handle)
{
    std::lock_guard lk(g_lock);
    g_table.erase(handle);
}

std::shared_ptr<PlayerSession> PlayerHandles::Find(STROVA_HPLAYER handle)
{
    std::lock_guard lk(g_lock);
    auto it = g_table.find(handle);
    return it == g_table.end() ? nullptr : it->second;
}

std::shared_ptr<PlayerSession> PlayerHandles::Remove(STROVA_HPLAYER handle)
{
    std::lock_guard lk(g_lock);
    auto it = g_table.find(handle);
    // A reserved handle that is still null is left in place; only filled entries are taken out.
    if (it == g_table.end() || !it->second)
        return nullptr;
    auto s = std::move(it->second);
    g_table.erase(it);
    return s;
}
} // namespace strova
