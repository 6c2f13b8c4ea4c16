#include "res/Resource.h"

#include <iterator>

#include "platform/win/WinTreeView.h"

namespace vantor::res
{
namespace
{
// The title band of the popup frame lies above the tree.
const DIALOG_ITEM kItems[] = {
    {WC_TREEVIEW, IDC_ALARM_TYPE_TREE, L"", 10, 26, 150, 180,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
         TVS_SHOWSELALWAYS,
     0},
    {L"BUTTON", IDOK, L"", 60, 212, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgAlarmType = {
    IDD_ALARM_TYPE,   0, 0, 170, 234, WS_POPUP | DS_SETFONT, 0, L"", L"Tahoma", 8, nullptr, kItems,
    std::size(kItems)};
} // namespace vantor::res
