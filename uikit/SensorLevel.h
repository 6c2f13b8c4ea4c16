#pragma once

// The 0..255 level that the status strip shows for one G-sensor axis: 127 at
// rest, 25.4 steps per g of the negated value, clamped.
double SensorValueToLevel(short value, short divisor);
