// The default window procedure, the dialog class's default procedure and the
// built-in window classes.

#include <algorithm>
#include <cwchar>
#include <mutex>

#include <QApplication>
#include <QWidget>

#include "platform/win/GdiBridge.h"
#include "platform/win/MsgQueue.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinComboBox.h"
#include "platform/win/WinDateTime.h"
#include "platform/win/WinEditLines.h"
#include "platform/win/WinListView.h"
#include "platform/win/WinModal.h"
#include "platform/win/WinProgress.h"
#include "platform/win/WinTreeView.h"
#include "platform/win/WinUpDown.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndRemote.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// Each border hit gets the sizing arrow along its axis; every other hit gets the standard arrow.
HCURSOR CursorForHit(int hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return LoadCursor(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM:
        return LoadCursor(nullptr, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return LoadCursor(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return LoadCursor(nullptr, IDC_SIZENESW);
    default:
        return LoadCursor(nullptr, IDC_ARROW);
    }
}

LRESULT TextMessage(WndEntry* e, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        // A null text pointer clears the text.
        e->text = text ? text : L"";
        if (e->widget) {
            // Only a top-level widget shows the text as its title; a child is repainted so it can
            // draw it.
            if (e->widget->isWindow())
                e->widget->setWindowTitle(QString::fromStdWString(e->text));
            e->widget->update();
        }
        // A title change on a window without WS_CHILD is published again with the top-level list.
        if (!(e->style & WS_CHILD))
            PublishTopLevelWindows();
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        const int size = static_cast<int>(wParam);
        // A null buffer or a size of 0 writes nothing and returns 0.
        if (!buffer || size <= 0)
            return 0;
        // Cut at the buffer's size minus the terminator.
        const int n = std::min<int>(static_cast<int>(e->text.size()), size - 1);
        std::wmemcpy(buffer, e->text.c_str(), static_cast<size_t>(n));
        buffer[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH:
        // The length counts wide characters and leaves out the terminator.
        return static_cast<LRESULT>(e->text.size());
    default:
        return 0;
    }
}

bool IsSizingHit(WPARAM hit)
{
    // HTLEFT through HTBOTTOMRIGHT are the eight consecutive border codes.
    return hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT);
}
} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndEntry* e = Lookup(hwnd);
    // A handle with no entry gets 0 for every message.
    if (!e)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return TextMessage(e, message, wParam, lParam);
    case WM_NCHITTEST: {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Any point inside the window rectangle counts as client and any point outside as nowhere.
        return PtInRect(&rc, pt) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR:
        // A child first asks its parent, and a nonzero reply ends handling here.
        if ((e->style & WS_CHILD) && GetParent(hwnd) &&
            SendMessage(GetParent(hwnd), WM_SETCURSOR, wParam, lParam))
            return TRUE;
        {
            // The hit code is the signed low word, so negative codes stay negative.
            const int hit = static_cast<short>(LOWORD(lParam));
            if (hit == HTCLIENT)
                SetCursor(e->cls && e->cls->cursor ? e->cls->cursor : LoadCursor(nullptr, IDC_ARROW));
            else
                SetCursor(CursorForHit(hit));
        }
        return FALSE;
    case WM_HELP:
        // Unanswered help goes to the parent of a child, the owner of a popup.
        if (GetParent(hwnd))
            SendMessage(GetParent(hwnd), message, wParam, lParam);
        // Returns TRUE whether or not there was a parent to ask.
        return TRUE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // Unhandled wheel turns go up to the parent.
        if ((e->style & WS_CHILD) && GetParent(hwnd))
            return SendMessage(GetParent(hwnd), message, wParam, lParam);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Erases only with a class brush and a DC; returning 1 tells the caller the background was
        // erased.
        if (e->cls && e->cls->background && wParam) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            FillWithBrush(reinterpret_cast<HDC>(wParam), rc, e->cls->background);
            return 1;
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        // The move follows the pointer from where it is now, whatever point the message
        // carries (a child handing its click over posts its own client point); a button
        // already let go has nothing left to drag.
        if (IsSizingHit(wParam) && GetKeyState(VK_LBUTTON) < 0) {
            const bool caption = wParam == HTCAPTION;
            // A caption drag moves any window. A border hit resizes only a window with a thick
            // frame or one that is not a child.
            if (caption || (e->style & WS_THICKFRAME) || !(e->style & WS_CHILD)) {
                POINT cursor{};
                GetCursorPos(&cursor);
                StartSystemTrack(hwnd, static_cast<int>(wParam), QPoint(cursor.x, cursor.y));
            }
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // Double-clicking the caption toggles maximized and restored, for top-level windows with a
        // maximize box.
        if (wParam == HTCAPTION && !(e->style & WS_CHILD) && (e->style & WS_MAXIMIZEBOX))
            ShowWindow(hwnd, IsZoomed(hwnd) ? SW_RESTORE : SW_MAXIMIZE);
        return 0;
    case WM_RBUTTONUP: {
        // The client point becomes a screen point, and the window sends WM_CONTEXTMENU to itself.
        // Children pass that on to their parent, so it climbs until a window answers it.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &pt);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        if ((e->style & WS_CHILD) && GetParent(hwnd))
            return SendMessage(GetParent(hwnd), message, wParam, lParam);
        return 0;
    case WM_CANCELMODE:
        // Capture is released only when this window holds it.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SETFONT:
        e->font = reinterpret_cast<HFONT>(wParam);
        // A nonzero lParam asks for a redraw.
        if (lParam && e->widget)
            e->widget->update();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(e->font);
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Close goes through WM_CLOSE, so the window's own procedure can handle or refuse it.
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Edit controls and list boxes get window colours; every other control gets the button
        // face.
        const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        if (dc) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        }
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    default:
        return 0;
    }
}

namespace vantor::win
{
LRESULT DialogDefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: {
        // Closing a dialog is its Cancel, carried by the Cancel button when it has one.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (!dc)
            return 0;
        // The dialog's own procedure picks the brush through WM_CTLCOLORDLG; a null answer falls
        // back to the button face.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessage(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillWithBrush(dc, rc, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The mouse and keyboard messages that control procedures hand on to Qt.
bool IsWidgetInput(UINT message)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

LRESULT SetControlFont(HWND hwnd, QWidget* widget, WPARAM font, LPARAM lParam)
{
    bool ok = false;
    // A zero handle or a failed conversion leaves the widget's font as it is.
    const QFont qfont = font ? vantor::gdi::FontOf(reinterpret_cast<HFONT>(font), &ok) : QFont();
    if (ok && widget)
        widget->setFont(qfont);
    // The handle is stored either way, so WM_GETFONT returns what was set.
    return DefWindowProc(hwnd, WM_SETFONT, font, lParam);
}

void RegisterBuiltinClasses()
{
    // std::call_once registers the classes a single time, even when several threads call this.
    static std::once_flag once;
    std::call_once(once, [] {
        const WndClassInfo dialog{
            .name = L"#32770", .style = CS_DBLCLKS | CS_SAVEBITS, .proc = &DialogDefProc};
        for (const WndClassInfo& info :
             {dialog, ButtonClass(), StaticClass(), EditClass(), TreeViewClass(), ListViewClass(),
              ComboBoxClass(), DateTimePickClass(), UpDownClass()})
            AddClass(info);
        // Classes whose registration lives with their window procedure.
        RegisterProgressClass();
        RegisterRichEditClasses();
    });
}
} // namespace vantor::win

#include <QMessageBox>

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    // Off the GUI thread, the call is made again through RunOnUiThread, and the result that lambda
    // stores is returned.
    if (!IsGuiThread()) {
        int result = 0;
        RunOnUiThread([&] { result = MessageBox(owner, text, caption, type); });
        return result;
    }
    const ModalLoopScope modal(owner);
    WndEntry* e = Lookup(owner);
    // The box's parent comes from the owner's widget; an unknown owner gives a null widget.
    QMessageBox box(ModalBoxParent(e ? e->widget : nullptr));
    box.setText(QString::fromWCharArray(text ? text : L""));
    box.setWindowTitle(QString::fromWCharArray(caption ? caption : L""));
    // Only these four icon values set an icon; any other shows none.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Pairs each Qt button with the Win32 id to return when it is clicked.
    struct Choice
    {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        choices = {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        // MB_OK and any unlisted type show OK alone.
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    const int answer = box.exec();
    for (const Choice& c : choices)
        if (answer == c.button)
            return c.id;
    // An answer that matches no choice gives IDCANCEL when there are several buttons and IDOK when
    // there is one.
    return choices.size() > 1 ? IDCANCEL : IDOK;
}

BOOL MessageBeep(UINT)
{
    // The beep type is ignored, and the result is always TRUE.
    QApplication::beep();
    return TRUE;
}
