#pragma once

// Moving, stretching and lining up child windows; the border hit test of a
// resizable popup; shortcuts for report-style list controls.

#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

class CWnd;

// Moves the window to (x, y) of its parent's client area, keeping its size.
void MoveWindowKeepSize(int x, int y, CWnd* pWnd);
// One centred row at the parent's bottom less the margin; a row that does not
// fit moves nothing.
void LayoutButtonRow(CWnd** buttons, int count, HWND hParent, int bottomMargin);
// LayoutButtonRow with a margin of 12; count CWnd* follow.
void LayoutBottomButtons(HWND hParent, int count, ...);
void StretchChildren(CWnd* pParent, CWnd** children, int count, BOOL bWidth, BOOL bHeight);
void StretchChildrenWidth(CWnd* pParent, CWnd** children, int count);
void StretchChildrenHeight(CWnd* pParent, CWnd** children, int count);
void StretchChild(CWnd* pParent, CWnd* pChild, BOOL bWidth, BOOL bHeight);
void StretchChildWidth(CWnd* pParent, CWnd* pChild);
void StretchChildHeight(CWnd* pParent, CWnd* pChild);
// Raises a popup above every window and activates it, without leaving it topmost.
void BringPopupToFront(HWND hWnd);
// The HT* code of a screen point on the sizing border of a window rectangle;
// -2 outside it. widths[0] is the left/right, widths[1] the top/bottom border.
int HitTestBorder(const RECT* windowRect, POINT pt, const int widths[2]);

// List-control shortcuts. A position is 1 + an item index, 0 for none.
int GetFirstSelectedPos(CWnd* pList);
int GetNextSelectedItem(CWnd* pList, int* pos);
int GetFirstSelectedItem(CWnd* pList);
int GetSelectedCount(CWnd* pList);
int GetColumnWidth(CWnd* pList, int column);
int StretchLastColumn(CWnd* pList, int column);
