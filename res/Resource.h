#pragma once

// Ids of the program's dialog templates and their controls, and the templates
// themselves. Each template is a table in its own file, res/Dlg<Name>.cpp, and is
// listed in ResourceTables.cpp; a new dialog adds its ids and declaration here.

#include "platform/afx/DialogTemplate.h"
#include "platform/afx/MenuTemplate.h"

// Password prompt of protected recordings (res/DlgPassword.cpp).
#define IDD_PASSWORD 146
#define IDC_PASSWORD_EDIT 1098
#define IDC_PASSWORD_SAVE 1099
#define IDC_PASSWORD_MESSAGE 1102
#define IDC_PASSWORD_LABEL 1103

// GPS data export (res/DlgGPSExport.cpp).
#define IDD_GPS_EXPORT 180
#define IDC_GPS_FOLDER 1001
#define IDC_GPS_BROWSE 1002
#define IDC_GPS_OPEN_FOLDER 1006
#define IDC_GPS_FILE 1009
#define IDC_GPS_OPEN_FILE 1010
#define IDC_GPS_START_STOP 1011
#define IDC_GPS_CHANNEL_LABEL 1013
#define IDC_GPS_PROGRESS 1014
#define IDC_GPS_FOLDER_LABEL 1016
#define IDC_GPS_PROGRESS_LABEL 1017
#define IDC_GPS_FILE_LABEL 1018
#define IDC_GPS_CHANNELS 1023
#define IDC_GPS_SPAN_LABEL 1029
#define IDC_GPS_SPAN 1030
#define IDC_GPS_RANGE_LABEL 1031
#define IDC_GPS_START 1032
#define IDC_GPS_END 1033
#define IDC_GPS_TYPE 1034
#define IDC_GPS_ONE_FILE 1035
#define IDC_GPS_TYPE_LABEL 1036
#define IDC_GPS_ONE_FILE_LABEL 1037
#define IDC_GPS_TO_LABEL 1038

// Control bar of the video dialog (res/DlgCtrlBar.cpp): its buttons carry the
// command ids they post (1115-1151, 1192-1194).
#define IDD_CTRLBAR 156

// Snapshot report page (res/DlgGetPicture.cpp) and its notes window (res/DlgPrintNotes.cpp).
#define IDD_GET_PICTURE 138
#define IDD_PRINT_NOTES 139
#define IDC_REPORT_MAP 1020
#define IDC_NOTES_EDIT 1075
#define IDC_NOTES_PRINT 1076
#define IDC_REPORT_SPEED 1077
#define IDC_REPORT_DRIVER 1078
#define IDC_REPORT_MAP_NOTE 1080
#define IDC_REPORT_CENTER 1081
#define IDC_NOTES_SAVE_AS 1192

// Title bar of the main window (res/DlgTop.cpp).
#define IDD_TOPBAR 147
// Menus filled at run time: the clip list's (first), the system menu (third).
#define IDR_MENU_POPUPS 130
// Chart panel of the video page (res/DlgCurve.cpp).
#define IDD_CURVE 161
#define IDC_CURVE_SPEED 1132
#define IDC_CURVE_IO 1133
#define IDC_CURVE_ACCELERATION 1135

namespace vantor::res
{
extern const DIALOG_RESOURCE kDlgPassword;
extern const DIALOG_RESOURCE kDlgGPSExport;
extern const DIALOG_RESOURCE kDlgGetPicture;
extern const DIALOG_RESOURCE kDlgPrintNotes;
extern const DIALOG_RESOURCE kDlgCtrlBar;
extern const DIALOG_RESOURCE kDlgTop;
extern const MENU_RESOURCE kMenuPopups;
extern const DIALOG_RESOURCE kDlgCurve;
} // namespace vantor::res
