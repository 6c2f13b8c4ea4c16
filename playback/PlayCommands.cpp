/*
 * Maps control-bar ids and play keys to video dialog actions through one table, and turns
 * key-downs into posted WM_CTRLBAR_COMMAND messages. TranslatePlayKey skips text inputs and asks
 * PlayKeyCommand, which looks the key up in the table and then among the swallowed keys; a
 * positive id is posted to the target.
 */
#include "playback/PlayCommands.h"

#include <cwctype>
#include <iterator>
#include <string>

#include "shell/Messages.h"

#include "playback/DlgVideo.h"

// Lookups take the first matching row in this order, and a key of 0 marks a row that only a button
// reaches.
const PLAY_COMMAND kPlayCommands[] = {
    {IDC_CTRL_PLAY, L"play", VK_SPACE, FALSE, &CDlgVideo::PlayPause},
    {IDC_CTRL_STOP, L"stop", 'S', TRUE, &CDlgVideo::Stop},
    {IDC_CTRL_FULLSCREEN, L"full screen", 0, FALSE, &CDlgVideo::ToggleFullScreen},
    {IDC_CTRL_CONVERT, L"convert", 0, FALSE, &CDlgVideo::Convert},
    {IDC_CTRL_CAPTURE, L"snapshot", 0, FALSE, &CDlgVideo::Capture},
    {IDC_CTRL_REPORT, L"report", 0, FALSE, &CDlgVideo::ShowReport},
    {IDC_CTRL_WND1, L"one pane", 0, FALSE, &CDlgVideo::SetWnd1},
    {IDC_CTRL_WND4, L"four panes", 0, FALSE, &CDlgVideo::SetWnd4},
    {IDC_CTRL_WND9, L"nine panes", 0, FALSE, &CDlgVideo::SetWnd9},
    {IDC_CTRL_SOUND, L"sound", 'M', FALSE, &CDlgVideo::ToggleSound},
    {IDC_CTRL_GPS, L"GPS export", 0, FALSE, &CDlgVideo::ShowGPSExport},
    {IDC_CTRL_FASTER, L"faster", VK_RIGHT, FALSE, &CDlgVideo::Faster},
    {IDC_CTRL_SLOWER, L"slower", VK_LEFT, FALSE, &CDlgVideo::Slower},
    {IDC_CTRL_NEXT_SECTION, L"next record", VK_NEXT, FALSE, &CDlgVideo::NextSection},
    {IDC_CTRL_PRIOR_SECTION, L"previous record", VK_PRIOR, FALSE, &CDlgVideo::PriorSection},
    {IDC_CTRL_ZOOM_IN, L"zoom in", 0, FALSE, &CDlgVideo::ZoomIn},
    {IDC_CTRL_ZOOM_OUT, L"zoom out", 0, FALSE, &CDlgVideo::ZoomOut},
    {IDC_CTRL_CLIP, L"A-B mark", 0, FALSE, &CDlgVideo::MarkClip},
    {ID_PLAY_VOLUME_UP, L"volume up", VK_UP, FALSE, &CDlgVideo::VolumeUp},
    {ID_PLAY_VOLUME_DOWN, L"volume down", VK_DOWN, FALSE, &CDlgVideo::VolumeDown},
};
// The header declares the array without a bound, so other files take its length from here.
const size_t kPlayCommandCount = std::size(kPlayCommands);

namespace
{
// The keys the player swallows without a command, so that they move nothing else on the page.
BOOL IsSwallowedKey(UINT nKey)
{
    return nKey == VK_HOME || nKey == VK_END;
}

const PLAY_COMMAND* FindKey(UINT nKey)
{
    for (const PLAY_COMMAND& c : kPlayCommands)
        if (c.nKey != 0 && c.nKey == nKey)
            return &c;
    return nullptr;
}
} // namespace

const PLAY_COMMAND* FindPlayCommand(UINT nId)
{
    for (const PLAY_COMMAND& c : kPlayCommands)
        if (c.nId == nId)
            return &c;
    return nullptr;
}

int PlayKeyCommand(UINT nKey, BOOL bControl)
{
    // Example: 'S' without Ctrl finds stop, whose bCtrl is set, and gives 0, so the key is taken
    // silently; with Ctrl it gives IDC_CTRL_STOP. VK_HOME gives 0, and a key in no row gives -1.
    if (const PLAY_COMMAND* c = FindKey(nKey))
        return !c->bCtrl || bControl ? static_cast<int>(c->nId) : 0;
    return IsSwallowedKey(nKey) ? 0 : -1;
}

BOOL IsTextInput(HWND hWnd)
{
    wchar_t name[64] = {0};
    if (!hWnd || ::GetClassName(hWnd, name, 64) == 0)
        return FALSE;
    // Names are compared upper-cased and RICHEDIT is tested as a prefix, so every rich edit class
    // name that begins with it counts.
    std::wstring cls = name;
    for (wchar_t& ch : cls)
        ch = static_cast<wchar_t>(std::towupper(ch));
    return cls == L"EDIT" || cls.rfind(L"RICHEDIT", 0) == 0 || cls == L"COMBOBOX";
}

BOOL TranslatePlayKey(const MSG* pMsg, HWND hTarget)
{
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    // A text field keeps every key for its text and its cursor.
    if (IsTextInput(pMsg->hwnd))
        return FALSE;
    const UINT key = static_cast<UINT>(pMsg->wParam);
    // Any nonzero GetAsyncKeyState result for Ctrl counts as held.
    const int command = PlayKeyCommand(key, ::GetAsyncKeyState(VK_CONTROL) != 0);
    if (command < 0)
        return FALSE;
    // Posting queues the command to run after this filter returns; a 0 command is taken without a
    // post.
    if (command > 0 && hTarget)
        ::PostMessage(hTarget, WM_CTRLBAR_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}
