#include "res/Resource.h"

namespace vantor::res
{
// The snapshot popup: no controls, it paints itself.
const DIALOG_RESOURCE kDlgCapture = {IDD_CAPTURE, 0, 0,       56,      36, WS_POPUP | DS_SETFONT, 0, L"",
                                     L"Tahoma",   9, nullptr, nullptr, 0};
} // namespace vantor::res
