#pragma once

// The vehicle the generator pretends to record: a GPS route with plausible speeds
// and headings, G-sensor values that follow the driving, ignition and I/O inputs.
// Everything is a function of the seed and the stamp, so every channel of a group
// carries the same telemetry for the same instant.

#include <cstdint>
#include <map>
#include <vector>

#include "libs/strova/strova_types.h"

namespace mkrecorder
{
// An I/O input that is on from `fromMs` to `toMs` (local-epoch milliseconds).
struct InputSpan
{
    long long fromMs;
    long long toMs;
    int input; // 1..8
};

class CTelemetryModel
{
public:
    explicit CTelemetryModel(std::uint32_t seed);

    // The FRAME_DATA (all three records) at a stamp on the local epoch clock.
    FRAME_DATA At(std::uint64_t stamp);
    void AddInputSpan(const InputSpan& span) { m_inputs.push_back(span); }

    // Speed in km/h and heading in degrees at a second of the day, and whether
    // the ignition is on (the vehicle parks for two minutes every hour).
    double SpeedKmh(double secondOfDay) const;
    bool IgnitionOn(double secondOfDay) const;
    double Heading(double secondOfDay) const;

private:
    struct Point
    {
        double lat;
        double lon;
    };
    const std::vector<Point>& DayTrack(long long day);

    std::uint32_t m_uSeed;
    double m_dPhase;
    double m_dStartLat;
    double m_dStartLon;
    std::map<long long, std::vector<Point>> m_tracks;
    std::vector<InputSpan> m_inputs;
};

// A small deterministic random source (splitmix64).
class CRandom
{
public:
    explicit CRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next();
    // Uniform in [0, n).
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t m_state;
};
} // namespace mkrecorder
