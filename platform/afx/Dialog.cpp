/*
 * Builds a dialog window and its controls from a registered DIALOG_RESOURCE, converting template
 * dialog units to pixels with the template's font size, then sends WM_INITDIALOG before showing
 * the window. DoModal disables the owner and spins a QEventLoop until EndDialog, or the window's
 * destruction seen in WindowProc, sets m_bEnded and exits the loop through m_pModalLoop; Create
 * returns at once, and there EndDialog only hides. IDOK and IDCANCEL commands reach OnOK and
 * OnCancel, and OnOK first validates through UpdateData and DoDataExchange. Key messages for a
 * top-level dialog pass from PreTranslateMessage to IsDialogMessage, which turns Tab, arrows,
 * Enter and Esc into focus moves or WM_COMMAND.
 */
#include "platform/afx/Dialog.h"

#include <QEventLoop>

#include "platform/afx/DataExchange.h"
#include "platform/afx/WinApp.h"
#include "platform/win/MsgQueue.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinModal.h"
#include "platform/win/WndTable.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace
{
// The shown top-level window of h, or of the first of its owners that is shown.
HWND ShownTopLevel(HWND h)
{
    // Climbs from h's root window to the root of its parent or owner until one is visible. A
    // hidden root whose owner is shown yields the owner's root, while null, or a chain with
    // nothing shown, yields null.
    for (h = h ? ::GetAncestor(h, GA_ROOT) : nullptr; h; h = ::GetAncestor(::GetParent(h), GA_ROOT))
        if (::IsWindowVisible(h))
            return h;
    return nullptr;
}

// The window that opens a dialog: the one whose message is being handled (a dialog's handler
// opens a box), else the active window, else the main window.
HWND OpenerOf(HWND main)
{
    const MSG* current = CWnd::GetCurrentMessage();
    // The window of the message being dispatched right now, if there is one, is tried first.
    if (HWND h = ShownTopLevel(current ? current->hwnd : nullptr))
        return h;
    if (HWND h = ShownTopLevel(::GetActiveWindow()))
        return h;
    return main;
}
} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(DM_GETDEFID, HandleGetDefID)
    ON_MESSAGE(DM_SETDEFID, HandleSetDefID)
    ON_COMMAND(IDOK, OnOkCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

// The window goes before the font, because its controls were handed m_hFont through WM_SETFONT.
CDialog::~CDialog()
{
    if (m_hWnd)
        DestroyWindow();
    if (m_hFont)
        DeleteObject(m_hFont);
}

BOOL CDialog::CreateControls(const DIALOG_RESOURCE& tpl)
{
    for (size_t i = 0; i < tpl.itemCount; ++i) {
        const DIALOG_ITEM& item = tpl.items[i];
        // Item rectangles are in dialog units: at 8 points (base 6 x 13), an item at x 10 with cx
        // 50 maps to left 15 and right 90, a width of 75 pixels.
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        AfxMapDialogRect(m_nFontPoints, &r);
        HWND control =
            ::CreateWindowEx(item.exStyle, item.className, item.text, item.style | WS_CHILD, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
        // A control whose class is unknown fails the whole dialog.
        if (!control)
            return FALSE;
        ::SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    }
    return TRUE;
}

BOOL CDialog::CreateFromTemplate(HWND owner, bool modal)
{
    const DIALOG_RESOURCE* tpl = AfxFindDialogTemplate(m_nIDTemplate);
    // Fails when the id has no registered template or when this object already owns a window.
    if (!tpl || m_hWnd)
        return FALSE;
    m_nFontPoints = tpl->fontPoints ? tpl->fontPoints : 8;
    RECT r{tpl->x, tpl->y, tpl->x + tpl->cx, tpl->y + tpl->cy};
    AfxMapDialogRect(m_nFontPoints, &r);
    DWORD style = tpl->style;
    const bool visible = (style & WS_VISIBLE) != 0;
    // WS_VISIBLE is held back so the dialog stays hidden while its controls are added and
    // WM_INITDIALOG runs; it is shown at the end.
    style &= ~WS_VISIBLE;
    DWORD exStyle = tpl->exStyle;
    // DS_CONTROL dialogs get WS_EX_CONTROLPARENT so Tab can move into their controls from the
    // parent.
    if (style & DS_CONTROL)
        exStyle |= WS_EX_CONTROLPARENT;
    const bool child = (style & WS_CHILD) != 0;
    if (!child && owner) {
        // A popup's position is given from its owner's client origin.
        POINT origin{0, 0};
        ::ClientToScreen(owner, &origin);
        OffsetRect(&r, origin.x, origin.y);
    }
    // The height is the point size in pixels at 96 DPI, rounded, and negative to ask for character
    // height: 8 points gives (768 + 36) / 72 = 11, so -11. A font set before creation is kept.
    if (!m_hFont)
        m_hFont = CreateFont(-(m_nFontPoints * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, 0, 0, 0, 0, tpl->fontFace ? tpl->fontFace : L"Tahoma");
    const wchar_t* cls = tpl->className ? tpl->className : L"#32770";
    if (!CreateEx(exStyle, cls, tpl->caption ? tpl->caption : L"", style, r.left, r.top, r.right - r.left,
                  r.bottom - r.top, owner, nullptr))
        return FALSE;
    // A modal dialog that opens over a file, folder or print dialog takes the input from it.
    if (modal)
        vantor::win::NestModalWindow(m_hWnd);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    if (!CreateControls(*tpl)) {
        DestroyWindow();
        return FALSE;
    }
    // Popups flagged DS_CENTER, and popups placed at 0, 0, are centred; child dialogs keep their
    // place.
    if (!child && ((style & DS_CENTER) || (tpl->x == 0 && tpl->y == 0)))
        CenterWindow();
    // The first tab stop goes out as WM_INITDIALOG's wParam, and a nonzero reply asks for focus on
    // it.
    HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    const LRESULT focusDefault = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    // The init handler may have destroyed the dialog, which leaves m_hWnd null.
    if (!m_hWnd)
        return FALSE;
    // A dialog that showed itself while it started (a maximised main window) keeps
    // the state it chose.
    if ((visible || modal) && !IsWindowVisible())
        ShowWindow(SW_SHOWNORMAL);
    if (focusDefault && first && ::IsWindow(first))
        ::SetFocus(first);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    // Modal UI runs on the UI thread; a worker that asks for it waits there.
    if (!vantor::win::IsGuiThread()) {
        INT_PTR result = -1;
        // result is captured by reference, so the call waits for the UI thread to finish before
        // result is read.
        vantor::win::RunOnUiThread([&] { result = DoModal(); });
        return result;
    }
    // The owner is the given parent, else the main window, and is then raised to its top-level
    // root.
    HWND owner = HwndOf(m_pParentWnd);
    if (!owner)
        owner = HwndOf(AfxGetMainWnd());
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);
    // Without a parent the dialog belongs to the window that opens it and stays above it;
    // the main window is the one it holds disabled.
    const HWND opener = m_pParentWnd || !owner ? owner : OpenerOf(owner);
    // Reset so a result from an earlier run is never returned; -1 stays if creation fails.
    m_bEnded = false;
    m_nModalResult = -1;
    vantor::win::BeginModalLoop();
    // Only an owner this call disabled is re-enabled, so a nested modal leaves an owner that an
    // outer one disabled as it found it.
    const bool disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner)
        ::EnableWindow(owner, FALSE);
    // EndDialog called from OnInitDialog sets m_bEnded, and the loop is then skipped.
    if (CreateFromTemplate(opener, true) && !m_bEnded) {
        QEventLoop loop;
        // Published so EndDialog and WindowProc can exit this loop; cleared as soon as exec
        // returns.
        m_pModalLoop = &loop;
        loop.exec();
        m_pModalLoop = nullptr;
    }
    // The owner is enabled before the dialog goes, so it gets the activation back.
    if (disableOwner && ::IsWindow(owner))
        ::EnableWindow(owner, TRUE);
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    // Activation goes back to the opener when it is still shown, otherwise to the owner.
    if (disableOwner && ::IsWindow(owner))
        ::SetActiveWindow(::IsWindowVisible(opener) ? opener : owner);
    // Pairs with the BeginModalLoop above on every path through this function.
    vantor::win::EndModalLoop(owner);
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    HWND owner = HwndOf(m_pParentWnd);
    // A dialog that is itself the main window is created without an owner instead of owning
    // itself.
    if (!owner && AfxGetMainWnd() != this)
        owner = HwndOf(AfxGetMainWnd());
    return CreateFromTemplate(owner, false);
}

// For a modal dialog this only exits the loop, and DoModal then destroys the window; a modeless
// one is hidden and keeps its window.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_pModalLoop)
        m_pModalLoop->exit(0);
    else if (m_hWnd)
        ShowWindow(SW_HIDE);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A modal dialog whose window is destroyed without EndDialog still ends its loop.
    if (message == WM_NCDESTROY && m_pModalLoop) {
        m_bEnded = true;
        m_pModalLoop->exit(0);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

// Loads member values into the controls; returning TRUE asks for focus on the first tab stop.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOkCommand()
{
    OnOK();
}

void CDialog::OnCancelCommand()
{
    OnCancel();
}

void CDialog::OnOK()
{
    // A failed validation leaves the dialog open with no result set.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT CDialog::HandleGetDefID(WPARAM, LPARAM)
{
    // The low word carries the default id and the high word DC_HASDEFID; IsDialogMessage reads the
    // low word through GetDefID.
    return MAKELRESULT(m_nDefID, DC_HASDEFID);
}

LRESULT CDialog::HandleSetDefID(WPARAM wParam, LPARAM)
{
    m_nDefID = static_cast<UINT>(wParam);
    return TRUE;
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    AfxMapDialogRect(m_nFontPoints, lpRect);
}

// TRUE copies the controls into the members and validates; FALSE copies the members into the
// controls. The result is FALSE when any exchange step marked the exchange failed.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

void CDialog::NextDlgCtrl() const
{
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE))
        ::SetFocus(next);
}

void CDialog::PrevDlgCtrl() const
{
    if (HWND prev = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE))
        ::SetFocus(prev);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl && pWndCtrl->m_hWnd)
        ::SetFocus(pWndCtrl->m_hWnd);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages of a top-level dialog are handled, and only when they are aimed at
    // the dialog or at a window whose root is the dialog.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || (GetStyle() & WS_CHILD))
        return FALSE;
    if (pMsg->hwnd != m_hWnd && ::GetAncestor(pMsg->hwnd, GA_ROOT) != m_hWnd)
        return FALSE;
    return IsDialogMessage(pMsg);
}

BOOL CDialog::IsDialogMessage(LPMSG lpMsg)
{
    HWND target = lpMsg->hwnd;
    // The target's dialog code decides which keys it keeps; DLGC_WANTALLKEYS hands it every key.
    const UINT code = static_cast<UINT>(
        ::SendMessage(target, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg)));
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    if (lpMsg->message == WM_CHAR) {
        // The characters of the keys handled below are not typed anywhere.
        const WPARAM ch = lpMsg->wParam;
        // Enter, Escape and, unless the control wants it, Tab type no character, because their
        // WM_KEYDOWN is handled below.
        return ch == L'\r' || ch == 0x1b || (ch == L'\t' && !(code & DLGC_WANTTAB));
    }
    if (lpMsg->message != WM_KEYDOWN)
        return FALSE;
    switch (lpMsg->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return FALSE;
        const BOOL back = GetKeyState(VK_SHIFT) < 0;
        // A Tab on the dialog itself starts from no control, giving the first tab stop or, with
        // Shift, the last.
        HWND next = ::GetNextDlgTabItem(m_hWnd, target == m_hWnd ? nullptr : target, back);
        if (next) {
            ::SetFocus(next);
            // Controls that report DLGC_HASSETSEL get their whole text selected when focus
            // arrives.
            if (::SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                ::SendMessage(next, EM_SETSEL, 0, -1);
        }
        return TRUE;
    }
    case VK_RETURN: {
        const bool onButton = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
        // Enter on a push button clicks that button; elsewhere it uses the default id, so an edit
        // under default IDOK sends WM_COMMAND with IDOK and BN_CLICKED.
        const int id = onButton ? ::GetDlgCtrlID(target) : LOWORD(GetDefID());
        HWND control = ::GetDlgItem(m_hWnd, id);
        // A disabled target swallows the key without a command; an id with no control still sends
        // the command, with a null lParam.
        if (control && !::IsWindowEnabled(control))
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        return TRUE;
    }
    case VK_ESCAPE: {
        HWND control = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (control && !::IsWindowEnabled(control))
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // Controls that want arrows keep them, and arrows on the dialog itself do not move through
        // a group.
        if (code & DLGC_WANTARROWS || target == m_hWnd)
            return FALSE;
        const BOOL back = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
        HWND next = ::GetNextDlgGroupItem(m_hWnd, target, back);
        if (next && next != target) {
            ::SetFocus(next);
            // An auto radio button reached by an arrow is clicked, so the selection follows the
            // focus.
            if ((::SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                (GetWindowLongPtr(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                ::SendMessage(next, BM_CLICK, 0, 0);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}
