#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The drive, kind and period buttons are made and laid out by the bar at run time; the
// label texts come from the language file. The two view buttons stay hidden.
const DIALOG_ITEM kItems[] = {
    {L"STATIC", IDC_FILETYPE_FOLDER_LABEL, L"", 6, 6, 48, 12, WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0},
    {L"STATIC", IDC_FILETYPE_TIME_LABEL, L"", 6, 22, 48, 12, WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0},
    {L"STATIC", IDC_FILETYPE_KIND_LABEL, L"", 6, 38, 48, 12, WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0},
    {L"BUTTON", IDC_FILETYPE_VIEW_PREVIEW, L"Preview", 250, 44, 42, 14, WS_VISIBLE | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDC_FILETYPE_VIEW_LIST, L"List", 296, 44, 42, 14, WS_VISIBLE | BS_PUSHBUTTON, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgFileType = {IDD_FILE_TYPE, 0,         0, 400,     64,     WS_CHILD | DS_SETFONT, 0,
                                      L"",           L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res
