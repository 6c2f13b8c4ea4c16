#pragma once

// The window classes of the program in one include.

#include "platform/afx/Object.h"
#include "platform/afx/Point.h"
#include "platform/afx/Rect.h"
#include "platform/afx/Size.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"
