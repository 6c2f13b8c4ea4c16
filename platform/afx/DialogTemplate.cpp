/*
 * Keeps a mutex-guarded map from template id to the caller's DIALOG_RESOURCE pointer, so each
 * registered table must outlive its lookups, and converts dialog units to pixels with base units
 * scaled from the template's point size.
 */
#include "platform/afx/DialogTemplate.h"

#include <map>
#include <mutex>

namespace
{
std::mutex g_lock;
std::map<UINT, const DIALOG_RESOURCE*> g_templates;

// Rounds half away from zero in 64-bit arithmetic: 7 * 13 / 8 is 11.375 and gives 11, while -5 * 6
// / 4 is -7.5 and gives -8.
int MulDivRound(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
} // namespace

void AfxRegisterDialogTemplate(const DIALOG_RESOURCE* resource)
{
    if (!resource)
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_templates[resource->id] = resource;
}

const DIALOG_RESOURCE* AfxFindDialogTemplate(UINT id)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_templates.find(id);
    return it == g_templates.end() ? nullptr : it->second;
}

SIZE AfxDialogBaseUnits(WORD fontPoints)
{
    // An 8-point dialog font has base units of 6 x 13 pixels at 96 DPI; other
    // sizes scale from it.
    const int points = fontPoints ? fontPoints : 8;
    // At 10 points the base units are 8 x 16, since 60 / 8 rounds to 8 and 130 / 8 rounds to 16.
    return SIZE{MulDivRound(points, 6, 8), MulDivRound(points, 13, 8)};
}

void AfxMapDialogRect(WORD fontPoints, RECT* rect)
{
    if (!rect)
        return;
    const SIZE base = AfxDialogBaseUnits(fontPoints);
    rect->left = MulDivRound(rect->left, base.cx, 4);
    rect->right = MulDivRound(rect->right, base.cx, 4);
    rect->top = MulDivRound(rect->top, base.cy, 8);
    rect->bottom = MulDivRound(rect->bottom, base.cy, 8);
}

#include "platform/afx/MenuTemplate.h"
#include "platform/win/WinMenu.h"

// Menus share the window layer's registry, so LoadMenu and CMenu find the same tables.
void AfxRegisterMenuTemplate(const MENU_RESOURCE* resource)
{
    RegisterMenuResource(resource);
}

const MENU_RESOURCE* AfxFindMenuTemplate(UINT id)
{
    return FindMenuResource(id);
}
