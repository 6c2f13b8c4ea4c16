#pragma once

// WM_DEVICECHANGE: a volume was mounted or unmounted. Every top-level window
// of the program gets the message, wParam the event and lParam the record of
// the volume (valid during the call). The watcher of the mount table sends it
// (vantor::win::MountWatcher).

#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

#define DBT_DEVNODES_CHANGED 0x0007
#define DBT_QUERYCHANGECONFIG 0x0017
#define DBT_CONFIGCHANGED 0x0018
#define DBT_CONFIGCHANGECANCELED 0x0019
#define DBT_DEVICEARRIVAL 0x8000
#define DBT_DEVICEQUERYREMOVE 0x8001
#define DBT_DEVICEQUERYREMOVEFAILED 0x8002
#define DBT_DEVICEREMOVEPENDING 0x8003
#define DBT_DEVICEREMOVECOMPLETE 0x8004
#define DBT_DEVICETYPESPECIFIC 0x8005
#define DBT_CUSTOMEVENT 0x8006
#define DBT_USERDEFINED 0xFFFF

#define DBT_DEVTYP_VOLUME 0x00000002
#define DBTF_MEDIA 0x0001

struct DEV_BROADCAST_HDR
{
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
};
using PDEV_BROADCAST_HDR = DEV_BROADCAST_HDR*;

// The volume of an arrival or removal. Volumes have no drive letters here, so
// dbcv_unitmask is 0 and dbcv_root names the volume by its mount point (no
// trailing separator), as GetLocalDrives lists it.
struct DEV_BROADCAST_VOLUME
{
    DWORD dbcv_size;
    DWORD dbcv_devicetype; // DBT_DEVTYP_VOLUME
    DWORD dbcv_reserved;
    DWORD dbcv_unitmask;
    WORD dbcv_flags; // DBTF_MEDIA for removable media
    wchar_t dbcv_root[260];
};
using PDEV_BROADCAST_VOLUME = DEV_BROADCAST_VOLUME*;
