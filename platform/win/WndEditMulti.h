#pragma once

// The multi-line edit, shared between the EDIT class (ES_MULTILINE) and the
// rich edit classes. Window layer only.

#include "platform/win/WinUser.h"

class QWidget;

namespace vantor::win
{
QWidget* MakeMultiLineEdit(HWND hwnd, DWORD style, QWidget* parent);
bool IsMultiLineEdit(const QWidget* widget);
LRESULT MultiLineEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
} // namespace vantor::win
