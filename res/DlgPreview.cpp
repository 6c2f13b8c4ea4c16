#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The grid places these along its bottom band when it is laid out; captions and
// labels come from the language file at start.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", IDC_PREVIEW_PREV, L"", 200, 282, 17, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"BUTTON", IDC_PREVIEW_NEXT, L"", 219, 282, 17, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"BUTTON", IDC_PREVIEW_LAST, L"", 238, 282, 17, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"BUTTON", IDC_PREVIEW_GOTO, L"", 276, 282, 17, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"BUTTON", IDC_PREVIEW_FIRST, L"", 181, 282, 17, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"EDIT", IDC_PREVIEW_PAGE, L"1", 257, 282, 17, 14, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
     0},
    {L"STATIC", IDC_PREVIEW_RECORDS_LABEL, L"", 10, 285, 33, 10, WS_VISIBLE | SS_LEFT, 0},
    {L"STATIC", IDC_PREVIEW_RECORDS, L"", 45, 285, 33, 10, WS_VISIBLE | SS_LEFT, 0},
    {L"STATIC", IDC_PREVIEW_PAGES_LABEL, L"", 80, 285, 33, 10, WS_VISIBLE | SS_LEFT, 0},
    {L"STATIC", IDC_PREVIEW_PAGES, L"", 115, 285, 33, 10, WS_VISIBLE | SS_LEFT, 0},
};
} // namespace

// A child without a border that fills the file page's content area.
const DIALOG_RESOURCE kDlgPreview = {IDD_PREVIEW, 0,         0, 400,     300,    WS_CHILD | DS_SETFONT, 0,
                                     L"",         L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res
