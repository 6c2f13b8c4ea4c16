#pragma once

#include <cstdint>

#include "libs/strova/strova_types.h"

namespace trakdump
{
// Copies of the records one FRAME_DATA block announces; a flag is false for a record the
// flags do not announce or the block's length does not hold.
struct FrameParts
{
    bool bGps = false;
    bool bGSensor = false;
    bool bStatus = false;
    GPS_DATA gps{};
    GSENSOR_DATA gsensor{};
    STATUS_DATA status{};
};

FrameParts SplitFrame(const std::uint8_t* data, int length);
} // namespace trakdump
