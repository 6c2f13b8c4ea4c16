#include "search/CalendarFrm.h"

#include "platform/afx/Dc.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "uikit/GlobalFont.h"

namespace
{
// WM_CALENDAR_DATE's code for a picked day.
constexpr WPARAM kDatePicked = 1026;
} // namespace

BEGIN_MESSAGE_MAP(CCalendarFrm, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_CALENDAR_PICK, OnCalendarPick)
END_MESSAGE_MAP()

BOOL CCalendarFrm::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    LPCTSTR cls = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW);
    const RECT sized{rect.left, rect.top, rect.left + CCalendar::kWidth, rect.top + CCalendar::kHeight};
    if (!CWnd::Create(cls, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, sized, pParent, nID))
        return FALSE;
    UpdateWindow();
    return TRUE;
}

int CCalendarFrm::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    RECT client{};
    GetClientRect(&client);
    return m_calendar.Create(client, this, kGridId) ? 0 : -1;
}

void CCalendarFrm::OnDestroy()
{
    CWnd::OnDestroy();
    if (m_calendar.GetSafeHwnd())
        m_calendar.DestroyWindow();
}

void CCalendarFrm::OnPaint()
{
    // The grid covers the frame; the frame draws nothing of its own.
    CPaintDC paintDC(this);
    HFONT font = CGlobalFont::GetInstance().GetNormalFont();
    if (font)
        ::SelectObject(paintDC.GetSafeHdc(), font);
}

LRESULT CCalendarFrm::OnCalendarPick(WPARAM, LPARAM)
{
    if (CMainServices* services = GetMainServices())
        ::PostMessage(services->GetMainHwnd(), WM_CALENDAR_DATE, kDatePicked, 0);
    Invalidate(TRUE);
    // The grid does not repaint itself after a pick or a new date.
    m_calendar.Invalidate(TRUE);
    return 0;
}
