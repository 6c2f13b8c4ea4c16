#pragma once

// Conversion of recordings into AVI or MP4 files. A conversion is opened on a group (or on a
// list of files of one channel), started with a time range and an output path, and runs on a
// thread of the library, reporting through its callback. Video and, where the container takes
// it, audio are copied without re-encoding; the telemetry stays inside the H.264 stream. Every
// call returns 0 on success (STROVA_ERR_* otherwise).

#include "libs/strova/strova_search.h"
#include "libs/strova/strova_types.h"

extern "C" {

// An open conversion; 0 is none.
typedef DWORD STROVA_HCONVERT;

// Results of the conversion calls besides those of strova_search.h.
enum
{
    STROVA_ERR_CONVERT_HANDLE = 20, // no open conversion has this handle
    STROVA_ERR_CONVERT_EXISTS = 21, // the output file exists already; nothing is written
    STROVA_ERR_CONVERT_BUSY = 22,   // the conversion is running
    // A source could not be read to its end: a read fault, a file cut shorter or ending before
    // the bytes it held when it was opened, or a file that no longer opens.
    // STROVA_GetConvertFailedSource names it.
    STROVA_ERR_CONVERT_SOURCE = 23,
};

// Reports of a running conversion, with `value`:
//   STROVA_CONVERT_PROGRESS: percent done, 0 to 100;
//   STROVA_CONVERT_FINISHED: 0 when the file is complete under its name, otherwise the reason
//   it is not (a STROVA_ERR_* value or a negative FFmpeg error). It comes exactly once for
//   every started conversion that is not stopped; after STROVA_StopConvert or
//   STROVA_CloseConvert returned, no report comes any more.
enum
{
    STROVA_CONVERT_FINISHED = 1,
    STROVA_CONVERT_PROGRESS = 2,
};
typedef void (*STROVA_CONVERT_CALLBACK)(int type, int value, void* user);

// Opens a conversion of `count` channels of `group` (channels[i] a channel number of the
// group) into one file: MP4 when `mp4` is 1, else AVI (which takes one channel). The sound of
// the channel at position `audioIndex` of `channels` goes into the file. `passwords` holds
// `passwordCount` entries of 40 bytes for protected recordings; STROVA_ERR_PASSWORD when
// none fits. widths[i] and heights[i] (16 entries each, may be null) get the picture size of
// channels[i]. The handle is written only on success.
int STROVA_OpenConvert(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels, int count,
                       int mp4, int audioIndex, const char* passwords, int passwordCount, int* widths,
                       int* heights, STROVA_HCONVERT* handle);

// Opens a conversion that joins `n` files of channel `channel`, in list order, into one file.
// `paths` holds n consecutive 260-byte fields. `passwords` and `passwordCount` serve
// protected files as in STROVA_OpenConvert (null and 0: none). Unreadable files of the list
// are left out; the open fails when none is left.
int STROVA_OpenConvertMerge(const PLUGIN_NAME* plugin, const char* paths, int channel, int n, int mp4,
                            const char* passwords, int passwordCount, STROVA_HCONVERT* handle);

int STROVA_SetConvertCallBack(STROVA_HCONVERT handle, void* user, STROVA_CONVERT_CALLBACK callback);

// Converts the range [startMs, endMs] into `path`, both ends included (a picture at endMs is in). The offsets
// count from the group's start; for a merge, the start from the first file's start and the end from the last
// file's start. The file begins at the key frame at or before the start, so that nothing of the range is
// lost. A jump of the frame stamps larger than `gapMs` (at least two frames' time; 0 or less:
// any hole) and any jump backwards counts as a break: the output goes on one frame later
// instead of standing still; smaller holes stay as they were recorded. The file is written
// under a temporary name in the same folder and takes its name only when complete; an
// existing file is never overwritten (STROVA_ERR_CONVERT_EXISTS). A source that cannot be read
// to its end (a read fault, a file cut shorter, ending early or gone since the open) fails the
// conversion with STROVA_ERR_CONVERT_SOURCE: nothing is left under the name. A file already cut
// short when it is opened ends at its cut.
int STROVA_StartConvert(STROVA_HCONVERT handle, int startMs, int endMs, const char* path, int gapMs);

// The path of the source that failed the last run of `handle` (finished with
// STROVA_ERR_CONVERT_SOURCE), as the open call named it, into `path` (`size` bytes, with its
// NUL). It is known when the finished report comes, also to the report itself. 0 when a source
// failed; STROVA_ERR_NOTHING when none did (or the run goes on); STROVA_ERR_FAILED when `path`
// is null or too small.
int STROVA_GetConvertFailedSource(STROVA_HCONVERT handle, char* path, int size);

// Stops a running conversion and removes what it wrote; returns once it has ended (at once
// when called from the conversion's own callback).
int STROVA_StopConvert(STROVA_HCONVERT handle);
// Stops and forgets the conversion. No callback of it runs once this returned.
int STROVA_CloseConvert(STROVA_HCONVERT handle);
}
