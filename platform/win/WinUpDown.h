#pragma once

// The up-down class: a pair of arrow buttons that step a position within a
// range, optionally shown as the text of a buddy edit (UDS_SETBUDDYINT). Each
// step asks the parent first (UDN_DELTAPOS; a non-zero reply cancels it) and
// then tells it with WM_VSCROLL (WM_HSCROLL for UDS_HORZ), as scroll bars do.

#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

#define UPDOWN_CLASSW L"msctls_updown32"
#define UPDOWN_CLASS UPDOWN_CLASSW

#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)

#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080
#define UDS_HOTTRACK 0x0100

#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

#define UDN_FIRST (0U - 721U)
#define UDN_DELTAPOS (UDN_FIRST - 1)

struct NMUPDOWN
{
    NMHDR hdr;
    int iPos;   // the position before the step
    int iDelta; // the step; the parent may change it
};
using LPNMUPDOWN = NMUPDOWN*;
