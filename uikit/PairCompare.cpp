#include "uikit/PairCompare.h"

BOOL PairNotEqual(const INT_PAIR* a, const INT_PAIR* b)
{
    // A missing pair differs from any present one.
    if (!a || !b)
        return a != b;
    return a->nFirst != b->nFirst || a->nSecond != b->nSecond;
}
