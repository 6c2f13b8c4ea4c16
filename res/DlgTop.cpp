#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;

// The title bar lays its buttons out itself and takes the page captions from the language file.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", 1110, L"", 231, 2, 14, 16, kButton, 0},
    {L"BUTTON", 1111, L"", 270, 2, 14, 16, kButton, 0},
    {L"BUTTON", 1112, L"", 250, 2, 14, 16, kButton, 0},
    {L"BUTTON", 1113, L"File", 42, 9, 50, 14, kButton, 0},
    {L"BUTTON", 1114, L"Video", 99, 9, 50, 14, kButton, 0},
    {L"BUTTON", 1187, L"", 212, 2, 14, 16, kButton, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgTop = {IDD_TOPBAR, 0,         0, 295,     29,     WS_CHILD | DS_SETFONT, 0,
                                 L"",        L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res
