/*
 * Builds the entries of a message map. Each macro expands to a brace initializer that holds four
 * numbers: the message, a notification code, and a first and last control id. The initializer ends
 * with a captureless lambda that casts the target to ThisClass, unpacks wParam and lParam into the
 * handler's arguments, and returns TRUE. Window-message entries leave the code and both ids at 0,
 * while command and notification entries fill them in for one id or for a range. Reflected entries
 * add WM_REFLECT_BASE to the message. The _EX forms return the handler's BOOL in place of TRUE.
 */
#pragma once

// The message-map entry macros. Each expands to one AFX_MSGMAP_ENTRY whose
// thunk cracks the message's parameters into the handler's arguments. They
// are used between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, where ThisClass
// names the class whose map it is.

#define AFX_THUNK_BEGIN [](CCmdTarget* _t, WPARAM wParam, LPARAM lParam, LRESULT* _r) -> BOOL { \
    (void)wParam; (void)lParam; (void)_r; auto* _p = static_cast<ThisClass*>(_t);
// Ends the thunk by reporting the message as handled; any result the message needs has already
// been written through _r.
#define AFX_THUNK_END                                                                                        \
    return TRUE;                                                                                             \
    }

// An entry for a plain window message, with the code and both ids at 0. The handler call becomes
// the thunk's body through __VA_ARGS__, so a call with commas between its arguments still passes
// through as one macro argument.
#define AFX_WM(msg, ...)                                                                                     \
    {                                                                                                        \
        msg, 0, 0, 0, AFX_THUNK_BEGIN __VA_ARGS__;                                                           \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,

// GET_X_LPARAM and GET_Y_LPARAM sign-extend the 16-bit halves, so a point left of or above the
// origin stays negative. A low word of 0xFFF6 gives x = -10, where LOWORD would give 65526.
#define AFX_PT CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))

// OnCreate's return value becomes the message result, and a return of -1 makes the window's
// creation fail.
#define ON_WM_CREATE() AFX_WM(WM_CREATE, *_r = _p->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
// These handlers return void. The thunk still reports the message as handled and leaves _r as it
// found it.
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, _p->OnDestroy())
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, _p->OnNcDestroy())
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, _p->OnClose())
#define ON_WM_PAINT() AFX_WM(WM_PAINT, _p->OnPaint())
// The DC handle in wParam reaches the handler as the pointer AfxDcFromHandle returns for it. A
// nonzero result tells the window layer that the background has been erased.
#define ON_WM_ERASEBKGND()                                                                                   \
    AFX_WM(WM_ERASEBKGND, *_r = _p->OnEraseBkgnd(AfxDcFromHandle(reinterpret_cast<HDC>(wParam))))
// wParam is the kind of resize. The new client width and height are the low and high words of
// lParam.
#define ON_WM_SIZE()                                                                                         \
    AFX_WM(WM_SIZE, _p->OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
// The client area's new position, read with sign extension so that positions on a monitor left of
// or above the primary one stay negative.
#define ON_WM_MOVE() AFX_WM(WM_MOVE, _p->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
// wParam says whether the window is being shown. lParam is 0 when the change comes from a
// ShowWindow call and a status code otherwise.
#define ON_WM_SHOWWINDOW()                                                                                   \
    AFX_WM(WM_SHOWWINDOW, _p->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)))
// The timer id that was passed when the timer was set.
#define ON_WM_TIMER() AFX_WM(WM_TIMER, _p->OnTimer(static_cast<UINT_PTR>(wParam)))
// wParam holds the mouse-button and modifier-key flags, and the point is in client coordinates.
#define ON_WM_MOUSEMOVE() AFX_WM(WM_MOUSEMOVE, _p->OnMouseMove(static_cast<UINT>(wParam), AFX_PT))
#define ON_WM_LBUTTONDOWN() AFX_WM(WM_LBUTTONDOWN, _p->OnLButtonDown(static_cast<UINT>(wParam), AFX_PT))
#define ON_WM_LBUTTONUP() AFX_WM(WM_LBUTTONUP, _p->OnLButtonUp(static_cast<UINT>(wParam), AFX_PT))
// Double-click messages arrive only for windows whose class has CS_DBLCLKS.
#define ON_WM_LBUTTONDBLCLK() AFX_WM(WM_LBUTTONDBLCLK, _p->OnLButtonDblClk(static_cast<UINT>(wParam), AFX_PT))
#define ON_WM_RBUTTONDOWN() AFX_WM(WM_RBUTTONDOWN, _p->OnRButtonDown(static_cast<UINT>(wParam), AFX_PT))
#define ON_WM_RBUTTONUP() AFX_WM(WM_RBUTTONUP, _p->OnRButtonUp(static_cast<UINT>(wParam), AFX_PT))
#define ON_WM_RBUTTONDBLCLK() AFX_WM(WM_RBUTTONDBLCLK, _p->OnRButtonDblClk(static_cast<UINT>(wParam), AFX_PT))
#define ON_WM_MBUTTONDOWN() AFX_WM(WM_MBUTTONDOWN, _p->OnMButtonDown(static_cast<UINT>(wParam), AFX_PT))
#define ON_WM_MBUTTONUP() AFX_WM(WM_MBUTTONUP, _p->OnMButtonUp(static_cast<UINT>(wParam), AFX_PT))
// The key state and the signed wheel delta both come from wParam; one notch away from the user is
// +120 and one notch toward the user is -120. For this message the point is in screen coordinates,
// and the handler's BOOL becomes the result.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    AFX_WM(WM_MOUSEWHEEL,                                                                                    \
           *_r = _p->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), AFX_PT))
// WM_MOUSELEAVE is sent only after the window has asked for it with TrackMouseEvent.
#define ON_WM_MOUSELEAVE() AFX_WM(WM_MOUSELEAVE, _p->OnMouseLeave())
#define ON_WM_MOUSEHOVER() AFX_WM(WM_MOUSEHOVER, _p->OnMouseHover(static_cast<UINT>(wParam), AFX_PT))
// The hit-test code in lParam's low word passes through short before it is widened, so a negative
// code such as HTERROR (-2) arrives as 0xFFFFFFFE rather than 0xFFFE. The high word is the mouse
// message that caused the call, and the handler's BOOL becomes the result.
#define ON_WM_SETCURSOR()                                                                                    \
    AFX_WM(WM_SETCURSOR,                                                                                     \
           *_r = _p->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),                           \
                                 static_cast<UINT>(static_cast<short>(LOWORD(lParam))), HIWORD(lParam)))
// The handler's HT* code becomes the result, and the point is in screen coordinates.
#define ON_WM_NCHITTEST() AFX_WM(WM_NCHITTEST, *_r = _p->OnNcHitTest(AFX_PT))
#define ON_WM_NCLBUTTONDOWN() AFX_WM(WM_NCLBUTTONDOWN, _p->OnNcLButtonDown(static_cast<UINT>(wParam), AFX_PT))
#define ON_WM_NCLBUTTONDBLCLK()                                                                              \
    AFX_WM(WM_NCLBUTTONDBLCLK, _p->OnNcLButtonDblClk(static_cast<UINT>(wParam), AFX_PT))
// For the non-client mouse messages, wParam is the hit-test code rather than key flags, and the
// point is in screen coordinates.
#define ON_WM_NCMOUSEMOVE() AFX_WM(WM_NCMOUSEMOVE, _p->OnNcMouseMove(static_cast<UINT>(wParam), AFX_PT))
// The top-level parent comes from wParam, and the hit-test code and mouse message come from
// lParam's two halves; the handler's MA_ value becomes the result.
#define ON_WM_MOUSEACTIVATE()                                                                                \
    AFX_WM(WM_MOUSEACTIVATE, *_r = _p->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),     \
                                                       LOWORD(lParam), HIWORD(lParam)))
// The repeat count is lParam's low word. The scan code, the extended-key bit and the previous key
// state are in its high word.
#define ON_WM_KEYDOWN()                                                                                      \
    AFX_WM(WM_KEYDOWN, _p->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_KEYUP() AFX_WM(WM_KEYUP, _p->OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
// wParam is the character code, already translated from the key.
#define ON_WM_CHAR() AFX_WM(WM_CHAR, _p->OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_SYSKEYDOWN()                                                                                   \
    AFX_WM(WM_SYSKEYDOWN, _p->OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_SYSKEYUP()                                                                                     \
    AFX_WM(WM_SYSKEYUP, _p->OnSysKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
// The other window's handle in wParam goes through CWnd::FromHandle, whatever that yields when
// there is no such window.
#define ON_WM_SETFOCUS() AFX_WM(WM_SETFOCUS, _p->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_KILLFOCUS()                                                                                    \
    AFX_WM(WM_KILLFOCUS, _p->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
// A nonzero wParam means the window is being enabled.
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, _p->OnEnable(static_cast<BOOL>(wParam)))
#define ON_WM_CANCELMODE() AFX_WM(WM_CANCELMODE, _p->OnCancelMode())
// Unlike the focus messages, this message carries the other window's handle in lParam.
#define ON_WM_CAPTURECHANGED()                                                                               \
    AFX_WM(WM_CAPTURECHANGED, _p->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))))
// The point is in screen coordinates. A menu asked for from the keyboard reports (-1, -1), which
// AFX_PT keeps negative.
#define ON_WM_CONTEXTMENU()                                                                                  \
    AFX_WM(WM_CONTEXTMENU, _p->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), AFX_PT))
// The handler changes the MINMAXINFO in place to set the window's size limits.
#define ON_WM_GETMINMAXINFO()                                                                                \
    AFX_WM(WM_GETMINMAXINFO, _p->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)))
// lParam is passed whole, because its meaning depends on the command in wParam.
#define ON_WM_SYSCOMMAND() AFX_WM(WM_SYSCOMMAND, _p->OnSysCommand(static_cast<UINT>(wParam), lParam))
// The activation state is wParam's low word. The minimized flag is its high word, turned into a
// bool by the comparison with 0.
#define ON_WM_ACTIVATE()                                                                                     \
    AFX_WM(WM_ACTIVATE, _p->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),     \
                                       HIWORD(wParam) != 0))
// The WINDOWPOS describes the position and size the window has just taken.
#define ON_WM_WINDOWPOSCHANGED()                                                                             \
    AFX_WM(WM_WINDOWPOSCHANGED, _p->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)))
// The handler may change the WINDOWPOS before the move takes place, which alters where the window
// ends up.
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    AFX_WM(WM_WINDOWPOSCHANGING, _p->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)))
// The scroll code is wParam's low word. The position in its high word is sign-extended through
// short, so 0xFFFF becomes 0xFFFFFFFF, that is -1. lParam is the scroll-bar control, and it is
// null for the window's own bar.
#define ON_WM_HSCROLL()                                                                                      \
    AFX_WM(WM_HSCROLL, _p->OnHScroll(LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))),  \
                                     CWnd::FromHandle(reinterpret_cast<HWND>(lParam))))
#define ON_WM_VSCROLL()                                                                                      \
    AFX_WM(WM_VSCROLL, _p->OnVScroll(LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))),  \
                                     CWnd::FromHandle(reinterpret_cast<HWND>(lParam))))
// The handler's DLGC_ flags become the result.
#define ON_WM_GETDLGCODE() AFX_WM(WM_GETDLGCODE, *_r = _p->OnGetDlgCode())
// The sending window comes from wParam and the data block from lParam, and the handler's BOOL
// becomes the result.
#define ON_WM_COPYDATA()                                                                                     \
    AFX_WM(WM_COPYDATA, *_r = _p->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),               \
                                             reinterpret_cast<COPYDATASTRUCT*>(lParam)))
#define ON_WM_ENTERSIZEMOVE() AFX_WM(WM_ENTERSIZEMOVE, _p->OnEnterSizeMove())
#define ON_WM_EXITSIZEMOVE() AFX_WM(WM_EXITSIZEMOVE, _p->OnExitSizeMove())
// The drop handle in wParam is passed on unchanged.
#define ON_WM_DROPFILES() AFX_WM(WM_DROPFILES, _p->OnDropFiles(reinterpret_cast<HDROP>(wParam)))
// lParam is the flag asking for the control to redraw itself with the new font.
#define ON_WM_SETFONT()                                                                                      \
    AFX_WM(WM_SETFONT, _p->OnSetFont(reinterpret_cast<HFONT>(wParam), static_cast<BOOL>(lParam)))
// lParam carries an AFX_CTLCOLOR for every WM_CTLCOLOR* form.
#define ON_WM_CTLCOLOR()                                                                                     \
    AFX_WM(WM_CTLCOLOR, const auto* _c = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);                      \
           *_r = reinterpret_cast<LRESULT>(                                                                  \
               _p->OnCtlColor(AfxDcFromHandle(_c->hDC), CWnd::FromHandle(_c->hWnd), _c->nCtlType)))
// wParam is the id of the control to draw, and it is 0 when the item belongs to a menu.
#define ON_WM_DRAWITEM()                                                                                     \
    AFX_WM(WM_DRAWITEM, _p->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
// The handler fills in the item's size in the MEASUREITEMSTRUCT, which is how the window layer
// learns it.
#define ON_WM_MEASUREITEM()                                                                                  \
    AFX_WM(WM_MEASUREITEM,                                                                                   \
           _p->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
// WM_HELP carries a HELPINFO in lParam, and the handler's BOOL becomes the result.
#define ON_WM_HELPINFO() AFX_WM(WM_HELP, *_r = _p->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam)))
// The event code comes from wParam and the event data from lParam, and the handler's value becomes
// the result.
#define ON_WM_DEVICECHANGE()                                                                                 \
    AFX_WM(WM_DEVICECHANGE,                                                                                  \
           *_r = _p->OnDeviceChange(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam)))

// A message by number: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) AFX_WM(message, *_r = _p->memberFxn(wParam, lParam))
// Expands to ON_MESSAGE, so a number obtained at run time is stored and cracked in the same way as
// a fixed message number.
#define ON_REGISTERED_MESSAGE(message, memberFxn) ON_MESSAGE(message, memberFxn)

// Commands and control notifications.
#define ON_COMMAND(id, memberFxn)                                                                            \
    {                                                                                                        \
        WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AFX_THUNK_BEGIN _p->memberFxn();        \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// Stores id and idLast as the entry's range with notification code 0. The handler gets the command
// id from wParam's low word, so command 102, caught by ON_COMMAND_RANGE(100, 104, f), is passed on
// as f(102).
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    {                                                                                                        \
        WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(idLast),                                     \
            AFX_THUNK_BEGIN _p->memberFxn(static_cast<UINT>(LOWORD(wParam)));                                \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// Stores the notification code beside the id, for a handler that takes no arguments.
#define ON_CONTROL(code, id, memberFxn)                                                                      \
    {                                                                                                        \
        WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),                   \
            AFX_THUNK_BEGIN _p->memberFxn();                                                                 \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// Like ON_CONTROL, but covers a range of ids, and the handler receives the id of the control that
// sent the notification.
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                        \
    {                                                                                                        \
        WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast),               \
            AFX_THUNK_BEGIN _p->memberFxn(static_cast<UINT>(LOWORD(wParam)));                                \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// Shorthands that fix ON_CONTROL's notification code for buttons, edit boxes and static controls.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// void handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    {                                                                                                        \
        WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),                    \
            AFX_THUNK_BEGIN _p->memberFxn(reinterpret_cast<NMHDR*>(lParam), _r);                             \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// For WM_NOTIFY, wParam is the id of the sending control, passed first so that one handler can
// tell the controls in the range apart.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                         \
    {                                                                                                        \
        WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast),                \
            AFX_THUNK_BEGIN _p->memberFxn(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), _r);  \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// BOOL handler(UINT id, NMHDR*, LRESULT*): FALSE lets the next handler see it.
#define ON_NOTIFY_EX(code, id, memberFxn)                                                                    \
    {                                                                                                        \
        WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),                    \
            AFX_THUNK_BEGIN return _p->memberFxn(static_cast<UINT>(wParam),                                  \
                                                 reinterpret_cast<NMHDR*>(lParam), _r);                      \
    }                                                                                                        \
    }                                                                                                        \
    ,

// The reflected forms, handled by the control itself.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AFX_THUNK_BEGIN _p->memberFxn();        \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// BOOL handler(): FALSE lets the parent handle the notification too.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                               \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AFX_THUNK_BEGIN return _p->memberFxn(); \
    }                                                                                                        \
    }                                                                                                        \
    ,
// The reflected click of a button, handled by the button itself.
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
// The notification as the control receives it back from its parent. The message is WM_REFLECT_BASE
// + WM_NOTIFY, and both ids are 0 because the control is the target itself.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                                          \
            AFX_THUNK_BEGIN _p->memberFxn(reinterpret_cast<NMHDR*>(lParam), _r);                             \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// The thunk returns the handler's BOOL. The first closing brace ends the lambda, which has no
// AFX_THUNK_END, and the second ends the entry.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                                          \
            AFX_THUNK_BEGIN return _p->memberFxn(reinterpret_cast<NMHDR*>(lParam), _r);                      \
    }                                                                                                        \
    }                                                                                                        \
    ,
// HBRUSH CtlColor(CDC*, UINT nCtlColor); a null brush lets the parent decide.
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                                              \
            AFX_THUNK_BEGIN const auto* _c = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);                  \
        *_r = reinterpret_cast<LRESULT>(_p->CtlColor(AfxDcFromHandle(_c->hDC), _c->nCtlType));               \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// Calls the class's DrawItem and stores TRUE, the same result CListCtrl::OnChildNotify gives for a
// reflected WM_DRAWITEM.
#define ON_WM_DRAWITEM_REFLECT()                                                                             \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0,                                                              \
            AFX_THUNK_BEGIN _p->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));                        \
        *_r = TRUE;                                                                                          \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,
// Calls the class's MeasureItem, which fills in the item's size, and stores TRUE as the result.
#define ON_WM_MEASUREITEM_REFLECT()                                                                          \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0,                                                           \
            AFX_THUNK_BEGIN _p->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));                  \
        *_r = TRUE;                                                                                          \
        AFX_THUNK_END                                                                                        \
    }                                                                                                        \
    ,

#define afx_msg
