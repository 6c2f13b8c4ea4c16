#pragma once

// The window classes of the program in one include.

#include "platform/afx/Button.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/DialogTemplate.h"
#include "platform/afx/Edit.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/Object.h"
#include "platform/afx/Point.h"
#include "platform/afx/Rect.h"
#include "platform/afx/Size.h"
#include "platform/afx/Static.h"
#include "platform/afx/TreeCtrl.h"
#include "platform/afx/String.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"
#include "platform/afx/Dc.h"
#include "platform/afx/GdiObject.h"
