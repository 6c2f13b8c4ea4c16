#pragma once

// Ids of the program's dialog templates and their controls, and the templates
// themselves. Each template is a table in its own file, res/Dlg<Name>.cpp, and is
// listed in ResourceTables.cpp; a new dialog adds its ids and declaration here.

#include "platform/afx/DialogTemplate.h"
#include "platform/afx/MenuTemplate.h"
#include "platform/win/WinComboBox.h"
#include "platform/win/WinListView.h"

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

// Control bar of the video dialog (res/DlgCtrlBar.cpp). Its buttons carry the play
// command they post to the video dialog as their id; the volume commands have keys but
// no button. playback/PlayCommands.h says which key and action belong to each.
#define IDD_CTRLBAR 156
#define IDC_CTRL_PLAY 1115
#define IDC_CTRL_STOP 1116
#define IDC_CTRL_FULLSCREEN 1117
#define IDC_CTRL_CONVERT 1118
#define IDC_CTRL_CAPTURE 1119
#define IDC_CTRL_REPORT 1120
#define IDC_CTRL_CONFIG 1121
#define IDC_CTRL_WND1 1122
#define IDC_CTRL_WND4 1123
#define IDC_CTRL_WND9 1124
#define IDC_CTRL_SOUND 1125
#define IDC_CTRL_GPS 1126
#define IDC_CTRL_FASTER 1144
#define IDC_CTRL_SLOWER 1145
#define IDC_CTRL_NEXT_FRAME 1146
#define IDC_CTRL_PRIOR_FRAME 1147
#define IDC_CTRL_NEXT_SECTION 1148
#define IDC_CTRL_PRIOR_SECTION 1149
#define IDC_CTRL_RECORD_START 1150
#define IDC_CTRL_RECORD_STOP 1151
#define IDC_CTRL_ZOOM_IN 1192
#define IDC_CTRL_ZOOM_OUT 1193
#define IDC_CTRL_CLIP 1194
#define ID_PLAY_VOLUME_UP 5175
#define ID_PLAY_VOLUME_DOWN 5176

// Video dialog and video page (res/DlgVideo.cpp): no controls of their own.
#define IDD_VIDEO 154
#define IDD_PANEL_VIDEO 157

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
// Options dialog (res/DlgConfig.cpp).
#define IDD_CONFIG 131
#define IDC_CONFIG_FIXGPS 1015
#define IDC_CONFIG_TRACKGPS 1014
#define IDC_CONFIG_LANGUAGE 1017
#define IDC_CONFIG_LANGUAGE_LABEL 1018
#define IDC_CONFIG_SYSTEM_GROUP 1019
#define IDC_CONFIG_MAP_GROUP 1020
#define IDC_CONFIG_HIDEMAP 1021
#define IDC_CONFIG_WATERMARK 1022
#define IDC_CONFIG_VIDEO_GROUP 1023
#define IDC_CONFIG_IOALARM 1025
#define IDC_CONFIG_HIDECURVE 1026
#define IDC_CONFIG_ACC 1027
#define IDC_CONFIG_DRIVER 1028
#define IDC_CONFIG_LICENSE 1029
#define IDC_CONFIG_SHOWBAR 1030
#define IDC_CONFIG_IOALARM_LEFT 1041
#define IDC_CONFIG_IOALARM_TOP 1042
#define IDC_CONFIG_ACC_LEFT 1043
#define IDC_CONFIG_IOALARM_TOP_LABEL 1044
#define IDC_CONFIG_IOALARM_LEFT_LABEL 1045
#define IDC_CONFIG_IOALARM_LEFT_UNIT 1046
#define IDC_CONFIG_IOALARM_TOP_UNIT 1047
#define IDC_CONFIG_ACC_TOP 1050
#define IDC_CONFIG_ACC_TOP_LABEL 1051
#define IDC_CONFIG_ACC_LEFT_UNIT 1052
#define IDC_CONFIG_ACC_TOP_UNIT 1053
#define IDC_CONFIG_ACC_LEFT_LABEL 1054
#define IDC_CONFIG_DRIVER_LEFT 1055
#define IDC_CONFIG_DRIVER_TOP 1056
#define IDC_CONFIG_DRIVER_TOP_LABEL 1057
#define IDC_CONFIG_DRIVER_LEFT_UNIT 1058
#define IDC_CONFIG_DRIVER_TOP_UNIT 1059
#define IDC_CONFIG_DRIVER_LEFT_LABEL 1060
#define IDC_CONFIG_LICENSE_LEFT 1061
#define IDC_CONFIG_LICENSE_TOP 1062
#define IDC_CONFIG_LICENSE_TOP_LABEL 1063
#define IDC_CONFIG_LICENSE_LEFT_UNIT 1064
#define IDC_CONFIG_LICENSE_TOP_UNIT 1065
#define IDC_CONFIG_LICENSE_LEFT_LABEL 1066
#define IDC_CONFIG_CLEAR_PASSWORD 1097
#define IDC_CONFIG_WNDNUM 1104
#define IDC_CONFIG_WNDNUM_LABEL 1106
#define IDC_CONFIG_IOALARM_POS_LABEL 1107
#define IDC_CONFIG_IOALARM_POS 1108
#define IDC_CONFIG_ACC_POS_LABEL 1109
#define IDC_CONFIG_ACC_POS 1110
#define IDC_CONFIG_DRIVER_POS 1111
#define IDC_CONFIG_DRIVER_POS_LABEL 1112
#define IDC_CONFIG_MAPTYPE_LABEL 1113
#define IDC_CONFIG_MAPTYPE 1114
#define IDC_CONFIG_LICENSE_POS 1115
#define IDC_CONFIG_LICENSE_POS_LABEL 1116
#define IDC_CONFIG_SPEEDUNIT_LABEL 1122
#define IDC_CONFIG_FILE_RELATION 1189
#define IDC_CONFIG_LOOP 1205
#define IDC_CONFIG_MULTI 1208
#define IDC_CONFIG_CORVESSA 1215
#define IDC_CONFIG_SPEEDUNIT 1261

// Start-up association question (res/DlgRelation.cpp).
#define IDD_RELATION 145
#define IDC_RELATION_TEXT 1031
#define IDC_RELATION_AUTOCHECK 1035

// Countdown message box (res/DlgMsg.cpp).
#define IDD_MSG 166
#define IDC_MSG_ICON 1182
#define IDC_MSG_TEXT 1183

// Association list (res/DlgFileRelation.cpp).
#define IDD_FILE_RELATION 169
#define IDC_FILE_RELATION_LIST 1188

// Login (res/DlgLogin.cpp).
#define IDD_LOGIN 171
#define IDC_LOGIN_PWD 1098
#define IDC_LOGIN_PWD_LABEL 1103
#define IDC_LOGIN_USER 1141
#define IDC_LOGIN_USER_LABEL 1191

// About box (res/DlgAbout.cpp) and the program's icon it shows.
#define IDI_APP 128
#define IDD_ABOUT 176
#define IDC_ABOUT_ICON 1200
#define IDC_ABOUT_VERSION 1201
#define IDC_ABOUT_TEXT 1202

// User list and user form (res/DlgUserMgr.cpp, res/DlgUserInfo.cpp).
#define IDD_USER_MGR 181
#define IDC_USERMGR_LIST 1239
#define IDC_USERMGR_MODIFY 1240
#define IDC_USERMGR_DELETE 1257
#define IDD_USER_INFO 182
#define IDC_USERINFO_NAME_LABEL 1241
#define IDC_USERINFO_PWD_LABEL 1242
#define IDC_USERINFO_CONFIRM_LABEL 1243
#define IDC_USERINFO_NAME 1244
#define IDC_USERINFO_PWD 1245
#define IDC_USERINFO_CONFIRM 1246
// The main window (res/DlgVantor.cpp).
#define IDD_VANTOR 102
// The loading popup (res/DlgLoading.cpp).
#define IDD_LOADING 168
#define IDC_LOADING_GIF 1184
#define IDC_LOADING_TIP 1185

// Conversion dialog (res/DlgConvert.cpp).
#define IDD_CONVERT 136
#define IDC_CONVERT_FOLDER 1001
#define IDC_CONVERT_BROWSE 1002
#define IDC_CONVERT_OPEN_FOLDER 1006
#define IDC_CONVERT_FILE 1009
#define IDC_CONVERT_OPEN_FILE 1010
#define IDC_CONVERT_START_STOP 1011
#define IDC_CONVERT_CHANNEL_LABEL 1013
#define IDC_CONVERT_PROGRESS 1014
#define IDC_CONVERT_FOLDER_LABEL 1016
#define IDC_CONVERT_PROGRESS_LABEL 1017
#define IDC_CONVERT_FILE_LABEL 1018
#define IDC_CONVERT_CHANNELS 1023
#define IDC_CONVERT_MERGE_LIST 1024
#define IDC_CONVERT_SPAN_LABEL 1029
#define IDC_CONVERT_SPAN 1030
#define IDC_CONVERT_RANGE_LABEL 1031
#define IDC_CONVERT_START 1032
#define IDC_CONVERT_END 1033
#define IDC_CONVERT_AUDIO 1034
#define IDC_CONVERT_MP4 1035
#define IDC_CONVERT_AUDIO_LABEL 1036
#define IDC_CONVERT_MP4_LABEL 1037
#define IDC_CONVERT_TO_LABEL 1038
#define IDC_CONVERT_NAMING_LABEL 1039
#define IDC_CONVERT_NAMING 1040
#define IDC_CONVERT_MERGE_START 1041
#define IDC_CONVERT_MERGE_TO_LABEL 1042
#define IDC_CONVERT_MERGE_END 1043
#define IDC_CONVERT_MERGE 1215

// Batch clip converter (res/DlgConvertBatch.cpp); its list's menu is the first of IDR_MENU_POPUPS.
#define IDD_CONVERT_BATCH 184
#define IDC_BATCH_START_STOP 1011
#define IDC_BATCH_SHOW_CONVERT 1192
#define IDC_BATCH_CLIPS 1209
#define IDC_BATCH_FRAME 1210
#define ID_BATCH_CHECK_ALL 32809
#define ID_BATCH_INVERT_CHECK 32810
#define ID_BATCH_DELETE_CHECKED 32811
#define ID_BATCH_DELETE_UNCHECKED 32814
#define ID_BATCH_DELETE_SELECTED 32816
// File page of the main window (res/DlgPanelFile.cpp) and its file-list view
// (res/DlgFileList.cpp).
#define IDD_PANEL_FILE 158
#define IDD_FILE_LIST 159
#define IDC_FILELIST_ALARMS 1127
#define IDC_FILELIST_FILES 1128
#define IDC_FILELIST_FILES_TAB 1129
#define IDC_FILELIST_ALARMS_TAB 1130
#define IDC_FILELIST_OPEN 1137
#define IDC_FILELIST_FIND 1138
// Preview grid of the file page (res/DlgPreview.cpp).
#define IDD_PREVIEW 160
#define IDC_PREVIEW_PREV 1160
#define IDC_PREVIEW_NEXT 1161
#define IDC_PREVIEW_FIRST 1162
#define IDC_PREVIEW_LAST 1163
#define IDC_PREVIEW_GOTO 1164
#define IDC_PREVIEW_PAGE 1173
#define IDC_PREVIEW_PAGES_LABEL 1174
#define IDC_PREVIEW_PAGES 1175
#define IDC_PREVIEW_RECORDS_LABEL 1178
#define IDC_PREVIEW_RECORDS 1179
// Snapshot thumbnail popup of the video page (res/DlgCapture.cpp).
#define IDD_CAPTURE 165
// Status-item setup of the chart chooser (res/DlgStautsWndSetup.cpp).
#define IDD_STATUS_SETUP 185
#define IDC_STATUS_SETUP_TREE 1211
// Filter bar of the file page (res/DlgFileType.cpp); its drive, kind and period buttons
// are made at run time.
#define IDD_FILE_TYPE 163
#define IDC_FILETYPE_FOLDER_LABEL 1156
#define IDC_FILETYPE_KIND_LABEL 1157
#define IDC_FILETYPE_TIME_LABEL 1158
#define IDC_FILETYPE_VIEW_PREVIEW 1176
#define IDC_FILETYPE_VIEW_LIST 1177
// Alarm-type chooser of the filter bar (res/DlgAlarmType.cpp).
#define IDD_ALARM_TYPE 187
#define IDC_ALARM_TYPE_TREE 1211
// Find-files dialog (res/DlgSearchFile.cpp).
#define IDD_SEARCH_FILE 137
#define IDC_SEARCHFILE_DRIVE 1056
#define IDC_SEARCHFILE_START 1057
#define IDC_SEARCHFILE_END 1058
#define IDC_SEARCHFILE_DRIVE_LABEL 1059
#define IDC_SEARCHFILE_START_LABEL 1060
#define IDC_SEARCHFILE_DAY_LABEL 1061
#define IDC_SEARCHFILE_END_LABEL 1062
#define IDC_SEARCHFILE_DAY 1091
#define IDC_SEARCHFILE_IO 1093
#define IDC_SEARCHFILE_IO_LABEL 1095

namespace vantor::res
{
extern const DIALOG_RESOURCE kDlgPassword;
extern const DIALOG_RESOURCE kDlgGPSExport;
extern const DIALOG_RESOURCE kDlgGetPicture;
extern const DIALOG_RESOURCE kDlgPrintNotes;
extern const DIALOG_RESOURCE kDlgCtrlBar;
extern const DIALOG_RESOURCE kDlgVideo;
extern const DIALOG_RESOURCE kDlgPanelVideo;
extern const DIALOG_RESOURCE kDlgTop;
extern const MENU_RESOURCE kMenuPopups;
extern const DIALOG_RESOURCE kDlgCurve;
extern const DIALOG_RESOURCE kDlgConfig;
extern const DIALOG_RESOURCE kDlgRelation;
extern const DIALOG_RESOURCE kDlgMsg;
extern const DIALOG_RESOURCE kDlgFileRelation;
extern const DIALOG_RESOURCE kDlgLogin;
extern const DIALOG_RESOURCE kDlgAbout;
extern const DIALOG_RESOURCE kDlgUserMgr;
extern const DIALOG_RESOURCE kDlgUserInfo;
extern const DIALOG_RESOURCE kDlgConvert;
extern const DIALOG_RESOURCE kDlgConvertBatch;
extern const DIALOG_RESOURCE kDlgPanelFile;
extern const DIALOG_RESOURCE kDlgFileList;
extern const DIALOG_RESOURCE kDlgPreview;
extern const DIALOG_RESOURCE kDlgVantor;
extern const DIALOG_RESOURCE kDlgLoading;
extern const DIALOG_RESOURCE kDlgCapture;
extern const DIALOG_RESOURCE kDlgStautsWndSetup;
extern const DIALOG_RESOURCE kDlgFileType;
extern const DIALOG_RESOURCE kDlgAlarmType;
extern const DIALOG_RESOURCE kDlgSearchFile;
} // namespace vantor::res
