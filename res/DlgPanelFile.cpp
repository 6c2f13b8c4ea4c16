#include "res/Resource.h"

namespace vantor::res
{
// The file page holds only windows that it creates and lays out itself.
const DIALOG_RESOURCE kDlgPanelFile = {
    IDD_PANEL_FILE, 0, 0, 600, 400, WS_CHILD | DS_SETFONT, 0, L"", L"Tahoma", 8, nullptr, nullptr, 0};
} // namespace vantor::res
