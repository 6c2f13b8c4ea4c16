#pragma once

#include <memory>

#include "libs/strova/strova_player.h"

namespace strova
{
class PlayerSession;

// Opened groups by handle. Handles are small counters, never reused while their group is open, so
// a stale handle finds nothing instead of another group.
class PlayerHandles
{
public:
    static PlayerHandles& Instance();

    std::shared_ptr<PlayerSession> Find(STROVA_HPLAYER handle);
    std::shared_ptr<PlayerSession> Remove(STROVA_HPLAYER handle);
    STROVA_HPLAYER Reserve();
    void Fill(STROVA_HPLAYER handle, std::shared_ptr<PlayerSession> session);
    void Release(STROVA_HPLAYER handle);

private:
    PlayerHandles() = default;
};
} // namespace strova
