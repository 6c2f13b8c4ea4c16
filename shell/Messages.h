#pragma once

// The program's own window messages that cross subsystems. Messages private to two
// classes of one subsystem are defined beside those classes; the toolkit's controls
// define theirs (WM_PROGRESS_*, WM_SLIDEREX_*, WM_TREE_CHECK_CHANGED, WM_THUMB_*).

// Conversion or GPS-export progress (wParam 2, lParam percent) or end (wParam 1).
#define WM_EXPORT_PROGRESS 0x1400
// The playback library's end callback, to the video dialog.
#define WM_PLAY_END 0x1405
// Per-frame samples to the main window: wParam a heap copy of the record, lParam a
// heap copy of the 64-bit time stamp; the handler frees both.
#define WM_FRAME_GPS 0x1406
#define WM_FRAME_STATUS 0x1407
#define WM_FRAME_GSENSOR 0x1408
// A channel's first picture is ready.
#define WM_PLAY_INITDRAW 0x1413
// A play command to the video dialog: wParam is its id (res/Resource.h), lParam 0.
#define WM_CTRLBAR_COMMAND 0x1420
// Show the file page (1113) or the video page (1114).
#define WM_SWITCH_PAGE 0x1421
// A position in the video dialog's list of records, to the main window.
#define WM_FILELIST_ITEM 0x1423
#define WM_FILETYPE_NOTIFY 0x1424
#define WM_CALENDAR_DATE 0x1425
#define WM_FILEPANEL_COMMAND 0x1426
#define WM_PREVIEW_PLAY 0x1428
#define WM_PICKER_PLAY 0x142A
#define WM_SEARCH_DONE 0x142B
#define WM_LIST_STOP 0x142C
#define WM_SEARCH_EVENTS 0x142D
#define WM_LISTS_READY 0x142E
// To the video dialog; wParam CHANNEL_PLAY_FROM_TIME: play the record that holds the
// local time (a 32-bit time) in lParam, from that second.
#define WM_CHANNEL_RECORD_PLAY 0x142F
#define CHANNEL_PLAY_FROM_TIME 1034
#define WM_FILELIST_FILLED 0x1431
#define WM_FOLDER_SCANNED 0x1433
#define WM_SETTINGS_CHANGED 0x1434
#define WM_VIDEOPANEL_REFRESH 0x1435
#define WM_VIDEOPANEL_UPDATE 0x1436
#define WM_RECORD_MENU 0x1439
// Delete or copy one channel's file of a record (wParam the menu id, lParam the record).
#define WM_RECORD_DELETE_CHANNEL 0x1440
#define WM_RECORD_COPY_CHANNEL 0x1441
// A second instance handed over a path (wParam 1 when the hand-over file holds one).
#define WM_OPEN_HANDOVER 0x1442
#define WM_STATUS_SETUP_CHANGED 0x1444
