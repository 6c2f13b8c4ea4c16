#pragma once

// Dialog templates as C++ tables. A template gives the dialog's size in dialog
// units, its font, style and caption, and its controls (class, id, text,
// rectangle in dialog units, styles). res/ holds the program's tables and
// registers them at start-up; tests register their own.
//
// Dialog units convert with fixed base units of the template font's point size,
// not with the width of whatever font the system substitutes, so every layout
// keeps the sizes it was designed with.

#include <cstddef>

#include "platform/win/WinUser.h"

struct DIALOG_ITEM
{
    const wchar_t* className; // "BUTTON", "STATIC", "EDIT" or a registered class
    int id;
    const wchar_t* text;
    short x;
    short y;
    short cx;
    short cy;
    DWORD style; // WS_CHILD is implied
    DWORD exStyle;
};

struct DIALOG_RESOURCE
{
    UINT id;
    short x;
    short y;
    short cx;
    short cy;
    DWORD style;
    DWORD exStyle;
    const wchar_t* caption;
    const wchar_t* fontFace; // null: the system's dialog font at fontPoints
    WORD fontPoints;
    const wchar_t* className; // null: the dialog class
    const DIALOG_ITEM* items;
    size_t itemCount;
};

// Adds templates; a later one with the same id replaces the earlier.
void AfxRegisterDialogTemplate(const DIALOG_RESOURCE* resource);
const DIALOG_RESOURCE* AfxFindDialogTemplate(UINT id);

// Base units (average character width and height in pixels) of a template font size.
SIZE AfxDialogBaseUnits(WORD fontPoints);
// Dialog units to pixels: x * base.cx / 4, y * base.cy / 8, rounded.
void AfxMapDialogRect(WORD fontPoints, RECT* rect);
