/*
 * Binds window handles to CWnd objects and routes their messages. A permanent map pairs each
 * handle with the object that created, attached or subclassed it. A temporary map holds the
 * wrappers that FromHandle makes for other windows; they are freed when the window ends or when an
 * owning object maps the handle. Hooks installed once tie window creation, destruction and the
 * message filter to this layer. AfxWndProc keeps each message on a thread-local stack, so Default,
 * GetCurrentMessage and reflection can read it, and calls WindowProc; OnWndMsg dispatches through
 * the message maps and first offers a child's command, notify, colour, draw, measure and scroll
 * messages to the child's own OnChildNotify.
 */
#include "platform/afx/Wnd.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/afx/WinApp.h"
#include "platform/win/MsgQueue.h"
#include "platform/win/WndTable.h"

#include "platform/afx/Dc.h"
#include "platform/afx/GdiObject.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace
{
// Guards both maps. The permanent map never deletes its objects; the objects own themselves.
std::mutex g_mapLock;
std::unordered_map<HWND, CWnd*> g_permanent;
// Wrappers made by FromHandle for windows no CWnd owns; freed with the window.
std::unordered_map<HWND, CWnd*> g_temporary;
// The CWnd whose window is being created on this thread.
thread_local CWnd* g_creating = nullptr;

// One frame for each AfxWndProc call. Kept in a vector because a handler that sends another
// message nests a new frame, so back() is always the innermost message.
struct LastMessage
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
thread_local std::vector<LastMessage> g_lastMsg;

// A non-null wnd maps the handle, and null unmaps it. When mapping, any temporary wrapper for that
// handle is dropped so that FromHandle yields the owner. The wrapper's handle is cleared and it is
// deleted outside the lock, because ~CWnd can call FromHandlePermanent, which takes the same
// non-recursive mutex.
void MapPermanent(HWND hwnd, CWnd* wnd)
{
    CWnd* temp = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_mapLock);
        if (wnd)
            g_permanent[hwnd] = wnd;
        else
            g_permanent.erase(hwnd);
        auto it = g_temporary.find(hwnd);
        if (wnd && it != g_temporary.end()) {
            temp = it->second;
            g_temporary.erase(it);
        }
    }
    if (temp) {
        temp->m_hWnd = nullptr;
        delete temp;
    }
}

// Acts only while CreateEx on this thread has set g_creating. It clears g_creating at once, so
// only the first window created after that point is bound to the object. The old procedure is kept
// as the superclass unless it is AfxWndProc itself; otherwise DefWindowProc would call back into
// AfxWndProc without end.
void OnCreateHook(HWND hwnd)
{
    CWnd* wnd = g_creating;
    if (!wnd)
        return;
    g_creating = nullptr;
    wnd->m_hWnd = hwnd;
    MapPermanent(hwnd, wnd);
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        wnd->m_pfnSuper = old;
}

// Frees the temporary wrapper and, if OnNcDestroy did not already detach the owner, lets the owner
// go here. The deletion happens outside the lock for the same reason as in MapPermanent.
void OnDestroyHook(HWND hwnd)
{
    CWnd* temp = nullptr;
    CWnd* perm = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_mapLock);
        auto it = g_temporary.find(hwnd);
        if (it != g_temporary.end()) {
            temp = it->second;
            g_temporary.erase(it);
        }
        auto p = g_permanent.find(hwnd);
        if (p != g_permanent.end())
            perm = p->second;
    }
    delete temp;
    // A window whose object did not see WM_NCDESTROY (its handler skipped the
    // default) is still let go, so the object never points at a dead handle.
    if (perm && perm->m_hWnd == hwnd) {
        MapPermanent(hwnd, nullptr);
        perm->m_hWnd = nullptr;
        perm->PostNcDestroy();
    }
}

// The message filter: with an application, its PreTranslateMessage decides; without one, the walk
// runs up to the topmost parent with no stop.
BOOL PreTranslateHook(MSG* msg)
{
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(msg);
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}
} // namespace

void AfxInstallWindowHooks()
{
    // The CWnd constructor, CWinApp and AfxWinMain all call this, and call_once keeps the hooks
    // from being set twice.
    static std::once_flag once;
    std::call_once(once, [] {
        vantor::win::SetCreateHook(&OnCreateHook);
        vantor::win::SetDestroyHook(&OnDestroyHook);
        vantor::win::SetMessageFilter(&PreTranslateHook);
    });
}

// A null DC yields null rather than a wrapper.
CDC* AfxDcFromHandle(HDC hDC)
{
    return hDC ? CDC::FromHandle(hDC) : nullptr;
}

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    // A window with no owning object gets plain default processing and no stack frame.
    if (!wnd)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    // The frame must stay pushed for the whole WindowProc call so that Default and reflection
    // inside handlers see this message.
    g_lastMsg.push_back(LastMessage{hWnd, message, wParam, lParam});
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    g_lastMsg.pop_back();
    return result;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::map<std::wstring, std::wstring> names;
    wchar_t name[96];
    // The name encodes the style and the three handles in hex, so equal arguments share one class;
    // for example, style 3 with null handles gives "Afx:3:0:0:0".
    std::swprintf(name, 96, L"Afx:%x:%lx:%lx:%lx", nClassStyle,
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hCursor)),
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hbrBackground)),
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hIcon)));
    std::lock_guard<std::mutex> guard(lock);
    // The map's copy of the name backs the returned pointer, which stays valid for the life of the
    // process because map nodes do not move.
    auto [it, added] = names.emplace(name, name);
    if (added) {
        // The class uses the default window procedure; the create hook swaps in AfxWndProc for
        // each window made through CreateEx.
        WNDCLASS wc{nClassStyle, &::DefWindowProc,  0, 0, nullptr, hIcon, hCursor, hbrBackground,
                    nullptr,     it->second.c_str()};
        ::RegisterClass(&wc);
    }
    return it->second.c_str();
}

// A null class fails, and a class name that is already registered counts as success.
BOOL AfxRegisterClass(WNDCLASS* lpWndClass)
{
    if (!lpWndClass)
        return FALSE;
    WNDCLASS existing;
    if (::GetClassInfo(nullptr, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClass(lpWndClass) != 0;
}

CWnd::CWnd()
{
    AfxInstallWindowHooks();
}

CWnd::~CWnd()
{
    // Acts only while the window exists and still belongs to this object. The original procedure
    // is restored first, so the window's own procedure handles its destruction, and m_hWnd is
    // cleared before DestroyWindow.
    if (m_hWnd && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this) {
        // The window outlives its object only by mistake: end it without the object.
        HWND hwnd = m_hWnd;
        MapPermanent(hwnd, nullptr);
        if (m_pfnSuper)
            SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_hWnd = nullptr;
        ::DestroyWindow(hwnd);
    }
}

// Only looks up the handle; it never makes a wrapper and returns null for a handle with no owner.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    std::lock_guard<std::mutex> guard(g_mapLock);
    auto it = g_permanent.find(hWnd);
    return it == g_permanent.end() ? nullptr : it->second;
}

// Returns null for a null or dead handle and prefers the owning object. Otherwise it makes a
// wrapper on first request and returns that same wrapper afterwards. The wrapper is deleted when
// the window ends, so the pointer must not be kept past that point.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd || !::IsWindow(hWnd))
        return nullptr;
    std::lock_guard<std::mutex> guard(g_mapLock);
    auto it = g_permanent.find(hWnd);
    if (it != g_permanent.end())
        return it->second;
    CWnd*& temp = g_temporary[hWnd];
    if (!temp) {
        temp = new CWnd;
        temp->m_hWnd = hWnd;
    }
    return temp;
}

BOOL CWnd::Attach(HWND hWnd)
{
    // Refuses a null handle, an object that already holds a window, and a handle that another
    // object owns.
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd))
        return FALSE;
    m_hWnd = hWnd;
    MapPermanent(hWnd, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    // Only unmaps; the window itself keeps running.
    if (hwnd)
        MapPermanent(hwnd, nullptr);
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    // Runs after the handle is mapped but before the procedure is swapped, so an override sees the
    // control's original behaviour still in place.
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent)
        return FALSE;
    HWND child = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return child ? SubclassWindow(child) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // Puts back the procedure that was saved and returns the handle, which is now unowned.
    if (m_pfnSuper)
        SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // With no class given, a shared class is used that has an arrow cursor, double-clicks and a
    // redraw on every resize.
    if (!cs.lpszClass)
        cs.lpszClass =
            AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CWnd::PreSubclassWindow()
{
}

void CWnd::PostNcDestroy()
{
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*)
{
    // Always adds WS_CHILD; the trailing pointer is ignored.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, HwndOf(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object that already holds a window refuses a second one.
    if (m_hWnd)
        return FALSE;
    // Braced in CREATESTRUCT field order, so the size and position appear reversed: cy, cx, y, x.
    CREATESTRUCT cs{lpParam,
                    nullptr,
                    nIDorHMenu,
                    hWndParent,
                    nHeight,
                    nWidth,
                    y,
                    x,
                    static_cast<LONG>(dwStyle),
                    lpszWindowName,
                    lpszClassName,
                    dwExStyle};
    if (!PreCreateWindow(cs)) {
        // A refused PreCreateWindow still ends in PostNcDestroy, so an object that frees itself
        // there is freed as if its window had ended.
        PostNcDestroy();
        return FALSE;
    }
    // Set immediately before creation and cleared after it even on failure, so a later unrelated
    // window is never bound to this object.
    g_creating = this;
    HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                 cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, nullptr, cs.lpCreateParams);
    g_creating = nullptr;
    return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    // Sends to the direct children in z order. With bDeep, each child's subtree follows right
    // after it, reached through FromHandle, which may make temporary wrappers.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessage(child, message, wParam, lParam);
        if (bDeep)
            if (CWnd* c = FromHandle(child))
                c->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Up through the parents only: a top-level window ends the walk, so a dialog or popup
    // keeps its keys from the window that owns it.
    for (HWND hwnd = pMsg->hwnd; hwnd; hwnd = ::GetAncestor(hwnd, GA_PARENT)) {
        // Each owned window on the chain gets a look in turn, innermost first, and the first one
        // to return TRUE consumes the message.
        if (CWnd* wnd = FromHandlePermanent(hwnd); wnd && wnd->PreTranslateMessage(pMsg))
            return TRUE;
        // The stop window still gets its turn before the walk ends; a null stop lets the walk run
        // to the topmost parent.
        if (hwnd == hWndStop)
            break;
    }
    return FALSE;
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, HwndOf(pWndNewParent)));
}

CWnd* CWnd::GetTopLevelParent() const
{
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    *phWnd = ::GetDlgItem(m_hWnd, nID);
}
int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int nID)
{
    // Returns the previous ID.
    return static_cast<int>(SetWindowLongPtr(m_hWnd, GWLP_ID, nID));
}
CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, HwndOf(pWndCtl), bPrevious));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return ::IsChild(m_hWnd, HwndOf(pWnd));
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD style = GetStyle();
    // For example, a style of binary 0110 with remove 0100 and add 0001 becomes 0011. When nothing
    // changes, the method returns FALSE and neither writes the style nor repositions the window.
    const DWORD changed = (style & ~dwRemove) | dwAdd;
    if (style == changed)
        return FALSE;
    SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
    // Non-zero flags, such as a frame-change flag, go through SetWindowPos with move, size,
    // z-order and activation all suppressed.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       nFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD style = GetExStyle();
    const DWORD changed = (style & ~dwRemove) | dwAdd;
    if (style == changed)
        return FALSE;
    SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(changed));
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       nFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, HwndOf(pwndTo), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, HwndOf(pwndTo), lpPoint, nCount);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The insert-after markers (top, bottom, topmost) arrive as small pointer values.
    const auto marker = reinterpret_cast<intptr_t>(pWndInsertAfter);
    // HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST are 0, 1, -1 and -2, and they pass
    // through as handles. A null pointer therefore means HWND_TOP, and any other pointer is read
    // as a CWnd.
    HWND after = (marker >= -2 && marker <= 1) ? reinterpret_cast<HWND>(marker) : pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect rc;
    GetWindowRect(&rc);
    CRect area;
    HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    const bool child = (GetStyle() & WS_CHILD) != 0;
    // A child centres in its owner's client area, mapped to the screen. A top-level window centres
    // on a visible owner that is not minimised, and otherwise on the work area.
    if (child && owner) {
        ::GetClientRect(owner, &area);
        ::MapWindowPoints(owner, nullptr, reinterpret_cast<LPPOINT>(&area), 2);
    } else if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &area);
    else
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // For example, with an area starting at left 0 and 1000 wide and a window 400 wide, x is 0 +
    // (1000 - 400) / 2 = 300.
    int x = area.left + (area.Width() - rc.Width()) / 2;
    int y = area.top + (area.Height() - rc.Height()) / 2;
    // SetWindowPos places a child in its parent's client coordinates, so the screen-based centre
    // is mapped back.
    if (child && owner) {
        POINT p{x, y};
        ::ScreenToClient(owner, &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const
{
    return ::IsZoomed(m_hWnd);
}
void CWnd::BringWindowToTop()
{
    ::BringWindowToTop(m_hWnd);
}
BOOL CWnd::SetForegroundWindow()
{
    return ::SetForegroundWindow(m_hWnd);
}
CWnd* CWnd::GetForegroundWindow()
{
    return FromHandle(::GetForegroundWindow());
}
CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::SetActiveWindow()
{
    return FromHandle(::SetActiveWindow(m_hWnd));
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    ::SetWindowText(m_hWnd, lpszString);
}
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    // Asks for the length, then makes room for it plus the terminator. ReleaseBuffer with no
    // argument cuts at the first NUL, so a shorter copy shrinks the string.
    const int n = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBufferSetLength(n + 1), n + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLength(m_hWnd);
}
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing item gives an empty string and a length of 0.
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID))
        item->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

void CWnd::SetFont(HFONT hFont, BOOL bRedraw)
{
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw);
}
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // A null font sends a null handle, which resets the control to its default font.
    SetFont(pFont ? static_cast<HFONT>(*pFont) : nullptr, bRedraw);
}

CFont* CWnd::GetFont() const
{
    HFONT font = GetFontHandle();
    return font ? CFont::FromHandle(font) : nullptr;
}

HFONT CWnd::GetFontHandle() const
{
    return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}
CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}
CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}
CWnd* CWnd::WindowFromPoint(POINT point)
{
    return FromHandle(::WindowFromPoint(point));
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
    return ::SetWindowRgn(m_hWnd, hRgn, bRedraw);
}

CDC* CWnd::GetDC()
{
    return AfxDcFromHandle(::GetDC(m_hWnd));
}
CDC* CWnd::GetWindowDC()
{
    return AfxDcFromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return pDC ? ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()) : 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Whatever no map entry handles goes to the superclass procedure or to the default one.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
        // A handled command reports 1. A result reaches pResult only when something handled the
        // message.
        result = 1;
    } else if (message == WM_NOTIFY) {
        const auto* nmhdr = reinterpret_cast<const NMHDR*>(lParam);
        // A WM_NOTIFY with a null header is left unhandled.
        handled = nmhdr && OnNotify(wParam, lParam, &result);
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // All seven colour messages share the single WM_CTLCOLOR entry. The type index is the
        // message minus WM_CTLCOLORMSGBOX, from 0 for a message box to 6 for static text, and the
        // control comes from lParam and the DC from wParam.
        if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_CTLCOLOR, 0, 0)) {
            AFX_CTLCOLOR ctl{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam),
                             message - WM_CTLCOLORMSGBOX};
            handled = e->pfn(this, wParam, reinterpret_cast<LPARAM>(&ctl), &result);
        }
    } else if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0))
        handled = e->pfn(this, wParam, lParam, &result);
    if (handled && pResult)
        *pResult = result;
    return handled;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window falls back to the procedure it had before; any other window gets the
    // system default.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    // A control's notification is offered to the control first, using the WM_COMMAND frame on the
    // stack.
    if (control) {
        // The control handles its own notification first.
        if (ReflectLastMsg(control))
            return TRUE;
    } else if (code == 1)
        code = 0; // an accelerator is a command like a menu item
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    const auto* nmhdr = reinterpret_cast<const NMHDR*>(lParam);
    if (ReflectLastMsg(nmhdr->hwndFrom, pResult))
        return TRUE;
    // Walks the maps from the most derived class to the base. The first entry that matches the
    // code and has idFrom in nID..nLastID, say 103 in 100..105, and also returns TRUE wins; an
    // entry that returns FALSE lets the search go on.
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
            if (e->nMessage == WM_NOTIFY && e->nCode == nmhdr->code && nmhdr->idFrom >= e->nID &&
                nmhdr->idFrom <= e->nLastID) {
                LRESULT result = 0;
                if (e->pfn(this, static_cast<WPARAM>(nmhdr->idFrom), lParam, &result)) {
                    if (pResult)
                        *pResult = result;
                    return TRUE;
                }
            }
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    switch (message) {
    case WM_COMMAND: {
        // Looks in the child's own map for the reflected form of the message. For commands, the
        // entry is keyed by the notification code HIWORD(wParam), and no result is passed back.
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        return e && e->pfn(this, wParam, lParam, &result);
    }
    case WM_NOTIFY: {
        const auto* nmhdr = reinterpret_cast<const NMHDR*>(lParam);
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, nmhdr->code, 0);
        if (!e || !e->pfn(this, wParam, lParam, &result))
            return FALSE;
        if (pResult)
            *pResult = result;
        return TRUE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (!e)
            return FALSE;
        // The handler gets this child's own handle. Its return value is ignored, and only a
        // non-zero brush counts as handled, so a zero brush leaves the colour to the parent.
        AFX_CTLCOLOR ctl{m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
        e->pfn(this, 0, reinterpret_cast<LPARAM>(&ctl), &result);
        if (!result)
            return FALSE;
        if (pResult)
            *pResult = result;
        return TRUE;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + message, 0, 0);
        if (!e || !e->pfn(this, wParam, lParam, &result))
            return FALSE;
        if (pResult)
            *pResult = result;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only children with an owning object take part. The message reflected is whatever is on top
    // of the stack, so this works only while the parent is inside AfxWndProc handling that very
    // message.
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child || g_lastMsg.empty())
        return FALSE;
    return child->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    if (g_lastMsg.empty())
        return FALSE;
    const LastMessage& m = g_lastMsg.back();
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

const MSG* CWnd::GetCurrentMessage()
{
    // One MSG per thread is overwritten on every call, and its time and point are always zero.
    thread_local MSG current{};
    if (g_lastMsg.empty())
        return nullptr;
    const LastMessage& m = g_lastMsg.back();
    current = MSG{m.hwnd, m.message, m.wParam, m.lParam, 0, POINT{0, 0}};
    return &current;
}

LRESULT CWnd::Default()
{
    if (g_lastMsg.empty())
        return 0;
    // Copied, not referenced, because DefWindowProc can push frames that reallocate the vector.
    const LastMessage m = g_lastMsg.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// CWnd maps these four messages itself so that drawing, measuring and colour requests reach
// owner-drawn or self-colouring children even when a derived class adds no handler.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnNcDestroy()
{
    // Default processing runs while the handle is still mapped; Detach then unmaps it, so the
    // object never keeps a dead handle.
    Default();
    CWinApp* app = AfxGetApp();
    const bool mainWindow = app && app->m_pMainWnd == this;
    HWND hwnd = Detach();
    (void)hwnd;
    // When the main window ends, the application forgets it and posts the quit message.
    if (mainWindow) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Nothing after this call touches the object, so an override may free it.
    PostNcDestroy();
}

void CWnd::OnClose()
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseLeave()
{
    Default();
}
void CWnd::OnMouseHover(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}
LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint)
{
    Default();
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    return static_cast<int>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnCancelMode()
{
    Default();
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CWnd* pScrollBar)
{
    // A scroll-bar control gets its own message first; a window's built-in scroll bars arrive with
    // a null pointer and go straight to the default.
    if (pScrollBar && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CWnd* pScrollBar)
{
    if (pScrollBar && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}
UINT CWnd::OnGetDlgCode()
{
    return static_cast<UINT>(Default());
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnEnterSizeMove()
{
    Default();
}
void CWnd::OnExitSizeMove()
{
    Default();
}
void CWnd::OnSetFont(HFONT, BOOL)
{
    Default();
}
void CWnd::OnDropFiles(HDROP hDropInfo)
{
    // The drop handle is released after default processing.
    Default();
    ::DragFinish(hDropInfo);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    // No reflection when the colour request concerns this window itself; a child that handles it
    // supplies the brush through the reflected result.
    if (pWnd && pWnd->m_hWnd != m_hWnd && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT)
{
    // The control is found by its ID, but only a control with an owning object can take the
    // reflected message.
    if (CWnd* item = GetDlgItem(nIDCtl); item && ReflectLastMsg(item->m_hWnd))
        return;
    Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    return static_cast<BOOL>(Default());
}

BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR)
{
    return static_cast<BOOL>(Default());
}
