/*
 * Keeps each tool's tip text by window handle and shows it through the process's single QToolTip.
 * RelayEvent must receive the messages: moving onto a tool starts a single-shot timer of m_nDelay
 * milliseconds, and when it fires the text is shown near the cursor. Clicks, keys, the wheel and
 * leaving the window hide the tip. Create must come first, since AddTool and RelayEvent do nothing
 * without it.
 */
#include "platform/kits/ToolTip.h"

#include <atomic>

#include <QCursor>
#include <QTimer>
#include <QToolTip>

#include "platform/win/GdiBridge.h"

namespace
{
// One provider for all tooltips in the process, used when a tooltip has no font of its own.
std::atomic<HFONT (*)()> g_programFont{nullptr};
} // namespace

CPPToolTip::CPPToolTip() = default;

void CPPToolTip::SetProgramFont(HFONT (*font)())
{
    g_programFont = font;
}

CPPToolTip::~CPPToolTip()
{
    DestroyToolTipCtrl();
}

BOOL CPPToolTip::Create(CWnd* pParentWnd, BOOL bBalloon)
{
    if (!pParentWnd || !::IsWindow(pParentWnd->GetSafeHwnd()))
        return FALSE;
    m_hParent = pParentWnd->GetSafeHwnd();
    m_bBalloon = bBalloon;
    m_bCreated = true;
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    // The lambda captures this, which works because the timer belongs to this object and dies with
    // it; the window is rechecked because it may be gone by the time the timer fires.
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        if (m_hHover && ::IsWindow(m_hHover))
            Show(m_hHover);
    });
    return TRUE;
}

void CPPToolTip::DestroyToolTipCtrl()
{
    // Pop runs before the timer is reset because it stops that timer.
    Pop();
    m_timer.reset();
    m_tools.clear();
    m_bCreated = false;
    m_hParent = nullptr;
}

void CPPToolTip::AddTool(CWnd* pWnd, LPCTSTR lpszText)
{
    HWND tool = HwndOf(pWnd);
    if (!m_bCreated || !tool)
        return;
    CString text(lpszText);
    // With no text given, the tool's current window text is used.
    if (!lpszText)
        pWnd->GetWindowText(text);
    m_tools[tool] = text;
}

void CPPToolTip::RemoveTool(CWnd* pWnd)
{
    m_tools.erase(HwndOf(pWnd));
}

void CPPToolTip::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd)
{
    auto it = m_tools.find(HwndOf(pWnd));
    if (it == m_tools.end())
        return;
    it->second = lpszText;
    // A tip already on show is redrawn at once with the new text.
    if (m_hShownFor == it->first)
        Show(it->first);
}

BOOL CPPToolTip::HasTool(CWnd* pWnd) const
{
    return m_tools.count(HwndOf(pWnd)) != 0;
}

CString CPPToolTip::GetTipText(CWnd* pWnd) const
{
    auto it = m_tools.find(HwndOf(pWnd));
    return it == m_tools.end() ? CString() : it->second;
}

HWND CPPToolTip::ToolAt(HWND hwnd) const
{
    // A message of a tool's child counts for the tool.
    for (HWND h = hwnd; h; h = (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr)
        if (m_tools.count(h))
            return h;
    return nullptr;
}

BOOL CPPToolTip::RelayEvent(MSG* pMsg)
{
    if (!m_bCreated || !pMsg)
        return FALSE;
    switch (pMsg->message) {
    case WM_MOUSEMOVE: {
        HWND tool = ToolAt(pMsg->hwnd);
        // Moving within the same tool neither restarts the delay nor hides the tip.
        if (tool == m_hHover)
            return FALSE;
        const bool hadTip = !m_strShown.IsEmpty();
        Pop();
        m_hHover = tool;
        if (tool)
            m_timer->start(static_cast<int>(m_nDelay));
        // Returns whether a visible tip was hidden by this move.
        return hadTip;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSELEAVE: {
        const bool hadTip = !m_strShown.IsEmpty();
        Pop();
        if (pMsg->message == WM_MOUSELEAVE)
            m_hHover = nullptr;
        return hadTip;
    }
    default:
        return FALSE;
    }
}

void CPPToolTip::Show(HWND tool)
{
    auto it = m_tools.find(tool);
    if (it == m_tools.end() || it->second.IsEmpty())
        return;
    // The tip window is shared by every tip of the process: each sets its font.
    HFONT hFont = m_hFont;
    const auto program = g_programFont.load();
    if (!hFont && program)
        hFont = program();
    if (hFont) {
        bool ok = false;
        const QFont font = vantor::gdi::FontOf(hFont, &ok);
        if (ok)
            QToolTip::setFont(font);
    }
    POINT pt;
    GetCursorPos(&pt);
    // Placement 0 puts the tip below and to the right of the cursor.
    const QPoint at(pt.x + (m_nPlacement == 0 ? 12 : -12), pt.y + (m_nPlacement == 0 ? 20 : -20));
    QToolTip::showText(at, QString::fromStdWString(it->second.Str()));
    m_hShownFor = tool;
    m_strShown = it->second;
}

void CPPToolTip::Pop()
{
    if (m_timer)
        m_timer->stop();
    if (!m_strShown.IsEmpty())
        QToolTip::hideText();
    // Clearing the shown text and tool makes later Pop calls skip hideText.
    m_strShown.Empty();
    m_hShownFor = nullptr;
}
