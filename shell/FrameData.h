#pragma once

// The parts of one frame's extra data. The records themselves (FRAME_DATA, GPS_DATA,
// GSENSOR_DATA, STATUS_DATA) are the playback library's packed structs; their sizes and
// offsets are fixed by compile-time checks there and here.

#include <cstddef>

#include "libs/strova/strova_types.h"

static_assert(sizeof(GPS_DATA) == 44 && offsetof(GPS_DATA, nSpeedUnit) == 4);
static_assert(offsetof(GPS_DATA, dLongitude) == 12 && offsetof(GPS_DATA, dLatitude) == 20);
static_assert(sizeof(GSENSOR_DATA) == 24 && offsetof(GSENSOR_DATA, nY) == 2 &&
              offsetof(GSENSOR_DATA, nZ) == 4);
static_assert(sizeof(STATUS_DATA) == 28 && offsetof(STATUS_DATA, byStatusFlag) == 1);
static_assert(offsetof(STATUS_DATA, byStatusBits) == 2 && offsetof(STATUS_DATA, byIoInputs) == 7);

// Pointers into a block; null for a part that the flags do not announce or that
// the block's length does not hold. The records may be unaligned: copy them out.
struct FRAME_PARTS
{
    const BYTE* pGps;
    const BYTE* pGSensor;
    const BYTE* pStatus;
};

// Splits a block of `length` bytes. A record is skipped over by its size whether or
// not it is used. FALSE for a block shorter than its flag word and padding.
BOOL SplitFrameData(const BYTE* block, int length, FRAME_PARTS* out);

// Copies of the parts; FALSE when the part is absent.
BOOL GetFrameGps(const FRAME_PARTS& parts, GPS_DATA* out);
BOOL GetFrameGSensor(const FRAME_PARTS& parts, GSENSOR_DATA* out);
BOOL GetFrameStatus(const FRAME_PARTS& parts, STATUS_DATA* out);
