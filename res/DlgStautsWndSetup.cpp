#include "res/Resource.h"

#include <iterator>

#include "platform/win/WinTreeView.h"

namespace vantor::res
{
namespace
{
// The status-item setup: the chart kinds as a check-box tree, OK in the bottom band.
const DIALOG_ITEM kItems[] = {
    {WC_TREEVIEW, IDC_STATUS_SETUP_TREE, L"", 8, 24, 144, 140,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
         TVS_SHOWSELALWAYS,
     0},
    {L"BUTTON", IDOK, L"", 102, 174, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgStautsWndSetup = {
    IDD_STATUS_SETUP, 0, 0, 160, 194, WS_POPUP | DS_SETFONT, 0, L"", L"Tahoma", 8, nullptr, kItems,
    std::size(kItems)};
} // namespace vantor::res
