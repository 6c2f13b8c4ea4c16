#pragma once

// The date-time picker class: one SYSTEMTIME value shown in a display format,
// edited field by field with up-down arrows (DTS_UPDOWN) or with a drop-down
// calendar, and reported to the parent with DTN_DATETIMECHANGE when the user
// changes it. The picker keeps the whole value whatever its format shows, so a
// time-only picker keeps its date.

#include <string>

#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

#define DATETIMEPICK_CLASSW L"SysDateTimePick32"
#define DATETIMEPICK_CLASS DATETIMEPICK_CLASSW

#define DTS_UPDOWN 0x0001
#define DTS_SHOWNONE 0x0002
#define DTS_SHORTDATEFORMAT 0x0000
#define DTS_LONGDATEFORMAT 0x0004
#define DTS_SHORTDATECENTURYFORMAT 0x000C
#define DTS_TIMEFORMAT 0x0009
#define DTS_APPCANPARSE 0x0010
#define DTS_RIGHTALIGN 0x0020

#define DTM_GETSYSTEMTIME 0x1001
#define DTM_SETSYSTEMTIME 0x1002
#define DTM_GETRANGE 0x1003
#define DTM_SETRANGE 0x1004
#define DTM_SETFORMATW 0x1032
#define DTM_SETFORMAT DTM_SETFORMATW

#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1

#define GDTR_MIN 0x0001
#define GDTR_MAX 0x0002

#define DTN_FIRST2 (0U - 753U)
#define DTN_DATETIMECHANGE (DTN_FIRST2 - 6)

struct NMDATETIMECHANGE
{
    NMHDR nmhdr;
    DWORD dwFlags; // GDT_VALID or GDT_NONE
    SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

namespace vantor::win
{

// The picker's display format (yyyy, MM, dd, HH, mm, ss and quoted literals)
// in the display-format syntax of the editor underneath. Exposed for tests.
std::wstring PickerFormatToEditorFormat(const std::wstring& format);
} // namespace vantor::win
