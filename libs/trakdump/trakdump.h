#pragma once

// The GPS-export library's C API. A job walks the frames of one recording group (the
// telemetry of its first channel: every channel of a group carries the same telemetry),
// calls back with each frame's FRAME_DATA on a thread of its own and, when asked, writes
// the GPS or G-sensor samples to a text file or the track to a KML file. The formats are
// documented in docs/gps-export.md. Paths are NUL-terminated UTF-8.

#include "libs/strova/strova_types.h"

extern "C" {

// An open job; 0 is none.
typedef DWORD TRAKDUMP_HANDLE;

// What Trakdump_ExportFile writes.
enum
{
    GPS_EXPORT_KML = 1,        // the track as KML 2.2
    GPS_EXPORT_TXT_GPS = 2,    // one text line per GPS sample
    GPS_EXPORT_TXT_SENSOR = 4, // one text line per G-sensor sample
};

// Results; 0 is success.
enum
{
    TRAKDUMP_ERR_EXPORT = 1,   // Trakdump_ExportFile: the file cannot be made
    TRAKDUMP_ERR_EMPTY = 2,    // Trakdump_OpenFile: the job names no channel (nothing to say)
    TRAKDUMP_ERR_OPEN = 3,     // a channel's file cannot be read as a recording
    TRAKDUMP_ERR_ARGUMENT = 4, // a null pointer, an unknown type, a channel not in the group
    TRAKDUMP_ERR_HANDLE = 5,   // no open job has this handle
    TRAKDUMP_ERR_PASSWORD = 6, // a protected recording that no password given opens
    TRAKDUMP_ERR_STATE = 7,    // the job has already started
};

// How a job ended, the code of the end callback.
enum
{
    TRAKDUMP_END_DONE = 0,  // every frame of the range was walked and the file is complete
    TRAKDUMP_END_READ = 1,  // a read fault ended the walk early; what was read is written
    TRAKDUMP_END_WRITE = 2, // the output file could not be written
};

// One frame of the range: `data` holds `length` bytes (flag word, padding, the announced
// records), the stamp is the frame's 64-bit microsecond stamp. `reserved` is 0.
typedef void (*TRAKDUMP_FRAME_CALLBACK)(int reserved, const FRAME_DATA* data, int length, DWORD stampLow,
                                        DWORD stampHigh, void* user);
// The job has ended by itself (not called after Trakdump_Stop); code is one of TRAKDUMP_END_*.
typedef void (*TRAKDUMP_END_CALLBACK)(int code, void* user);

int Trakdump_Initialize(void);
// Stops and closes every job still open.
int Trakdump_UnInitialize(void);

// Opens a job over `count` channels of `group` (channels[i] a channel number of the group).
// The handle is written only on success. `plugin` may be null. A protected recording opens with
// the first of the `passwordCount` 40-byte entries at `passwords` (NUL-padded, as the playback
// library takes them) that fits; TRAKDUMP_ERR_PASSWORD when none does.
int Trakdump_OpenFileEx(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels, int count,
                        const char* passwords, int passwordCount, TRAKDUMP_HANDLE* handle);
// Trakdump_OpenFileEx without passwords: a protected recording gives TRAKDUMP_ERR_PASSWORD.
int Trakdump_OpenFile(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels, int count,
                      TRAKDUMP_HANDLE* handle);
// Chooses the output file from `path` (260 bytes: folder and a base name, such as a
// recording's file name): the base name's extension gives way to the type's own ending and,
// when a file of that name exists, "_1", "_2", ... goes before it. The name is reserved at
// once (created empty), so an existing file is never overwritten and the output never
// takes a recording's name. TRAKDUMP_ERR_EXPORT when the folder cannot be written or the
// name does not fit in 259 bytes.
int Trakdump_ExportFile(TRAKDUMP_HANDLE handle, int type, char* path);
// The path chosen by Trakdump_ExportFile, cut to `size` - 1 bytes; empty before it.
int Trakdump_GetFilePath(TRAKDUMP_HANDLE handle, char* path, int size);
int Trakdump_SetBFrameCallBack(TRAKDUMP_HANDLE handle, void* user, TRAKDUMP_FRAME_CALLBACK callback);
int Trakdump_SetEndCallBack(TRAKDUMP_HANDLE handle, void* user, TRAKDUMP_END_CALLBACK callback);
// Walks the frames from `startMs` to the end of the second that starts at `endMs`, both
// counted from the group's start, on the job's own thread, and returns at once.
int Trakdump_Start(TRAKDUMP_HANDLE handle, int startMs, int endMs);
// Ends the walk; once it has returned no callback of the job runs any more. The file keeps
// the samples written so far and is closed as a complete document.
int Trakdump_Stop(TRAKDUMP_HANDLE handle);
// Stops the job when it runs and forgets it.
int Trakdump_CloseFile(TRAKDUMP_HANDLE handle);
}
