/*
 * Splits one frame's extra data block into optional GPS, G-sensor and status records and copies
 * them out. A 16-bit flag word and two padding bytes open the block, and the announced records
 * follow in that fixed order. The split only records pointers; the getters copy through memcpy
 * because the records may be unaligned.
 */
#include "shell/FrameData.h"

#include <cstring>

BOOL SplitFrameData(const BYTE* block, int length, FRAME_PARTS* out)
{
    if (out == nullptr)
        return FALSE;
    *out = FRAME_PARTS{};
    if (block == nullptr || length < 4)
        return FALSE;
    WORD flags = 0;
    std::memcpy(&flags, block, sizeof(flags));
    int offset = 4;
    auto take = [&](WORD bit, int size) -> const BYTE* {
        if (!(flags & bit))
            return nullptr;
        // A record that overruns the block gives null but still advances the offset. With length
        // 40 and GPS announced, 4 + 44 > 40, so GPS is null and every later record is null too.
        const BYTE* p = offset + size <= length ? block + offset : nullptr;
        offset += size;
        return p;
    };
    out->pGps = take(FRAME_DATA_GPS, int(sizeof(GPS_DATA)));
    out->pGSensor = take(FRAME_DATA_GSENSOR, int(sizeof(GSENSOR_DATA)));
    out->pStatus = take(FRAME_DATA_STATUS, int(sizeof(STATUS_DATA)));
    return TRUE;
}

// memcpy of sizeof(T) bytes avoids reading the record through a misaligned pointer.
template <class T> static BOOL CopyPart(const BYTE* p, T* out)
{
    if (p == nullptr || out == nullptr)
        return FALSE;
    std::memcpy(out, p, sizeof(T));
    return TRUE;
}

BOOL GetFrameGps(const FRAME_PARTS& parts, GPS_DATA* out)
{
    return CopyPart(parts.pGps, out);
}
BOOL GetFrameGSensor(const FRAME_PARTS& parts, GSENSOR_DATA* out)
{
    return CopyPart(parts.pGSensor, out);
}
BOOL GetFrameStatus(const FRAME_PARTS& parts, STATUS_DATA* out)
{
    return CopyPart(parts.pStatus, out);
}
