#include "res/Resource.h"

namespace vantor::res
{
// The snapshot popup: no controls, it paints itself. Its caption is never drawn; it names the
// window in the desktop's window lists, where the program's only untitled dialog is its
// question box.
const DIALOG_RESOURCE kDlgCapture = {
    IDD_CAPTURE, 0, 0, 56, 36, WS_POPUP | DS_SETFONT, 0, L"Snapshot", L"Tahoma", 9, nullptr, nullptr, 0};
} // namespace vantor::res
