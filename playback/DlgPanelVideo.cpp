/*
 * Builds and lays out the video page. CreateChildren makes the video dialog, the map frame, the
 * chart dialog, the vertical thumbnail strip with its owner-drawn toggle button, and a snapshot
 * popup that has no parent. RecalcLayout then splits the client area among them, reading the
 * CSetting switches, the full-screen flag and m_bShowPicker. The strip is filled from a file list
 * that the caller owns and hands in with SetFileList: FillPicker adds up to kMaxPickerItems
 * thumbnails and posts kMsgPickerReload so that the refresh runs after the current message.
 * Painting reuses the m_rcStrip left by the last layout for the strip's frame, then draws the line
 * that joins the page to the title bar's tab.
 */
#include "playback/DlgPanelVideo.h"

#include <algorithm>
#include <cwchar>

#include "platform/afx/Dc.h"

#include "common/CharsetConv.h"
#include "res/Resource.h"
#include "shell/DrawUtil.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/GMap.h"

#include "playback/DlgCapture.h"
#include "playback/PlayCommands.h"

namespace
{
// Gap kept between the client edge and every child; RecalcLayout deflates the client rectangle by
// it on each side.
constexpr int kMargin = 5;
constexpr COLORREF kPageColour = RGB(230, 230, 230);
constexpr COLORREF kStripColour = RGB(242, 242, 242);
constexpr COLORREF kLineColour = RGB(127, 127, 127);
// The title bar's gradient at its foot, where the file-page button meets the page.
constexpr COLORREF kTabFootColour = RGB(183, 183, 183);

// One pixel high, from x0 up to x1; nothing when the span is empty.
void FillRow(HDC hdc, int x0, int x1, int y, COLORREF colour)
{
    // An empty or reversed span draws nothing, so callers can pass tab edges that lie outside the
    // client without checking them first.
    if (x1 <= x0)
        return;
    const RECT row{x0, y, x1, y + 1};
    FillSolidRect(hdc, &row, colour);
}
} // namespace

// Besides the standard window notifications, the toggle button's click and the posted strip-reload
// message are routed here.
BEGIN_MESSAGE_MAP(CDlgPanelVideo, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_PICKER_TOGGLE, OnToggle)
    ON_MESSAGE(kMsgPickerReload, OnPickerReload)
END_MESSAGE_MAP()

CDlgPanelVideo::CDlgPanelVideo(CWnd* pParent)
    : CDialog(IDD, pParent), m_dlgVideo(this), m_dlgCurve(this), m_bFullScreen(0), m_pFiles(nullptr),
      m_bShowPicker(CSetting::GetInstance()->IsShowPicker() ? 1 : 0)
{
}

// After OnDestroy the pointer is null and this delete does nothing; it frees the popup only when
// the page goes away without OnDestroy having run.
CDlgPanelVideo::~CDlgPanelVideo()
{
    delete m_pCapture;
}

void CDlgPanelVideo::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

BOOL CDlgPanelVideo::PreTranslateMessage(MSG* pMsg)
{
    // Keys from the strip, the map and the charts play the page's own video dialog.
    if (TranslatePlayKey(pMsg, m_dlgVideo.GetSafeHwnd()))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgPanelVideo::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Numbered placeholder thumbnails fill the strip until a real file list arrives through
    // FillPicker.
    CreateChildren();
    AddPlaceholderItems();
    CSetting* s = CSetting::GetInstance();
    if (!s->IsShowCurve())
        m_dlgCurve.ShowWindow(SW_HIDE);
    if (!s->IsShowMap())
        m_wndMap.ShowWindow(SW_HIDE);
    // This setting removes the strip and its button whatever m_bShowPicker says; the layout then
    // also gives the strip no width.
    if (s->IsHidePicker()) {
        m_wndPicker.ShowWindow(SW_HIDE);
        m_btnToggle.ShowWindow(SW_HIDE);
    }
    RecalcLayout();
    return TRUE;
}

void CDlgPanelVideo::CreateChildren()
{
    // The video dialog comes first because RecalcLayout returns early for as long as it has no
    // window.
    if (m_dlgVideo.Create(CDlgVideo::IDD, this))
        m_dlgVideo.ShowWindow(SW_SHOW);
    m_wndMap.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_MAP_FRAME);
    if (m_dlgCurve.Create(CDlgCurve::IDD, this))
        m_dlgCurve.ShowWindow(SW_SHOW);
    m_wndPicker.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_PICKER);
    m_wndPicker.SetSliderCursor(kSliderCursor);
    // A double-clicked thumbnail plays its record through the main window.
    CMainServices* main = GetMainServices();
    // Without main services the notify target is null.
    m_wndPicker.SetNotify(main ? main->GetMainHwnd() : nullptr, WM_PICKER_PLAY);
    m_wndPicker.SetVertical(TRUE);
    // The strip was created visible; it is hidden again when the saved setting has it collapsed.
    if (!m_bShowPicker)
        m_wndPicker.ShowWindow(SW_HIDE);
    // If the popup cannot be made, m_pCapture stays null, and each popup method in this file
    // checks for that.
    CreateCapture();
    m_btnToggle.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, IDC_PICKER_TOGGLE);
    // One pair of pictures serves the shown state and another the collapsed state; SetShowPicker
    // swaps them on each real toggle.
    SetPickerButtonImages(m_bShowPicker);
    // An owner-drawn skinned button shows only after it is shown again.
    m_btnToggle.ShowWindow(SW_SHOW);
}

void CDlgPanelVideo::CreateCapture()
{
    // Without a parent: the popup floats over whatever lies under it.
    m_pCapture = new CDlgCapture(nullptr);
    // On failure the object is freed at once, so callers see null rather than an object without a
    // window.
    if (!m_pCapture->Create(IDD_CAPTURE, nullptr)) {
        delete m_pCapture;
        m_pCapture = nullptr;
        return;
    }
    m_pCapture->ShowWindow(SW_HIDE);
    // The main window becomes the owner only when main services exist; otherwise the popup stays
    // unowned.
    if (CMainServices* main = GetMainServices())
        m_pCapture->SetOwnerWnd(main->GetMainHwnd());
}

void CDlgPanelVideo::HideCapture()
{
    // GetSafeHwnd also covers an object whose window was already destroyed.
    if (m_pCapture && m_pCapture->GetSafeHwnd())
        m_pCapture->ShowWindow(SW_HIDE);
}

void CDlgPanelVideo::ShowCapture(POINT point, BOOL bShow)
{
    if (!m_pCapture || !m_pCapture->GetSafeHwnd())
        return;
    // The top sits 65 pixels above the point, at the popup's fixed size: a point at y=300 puts the
    // top at y=235.
    m_pCapture->MoveWindow(point.x, point.y - 65, CDlgCapture::kWidth, CDlgCapture::kHeight);
    m_pCapture->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    m_pCapture->Invalidate(TRUE);
}

void CDlgPanelVideo::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // The popup has no parent to take it along, so hiding the page has to hide it explicitly.
    if (!bShow)
        HideCapture();
}

void CDlgPanelVideo::AddPlaceholderItems()
{
    const std::wstring image =
        CSetting::GetInstance()->GetThemeRoot().GetString() + std::wstring(L"video_bk_small_ex.jpg");
    // Items are captioned 1 to kPlaceholderItems and all carry index 0, unlike record items, which
    // carry their list position.
    for (int i = 1; i <= kPlaceholderItems; ++i)
        m_wndPicker.AddItem(PICKER_ITEM{image, std::to_wstring(i), 0, 0});
    // A single refresh after all the additions rather than one refresh per item.
    m_wndPicker.Refresh();
}

void CDlgPanelVideo::SelectPickerItem(int index)
{
    // Calls that arrive before the strip window exists are dropped.
    if (m_wndPicker.GetSafeHwnd())
        m_wndPicker.SelectItem(index);
}

int CDlgPanelVideo::GetPickerSel()
{
    // Returns -1 while the strip window does not exist.
    return m_wndPicker.GetSafeHwnd() ? m_wndPicker.Picker().GetSelected() : -1;
}

std::vector<PICKER_ITEM> CDlgPanelVideo::GetPickerItems()
{
    CWndPicker& picker = m_wndPicker.Picker();
    std::vector<PICKER_ITEM> items;
    for (int i = 0; i < picker.GetItemCount(); ++i)
        items.push_back(picker.GetItem(i));
    return items;
}

void CDlgPanelVideo::OnDestroy()
{
    if (m_pCapture) {
        if (m_pCapture->GetSafeHwnd())
            m_pCapture->DestroyWindow();
        delete m_pCapture;
        m_pCapture = nullptr;
    }
    Reset();
    CDialog::OnDestroy();
}

void CDlgPanelVideo::ClearPicker()
{
    Reset();
    // Only the items go; m_pFiles stays, so a later FillPicker can refill the strip from the same
    // list.
    m_wndPicker.ClearItems();
}

void CDlgPanelVideo::ResetFileList()
{
    // With the pointer null, FillPicker returns at once until SetFileList hands in a new list.
    m_pFiles = nullptr;
    ClearPicker();
    if (m_wndPicker.GetSafeHwnd()) {
        // Refresh, then a full invalidate, so the emptied strip repaints straight away.
        m_wndPicker.Refresh();
        m_wndPicker.Picker().Invalidate(TRUE);
    }
}

int CDlgPanelVideo::FillPicker()
{
    // A null or empty list adds nothing and posts no reload message.
    if (!m_pFiles || m_pFiles->empty())
        return 0;
    // Caps the strip: a list of 350 records gives 200 items, and records past the 200th get no
    // thumbnail.
    const int n = std::min(static_cast<int>(m_pFiles->size()), static_cast<int>(kMaxPickerItems));
    m_wndPicker.SetItemCount(n);
    for (int i = 0; i < n; ++i)
        AddRecordItem((*m_pFiles)[i], i);
    // Posted rather than done here, so the refresh and repaint in OnPickerReload run after the
    // caller's current message returns.
    PostMessage(kMsgPickerReload, 0, 0);
    return 0;
}

void CDlgPanelVideo::AddRecordItem(const SEARCH_FILE_RECORD& record, int index)
{
    wchar_t image[MAX_PATH] = {};
    // The preview path is stored narrow and is widened into a MAX_PATH buffer.
    Acsii2Unicode(record.szPreview, image, MAX_PATH);
    wchar_t caption[16] = {};
    // The caption is the record's start time, for example 07:05:09; 16 wide characters hold its
    // eight characters and the terminator.
    std::swprintf(caption, 16, L"%02d:%02d:%02d", record.group.stStart.wHour, record.group.stStart.wMinute,
                  record.group.stStart.wSecond);
    m_wndPicker.AddItem(PICKER_ITEM{image, caption, index, 0});
}

LRESULT CDlgPanelVideo::OnPickerReload(WPARAM, LPARAM)
{
    // The strip window may be gone by the time the posted message arrives.
    if (m_wndPicker.GetSafeHwnd())
        m_wndPicker.Refresh();
    Invalidate(TRUE);
    return 0;
}

void CDlgPanelVideo::SetFullScreen(BOOL bFull)
{
    // The video dialog learns the state first, so that its own layout knows whether the control
    // bar stays.
    m_dlgVideo.SetFullScreen(bFull);
    ShowChildren(!bFull);
    // Nothing here recomputes the page layout; the flag takes effect in the next RecalcLayout,
    // which a size change calls.
    m_bFullScreen = bFull;
}

BOOL CDlgPanelVideo::ExitFullScreen()
{
    // Returns 0 when not in full screen; otherwise it returns the main window's Escape result, or
    // 0 without main services.
    if (!m_bFullScreen)
        return 0;
    SetFullScreen(FALSE);
    CMainServices* main = GetMainServices();
    return main ? main->OnKeyEscape() : 0;
}

void CDlgPanelVideo::ShowChildren(BOOL bShow)
{
    CSetting* s = CSetting::GetInstance();
    const int cmd = bShow ? SW_SHOW : SW_HIDE;
    if (m_wndMap.GetSafeHwnd())
        m_wndMap.ShowWindow(bShow && s->IsShowMap() ? SW_SHOW : SW_HIDE);
    // While the picker is hidden by setting, neither the strip nor its button is touched.
    if (!s->IsHidePicker()) {
        if (m_wndPicker.GetSafeHwnd())
            m_wndPicker.ShowWindow(bShow && m_bShowPicker ? SW_SHOW : SW_HIDE);
        if (m_btnToggle.GetSafeHwnd())
            m_btnToggle.ShowWindow(cmd);
    }
    if (m_dlgCurve.GetSafeHwnd())
        m_dlgCurve.ShowWindow(bShow && s->IsShowCurve() ? SW_SHOW : SW_HIDE);
    if (!bShow)
        HideCapture();
}

void CDlgPanelVideo::UpdateLayout()
{
    CSetting* s = CSetting::GetInstance();
    // Returns early only when the page is visible and both the map's and the chart's visibility
    // already match their settings. The ! on each side compares truth values, so any non-zero BOOL
    // counts as shown.
    if (IsWindowVisible() && !m_wndMap.IsWindowVisible() == !s->IsShowMap() &&
        !m_dlgCurve.IsWindowVisible() == !s->IsShowCurve())
        return;
    RecalcLayout();
}

void CDlgPanelVideo::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CDlgPanelVideo::RecalcLayout()
{
    // Both windows are required, because WM_SIZE can arrive before OnInitDialog has made the
    // children.
    if (!GetSafeHwnd() || !m_dlgVideo.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // A minimised page has an empty client area, and laying it out would give zero or negative
    // sizes.
    if (client.IsRectEmpty())
        return;
    // Full screen gives the video dialog the whole client, margins included; the other children
    // keep their places, hidden by ShowChildren.
    if (m_bFullScreen) {
        m_dlgVideo.MoveWindow(&client);
        return;
    }
    CSetting* s = CSetting::GetInstance();
    CRect a = client;
    a.DeflateRect(kMargin, kMargin);
    const int w = a.Width();
    const int h = a.Height();
    int c = 0;
    if (s->IsShowCurve()) {
        // The chart takes the bottom 30 percent of the inner height: h=600 gives c=180.
        c = static_cast<int>(h * 0.3);
        m_dlgCurve.ShowWindow(SW_SHOW);
    } else {
        m_dlgCurve.ShowWindow(SW_HIDE);
    }
    // The chart starts 4 pixels below the area above it and is 4 pixels shorter; with c=0 its
    // height clamps to 0. It is moved even while hidden.
    m_dlgCurve.MoveWindow(a.left, a.bottom - c + 4, w, std::max(c - 4, 0));
    const int strip = s->IsHidePicker() ? 0 : static_cast<int>(kStripWidth);
    int v = 0;
    if (s->IsShowMap()) {
        // With the map shown, the video takes 60 percent of the width (w=1000 gives v=600) and the
        // strip and map share the rest. Without the map, the video takes all but the strip, or the
        // whole width when the strip is collapsed.
        v = static_cast<int>(w * 0.6);
        m_wndMap.ShowWindow(SW_SHOW);
    } else {
        m_wndMap.ShowWindow(SW_HIDE);
        v = m_bShowPicker ? w - strip : w;
    }
    // The strip sits right of the video and above the chart. When it is collapsed without the map,
    // v=w places it from the inner right edge onward, which only positions the toggle button.
    m_rcStrip.SetRect(a.left + v, a.top, a.left + v + strip, a.bottom - c);
    // Inset 3 pixels at top and bottom: a 400-pixel strip gives a 394-pixel picker.
    const int pickerHeight = std::max(m_rcStrip.Height() - 6, 0);
    // The picker starts 20 pixels in, leaving the left edge to the toggle button, and is 28
    // narrower than the strip: 92 wide for the 120-wide strip.
    m_wndPicker.MoveWindow(m_rcStrip.left + 20, m_rcStrip.top + 3, std::max(strip - 28, 0), pickerHeight);
    // Whether the thumbnails fit, and so whether the strip needs its scroll bar, changes with
    // the strip's height; the manager weighs that again only when refreshed.
    if (pickerHeight != m_nPickerHeight) {
        m_nPickerHeight = pickerHeight;
        if (m_wndPicker.Picker().GetItemCount() > 0)
            m_wndPicker.Refresh();
    }
    m_dlgVideo.MoveWindow(a.left, a.top, v, h - c);
    // The map starts 5 pixels past the strip when the strip is shown. When collapsed, it starts 12
    // past the video's right edge, just beyond the 9-wide button placed at strip.left+1.
    const int x0 = m_bShowPicker ? a.left + v + strip + 5 : a.left + v + 12;
    // The map runs from the top down to the chart; its width clamps to 0 if x0 passes the right
    // edge.
    m_wndMap.MoveWindow(x0, a.top, std::max(a.right - x0, 0), a.bottom - c - a.top);
    // A 9 by 8 button at the strip's left edge, centred vertically: a strip from 10 to 410 puts
    // its top at 206.
    m_btnToggle.MoveWindow(m_rcStrip.left + 1, (m_rcStrip.top + m_rcStrip.bottom) / 2 - 4, 9, 8);
    // The page paints the strip and the corners itself, so the whole page is redrawn after every
    // layout.
    Invalidate(TRUE);
}

void CDlgPanelVideo::OnToggle()
{
    SetShowPicker(!m_bShowPicker);
}

void CDlgPanelVideo::SetShowPicker(BOOL bShow)
{
    // Normalises any non-zero value to 1 so that the comparison with m_bShowPicker holds.
    bShow = bShow ? 1 : 0;
    // Nothing happens before the window exists or when the state is unchanged, so the setting is
    // saved only on a real change.
    if (bShow == m_bShowPicker || !GetSafeHwnd())
        return;
    m_bShowPicker = bShow;
    CSetting* s = CSetting::GetInstance();
    s->SetShowPicker(bShow);
    SetPickerButtonImages(bShow);
    if (m_wndPicker.GetSafeHwnd())
        m_wndPicker.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    // Without the map, the video has to widen or narrow into the strip's space, which takes a full
    // layout.
    if (!s->IsShowMap()) {
        RecalcLayout();
        return;
    }
    CRect map;
    // With the map shown, the video and strip keep their places and only the map's left edge
    // moves, by the same x0 rule as in RecalcLayout.
    m_wndMap.GetWindowRect(&map);
    ScreenToClient(&map);
    map.left = bShow ? m_rcStrip.right + 5 : m_rcStrip.left + 12;
    m_wndMap.MoveWindow(&map);
    if (CMainServices* main = GetMainServices()) {
        // The main window's map is told to move after its frame has changed.
        if (main->GetMap())
            main->GetMap()->MoveWnd();
    }
    // Only the strip area repaints, since DrawPage switches its fill between the strip colour and
    // the page colour.
    InvalidateRect(&m_rcStrip, TRUE);
}

void CDlgPanelVideo::SetPickerButtonImages(BOOL bShow)
{
    const std::wstring folder =
        CSetting::GetInstance()->GetThemeRoot().GetString() + std::wstring(L"picker/");
    // Each state has a normal picture and a selected picture.
    if (bShow)
        m_btnToggle.SetImages((folder + L"btn_show_picker_left.jpg").c_str(),
                              (folder + L"btn_show_picker_left_sel.jpg").c_str());
    else
        m_btnToggle.SetImages((folder + L"btn_show_picker_right.jpg").c_str(),
                              (folder + L"btn_show_picker_right_sel.jpg").c_str());
}

BOOL CDlgPanelVideo::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here: DrawPage fills the whole client, so an erase first would only paint
    // it twice.
    return TRUE;
}

void CDlgPanelVideo::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // For an empty client nothing is drawn, but the CPaintDC still validates the update region.
    if (!client.IsRectEmpty())
        DrawPage(dc.GetSafeHdc());
}

void CDlgPanelVideo::DrawPage(HDC hdc)
{
    CRect rc;
    GetClientRect(&rc);
    FillSolidRect(hdc, &rc, kPageColour);
    ::MoveToEx(hdc, rc.left - 1, rc.bottom - 4, nullptr);
    // The two arcs round the bottom-left and bottom-right corners in the line colour; the current
    // position is set before each DrawArc call.
    DrawArc(hdc, kLineColour, rc.left + 4, rc.bottom - 4, 5, 180.0f, 90.0f);
    ::MoveToEx(hdc, rc.right + 2, rc.bottom - 6, nullptr);
    DrawArc(hdc, kLineColour, rc.right - 3, rc.bottom - 6, 5, 270.0f, 90.0f);
    // The frame is drawn only for a shown strip outside full screen; otherwise the old strip
    // rectangle is filled with the page colour, wiping a frame drawn earlier.
    if (m_bShowPicker && !m_rcStrip.IsRectEmpty() && !m_bFullScreen) {
        FillSolidRect(hdc, &m_rcStrip, kStripColour);
        DrawRoundRectFrame(hdc, m_rcStrip.left, m_rcStrip.top, m_rcStrip.right, m_rcStrip.bottom, 8, 8,
                           kLineColour);
        DrawCornerMarks(hdc, m_rcStrip.left, m_rcStrip.top, m_rcStrip.right, m_rcStrip.bottom, kPageColour,
                        TRUE, TRUE, TRUE, TRUE);
    } else if (!m_rcStrip.IsRectEmpty()) {
        FillSolidRect(hdc, &m_rcStrip, kPageColour);
    }
    // Drawn last so that the tab line lies over the background fill.
    DrawTabJoin(hdc, rc);
}

// The top edge opens under the title bar's video-page button, so the page reads as that
// button's tab, and the file-page button's foot is closed off. Nothing while the title bar
// is hidden (full screen).
void CDlgPanelVideo::DrawTabJoin(HDC hdc, const CRect& client)
{
    // Needs the title bar's two tab rectangles, given in screen coordinates; when they cannot be
    // had, nothing is drawn.
    CMainServices* main = GetMainServices();
    CRect file, video;
    if (!main || !main->GetPageTabRects(&file, &video))
        return;
    ScreenToClient(&file);
    ScreenToClient(&video);
    // The line runs one pixel below the client's top and leaves a gap exactly under the video tab:
    // a tab from 100 to 180 gives lines from left to 100 and from 180 to right.
    const int y = client.top + 1;
    FillRow(hdc, client.left, video.left, y, kLineColour);
    FillRow(hdc, video.right, client.right, y, kLineColour);
    // A file tab with no width gets no foot.
    if (file.right <= file.left)
        return;
    // The file tab's bottom row is refilled with the foot colour, and its two end pixels with the
    // line colour.
    const int foot = file.bottom - 1;
    FillRow(hdc, file.left, file.right, foot, kTabFootColour);
    FillRow(hdc, file.left, file.left + 1, foot, kLineColour);
    FillRow(hdc, file.right - 1, file.right, foot, kLineColour);
}
