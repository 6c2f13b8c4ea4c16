#pragma once

// Where the vehicle was at a moment of a recording, for the snapshot report page: read from the
// recording's own frames, so that the page's map shows the vehicle where the pictures were taken.

#include "libs/strova/strova_types.h"
#include "playback/VideoDialogHooks.h"

// The last valid GPS fix of channel `channel` (a channel number of the group) at or before
// `playMs` from the group's start, or, when the recording has none before, its first fix after.
// FALSE when the recording has no valid fix or cannot be read (a protected one only with a
// remembered password).
BOOL ReadGpsAtPlayTime(const PLUGIN_NAME* plugin, const FILE_GROUP& group, int channel, int playMs,
                       GPS_DATA* gps);
// The report's position texts, speed text and heading sector from a fix.
void FillReportGps(VIDEO_REPORT* report, const GPS_DATA& gps);
