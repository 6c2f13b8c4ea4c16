#pragma once

// A stand-in for the video dialog: a top-level window holding sixteen video panes laid out
// by a CArrangeWindow, with a player, implementing what the panes ask of their owner and
// noting it.

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/afx/Afx.h"

#include "playback/ArrangeWindow.h"
#include "playback/StrovaPlayer.h"
#include "playback/VideoPaneOwner.h"
#include "playback/WndVideo.h"

namespace playtest
{
class PaneHost : public CWnd, public CVideoPaneOwner
{
public:
    static constexpr int kPanes = 16;
    // What the video dialog's panel looks like behind its panes.
    static constexpr COLORREF kBackground = RGB(0xEC, 0xEF, 0xF3);

    BOOL CreateHost(int width, int height);
    // Lays the panes out for `count` of them (the one-pane layout for 1).
    void Layout(int count);
    // Opens `count` channels of the group on panes 0.. and plays them.
    int OpenAndPlay(const FILE_GROUP& group, int count);
    CWndVideo& Pane(int i) { return *m_panes[i]; }
    QImage Grab();

    // CVideoPaneOwner
    CStrovaPlayer* GetPlayer() override { return &m_player; }
    const FILE_GROUP* GetCurrentGroup() override { return m_hasGroup ? &m_group : nullptr; }
    int GetMouseMode() override { return 0; }
    BOOL IsFullScreen() override { return fullScreen; }
    BOOL IsMirrored(int index) override { return index == mirrored; }
    BOOL IsAllMirrored() override { return FALSE; }
    void SelectVideoWnd(int index) override;
    void ToggleMaxVideoWnd(int index) override { notes.push_back("max " + std::to_string(index)); }
    void TogglePlayRect(int, const RECT*) override { notes.push_back("rect"); }
    void OnPaneCommand(int index, UINT id) override
    {
        notes.push_back("command " + std::to_string(index) + " " + std::to_string(id));
    }

    CStrovaPlayer m_player;
    FILE_GROUP m_group{};
    bool m_hasGroup = false;
    CArrangeWindow m_arrange;
    BOOL fullScreen = FALSE;
    int mirrored = -1;
    int selected = 0;
    std::vector<std::string> notes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<std::unique_ptr<CWndVideo>> m_panes;
};
} // namespace playtest
