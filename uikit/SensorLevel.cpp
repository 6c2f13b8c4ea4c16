#include "uikit/SensorLevel.h"

double SensorValueToLevel(short value, short divisor)
{
    short negated = static_cast<short>(-static_cast<int>(value));
    // A sample without a divisor has no level; its centre keeps callers' integer casts defined.
    if (divisor == 0 && negated == 0)
        return 127.0;
    double level = (double(negated) / double(divisor)) * 25.4 + 127.0;
    if (level < 0.0)
        return 0.0;
    if (level > 255.0)
        return 255.0;
    return level;
}
