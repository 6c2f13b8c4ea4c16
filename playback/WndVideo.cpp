/*
 * One video pane window. It paints a rounded outer fill, an inner fill and a frame whose colour
 * marks selection, and keeps its child render surface (a CWndView) placed inside that frame.
 * OnSize and direct FitView calls fit the surface by the film mode setting: stretched over the
 * area, letterboxed to the video's own aspect, or handed to FitWindowToAspect, after the area is
 * widened by the configured edge crop. Mouse input, whether it lands here or is forwarded from the
 * surface, selects the pane through the owner and drags a zoomed picture in the player. It also
 * opens a menu whose commands go back to the owner with the pane's index. Every player call goes
 * through OpenPlayer, so each one is skipped while no group is open.
 */
#include "playback/WndVideo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/WinGdi.h"

#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/DrawUtil.h"
#include "shell/MainServices.h"
#include "shell/Setting.h"
#include "uikit/MemDCEx.h"
#include "playback/StrovaPlayer.h"
#include "playback/VideoPaneOwner.h"

namespace
{
// Pane colours (COLORREF): outer fill, inner fill, frame when selected and when not.
constexpr COLORREF kPaneOuter = 0xF9F5F2;
constexpr COLORREF kPaneInner = 0xF4F4F4;
constexpr COLORREF kFrameSelected = 0x3200FF;
constexpr COLORREF kFrameNormal = 0xC2C2C2;
// Corner size for RoundRect and for the window region, in pixels. WndView rounds its surface with
// the same value, so the two outlines match.
constexpr int kCorner = 5;
// The outer fill and the frame line around the render surface.
constexpr int kFrameInset = 2;
// Where the library centres a zoom: the middle of the picture, in per mille.
constexpr int kZoomCentre = 500;
// Indexed by zoom level 0..kMaxZoom, so the array must keep kMaxZoom + 1 entries. Level 0 is 100,
// the unzoomed picture, which is why MouseDown starts no drag at level 0.
constexpr int kZoomFactors[CWndVideo::kMaxZoom + 1] = {100, 120, 140, 170, 200, 240, 290, 340, 400};

// A string item whose text comes from the language table by id, with its check mark set from the
// flag.
void AppendItem(CMenu* pMenu, UINT id, int textId, BOOL checked)
{
    pMenu->AppendMenu(MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), id, LangText(textId).GetString());
}

void AppendSeparator(CMenu* pMenu)
{
    pMenu->AppendMenu(MF_SEPARATOR);
}
} // namespace

// Every pane menu command arrives through one id range and goes to OnMenuCommand.
BEGIN_MESSAGE_MAP(CWndVideo, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_COMMAND_RANGE(ID_PANE_FIRST, ID_PANE_LAST, OnMenuCommand)
END_MESSAGE_MAP()

CWndVideo::CWndVideo()
    : m_bSelected(0), m_nIndex(0), m_pMainDlg(nullptr), m_pOwner(nullptr), m_nVideoWidth(kDefaultVideoWidth),
      m_nVideoHeight(kDefaultVideoHeight), m_nZoom(0), m_bDragging(0)
{
    // The surface forwards its mouse input to this pane, so it is linked before either window
    // exists.
    m_wndView.SetOwner(this);
}

CWndVideo::~CWndVideo() = default;

BOOL CWndVideo::PreCreateWindow(CREATESTRUCT& cs)
{
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive, and that message toggles the maximised
    // pane.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    // Keeps the pane's fills and frame from painting over the render surface child.
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

int CWndVideo::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The surface is created empty at (0,0,0,0) and gets its real place from FitView in OnSize. If
    // it cannot be created, creation of the pane fails as well.
    if (!m_wndView.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kViewId))
        return -1;
    return 0;
}

void CWndVideo::OnDestroy()
{
    // The child is destroyed while the pane's own window still exists.
    if (m_wndView.GetSafeHwnd())
        m_wndView.DestroyWindow();
    CWnd::OnDestroy();
}

CStrovaPlayer* CWndVideo::OpenPlayer() const
{
    CStrovaPlayer* player = m_pOwner ? m_pOwner->GetPlayer() : nullptr;
    // A player with nothing open counts as none, so callers need only one null check.
    return player && player->IsOpen() ? player : nullptr;
}

BOOL CWndVideo::ShowsChannel() const
{
    if (!OpenPlayer())
        return FALSE;
    const FILE_GROUP* group = m_pOwner->GetCurrentGroup();
    // The index is zero-based against the group's channel count. With 2 channels, panes 0 and 1
    // show a channel and pane 2 does not.
    return group && m_nIndex < group->nCount;
}

void CWndVideo::SetSelected(BOOL bSelected)
{
    m_bSelected = bSelected;
    // The flag is stored even before the window exists; the first paint then uses it.
    if (!GetSafeHwnd())
        return;
    // The new frame is drawn at once through a window DC. The invalidate without erase then lets
    // OnPaint redraw the whole pane the same way.
    CDC* pDC = GetDC();
    CRect client;
    GetClientRect(&client);
    DrawFrame(pDC->GetSafeHdc(), client);
    ReleaseDC(pDC);
    Invalidate(FALSE);
}

void CWndVideo::SetVideoSize(int width, int height)
{
    m_nVideoWidth = width;
    m_nVideoHeight = height;
}

// ---- painting --------------------------------------------------------------------------

BOOL CWndVideo::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client through a memory DC, so skipping the erase avoids a flash of
    // background.
    return TRUE;
}

void CWndVideo::DrawFrame(HDC dc, const CRect& client)
{
    // The pen is created on each call and deleted only after the old pen and brush are selected
    // back, because GDI cannot delete an object that is still selected. NULL_BRUSH makes RoundRect
    // draw the outline only, and the 1-pixel inset keeps that line inside the rounded region.
    HPEN pen = ::CreatePen(PS_SOLID, 1, m_bSelected ? kFrameSelected : kFrameNormal);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::RoundRect(dc, client.left + 1, client.top + 1, client.right - 1, client.bottom - 1, kCorner, kCorner);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void CWndVideo::OnPaint()
{
    CPaintDC paintDC(this);
    CRect client;
    GetClientRect(&client);
    CMemDCEx dc(&paintDC, RECT{0, 0, 0, 0}, FALSE);
    // Painting order: outer fill over the client, inner fill one pixel in, then the frame on top.
    // The surface child is clipped out by WS_CLIPCHILDREN.
    FillSolidRect(dc.GetSafeHdc(), &client, kPaneOuter);
    CRect inner = client;
    inner.DeflateRect(1, 1);
    FillSolidRect(dc.GetSafeHdc(), &inner, kPaneInner);
    DrawFrame(dc.GetSafeHdc(), client);
}

void CWndVideo::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The surface is refitted first; the region is then rounded to the new size.
    FitView();
    SetClientRoundRgn(m_hWnd, kCorner, kCorner);
}

// ---- placing the render surface ---------------------------------------------------------

CRect CWndVideo::CropArea(CRect area)
{
    // Without an open player, or without a positive video size to scale by, the area is returned
    // unchanged.
    CStrovaPlayer* player = OpenPlayer();
    int w = 0, h = 0;
    if (!player || !player->GetVideoSize(m_nIndex, &w, &h) || w <= 0 || h <= 0)
        return area;
    // The configured edges are video pixels; scaled to the area they grow it, and the
    // pane clips what lies beyond it.
    CSetting* s = CSetting::GetInstance();
    // Example: the area is 400 wide, the video 352, and the left edge setting 8. The left side
    // then moves out by 8*400/352 = 9 pixels, after integer division.
    area.left -= s->GetWndOffset(0) * area.Width() / w;
    area.right += s->GetWndOffset(1) * area.Width() / w;
    area.top -= s->GetWndOffset(2) * area.Height() / h;
    area.bottom += s->GetWndOffset(3) * area.Height() / h;
    return area;
}

void CWndVideo::FitView()
{
    if (!m_wndView.GetSafeHwnd())
        return;
    // Inside the frame, which stays visible around the picture.
    CRect area;
    GetClientRect(&area);
    // Deflating by kFrameInset keeps the outer fill and frame line visible around the surface.
    area.DeflateRect(kFrameInset, kFrameInset);
    area = CropArea(area);
    const int mode = CSetting::GetInstance()->m_nFilmMode;
    // Mode 1 stretches the surface over the whole area, even an empty one. In the menu, mode 1 is
    // the fill item, 0 the video item, 2 the 16:9 item and 3 the 4:3 item.
    if (mode == 1) {
        m_wndView.MoveWindow(&area, TRUE);
        return;
    }
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    // Any mode other than 0 or 1 is passed unchanged to FitWindowToAspect, together with the area.
    if (mode != 0) {
        FitWindowToAspect(m_wndView.m_hWnd, area.left, area.top, area.right, area.bottom, mode);
        return;
    }
    if (m_nVideoWidth <= 0 || m_nVideoHeight <= 0)
        return;
    // Ratios are compared in hundredths so they stay integers. Example: a 400x300 area gives 133
    // and a 352x288 video gives 122. The area is wider, so height is 300, width is 352*300/288 =
    // 366, and the surface is centred 17 pixels from the area's left edge.
    const int areaRatio = area.Width() * 100 / area.Height();
    const int videoRatio = m_nVideoWidth * 100 / m_nVideoHeight;
    int width, height;
    if (areaRatio > videoRatio) {
        height = area.Height();
        width = m_nVideoWidth * height / m_nVideoHeight;
    } else {
        width = area.Width();
        height = m_nVideoHeight * width / m_nVideoWidth;
    }
    // The clamps keep rounding from pushing either side past the area.
    width = std::min(width, area.Width());
    height = std::min(height, area.Height());
    const int left = area.left + (area.Width() - width) / 2;
    const int top = area.top + (area.Height() - height) / 2;
    m_wndView.MoveWindow(left, top, width, height, TRUE);
}

// ---- zoom and drag -----------------------------------------------------------------------

int CWndVideo::ZoomFactor(int level)
{
    // Levels outside 0..kMaxZoom are clamped, so the table is never read out of bounds.
    return kZoomFactors[std::clamp(level, 0, kMaxZoom)];
}

void CWndVideo::SetZoomLevel(int level)
{
    level = std::clamp(level, 0, kMaxZoom);
    // Repeating the current level sends nothing. A new level is stored even when no player is
    // open.
    if (level == m_nZoom)
        return;
    m_nZoom = level;
    if (CStrovaPlayer* player = OpenPlayer())
        player->SetZoom(m_nIndex, kZoomCentre, kZoomCentre, ZoomFactor(level));
}

CPoint CWndVideo::PerMille(CPoint screen) const
{
    // Uses the window rectangle. A zero-sized window maps every point to (0,0), and points outside
    // the window give values below 0 or above 1000. Example: a window from x 100 to 500 and screen
    // x 300 give 200*1000/400 = 500, the middle.
    CRect rc;
    GetWindowRect(&rc);
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return CPoint(0, 0);
    return CPoint((screen.x - rc.left) * 1000 / rc.Width(), (screen.y - rc.top) * 1000 / rc.Height());
}

void CWndVideo::MouseDown(CPoint screen)
{
    // Every press selects the pane, zoomed or not.
    if (m_pOwner)
        m_pOwner->SelectVideoWnd(m_nIndex);
    // A drag starts only in the owner's mouse mode 0 and on a zoomed pane. The flag is set even
    // when no player is open, so EndDrag still clears it.
    if (!m_pOwner || m_pOwner->GetMouseMode() != 0 || m_nZoom <= 0)
        return;
    m_bDragging = 1;
    if (CStrovaPlayer* player = OpenPlayer()) {
        const CPoint at = PerMille(screen);
        // TRUE opens the drag at this point. MouseMove then sends each new end point, and EndDrag
        // sends FALSE to close it.
        player->SetOffsetStart(m_nIndex, TRUE, at.x, at.y);
    }
}

void CWndVideo::MouseMove(CPoint screen)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (!m_bDragging)
        return;
    if (CStrovaPlayer* player = OpenPlayer()) {
        const CPoint at = PerMille(screen);
        player->SetOffsetEnd(m_nIndex, at.x, at.y);
    }
}

void CWndVideo::EndDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = 0;
    if (CStrovaPlayer* player = OpenPlayer())
        player->SetOffsetStart(m_nIndex, FALSE, 0, 0);
}

void CWndVideo::OnLButtonDown(UINT, CPoint point)
{
    // MouseDown and its siblings take screen points because the surface forwards its input too,
    // and the two windows have different client origins.
    ClientToScreen(&point);
    MouseDown(point);
}

void CWndVideo::OnLButtonDblClk(UINT, CPoint)
{
    // A double-click asks the owner to toggle this pane between maximised and normal.
    if (m_pOwner)
        m_pOwner->ToggleMaxVideoWnd(m_nIndex);
}

void CWndVideo::OnRButtonDown(UINT, CPoint point)
{
    ClientToScreen(&point);
    ShowContextMenu(point);
}

void CWndVideo::OnMouseMove(UINT, CPoint point)
{
    ClientToScreen(&point);
    MouseMove(point);
}

// ---- the pane menu ---------------------------------------------------------------------

void CWndVideo::AppendChannelEntries(CMenu* pMenu, const void* groupData)
{
    const auto* group = static_cast<const FILE_GROUP*>(groupData);
    // No entries are added for a missing group, for a pane beyond the group's channels, or for an
    // index of 16 or more.
    if (!group || m_nIndex >= group->nCount || m_nIndex >= 16)
        return;
    const char* path = group->szPath[m_nIndex];
    // Only the file name after the last '/' is shown. A path with no '/' adds no entries.
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        return;
    const std::wstring file = Acsii2UnicodeStr(slash + 1);
    const int channel = group->nChannel[m_nIndex]; // numbered from 1, as in the file names
    const CString channelText = LangText(TextId::Channel);
    CString entry;
    AppendSeparator(pMenu);
    entry.Format(L"%s %s%d:%s", LangText(TextId::Delete).GetString(), channelText.GetString(), channel,
                 file.c_str());
    // The command id carries the pane index as an offset, so each pane's delete and copy items
    // have ids of their own.
    pMenu->AppendMenu(MF_STRING, ID_PANE_DELETE_CHANNEL + m_nIndex, entry);
    AppendSeparator(pMenu);
    entry.Format(L"%s %s%d:%s", LangText(TextId::SaveCopyOf).GetString(), channelText.GetString(), channel,
                 file.c_str());
    pMenu->AppendMenu(MF_STRING, ID_PANE_COPY_CHANNEL + m_nIndex, entry);
}

BOOL CWndVideo::BuildContextMenu(CMenu* pMenu)
{
    // Returns FALSE and adds nothing when the popup cannot be created; ShowContextMenu then shows
    // no menu.
    if (!pMenu || !pMenu->CreatePopupMenu())
        return FALSE;
    CSetting* s = CSetting::GetInstance();
    CStrovaPlayer* player = OpenPlayer();
    const BOOL fullScreen = m_pOwner && m_pOwner->IsFullScreen();
    // The stepping items and frame-mode items appear only while a group is open. The check marks
    // follow the player's frame mode: 0 checks all frames, 2 key forward and 1 key backward.
    if (player) {
        AppendItem(pMenu, ID_PANE_STEP_FORWARD, 10800, FALSE);
        AppendItem(pMenu, ID_PANE_STEP_KEY_FORWARD, 10801, FALSE);
        AppendItem(pMenu, ID_PANE_STEP_KEY_BACKWARD, 10802, FALSE);
        AppendSeparator(pMenu);
        const int frameMode = player->GetFrameMode();
        AppendItem(pMenu, ID_PANE_FRAMES_ALL, 10803, frameMode == 0);
        AppendItem(pMenu, ID_PANE_FRAMES_KEY_FORWARD, 10804, frameMode == 2);
        AppendItem(pMenu, ID_PANE_FRAMES_KEY_BACKWARD, 10805, frameMode == 1);
        AppendSeparator(pMenu);
    }
    // The window count setting 1, 2 or 3 checks the item for 1, 4 or 9 panes.
    AppendItem(pMenu, ID_PANE_WND1, 10609, s->m_nWndNum == 1);
    AppendItem(pMenu, ID_PANE_WND4, 10610, s->m_nWndNum == 2);
    AppendItem(pMenu, ID_PANE_WND9, 10611, s->m_nWndNum == 3);
    AppendSeparator(pMenu);
    AppendItem(pMenu, ID_PANE_FILM_FILL, 10638, s->m_nFilmMode == 1);
    AppendItem(pMenu, ID_PANE_FILM_VIDEO, 10639, s->m_nFilmMode == 0);
    AppendItem(pMenu, ID_PANE_FILM_16_9, 10646, s->m_nFilmMode == 2);
    AppendItem(pMenu, ID_PANE_FILM_4_3, 10647, s->m_nFilmMode == 3);
    if (player) {
        AppendSeparator(pMenu);
        // m_pOwner cannot be null here, because OpenPlayer returns a player only through the
        // owner.
        AppendItem(pMenu, ID_PANE_MIRROR, 10643, m_pOwner->IsMirrored(m_nIndex));
        AppendItem(pMenu, ID_PANE_MIRROR_ALL, 10644, m_pOwner->IsAllMirrored());
    }
    AppendSeparator(pMenu);
    if (s->IsShowMenuParamSetting())
        AppendItem(pMenu, ID_PANE_SETTINGS, 10601, FALSE);
    // The same command id gets a different text depending on whether the owner is full screen.
    AppendItem(pMenu, ID_PANE_FULLSCREEN, fullScreen ? 10645 : 10620, FALSE);
    AppendSeparator(pMenu);
    // In full screen the menu offers the bar toggle; otherwise it offers the map and curve
    // toggles.
    if (fullScreen) {
        AppendItem(pMenu, ID_PANE_SHOW_BAR, 10670, s->IsShowBar());
    } else {
        AppendItem(pMenu, ID_PANE_SHOW_MAP, 10668, s->IsShowMap());
        AppendItem(pMenu, ID_PANE_SHOW_CURVE, 10669, s->IsShowCurve());
    }
    if (player)
        AppendChannelEntries(pMenu, m_pOwner->GetCurrentGroup());
    return TRUE;
}

void CWndVideo::ShowContextMenu(CPoint screen)
{
    // The pane is selected before the menu opens, so the commands that follow act on the pane that
    // was clicked.
    MouseDown(screen);
    CMenu menu;
    if (!BuildContextMenu(&menu))
        return;
    // TPM_RIGHTBUTTON lets the right button choose items. The chosen command comes back to this
    // window through the message map.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CWndVideo::OnMenuCommand(UINT nID)
{
    if (!m_pOwner)
        return;
    // Mirroring needs the main window, as the region handling does.
    if ((nID == ID_PANE_MIRROR || nID == ID_PANE_MIRROR_ALL) && !m_pMainDlg)
        return;
    // Every other id goes to the owner with this pane's index.
    m_pOwner->OnPaneCommand(m_nIndex, nID);
}

void CWndVideo::OnRegionSelected(const RECT& select, const RECT& client)
{
    // Nothing happens without the main window, an owner and a known positive video size.
    if (!m_pMainDlg || !m_pOwner || m_nVideoWidth <= 0 || m_nVideoHeight <= 0)
        return;
    // The client-pixel selection is scaled to video pixels, then toggled as the pane's play region
    // through the owner.
    const CRect video = CWndView::MapRectToVideo(client, select, m_nVideoWidth, m_nVideoHeight);
    m_pOwner->TogglePlayRect(m_nIndex, &video);
}
