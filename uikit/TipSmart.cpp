/*
 * Wraps one tooltip control for a parent window. Create builds it in the shared normal font and
 * registers the parent's child buttons with their captions, AddTool adds more windows, and
 * RelayEvent forwards messages only once the control exists.
 */
#include "uikit/TipSmart.h"

#include "platform/afx/Button.h"
#include "uikit/GlobalFont.h"

CTipSmart::CTipSmart() = default;

CTipSmart::~CTipSmart()
{
    m_tip.DestroyToolTipCtrl();
}

void CTipSmart::Create(CWnd* pParent)
{
    m_pParent = pParent;
    m_tip.Create(pParent, FALSE);
    m_tip.SetDefaultTipPlacement(0);
    m_tip.SetDefaultBehaviour(1);
    // Every tip of the program is drawn in the shared normal font.
    m_tip.SetTipFont(CGlobalFont::GetInstance().GetNormalFont());
    if (!pParent || !pParent->GetSafeHwnd())
        return;
    // Only direct children are walked, and only those with a permanent CWnd object of a CButton
    // kind get a tip.
    for (HWND child = ::GetWindow(pParent->m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* wnd = CWnd::FromHandlePermanent(child);
        if (!wnd || !wnd->IsKindOf(RUNTIME_CLASS(CButton)))
            continue;
        CString text;
        wnd->GetWindowText(text);
        m_tip.AddTool(wnd, text);
    }
}

void CTipSmart::AddTool(CWnd* pWnd, LPCTSTR lpszText)
{
    // Explicit text wins; otherwise the window's caption is read once here, so a later caption
    // change is not picked up.
    if (lpszText) {
        m_tip.AddTool(pWnd, lpszText);
        return;
    }
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    CString text;
    pWnd->GetWindowText(text);
    m_tip.AddTool(pWnd, text);
}

int CTipSmart::RelayEvent(MSG* pMsg)
{
    if (!m_tip.IsCreated())
        return 0;
    return m_tip.RelayEvent(pMsg);
}
