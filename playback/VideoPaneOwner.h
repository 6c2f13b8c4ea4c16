#pragma once

// What a video pane asks of the dialog that owns it (the video dialog implements it):
// its player, the record it plays, the pane selection and maximising, and the commands of
// the pane menu, whose effects are the dialog's. UI thread only.

#include "libs/strova/strova_types.h"
#include "platform/win/WinTypes.h"

class CStrovaPlayer;

// Commands of the pane menu, received by the pane and handed to its owner.
enum : UINT
{
    ID_PANE_WND1 = 32771,
    ID_PANE_WND4 = 32772,
    ID_PANE_WND9 = 32773,
    ID_PANE_SETTINGS = 32774,
    ID_PANE_FILM_FILL = 32778,
    ID_PANE_FILM_VIDEO = 32779,
    ID_PANE_MIRROR = 32780,
    ID_PANE_MIRROR_ALL = 32781,
    ID_PANE_FULLSCREEN = 32783,
    ID_PANE_FILM_16_9 = 32784,
    ID_PANE_FILM_4_3 = 32785,
    ID_PANE_DELETE_CHANNEL = 32789, // + pane index
    ID_PANE_COPY_CHANNEL = 32800,   // + pane index
    ID_PANE_SHOW_MAP = 32818,
    ID_PANE_SHOW_CURVE = 32820,
    ID_PANE_SHOW_BAR = 32822,
    ID_PANE_STEP_FORWARD = 32825,
    ID_PANE_STEP_KEY_FORWARD = 32826,
    ID_PANE_STEP_KEY_BACKWARD = 32828,
    ID_PANE_FRAMES_KEY_FORWARD = 32831,
    ID_PANE_FRAMES_KEY_BACKWARD = 32832,
    ID_PANE_FRAMES_ALL = 32833,
    ID_PANE_FIRST = ID_PANE_WND1,
    ID_PANE_LAST = ID_PANE_FRAMES_ALL,
};

class CVideoPaneOwner
{
public:
    virtual ~CVideoPaneOwner() = default;

    virtual CStrovaPlayer* GetPlayer() = 0;
    // The record playing or last played; null while the current index is not a valid one.
    virtual const FILE_GROUP* GetCurrentGroup() = 0;
    // 0 is the normal mode, the only one the program enters.
    virtual int GetMouseMode() = 0;
    virtual BOOL IsFullScreen() = 0;
    virtual BOOL IsMirrored(int index) = 0;
    virtual BOOL IsAllMirrored() = 0;

    // The pane becomes the selected one (its audio follows when sound is on).
    virtual void SelectVideoWnd(int index) = 0;
    // The pane alone in the video area, or back to the layout.
    virtual void ToggleMaxVideoWnd(int index) = 0;
    // Plays only that region of the channel (video pixels), or the whole picture again.
    virtual void TogglePlayRect(int index, const RECT* rect) = 0;
    // A pane menu command (ID_PANE_*) chosen on pane `index`.
    virtual void OnPaneCommand(int index, UINT id) = 0;
};
