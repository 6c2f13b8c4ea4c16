/*
 * Creates rich edit windows after making sure their window classes are registered; the
 * AfxInitRichEdit functions only do that registration.
 */
#include "platform/afx/RichEditCtrl.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CEdit)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    vantor::win::RegisterRichEditClasses();
    return CWnd::Create(RICHEDIT_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL AfxInitRichEdit2()
{
    vantor::win::RegisterRichEditClasses();
    return TRUE;
}

BOOL AfxInitRichEdit5()
{
    return AfxInitRichEdit2();
}
