#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The report page arranges these at run time; texts come from the language file.
const DIALOG_ITEM kItems[] = {
    {L"STATIC", IDC_REPORT_SPEED, L"", 37, 49, 149, 9, WS_VISIBLE | SS_LEFT, 0},
    {L"STATIC", IDC_REPORT_DRIVER, L"", 229, 48, 148, 9, WS_VISIBLE | SS_LEFT, 0},
    {L"STATIC", IDC_REPORT_MAP, L"", 35, 269, 387, 127, WS_VISIBLE | SS_BLACKFRAME, 0},
    {L"STATIC", IDC_REPORT_MAP_NOTE, L"", 35, 403, 292, 9, WS_VISIBLE | SS_LEFT, 0},
    {L"BUTTON", IDC_REPORT_CENTER, L"", 369, 398, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgGetPicture = {
    IDD_GET_PICTURE,  0, 0, 469, 437, WS_POPUP | DS_SETFONT, 0, L"", L"Tahoma", 9, nullptr, kItems,
    std::size(kItems)};
} // namespace vantor::res
