#pragma once

// Time arithmetic the charts share: where a frame sample lands on the 24-hour axis and
// the dated cursor text.

#include "platform/afx/String.h"
#include "libs/strova/strova_types.h"
#include "platform/win/Win32.h"

// Second of the day of a time: hour × 3600 + minute × 60 + second.
int SecondOfDay(const SYSTEMTIME& time);

// The axis window of a recording, for charts that follow the recording: returns the
// base second its samples count from and sets the seconds it spans. A recording that passes midnight is shown
// on the day it ends on: the base moves back a day and the span is the whole day.
int RecordingAxis(const FILE_INFO& info, int* start, int* end);

// The axis second of a sample: base second plus the signed time since the base stamp,
// truncated toward zero. FALSE for a sample that lands before the axis's midnight (it
// would otherwise wrap onto the end of the day) or beyond what a second can hold.
BOOL SampleSecond(int baseSecond, ULONGLONG baseStamp, ULONGLONG stamp, long long* second);

// "YYYY-MM-DD hh:mm:ss" of the day's midnight plus the cursor second (truncated).
CString CursorDateText(const SYSTEMTIME& day, double cursorSecond);
