#pragma once

// Menus as C++ tables: each item has a command id, a text and flags; an item
// with a submenu points at its items. res/ holds the program's menus.

#include <cstddef>

#include "platform/win/WinUser.h"

#define MF_STRING 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_SEPARATOR 0x00000800L

struct MENU_ITEM
{
    UINT id;                // command id; 0 for a separator or a submenu
    const wchar_t* text;    // null for a separator
    UINT flags;             // MF_*
    const MENU_ITEM* items; // the submenu of an MF_POPUP item
    size_t itemCount;
};

struct MENU_RESOURCE
{
    UINT id;
    const MENU_ITEM* items;
    size_t itemCount;
};

// A later menu with the same id replaces the earlier.
void AfxRegisterMenuTemplate(const MENU_RESOURCE* resource);
const MENU_RESOURCE* AfxFindMenuTemplate(UINT id);
