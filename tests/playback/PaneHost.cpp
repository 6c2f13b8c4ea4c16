/*
 * Builds a popup window holding kPanes video panes that a CArrangeWindow lays out, opens a file
 * group into the first panes through its CStrovaPlayer, and answers the panes' owner calls, noting
 * selections in notes. CreateHost must run first, because Layout, OpenAndPlay and SelectVideoWnd
 * all index m_panes, which CreateHost fills.
 */
#include "PaneHost.h"

#include <QWidget>

#include "platform/win/WndTable.h"

#include "shell/DrawUtil.h"

namespace playtest
{
BOOL PaneHost::CreateHost(int width, int height)
{
    if (!CreateEx(0, nullptr, L"video", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height, nullptr,
                  nullptr))
        return FALSE;
    for (int i = 0; i < kPanes; ++i) {
        auto pane = std::make_unique<CWndVideo>();
        pane->SetOwner(this);
        pane->SetIndex(i);
        // Child ids run from 1101 upwards. On failure the earlier panes stay in m_panes, and FALSE
        // is returned.
        if (!pane->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 1101 + i))
            return FALSE;
        m_arrange.AddWindow(pane.get(), FALSE);
        m_panes.push_back(std::move(pane));
    }
    // Pane 0 starts selected, which matches the initial value of selected.
    m_panes[0]->SetSelected(TRUE);
    return TRUE;
}

void PaneHost::Layout(int count)
{
    CRect area;
    GetClientRect(&area);
    // A 4-pixel border of the host background stays visible around the panes.
    area.DeflateRect(4, 4);
    if (count <= 1) {
        m_arrange.Arrange(&area, 30, SW_SHOW, TRUE);
        m_arrange.ShowSingle(&area, 0);
    } else {
        m_arrange.Arrange(&area, ModeFromCount(count), SW_SHOW, TRUE);
    }
    // The player is told after every layout, once the panes have their new rectangles.
    m_player.AdjustedWnd();
}

int PaneHost::OpenAndPlay(const FILE_GROUP& group, int count)
{
    std::vector<HWND> views;
    // Precondition: count is at most kPanes. Panes 0..count-1 receive the channels in order.
    for (int i = 0; i < count; ++i)
        views.push_back(m_panes[i]->GetView()->m_hWnd);
    // The record the host plays holds exactly the channels it opens.
    m_group = group;
    m_group.nCount = count;
    // This is set before OpenFile, so GetCurrentGroup returns the group even when the open fails.
    m_hasGroup = true;
    const int result = m_player.OpenFile(&m_group, m_group.nChannel, views.data(), count, 1);
    // A nonzero player result is returned unchanged, and nothing plays.
    if (result != 0)
        return result;
    for (int i = 0; i < count; ++i) {
        // The pane defaults stand if GetVideoSize does not write w and h.
        int w = CWndVideo::kDefaultVideoWidth, h = CWndVideo::kDefaultVideoHeight;
        m_player.GetVideoSize(i, &w, &h);
        m_panes[i]->SetVideoSize(w, h);
        m_panes[i]->FitView();
        m_panes[i]->GetView()->Invalidate(FALSE);
    }
    m_player.Play();
    return 0;
}

void PaneHost::SelectVideoWnd(int index)
{
    notes.push_back("select " + std::to_string(index));
    // The old pane is deselected before selected moves, so only one pane shows selection. index
    // must be below kPanes.
    m_panes[selected]->SetSelected(FALSE);
    selected = index;
    m_panes[selected]->SetSelected(TRUE);
}

QImage PaneHost::Grab()
{
    return vantor::win::Lookup(m_hWnd)->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

LRESULT PaneHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returning 1 reports the background as erased, which leaves all drawing to WM_PAINT.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        // The whole client area gets kBackground, which shows in the gaps between the panes.
        FillSolidRect(dc, &rc, kBackground);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
} // namespace playtest
