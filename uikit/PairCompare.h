#pragma once

// Comparison of the (item, part) pairs the chart chooser tracks under the mouse.

#include "platform/win/WinTypes.h"

struct INT_PAIR
{
    int nFirst;
    int nSecond;
};

// TRUE when either member differs.
BOOL PairNotEqual(const INT_PAIR* a, const INT_PAIR* b);
