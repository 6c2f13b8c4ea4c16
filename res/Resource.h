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

// Control bar of the video dialog (res/DlgCtrlBar.cpp): its buttons carry the
// command ids they post (1115-1151, 1192-1194).
#define IDD_CTRLBAR 156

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
extern const DIALOG_RESOURCE kDlgCtrlBar;
extern const DIALOG_RESOURCE kDlgTop;
extern const MENU_RESOURCE kMenuPopups;
extern const DIALOG_RESOURCE kDlgCurve;
} // namespace vantor::res
