/*
 * Keeps a group's play position as an anchor pair: a stamp and the wall time it was taken at.
 * While running, the position is the anchor stamp plus the elapsed wall time times the speed.
 * SetRunning and SetSpeed fold the elapsed time into the anchor under the lock before changing
 * anything, so the position never jumps; SetPosition replaces the anchor stamp alone. The wall
 * source can be passed in, so tests can drive time by hand.
 */
#include "libs/strova/PlayerClock.h"

#include <chrono>
#include <cmath>

namespace strova
{
namespace
{
std::int64_t SteadyMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

PlayerClock::PlayerClock() : PlayerClock(SteadyMicros)
{
}

PlayerClock::PlayerClock(WallSource wall) : m_wall(std::move(wall))
{
    // Anchored at construction, so a clock started before any SetPosition counts from now rather
    // than from wall time zero.
    m_anchorWall = m_wall();
}

std::int64_t PlayerClock::PositionLocked(std::int64_t wallNow) const
{
    // Stopped: the position stays at the anchor however much wall time passes.
    if (!m_running)
        return m_anchorStamp;
    // Example: anchor stamp 1000000 and 500000 wall microseconds elapsed give 2000000 at speed 2
    // and 750000 at speed -0.5.
    return m_anchorStamp +
           static_cast<std::int64_t>(std::llround(static_cast<double>(wallNow - m_anchorWall) * m_speed));
}

void PlayerClock::SetPosition(std::int64_t stamp)
{
    std::lock_guard lk(m_lock);
    m_anchorStamp = stamp;
    m_anchorWall = m_wall();
}

std::int64_t PlayerClock::Position() const
{
    std::lock_guard lk(m_lock);
    return PositionLocked(m_wall());
}

void PlayerClock::SetRunning(bool running)
{
    std::lock_guard lk(m_lock);
    if (running == m_running)
        return;
    // The position so far is folded into the anchor before the flag flips, so pausing freezes it
    // where it stood and resuming continues from there.
    const std::int64_t now = m_wall();
    m_anchorStamp = PositionLocked(now);
    m_anchorWall = now;
    m_running = running;
}

bool PlayerClock::IsRunning() const
{
    std::lock_guard lk(m_lock);
    return m_running;
}

void PlayerClock::SetSpeed(double speed)
{
    std::lock_guard lk(m_lock);
    // Re-anchor so a change of speed never makes the position jump.
    const std::int64_t now = m_wall();
    m_anchorStamp = PositionLocked(now);
    m_anchorWall = now;
    m_speed = speed;
}

double PlayerClock::Speed() const
{
    std::lock_guard lk(m_lock);
    return m_speed;
}

std::int64_t PlayerClock::WallUntil(std::int64_t stamp) const
{
    std::lock_guard lk(m_lock);
    const std::int64_t pos = PositionLocked(m_wall());
    // Backwards the clock counts down, so the distance is taken the other way: position 10 s,
    // stamp 8 s and speed -2 leave 2 s ahead, which takes 1 s of wall time.
    const std::int64_t ahead = m_speed >= 0 ? stamp - pos : pos - stamp;
    if (ahead <= 0)
        return 0;
    // Still ahead but stopped or at zero speed: the clock never arrives.
    if (!m_running || m_speed == 0.0)
        return -1;
    return static_cast<std::int64_t>(static_cast<double>(ahead) / std::fabs(m_speed));
}

double PlayerClock::SpeedOfStep(int step)
{
    // Step n gives 2^n: step -2 is 0.25 and step 3 is 8.
    return std::ldexp(1.0, step);
}
} // namespace strova
