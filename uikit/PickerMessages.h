#pragma once

// Messages of the combo box, date-time picker and up-down controls that the
// control helpers send. The window layer does not name them yet; a control
// that does not know them answers 0.

#include "platform/win/WinUser.h"

#ifndef CB_ERR
#define CB_ERR (-1)
#endif
#ifndef CB_GETCOUNT
#define CB_GETCOUNT 0x0146
#endif
#ifndef CB_GETCURSEL
#define CB_GETCURSEL 0x0147
#endif
#ifndef CB_INSERTSTRING
#define CB_INSERTSTRING 0x014A
#endif
#ifndef CB_SETCURSEL
#define CB_SETCURSEL 0x014E
#endif
#ifndef CB_GETITEMDATA
#define CB_GETITEMDATA 0x0150
#endif
#ifndef CB_SETITEMDATA
#define CB_SETITEMDATA 0x0151
#endif
#ifndef DTM_GETSYSTEMTIME
#define DTM_GETSYSTEMTIME 0x1001
#endif
#ifndef DTM_SETSYSTEMTIME
#define DTM_SETSYSTEMTIME 0x1002
#endif
#ifndef DTM_SETFORMATW
#define DTM_SETFORMATW 0x1032
#endif
#ifndef GDT_VALID
#define GDT_VALID 0
#endif
#ifndef UDM_SETBUDDY
#define UDM_SETBUDDY (WM_USER + 105)
#endif
#ifndef UDM_SETRANGE32
#define UDM_SETRANGE32 (WM_USER + 111)
#endif
