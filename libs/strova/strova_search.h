#pragma once

// Library set-up, display options, and the search of recorder folders. Every call
// returns 0 on success. Search callbacks run synchronously on the caller's thread:
// all of them have run when the search call returns. Their return value is ignored.
// Paths use '/' as separator ('\' is a character of a name); a trailing separator is
// optional.

#include "libs/strova/strova_types.h"

extern "C" {

typedef int (*STROVA_SEARCH_DAY_CALLBACK)(const DAY_RECORD* day, void* user);
typedef int (*STROVA_SEARCH_FILE_CALLBACK)(const FILE_GROUP* group, void* user);
typedef int (*STROVA_SEARCH_EVENT_CALLBACK)(const EVENT_RECORD* event, void* user);

// Results besides 0.
enum
{
    STROVA_ERR_FAILED = -1,  // a bad argument, an unreadable folder or file
    STROVA_ERR_NOTHING = 1,  // a readable folder without anything this library reads
    STROVA_ERR_PASSWORD = 2, // a protected recording: no password of the list fits
    STROVA_ERR_OLDER = 3,    // an older-generation recorder disk (plug-in STROVA_PLUGIN_PLAIN)
    STROVA_ERR_EMPTY = 7,    // a video file of no bytes
    STROVA_ERR_DAMAGED = 8,  // a video file that does not open as one (an MP4 never finished)
};

int STROVA_Initialize(void);
int STROVA_UnInitialize(void);

// Display and watermark options: the library keeps the values and reports them.
int STROVA_SetDDrawParam(int value);
int STROVA_SetVideoParam(int value);
int STROVA_SetCorvessaWatermark(int value);
// Any pointer may be null.
int STROVA_GetDisplayParams(int* ddraw, int* video, int* corvessaWatermark);

// Recognises a recorder root, a day folder, a folder of recordings or of plain
// video files. 0 with the plug-in name filled; STROVA_ERR_OLDER for an older disk;
// any other value: nothing to search. The three int arguments are reserved (0).
int STROVA_CheckFolder(const char* path, int reserved1, int reserved2, int reserved3, PLUGIN_NAME* plugin,
                       FOLDER_INFO* folder, IO_INFO* io);
// 0 when the file is a recording this library reads (named recording or plain video);
// STROVA_ERR_EMPTY or STROVA_ERR_DAMAGED for a plain video file that cannot be played.
int STROVA_CheckFileName(const char* path, PLUGIN_NAME* plugin);

// Days that hold recordings, by date.
int STROVA_SearchDay(const char* path, const PLUGIN_NAME* plugin, void* user,
                     STROVA_SEARCH_DAY_CALLBACK callback);
// Recording groups, by start time.
int STROVA_SearchFile(const char* path, const PLUGIN_NAME* plugin, void* user,
                      STROVA_SEARCH_FILE_CALLBACK callback);
// Only the groups whose alarm bits meet `alarmMask` (-1: any alarm bit).
int STROVA_SearchAlarmFile(const char* path, const PLUGIN_NAME* plugin, int alarmMask, void* user,
                           STROVA_SEARCH_FILE_CALLBACK callback);
// Events of the events index, by time.
int STROVA_SearchEvent(const char* path, const PLUGIN_NAME* plugin, void* user,
                       STROVA_SEARCH_EVENT_CALLBACK callback);

// Copies one recording file to `target`. Never overwrites an existing file; a
// failed copy leaves no partial target behind. `flags` is reserved (0).
int STROVA_CopyFile(const PLUGIN_NAME* plugin, const char* source, const char* target, int flags);
}
