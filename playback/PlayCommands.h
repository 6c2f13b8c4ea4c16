#pragma once

// The play commands: what the control bar's buttons and the play keys ask of the video
// dialog. A command travels as WM_CTRLBAR_COMMAND with its id in wParam; a button posts
// the command that is its own id (the ids live with the bar's template in res/Resource.h,
// which cannot see this folder). The video dialog, its control bar and the video page
// turn the play keys into commands here, so a key never leaves the playback side.
// UI thread only.

#include <cstddef>

#include "platform/win/WinUser.h"

#include "res/Resource.h"

class CDlgVideo;

// The player's rate steps: each step up doubles the speed, each step down halves it.
// Stepping past either end asks to go back to the normal rate.
constexpr int kMinPlayRate = -6;
constexpr int kMaxPlayRate = 6;
constexpr int kNormalPlayRate = 0;

struct PLAY_COMMAND
{
    UINT nId;                    // WM_CTRLBAR_COMMAND wParam; the bar's button with this id posts it
    const wchar_t* pszName;      // for traces
    UINT nKey;                   // the virtual key that posts it; 0 when only a button does
    BOOL bCtrl;                  // the key counts only with Ctrl held; without it the key is swallowed
    void (CDlgVideo::*pfnRun)(); // what the video dialog does
};

// Every command the video dialog carries out; other ids reach it and are ignored.
extern const PLAY_COMMAND kPlayCommands[];
extern const size_t kPlayCommandCount;

// The command with this id; null for any other id.
const PLAY_COMMAND* FindPlayCommand(UINT nId);

// The command a key stands for: 0 for a key the player takes without a command (Home, End,
// a Ctrl key pressed without Ctrl), -1 for any other key.
int PlayKeyCommand(UINT nKey, BOOL bControl);

// TRUE for a window the user types into (edit, rich edit, combo box), which keeps every
// play key.
BOOL IsTextInput(HWND hWnd);

// The play-key filter of the video dialog, its control bar and the video page: a key-down
// of a play key posts its command to hTarget (nothing when it is null) and is taken.
// Returns FALSE for anything else, which then goes on its usual way.
BOOL TranslatePlayKey(const MSG* pMsg, HWND hTarget);
