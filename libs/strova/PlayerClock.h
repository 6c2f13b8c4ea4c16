#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace strova
{
// The one clock of an opened group. Every channel shows the picture whose stamp the clock has
// reached. Positions are stamps in microseconds; the speed is 2^step, negative when running
// backwards (key frames backwards).
class PlayerClock
{
public:
    using WallSource = std::function<std::int64_t()>; // monotonic microseconds

    PlayerClock();
    explicit PlayerClock(WallSource wall);

    void SetPosition(std::int64_t stamp);
    std::int64_t Position() const;
    void SetRunning(bool running);
    bool IsRunning() const;
    void SetSpeed(double speed);
    double Speed() const;
    // Wall microseconds until the clock reaches `stamp`; 0 when it has; -1 when it never will.
    std::int64_t WallUntil(std::int64_t stamp) const;

    static double SpeedOfStep(int step);

private:
    std::int64_t PositionLocked(std::int64_t wallNow) const;

    mutable std::mutex m_lock;
    WallSource m_wall;
    std::int64_t m_anchorStamp = 0;
    std::int64_t m_anchorWall = 0;
    double m_speed = 1.0;
    bool m_running = false;
};
} // namespace strova
