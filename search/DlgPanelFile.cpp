/*
 * The file page of the search view: a calendar chooser on the left, the filter bar across the top,
 * the file list and the preview sharing one content area, and an optional channel timeline along
 * the bottom, all placed again on every resize. The filter bar reports through WM_FILETYPE_NOTIFY.
 * View codes switch between list and preview here, while drive and refilter codes are posted on to
 * the main window as commands. RecalcLayout does nothing until the file list window exists, so
 * OnInitDialog creates the children first. OnDestroy destroys, deletes and clears the heap-owned
 * preview and filter bar before the other children.
 */
#include "search/DlgPanelFile.h"

#include <cmath>
#include <numbers>

#include "platform/afx/Dc.h"
#include "uikit/SkinDraw.h"
#include "res/Resource.h"
#include "search/DlgFileType.h"
#include "shell/DrawUtil.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "search/DlgPreview.h"

namespace
{

// Colour of every drawn page edge: both bottom corner arcs and the top line.
constexpr COLORREF kEdgeColour = 0x7F7F7F;
// WM_FILETYPE_NOTIFY codes of the filter bar.
constexpr WPARAM kNotifyView = 1022;
// The view codes carry the filter bar's view button ids (CDlgFileType::ID_VIEW_LIST and
// ID_VIEW_PREVIEW), so these values must stay equal to that enum.
constexpr LPARAM kViewList = 1177;
constexpr LPARAM kViewPreview = 1176;
constexpr WPARAM kNotifyDrive = 1023;
// Both refilter codes end in the same main-window command.
constexpr WPARAM kNotifyRefilterA = 1024;
constexpr WPARAM kNotifyRefilterB = 1025;
// WM_FILEPANEL_COMMAND codes to the main window.
constexpr WPARAM kCmdSearchDrive = 1027;
constexpr WPARAM kCmdRefilter = 1032;

// Posted rather than sent, so the main window acts after the current handler returns; when no main
// services exist the notification is dropped.
void PostToMain(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CMainServices* services = GetMainServices())
        ::PostMessage(services->GetMainHwnd(), message, wParam, lParam);
}

// A quarter arc from `start` degrees counter-clockwise through 90.
void QuarterArc(HDC hdc, int x, int y, float start)
{
    constexpr int kRadius = 5;
    // Moves the pen to the arc's start point. For start 180, cos is -1 and sin is 0, giving (x -
    // 5, y). The sine term is subtracted because client y grows downward.
    const double a = start * std::numbers::pi / 180.0;
    ::MoveToEx(hdc, x + static_cast<int>(std::lround(kRadius * std::cos(a))),
               y - static_cast<int>(std::lround(kRadius * std::sin(a))), nullptr);
    DrawArc(hdc, kEdgeColour, x, y, kRadius, start, 90.0f);
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgPanelFile, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_FILETYPE_NOTIFY, OnFileTypeNotify)
    ON_MESSAGE(WM_CALENDAR_DATE, OnCalendarDate)
    ON_MESSAGE(WM_FILELIST_FILLED, OnFileListFilled)
    ON_MESSAGE(WM_LISTS_READY, OnListsReady)
END_MESSAGE_MAP()

CDlgPanelFile::CDlgPanelFile(CWnd* pParent) : CDialog(IDD, pParent)
{
}

CDlgPanelFile::~CDlgPanelFile()
{
    // OnDestroy deletes and clears this pointer first, so this delete only acts when the window
    // was never destroyed.
    delete m_pDlgPreview;
}

BOOL CDlgPanelFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateChildren();
    RecalcLayout();
    return TRUE;
}

void CDlgPanelFile::CreateChildren()
{
    // Each child is guarded, so a repeated call only creates what is missing.
    if (!m_dlgFileList.GetSafeHwnd())
        m_dlgFileList.Create(IDD_FILE_LIST, this);
    if (!m_pDlgPreview) {
        m_pDlgPreview = new CDlgPreview(this);
        // On a failed create the pointer is cleared, and every later use checks it, so the page
        // simply runs without a preview.
        if (m_pDlgPreview->Create(CDlgPreview::IDD, this)) {
            m_pDlgPreview->ShowWindow(m_nView == 0 ? SW_SHOW : SW_HIDE);
        } else {
            delete m_pDlgPreview;
            m_pDlgPreview = nullptr;
        }
    }
    if (!m_wndCalendar.GetSafeHwnd()) {
        // Created with an empty rectangle; RecalcLayout gives it its real size.
        m_wndCalendar.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, ID_CALENDAR);
        m_wndCalendar.ShowWindow(SW_SHOW);
    }
    if (!m_wndChannelRecord.GetSafeHwnd())
        m_wndChannelRecord.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this,
                                  ID_CHANNEL_RECORD);
    if (!m_pDlgFileType) {
        m_pDlgFileType = new CDlgFileType(this);
        if (m_pDlgFileType->Create(CDlgFileType::IDD, this)) {
            m_pDlgFileType->ShowWindow(SW_SHOW);
        } else {
            delete m_pDlgFileType;
            m_pDlgFileType = nullptr;
        }
    }
}

void CDlgPanelFile::RecalcLayout()
{
    if (!m_dlgFileList.GetSafeHwnd())
        return;
    RECT c{};
    GetClientRect(&c);
    const int height = c.bottom - c.top;
    // Timeline takes a fifth of the height, truncated: a 503-pixel client gives 100.
    const int timeline = static_cast<int>(height * 0.2);
    CSetting* setting = CSetting::GetInstance();
    m_bTimelineShown = setting->IsShowTimeChannel() ? TRUE : FALSE;

    const int left = c.left + 3;
    const int top = c.top + 5;
    const int right = c.right - 3;
    const int workBottom = c.bottom - 4;
    // With the timeline shown, the upper area stops 2 pixels above it.
    const int upperBottom = m_bTimelineShown ? workBottom - timeline - 2 : workBottom;
    // The setting picks the base height; the bar's own need height can only raise it, never lower
    // it.
    int barHeight = setting->IsShowAlarmType() ? kFilterBarHeightAlarms : kFilterBarHeight;
    if (m_pDlgFileType && m_pDlgFileType->GetNeedHeight() > barHeight)
        barHeight = m_pDlgFileType->GetNeedHeight();

    if (m_wndCalendar.GetSafeHwnd())
        m_wndCalendar.MoveWindow(left, top, kChooserWidth, upperBottom - top);
    m_rcFilterBar = RECT{left + kChooserWidth, top, right, top + barHeight};
    if (m_pDlgFileType)
        m_pDlgFileType->MoveWindow(&m_rcFilterBar);
    m_rcContent = RECT{left + kChooserWidth, m_rcFilterBar.bottom, right, upperBottom};
    // List and preview get the same rectangle; ShowView decides which one is visible.
    m_dlgFileList.MoveWindow(&m_rcContent);
    if (m_pDlgPreview)
        m_pDlgPreview->MoveWindow(&m_rcContent);
    // Computed even when hidden, so toggling the setting only needs another RecalcLayout.
    m_rcTimeline = RECT{left, workBottom - timeline, right, workBottom};
    if (m_wndChannelRecord.GetSafeHwnd()) {
        m_wndChannelRecord.MoveWindow(&m_rcTimeline);
        m_wndChannelRecord.ShowWindow(m_bTimelineShown ? SW_SHOW : SW_HIDE);
    }
    Invalidate(TRUE);
}

void CDlgPanelFile::ShowView(int view)
{
    // Only 0 (preview) and 1 (list) are accepted; m_nView also chooses the preview's first
    // visibility in CreateChildren.
    if (view != 0 && view != 1)
        return;
    m_nView = view;
    if (m_dlgFileList.GetSafeHwnd())
        m_dlgFileList.ShowWindow(view == 1 ? SW_SHOW : SW_HIDE);
    if (m_pDlgPreview)
        m_pDlgPreview->ShowWindow(view == 0 ? SW_SHOW : SW_HIDE);
}

void CDlgPanelFile::EnableFilterBar(BOOL enable)
{
    if (m_pDlgFileType)
        m_pDlgFileType->EnableControls(enable);
}

CString CDlgPanelFile::GetFolder() const
{
    // The filter bar's folder; empty while the page has no filter bar.
    return m_pDlgFileType ? m_pDlgFileType->GetFolder() : CString();
}

void CDlgPanelFile::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CDlgPanelFile::OnPaint()
{
    CPaintDC paintDC(this);
    RECT client{};
    GetClientRect(&client);
    DrawTabEdge(paintDC.GetSafeHdc(), client);
}

void CDlgPanelFile::DrawTabEdge(HDC hdc, const RECT& client)
{
    // Bottom-left corner sweeps 180 to 270 degrees, bottom-right 270 to 360.
    QuarterArc(hdc, client.left + 4, client.bottom - 4, 180.0f);
    QuarterArc(hdc, client.right - 3, client.bottom - 6, 270.0f);

    // The top edge opens under the title bar's file-page button, so the page reads as
    // that button's tab.
    const int y = client.top + 1;
    RECT tab{};
    CMainServices* services = GetMainServices();
    if (services && services->GetFilePageTabRect(&tab)) {
        // The tab rectangle is converted into this page's client coordinates; the stretch between
        // its left and right edges is left undrawn.
        ScreenToClient(&tab);
        const POINT a{client.left, y}, b{tab.left, y}, c{tab.right, y}, d{client.right, y};
        DrawLine(hdc, &a, &b, kEdgeColour);
        DrawLine(hdc, &c, &d, kEdgeColour);
    } else {
        const POINT a{client.left, y}, b{client.right, y};
        DrawLine(hdc, &a, &b, kEdgeColour);
    }
}

void CDlgPanelFile::OnDestroy()
{
    // Each pointer is cleared after deletion, so the destructor's delete does nothing afterwards.
    CDialog::OnDestroy();
    if (m_pDlgPreview) {
        m_pDlgPreview->DestroyWindow();
        delete m_pDlgPreview;
        m_pDlgPreview = nullptr;
    }
    if (m_pDlgFileType) {
        m_pDlgFileType->DestroyWindow();
        delete m_pDlgFileType;
        m_pDlgFileType = nullptr;
    }
    if (m_dlgFileList.GetSafeHwnd())
        m_dlgFileList.DestroyWindow();
    if (m_wndCalendar.GetSafeHwnd())
        m_wndCalendar.DestroyWindow();
    if (m_wndChannelRecord.GetSafeHwnd())
        m_wndChannelRecord.DestroyWindow();
}

LRESULT CDlgPanelFile::OnFileTypeNotify(WPARAM wParam, LPARAM lParam)
{
    // Any other code or view value is ignored; the handler always returns 0.
    if (wParam == kNotifyView && lParam == kViewList)
        ShowView(1);
    else if (wParam == kNotifyView && lParam == kViewPreview)
        ShowView(0);
    else if (wParam == kNotifyDrive)
        PostToMain(WM_FILEPANEL_COMMAND, kCmdSearchDrive, 0);
    else if (wParam == kNotifyRefilterA || wParam == kNotifyRefilterB)
        PostToMain(WM_FILEPANEL_COMMAND, kCmdRefilter, 0);
    return 0;
}

LRESULT CDlgPanelFile::OnCalendarDate(WPARAM, LPARAM)
{
    // The main window handles the picked day.
    return 0;
}

LRESULT CDlgPanelFile::OnFileListFilled(WPARAM, LPARAM)
{
    Invalidate(TRUE);
    return 0;
}

LRESULT CDlgPanelFile::OnListsReady(WPARAM, LPARAM)
{
    // Posted to the parent, so the video panel refresh runs after this handler returns.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_VIDEOPANEL_REFRESH, 0, 0);
    return 0;
}
