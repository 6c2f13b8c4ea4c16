#include "res/Resource.h"

namespace vantor::res
{
// The main window: frameless, of its own class so that a second start finds it. It
// lays out and creates its children itself.
const DIALOG_RESOURCE kDlgVantor = {
    IDD_VANTOR, 0, 0,          653,     437, WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT, WS_EX_APPWINDOW, L"",
    L"Tahoma",  8, L"Quorlan", nullptr, 0};
} // namespace vantor::res
