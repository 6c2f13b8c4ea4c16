#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The association list: one row per recording type, ticked when the player opens it.
const DIALOG_ITEM kItems[] = {
    {WC_LISTVIEW, IDC_FILE_RELATION_LIST, L"", 17, 19, 209, 164,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, 0},
    {L"BUTTON", IDOK, L"", 106, 191, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"", 160, 191, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgFileRelation = {
    IDD_FILE_RELATION, 0, 0, 243, 222, WS_POPUP | DS_SETFONT, 0, L"", L"Tahoma", 8, nullptr, kItems,
    std::size(kItems)};
} // namespace vantor::res
