#pragma once

// Time arithmetic the charts share: where a frame sample lands on the 24-hour axis and
// the dated cursor text.

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

// Second of the day of a time: hour × 3600 + minute × 60 + second.
int SecondOfDay(const SYSTEMTIME& time);

// The axis second of a sample: base second plus the signed time since the base stamp,
// truncated toward zero. FALSE for a sample that lands before the axis's midnight (it
// would otherwise wrap onto the end of the day) or beyond what a second can hold.
BOOL SampleSecond(int baseSecond, ULONGLONG baseStamp, ULONGLONG stamp, long long* second);

// "YYYY-MM-DD hh:mm:ss" of the day's midnight plus the cursor second (truncated).
CString CursorDateText(const SYSTEMTIME& day, double cursorSecond);
