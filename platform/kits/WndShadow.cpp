/*
 * Records the parent window only once the process-wide flag set by Initialize is on; every setter
 * just reports whether a parent was recorded and changes nothing else.
 */
#include "platform/kits/WndShadow.h"

namespace
{
bool g_initialised = false;
}

BOOL CWndShadow::Initialize(HINSTANCE)
{
    g_initialised = true;
    return TRUE;
}

void CWndShadow::Create(HWND hParentWnd)
{
    if (!g_initialised)
        return;
    m_hParent = hParentWnd;
}

BOOL CWndShadow::SetSize(int)
{
    return m_hParent != nullptr;
}
BOOL CWndShadow::SetSharpness(unsigned int)
{
    return m_hParent != nullptr;
}
BOOL CWndShadow::SetDarkness(unsigned int)
{
    return m_hParent != nullptr;
}
BOOL CWndShadow::SetPosition(int, int)
{
    return m_hParent != nullptr;
}
BOOL CWndShadow::SetColor(COLORREF)
{
    return m_hParent != nullptr;
}
