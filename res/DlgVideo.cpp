#include "res/Resource.h"

namespace vantor::res
{
// The video dialog makes its panes and control bar itself; the template holds no control.
const DIALOG_RESOURCE kDlgVideo = {IDD_VIDEO, 0, 0,       320,     200, WS_CHILD | DS_SETFONT, 0, L"",
                                   L"Tahoma", 9, nullptr, nullptr, 0};

// The video page lays its children out itself.
const DIALOG_RESOURCE kDlgPanelVideo = {
    IDD_PANEL_VIDEO, 0, 0, 187, 94, WS_CHILD | DS_SETFONT, 0, L"", L"Tahoma", 9, nullptr, nullptr, 0};
} // namespace vantor::res
