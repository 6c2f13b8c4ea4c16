/*
 * Computes the simulated vehicle's telemetry for any stamp from the seed and the time of day
 * alone. The constructor draws a phase and a start point from CRandom. SpeedKmh, Heading and
 * IgnitionOn are closed-form functions of the phase-shifted second. DayTrack integrates speed and
 * heading into a per-second position table and caches it per day. At reads that table and the
 * functions and packs GPS, G-sensor and status records into one FRAME_DATA. Only the track cache
 * and the input spans are stored state.
 */
#include "tools/mkrecorder/TelemetryModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>

namespace mkrecorder
{
namespace
{
// Metres in one degree of latitude; one degree of longitude is this times cos(latitude).
constexpr double kMetresPerDegree = 111320.0;
constexpr double kParkedSeconds = 120.0;
constexpr double kRampSeconds = 20.0;
} // namespace

// The splitmix64 step: advance the state by a fixed odd constant, then mix it with two
// xor-shift-multiply rounds, so equal seeds give equal sequences.
std::uint64_t CRandom::Next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

CTelemetryModel::CTelemetryModel(std::uint32_t seed) : m_uSeed(seed)
{
    CRandom r(seed);
    // A phase in [0, 3600) seconds shifts the hourly parking and every wave, so different seeds
    // park and turn at different times.
    m_dPhase = static_cast<double>(r.Below(3600));
    // Somewhere around Berlin, different per seed.
    m_dStartLat = 52.45 + r.Below(1000) / 10000.0;
    // Start point in [52.45, 52.55) latitude and [13.30, 13.50) longitude.
    m_dStartLon = 13.30 + r.Below(2000) / 10000.0;
}

bool CTelemetryModel::IgnitionOn(double t) const
{
    // Off for the first 120 seconds of each phase-shifted hour. With phase 100 and t 3550, (3650
    // mod 3600) = 50 < 120, so the ignition is off.
    return std::fmod(t + m_dPhase, 3600.0) >= kParkedSeconds;
}

double CTelemetryModel::SpeedKmh(double t) const
{
    // Parked with the ignition off for the first minutes of every hour; the speed
    // ramps down before and up after, so the G-sensor sees no jump.
    const double inHour = std::fmod(t + m_dPhase, 3600.0);
    // 0 while parked, rising to 1 over the 20 s after parking and falling over the last 20 s of
    // the hour. At inHour 130 the ramp is (130 - 120) / 20 = 0.5.
    const double ramp =
        std::clamp(std::min(inHour - kParkedSeconds, 3600.0 - inHour) / kRampSeconds, 0.0, 1.0);
    const double v = 45.0 + 35.0 * std::sin(2 * std::numbers::pi * (t + m_dPhase) / 600.0) +
                     10.0 * std::sin(2 * std::numbers::pi * (t + m_dPhase) / 97.0);
    return v < 0 ? 0 : v * ramp;
}

double CTelemetryModel::Heading(double t) const
{
    // A slow steady turn keeps the route within a few kilometres all day.
    double h =
        (t + m_dPhase) * 360.0 / 1500.0 + 40.0 * std::sin(2 * std::numbers::pi * (t + m_dPhase) / 300.0);
    // fmod keeps the sign, so a negative sum, possible early when the wobble is near -40, is moved
    // into [0, 360) below.
    h = std::fmod(h, 360.0);
    return h < 0 ? h + 360.0 : h;
}

const std::vector<CTelemetryModel::Point>& CTelemetryModel::DayTrack(long long day)
{
    // The computation does not use the day, so every day's track is the same; the key only selects
    // the cached copy.
    auto it = m_tracks.find(day);
    if (it != m_tracks.end())
        return it->second;
    // One point per second of the day, integrated from the speed and heading.
    std::vector<Point> track(86401);
    Point p{m_dStartLat, m_dStartLon};
    // 86401 points, so At can always read point s + 1 for any s up to 86399.
    for (int s = 0; s <= 86400; ++s) {
        track[static_cast<std::size_t>(s)] = p;
        const double v = SpeedKmh(s) / 3.6;
        const double h = Heading(s) * std::numbers::pi / 180.0;
        p.lat += v * std::cos(h) / kMetresPerDegree;
        // The eastward step is divided by cos(latitude) because degrees of longitude shrink away
        // from the equator; it uses the latitude already moved by this step.
        p.lon += v * std::sin(h) / (kMetresPerDegree * std::cos(p.lat * std::numbers::pi / 180.0));
    }
    // std::map nodes do not move, so the returned reference stays valid when later days are
    // inserted.
    return m_tracks.emplace(day, std::move(track)).first->second;
}

FRAME_DATA CTelemetryModel::At(std::uint64_t stamp)
{
    // Example: stamp 90000500000 gives 90000500 ms, day 1 and t 3600.5 s, so s is 3600 and f is
    // 0.5.
    const long long ms = static_cast<long long>(stamp / 1000);
    const long long day = ms / 86400000;
    const double t = static_cast<double>(ms % 86400000) / 1000.0;
    const auto& track = DayTrack(day);
    const std::size_t s = static_cast<std::size_t>(t);
    const double f = t - static_cast<double>(s);
    const Point& a = track[s];
    const Point& b = track[s + 1 < track.size() ? s + 1 : s];

    GPS_DATA gps{};
    gps.nValid = 1;
    gps.nSpeedUnit = STROVA_SPEED_KMH;
    // Rounding can give 360, which the modulo turns into 0.
    gps.wAngle = static_cast<WORD>(std::lround(Heading(t)) % 360);
    // Hundredths of a km/h: 52.345 km/h is stored as 5235.
    gps.wSpeed = static_cast<WORD>(std::lround(SpeedKmh(t) * 100.0));
    gps.dLatitude = a.lat + (b.lat - a.lat) * f;
    gps.dLongitude = a.lon + (b.lon - a.lon) * f;
    gps.nAltitude = 34 + static_cast<int>(std::lround(5 * std::sin(t / 700.0)));
    gps.nSatellites = 9;

    // Longitudinal acceleration from the speed's change, lateral from the turn rate.
    const double accel = (SpeedKmh(t + 0.5) - SpeedKmh(t - 0.5)) / 3.6;
    double turn = Heading(t + 0.5) - Heading(t - 0.5);
    // Unwraps a crossing of north: 0.1 minus 359.9 gives -359.8, corrected to +0.2 degrees.
    if (turn > 180)
        turn -= 360;
    if (turn < -180)
        turn += 360;
    const double lateral = SpeedKmh(t) / 3.6 * turn * std::numbers::pi / 180.0;
    GSENSOR_DATA g{};
    // 1024 units are 1 g, so 1 m/s² is stored as 104.
    g.nDivisor = 1024;
    g.nX = static_cast<SHORT>(std::lround(accel / 9.81 * 1024));
    g.nY = static_cast<SHORT>(std::lround(lateral / 9.81 * 1024));
    // About 1 g downward, with a seeded jitter of -8 to +8 that changes every 40 ms.
    g.nZ = static_cast<SHORT>(1024 + ((ms / 40 + m_uSeed) % 17) - 8);

    STATUS_DATA st{};
    st.byAcc = IgnitionOn(t) ? 1 : 0;
    st.byStatusBits = SpeedKmh(t) > 5 ? 1 : 0;
    for (const auto& span : m_inputs) {
        // Spans are half-open [fromMs, toMs). Inputs outside 1..8 are ignored, and input 3 sets
        // bit 0x04.
        if (ms >= span.fromMs && ms < span.toMs && span.input >= 1 && span.input <= 8)
            st.byIoInputs |= static_cast<BYTE>(1u << (span.input - 1));
    }
    st.byStatusFlag = st.byIoInputs ? 1 : 0;

    FRAME_DATA fd{};
    fd.wFlags = FRAME_DATA_GPS | FRAME_DATA_GSENSOR | FRAME_DATA_STATUS;
    // The records sit back to back in the order GPS, G-sensor, status, the same records the flags
    // name.
    std::memcpy(fd.byRecords, &gps, sizeof gps);
    std::memcpy(fd.byRecords + sizeof gps, &g, sizeof g);
    std::memcpy(fd.byRecords + sizeof gps + sizeof g, &st, sizeof st);
    return fd;
}
} // namespace mkrecorder
