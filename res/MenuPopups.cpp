#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// Each user empties its submenu and fills it afresh; the placeholders only give them a body.
const MENU_ITEM kPlaceholder[] = {{1, L"-", MF_STRING, nullptr, 0}};
const MENU_ITEM kItems[] = {
    {0, L"Clips", MF_POPUP, kPlaceholder, std::size(kPlaceholder)},
    {0, L"Records", MF_POPUP, kPlaceholder, std::size(kPlaceholder)},
    {0, L"System", MF_POPUP, kPlaceholder, std::size(kPlaceholder)},
};
} // namespace

const MENU_RESOURCE kMenuPopups = {IDR_MENU_POPUPS, kItems, std::size(kItems)};
} // namespace vantor::res
