#pragma once

// Records shared between the playback library and the program. Every record is a
// packed little-endian memory block whose size and field offsets are fixed; the
// static_asserts below keep them so. Texts are NUL-terminated ANSI strings in
// fixed arrays.

#include <cstddef>
#include <cstdint>

#include "platform/win/WinTypes.h"

// Sizes of the records' fixed fields.
constexpr int STROVA_MAX_CHANNELS = 16;  // channel files of one recording group
constexpr int STROVA_MAX_IO_INPUTS = 16; // named I/O inputs of a recorder
constexpr int STROVA_PATH_SIZE = 260;    // path fields, with their NUL
constexpr int STROVA_PASSWORD_SIZE = 40; // one entry of a password list, NUL-padded

#pragma pack(push, 1)

// File name of the format plug-in that recognised a folder or file. Passed back
// unchanged to every later call that names a plug-in.
struct PLUGIN_NAME
{
    char szName[48];
};

// Plug-in names the program compares against.
#define STROVA_PLUGIN_PLAIN "libfilox_vy.dll"     // plain video folders and older recorder disks
#define STROVA_PLUGIN_RECORDER "libfilox_orm.dll" // our current recorder disks

// Kinds of folder that STROVA_CheckFolder recognises (FOLDER_INFO::nKind).
enum
{
    STROVA_FOLDER_NONE = 0,
    STROVA_FOLDER_ROOT = 1,  // recorder root: day folders below it
    STROVA_FOLDER_DAY = 2,   // one day folder
    STROVA_FOLDER_FILES = 3, // a folder holding named recordings without day folders
    STROVA_FOLDER_PLAIN = 4, // a folder of plain video files
    STROVA_FOLDER_OLDER = 5, // a recorder disk of the older generation
};

// Out-parameter of STROVA_CheckFolder; the program zeroes it and does not read it.
struct FOLDER_INFO
{
    int nKind;       // STROVA_FOLDER_*
    int nDayCount;   // day folders seen by the check (root only)
    int nGeneration; // recorder disk generation: 2 current, 1 older, 0 none
    BYTE reserved[88];
};

// Names of the recorder's I/O inputs: input n at index n-1.
struct IO_INFO
{
    char szName[STROVA_MAX_IO_INPUTS][20];
    int nCount;
    BYTE reserved[20];
};

// A day that holds recordings. szDir ends with its separator.
struct DAY_RECORD
{
    int nYear;
    int nMonth;
    int nDay;
    char szDir[STROVA_PATH_SIZE];
};

// One recording time span with up to 16 channel files. A file that carries several
// channels appears once per channel it carries.
struct FILE_GROUP
{
    char szPath[STROVA_MAX_CHANNELS][STROVA_PATH_SIZE];
    int nChannel[STROVA_MAX_CHANNELS];
    int nCount;
    SYSTEMTIME stStart; // local time
    int nDurationMs;
    int nAlarmFlags; // 0: a normal recording; bit b: alarm type b
    // Library data from here on; the program copies it unchanged.
    ULONGLONG ullStartStamp; // microseconds, the clock of the frame stamps
    int nProtectedMask;      // bit i: szPath[i] is password protected
    BYTE reserved[332];
};

// A FILE_GROUP followed by the path of its preview bitmap (the program's list element).
struct SEARCH_FILE_RECORD
{
    FILE_GROUP group;
    char szPreview[STROVA_PATH_SIZE];
};

// Event types: 1001 to 1016 are I/O inputs 1 to 16.
#define STROVA_EVENT_IO_BASE 1000

// An alarm or event found by the search.
struct EVENT_RECORD
{
    SYSTEMTIME stTime; // local time
    int nChannel;      // channel that raised it, 0 for the vehicle
    int nType;
    DWORD dwParam; // meaning depends on nType
    DWORD dwReserved;
};

// The opened group's start, length and start stamp.
struct FILE_INFO
{
    SYSTEMTIME stStart;
    int nDurationMs;
    int nChannelCount;
    int nFrameRateMilli;     // frames per 1000 seconds of the reference channel
    ULONGLONG ullStartStamp; // microseconds, the clock of the frame stamps
    ULONGLONG ullEndStamp;
    int nFlags; // bit 0: protected, bit 1: has audio
};

// The vehicle's record.
struct TERMINAL_INFO
{
    char szName0[20];
    char szDriverName[20];
    char szPlateNumber[20];
    char szDriverNumber[40];
};

// Speed units of GPS_DATA::nSpeedUnit (any other value is km/h).
enum
{
    STROVA_SPEED_KMH = 1,
    STROVA_SPEED_MPH = 2,
    STROVA_SPEED_KNOTS = 3,
};

struct GPS_DATA
{
    int nValid; // 0: no fix
    int nSpeedUnit;
    WORD wAngle;       // heading in degrees
    WORD wSpeed;       // hundredths of nSpeedUnit
    double dLongitude; // degrees
    double dLatitude;  // degrees
    int nAltitude;     // metres
    int nSatellites;
    BYTE reserved[8];
};

// Acceleration in g = value / nDivisor.
struct GSENSOR_DATA
{
    SHORT nX;
    SHORT nY;
    SHORT nZ;
    SHORT nDivisor;
    BYTE reserved[16];
};

struct STATUS_DATA
{
    BYTE byAcc;        // ignition: 1 on, 0 off
    BYTE byStatusFlag; // non-zero shows the status text
    BYTE byStatusBits; // bits 0 to 3
    BYTE reserved1[4];
    BYTE byIoInputs; // bit i: input i+1
    BYTE reserved2[20];
};

// Flags of FRAME_DATA::wFlags: which records follow, always in this order.
enum
{
    FRAME_DATA_GPS = 0x0001,
    FRAME_DATA_GSENSOR = 0x0002,
    FRAME_DATA_STATUS = 0x0004,
};

// The extra data of one frame: a flag word, two bytes of padding and the records
// the flags announce, back to back. Its length varies with the flags; this struct
// has room for all three.
struct FRAME_DATA
{
    WORD wFlags;
    WORD wReserved;
    BYTE byRecords[sizeof(GPS_DATA) + sizeof(GSENSOR_DATA) + sizeof(STATUS_DATA)];
};

#pragma pack(pop)

static_assert(sizeof(PLUGIN_NAME) == 48);
static_assert(sizeof(FOLDER_INFO) == 100);
static_assert(sizeof(IO_INFO) == 344 && offsetof(IO_INFO, nCount) == 320);
static_assert(sizeof(DAY_RECORD) == 272 && offsetof(DAY_RECORD, szDir) == 12);
static_assert(sizeof(SYSTEMTIME) == 16);
static_assert(sizeof(FILE_GROUP) == 4596);
static_assert(offsetof(FILE_GROUP, nChannel) == 4160 && offsetof(FILE_GROUP, nCount) == 4224);
static_assert(offsetof(FILE_GROUP, stStart) == 4228 && offsetof(FILE_GROUP, nDurationMs) == 4244);
static_assert(offsetof(FILE_GROUP, nAlarmFlags) == 4248 && offsetof(FILE_GROUP, ullStartStamp) == 4252);
static_assert(sizeof(SEARCH_FILE_RECORD) == 4856 && offsetof(SEARCH_FILE_RECORD, szPreview) == 4596);
static_assert(sizeof(EVENT_RECORD) == 32 && offsetof(EVENT_RECORD, nType) == 20);
static_assert(sizeof(FILE_INFO) == 48);
static_assert(offsetof(FILE_INFO, nDurationMs) == 16 && offsetof(FILE_INFO, ullStartStamp) == 28);
static_assert(sizeof(TERMINAL_INFO) == 100);
static_assert(offsetof(TERMINAL_INFO, szDriverName) == 20 && offsetof(TERMINAL_INFO, szPlateNumber) == 40);
static_assert(offsetof(TERMINAL_INFO, szDriverNumber) == 60);
static_assert(sizeof(GPS_DATA) == 44 && offsetof(GPS_DATA, wAngle) == 8 && offsetof(GPS_DATA, wSpeed) == 10);
static_assert(offsetof(GPS_DATA, dLongitude) == 12 && offsetof(GPS_DATA, dLatitude) == 20);
static_assert(sizeof(GSENSOR_DATA) == 24 && offsetof(GSENSOR_DATA, nDivisor) == 6);
static_assert(sizeof(STATUS_DATA) == 28 && offsetof(STATUS_DATA, byIoInputs) == 7);
static_assert(sizeof(FRAME_DATA) == 4 + 44 + 24 + 28 && offsetof(FRAME_DATA, byRecords) == 4);

// Length in bytes of a FRAME_DATA block with these flags.
constexpr int FrameDataLength(WORD flags)
{
    return 4 + ((flags & FRAME_DATA_GPS) ? int(sizeof(GPS_DATA)) : 0) +
           ((flags & FRAME_DATA_GSENSOR) ? int(sizeof(GSENSOR_DATA)) : 0) +
           ((flags & FRAME_DATA_STATUS) ? int(sizeof(STATUS_DATA)) : 0);
}
