/*
 * Wraps common Win32 control messages for dialog code: moving, rounding and raising windows,
 * closing this process's dialogs, moving the caret and inserting text in edit fields, validating
 * typed text, and filling combo boxes, date-time pickers and up-down controls. Most helpers first
 * test through HasWindow that an object with a live handle was passed. The dialog-item forms
 * resolve an id through Item, which yields null for a missing dialog or item, so they fall into
 * that same test. The validators share one path: trim the text, test it, and on failure select and
 * focus the field through EditSelectAll so the user lands on what to correct. Numbers are parsed
 * with overflow guards instead of wrapping.
 */
#include "uikit/ControlUtil.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <string>

#include "common/CharsetConv.h"
#include "common/SockUtil.h"
#include "common/StrUtil.h"
#include "platform/afx/Wnd.h"
#include "platform/win/WinComboBox.h"
#include "platform/win/WinDateTime.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinUpDown.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WndEnum.h"
#include "uikit/DateTimeFormats.h"

// The edit layer keeps the caret in view itself; the message is sent for the
// desktops that do not.
#ifndef EM_SCROLLCARET
#define EM_SCROLLCARET 0x00B7
#endif

namespace
{
// True only for a non-null object attached to a window handle; the helpers test this before
// sending any message.
bool HasWindow(const CWnd* wnd)
{
    return wnd && wnd->GetSafeHwnd();
}

// Null when the dialog is missing or has no item with this id, so the wrapper forms pass null on
// and the inner helper's own check rejects it.
CWnd* Item(CWnd* dialog, int id)
{
    return HasWindow(dialog) ? dialog->GetDlgItem(id) : nullptr;
}

// Trimmed window text as a standard string, so the checks can use empty() and c_str() on it.
std::wstring Trimmed(CWnd* edit)
{
    return static_cast<LPCTSTR>(GetItemTextTrimmed(edit));
}

int TextLength(CWnd* edit)
{
    return edit->GetWindowTextLength();
}

void SetCaret(CWnd* edit, int start, int end)
{
    edit->SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void InsertAtCaret(CWnd* edit, const wchar_t* text)
{
    edit->SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

// Digits only, parsed without wrapping: false when the number leaves the 64-bit range.
bool ParseDigits(const std::wstring& text, LONGLONG* value)
{
    // Signs, inner spaces and any other character fail here, before any arithmetic is done.
    if (text.empty() || !IsAllDigits(text.c_str()))
        return false;
    LONGLONG v = 0;
    for (wchar_t c : text) {
        const int digit = c - L'0';
        // The guard is tested before multiplying: with v = 922337203685477580, digit 7 passes and
        // gives exactly LLONG_MAX, while digit 8 fails.
        if (v > (LLONG_MAX - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

// Shared by the int and 64-bit checks; int bounds widen to LONGLONG without loss. An empty field
// returns straight from the test of whether 0 lies in the range, without selecting anything.
BOOL CheckRange(CWnd* edit, LONGLONG min, LONGLONG max)
{
    if (!HasWindow(edit))
        return FALSE;
    const std::wstring text = Trimmed(edit);
    if (text.empty())
        return min <= 0 && 0 <= max;
    LONGLONG value = 0;
    // A parse failure and an out-of-range value both reach the same select-and-fail path.
    if (ParseDigits(text, &value) && min <= value && value <= max)
        return TRUE;
    EditSelectAll(edit);
    return FALSE;
}

// Overflow can only happen when both operands share a sign, so the sign of b tells which limit was
// passed: LLONG_MAX plus 1 gives LLONG_MAX, LLONG_MIN plus -1 gives LLONG_MIN.
LONGLONG SaturatedAdd(LONGLONG a, LONGLONG b)
{
    LONGLONG sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? LLONG_MAX : LLONG_MIN;
    return sum;
}

// The current value is read leniently: a text without leading digits, such as an empty field,
// counts as 0. Example: with min 0, max 10, text 9 and delta 5, the sum 14 is clamped to 10.
void Step(CWnd* edit, LONGLONG delta, LONGLONG min, LONGLONG max)
{
    if (!HasWindow(edit))
        return;
    CString text;
    edit->GetWindowText(text);
    const LONGLONG current = ParseInt64Saturated(text);
    LONGLONG next = SaturatedAdd(current, delta);
    if (next < min)
        next = min;
    if (next > max)
        next = max;
    // An unchanged value is not written back, because SetWindowText on an edit raises a change
    // notification.
    if (next != current)
        edit->SetWindowText(std::to_wstring(next).c_str());
}
} // namespace

// Both rectangles are in screen coordinates, so the difference does not depend on either window's
// parent. Either out pointer may be null to skip that axis.
BOOL GetWindowOffset(CWnd* base, CWnd* other, int* dx, int* dy)
{
    if (!HasWindow(base) || !HasWindow(other))
        return FALSE;
    CRect a, b;
    base->GetWindowRect(&a);
    other->GetWindowRect(&b);
    if (dx)
        *dx = b.left - a.left;
    if (dy)
        *dy = b.top - a.top;
    return TRUE;
}

BOOL GetDlgItemOffset(CWnd* dialog, int baseId, int otherId, int* dx, int* dy)
{
    return GetWindowOffset(Item(dialog, baseId), Item(dialog, otherId), dx, dy);
}

void OffsetDlgItems(CWnd* dialog, const int* ids, int count, int dx, int dy)
{
    // A zero offset returns at once, sparing every item a move and repaint.
    if (!HasWindow(dialog) || !ids || (dx == 0 && dy == 0))
        return;
    for (int i = 0; i < count; ++i) {
        CWnd* item = dialog->GetDlgItem(ids[i]);
        // Ids missing from the dialog are skipped, so one list can serve layouts that lack some of
        // the controls.
        if (!HasWindow(item))
            continue;
        CRect rect;
        item->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates, but MoveWindow on a child takes the parent's
        // client coordinates, hence the conversion before offsetting.
        dialog->ScreenToClient(&rect);
        rect.OffsetRect(dx, dy);
        item->MoveWindow(&rect, TRUE);
    }
}

void SetRoundRegion(CWnd* window)
{
    if (window)
        SetRoundRegionHwnd(window->GetSafeHwnd());
}

void SetRoundRegionHwnd(HWND window)
{
    if (!::IsWindow(window))
        return;
    RECT client;
    ::GetClientRect(window, &client);
    // The region is one pixel wider and taller than the client rectangle, with 6 by 6 corner
    // ellipses.
    HRGN region = ::CreateRoundRectRgn(client.left, client.top, client.right + 1, client.bottom + 1, 6, 6);
    // The window owns the region once it took it.
    if (region && !::SetWindowRgn(window, region, TRUE))
        ::DeleteObject(region);
}

// Setting topmost first lifts the window above all others, and clearing the flag then leaves it at
// that place in the normal band. The reverse order would leave it topmost.
void PopWindowToTop(HWND window)
{
    if (!::IsWindow(window))
        return;
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace
{
// The system's class name for standard dialog boxes.
const wchar_t kDialogClass[] = L"#32770";

// EnumWindows reports windows of every process, so the process id filter runs first. A class name
// longer than the buffer is cut short and does not match.
bool IsOwnDialog(HWND hwnd)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != ::GetCurrentProcessId())
        return false;
    wchar_t name[260] = {};
    ::GetClassName(hwnd, name, 260);
    return std::wcscmp(name, kDialogClass) == 0;
}

// Whether the chain from dialog up to owner runs through modal-framed windows
// only. Bounded, so a broken chain cannot loop for ever.
bool ChainReaches(HWND dialog, HWND owner)
{
    // The owner is compared before any style is read, so the owner itself need not be
    // modal-framed. Example: modal-framed B is owned by modal-framed A, which is owned by main
    // window M; asking for M walks B, A, M and matches at depth 2.
    HWND current = dialog;
    for (int depth = 0; depth < 256 && current; ++depth) {
        if (current == owner)
            return true;
        if (!(::GetWindowLong(current, GWL_STYLE) & DS_MODALFRAME))
            return false;
        // For an owned popup window GetParent returns the owner, which is how the walk climbs from
        // dialog to owner.
        current = ::GetParent(current);
    }
    return false;
}

BOOL CALLBACK CloseIfOwned(HWND hwnd, LPARAM lParam)
{
    const HWND owner = reinterpret_cast<HWND>(lParam);
    if (IsOwnDialog(hwnd) && ChainReaches(hwnd, owner))
        ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    // Returning TRUE keeps EnumWindows going after a close, so every matching dialog is reached.
    return TRUE;
}

BOOL CALLBACK CloseAnyDialog(HWND hwnd, LPARAM)
{
    if (IsOwnDialog(hwnd))
        ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}
} // namespace

void CloseOwnedDialogs(HWND owner)
{
    if (!::IsWindow(owner))
        return;
    ::EnumWindows(CloseIfOwned, reinterpret_cast<LPARAM>(owner));
}

// EnumWindows visits top-level windows only, so dialogs created as child windows are not closed.
void CloseProcessDialogs()
{
    ::EnumWindows(CloseAnyDialog, 0);
}

void EditSelectAll(CWnd* edit)
{
    if (!HasWindow(edit))
        return;
    const int length = TextLength(edit);
    // The selection runs from the end back to 0. For a 12-character text HIWORD is 0, so this
    // sends EM_SETSEL(12, 0), which covers all 12 characters.
    SetCaret(edit, LOWORD(length), HIWORD(length));
    // Scrolls the caret into view, then focuses the field, so a failed validator leaves the user
    // on the highlighted text.
    edit->SendMessage(EM_SCROLLCARET);
    edit->SetFocus();
}

void EditCaretToStart(CWnd* edit)
{
    if (!HasWindow(edit))
        return;
    SetCaret(edit, 0, 0);
    edit->SendMessage(EM_SCROLLCARET);
    edit->SetFocus();
}

void EditCaretToEnd(CWnd* edit)
{
    if (!HasWindow(edit))
        return;
    const int length = TextLength(edit);
    SetCaret(edit, length, length);
    edit->SendMessage(EM_SCROLLCARET);
    edit->SetFocus();
}

void EditAppendText(CWnd* edit, const wchar_t* text, const wchar_t* separator)
{
    if (!HasWindow(edit))
        return;
    // The separator is inserted only when the field already holds text, so the first append gets
    // no leading separator.
    if (TextLength(edit) > 0 && separator && *separator) {
        const int length = TextLength(edit);
        SetCaret(edit, length, length);
        InsertAtCaret(edit, separator);
    }
    // The length is read again because the separator changed it. With text a, separator ", " and
    // new text b, the field ends as "a, b".
    const int length = TextLength(edit);
    SetCaret(edit, length, length);
    // FALSE in EM_REPLACESEL makes the insertion non-undoable; a null text inserts nothing.
    InsertAtCaret(edit, text ? text : L"");
}

void EditPrependText(CWnd* edit, const wchar_t* text, const wchar_t* separator)
{
    if (!HasWindow(edit))
        return;
    // Unlike appending, the separator is inserted even into an empty field, which then ends with
    // it.
    if (separator && *separator) {
        SetCaret(edit, 0, 0);
        InsertAtCaret(edit, separator);
    }
    // Both inserts go to position 0, so the new text lands before the separator: prepending a with
    // separator ", " to b gives "a, b".
    SetCaret(edit, 0, 0);
    InsertAtCaret(edit, text ? text : L"");
}

BOOL EditLimitText(CWnd* edit, int maxChars)
{
    if (!HasWindow(edit))
        return FALSE;
    return static_cast<BOOL>(edit->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)));
}

BOOL EditSetReadOnly(CWnd* edit, BOOL readOnly)
{
    if (!HasWindow(edit))
        return FALSE;
    return static_cast<BOOL>(edit->SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly)));
}

CString GetItemTextTrimmed(CWnd* window, int id)
{
    CString text;
    if (!HasWindow(window))
        return text;
    // id -1 reads the window's own text; any other id reads that item of window, taken as a
    // dialog.
    if (id == -1)
        window->GetWindowText(text);
    else
        window->GetDlgItemText(id, text);
    text.Trim();
    return text;
}

BOOL IsEditEmpty(CWnd* edit)
{
    // Here an empty or blank field is the failing case: it is selected and focused, and TRUE is
    // returned. A missing window or any non-blank text returns FALSE.
    if (!HasWindow(edit) || !Trimmed(edit).empty())
        return FALSE;
    EditSelectAll(edit);
    return TRUE;
}

BOOL CheckDlgItemDigits(CWnd* dialog, int id)
{
    CWnd* edit = Item(dialog, id);
    if (!HasWindow(edit))
        return FALSE;
    const std::wstring text = Trimmed(edit);
    // Unlike the range checks, an empty field fails here.
    if (!text.empty() && IsAllDigits(text.c_str()))
        return TRUE;
    EditSelectAll(edit);
    return FALSE;
}

BOOL CheckIntRange(CWnd* edit, int min, int max)
{
    return CheckRange(edit, min, max);
}

BOOL CheckInt64Range(CWnd* edit, LONGLONG min, LONGLONG max)
{
    return CheckRange(edit, min, max);
}

BOOL CheckPortText(CWnd* edit)
{
    // Goes through CheckRange like every range check, so an empty field counts as port 0 and
    // passes.
    return CheckIntRange(edit, 0, 65535);
}

BOOL CheckDlgItemHost(CWnd* dialog, int id)
{
    CWnd* edit = Item(dialog, id);
    if (!HasWindow(edit))
        return FALSE;
    const std::wstring text = Trimmed(edit);
    // Validity is decided by a name lookup in IsValidHost, not by syntax.
    if (!text.empty() && IsValidHost(text.c_str()))
        return TRUE;
    EditSelectAll(edit);
    return FALSE;
}

BOOL CheckEmailText(CWnd* edit)
{
    if (!HasWindow(edit))
        return FALSE;
    const std::wstring text = Trimmed(edit);
    if (!text.empty() && IsValidEmail(text.c_str()))
        return TRUE;
    EditSelectAll(edit);
    return FALSE;
}

void StepIntText(CWnd* edit, int delta, int min, int max)
{
    // int arguments widen to LONGLONG, and clamping to int bounds keeps the written value within
    // int.
    Step(edit, delta, min, max);
}

void StepInt64Text(CWnd* edit, LONGLONG delta, LONGLONG min, LONGLONG max)
{
    Step(edit, delta, min, max);
}

// Parsing stops at the first non-digit, so "12ab" gives 12. "-9223372036854775808" overflows the
// positive accumulator and returns LLONG_MIN through the negative branch.
LONGLONG ParseInt64Saturated(const wchar_t* text)
{
    if (!text)
        return 0;
    while (std::iswspace(static_cast<wint_t>(*text)))
        ++text;
    const bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    LONGLONG value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        const int digit = *text - L'0';
        if (value > (LLONG_MAX - digit) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    // value never exceeds LLONG_MAX here, so negating it stays in range.
    return negative ? -value : value;
}

BOOL IsEmailChar(wchar_t c)
{
    // Only ASCII letters and digits and the four marks - . _ @ count; letters outside ASCII fail.
    return c == L'-' || c == L'.' || c == L'_' || c == L'@' || (c >= L'0' && c <= L'9') ||
           (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

BOOL IsValidEmail(const wchar_t* text)
{
    if (!text)
        return FALSE;
    const std::wstring s = text;
    auto alnum = [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    };
    // The first character must be a letter or digit, which is why the loop below starts at index
    // 1.
    if (s.empty() || !alnum(s[0]))
        return FALSE;
    int ats = 0;
    int dotsAfterAt = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (!IsEmailChar(s[i]))
            return FALSE;
        if (s[i] == L'@')
            ++ats;
        else if (s[i] == L'.' && ats > 0)
            ++dotsAfterAt;
    }
    const wchar_t last = s.back();
    // The rules: exactly one @, one to three dots after it, no dot beside the @, and no @ or dot
    // at the end. A domain part with two dots passes; one with four dots fails.
    return last != L'@' && last != L'.' && ats == 1 && dotsAfterAt >= 1 && dotsAfterAt <= 3 &&
           s.find(L"@.") == std::wstring::npos && s.find(L".@") == std::wstring::npos;
}

BOOL IsValidHost(const wchar_t* host)
{
    if (!host || !*host)
        return FALSE;
    DWORD address = 0;
    // The host is converted to a narrow string and resolved. A zero return counts as success, and
    // the resolved address is thrown away.
    return ResolveHostName(Unicode2AcsiiStr(host).c_str(), &address) == 0;
}

LRESULT ComboInsertItemData(CWnd* combo, int index, const wchar_t* text, DWORD data)
{
    combo->SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text ? text : L""));
    // Returns the CB_SETITEMDATA result, not the insert's.
    return combo->SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

LRESULT ComboAddItemData(CWnd* combo, const wchar_t* text, DWORD data)
{
    // CB_INSERTSTRING does not sort, which is why inserting at the count appends.
    const int count = static_cast<int>(combo->SendMessage(CB_GETCOUNT));
    return ComboInsertItemData(combo, count, text, data);
}

int ComboSelectItemData(CWnd* combo, DWORD data, BOOL select)
{
    const int count = static_cast<int>(combo->SendMessage(CB_GETCOUNT));
    // Linear scan; when several items hold the same data, the lowest index wins.
    for (int i = 0; i < count; ++i) {
        if (static_cast<DWORD>(combo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i))) != data)
            continue;
        if (select)
            combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i));
        return i;
    }
    return -1;
}

BOOL ComboSelectItemDataOr(CWnd* combo, DWORD data, int fallbackIndex)
{
    if (ComboSelectItemData(combo, data, TRUE) >= 0)
        return TRUE;
    const int count = static_cast<int>(combo->SendMessage(CB_GETCOUNT));
    // -1 clears the selection. Indexes below -1, or at or past the count, leave the selection as
    // it was.
    if (fallbackIndex >= -1 && fallbackIndex < count)
        combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(fallbackIndex));
    return FALSE;
}

DWORD ComboGetSelItemData(CWnd* combo)
{
    const int sel = static_cast<int>(combo->SendMessage(CB_GETCURSEL));
    // An item whose data is 0 reads the same as no selection.
    if (sel < 0)
        return 0;
    return static_cast<DWORD>(combo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(sel)));
}

namespace
{
// Date, weekday and milliseconds come from the local clock; only hour, minute and second are
// replaced.
LRESULT SetToday(CWnd* picker, WORD hour, WORD minute, WORD second)
{
    if (!HasWindow(picker))
        return 0;
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    now.wHour = hour;
    now.wMinute = minute;
    now.wSecond = second;
    return DateTimeSet(picker, &now);
}
} // namespace

LRESULT DateTimeSetTodayStart(CWnd* picker)
{
    return SetToday(picker, 0, 0, 0);
}

LRESULT DateTimeSetTodayEnd(CWnd* picker)
{
    return SetToday(picker, 23, 59, 59);
}

LRESULT DateTimeSet(CWnd* picker, const SYSTEMTIME* time)
{
    if (!HasWindow(picker) || !time)
        return 0;
    // With GDT_VALID the picker takes time as its value; the message's result is returned as is.
    return picker->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(time));
}

BOOL DateTimeCombine(CWnd* datePicker, CWnd* timePicker, SYSTEMTIME* out)
{
    if (!HasWindow(datePicker) || !HasWindow(timePicker) || !out)
        return FALSE;
    SYSTEMTIME date{};
    SYSTEMTIME time{};
    // A picker that holds no value (DTS_SHOWNONE) gives nothing to combine.
    if (datePicker->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date)) != GDT_VALID ||
        timePicker->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID)
        return FALSE;
    *out = date;
    // Milliseconds and weekday stay as the date picker reported them.
    out->wHour = time.wHour;
    out->wMinute = time.wMinute;
    out->wSecond = time.wSecond;
    return TRUE;
}

LRESULT DateTimeSetDateFormat(CWnd* picker)
{
    // All format helpers delegate to the object GetDateTimeFormats returns, with no window check
    // of their own here.
    return GetDateTimeFormats().ApplyDateFormat(picker);
}

LRESULT DateTimeSetTimeFormat(CWnd* picker)
{
    return GetDateTimeFormats().ApplyTimeFormat(picker);
}

BOOL DateTimeSetFormats(CWnd* datePicker, CWnd* timePicker)
{
    return GetDateTimeFormats().ApplyFormats(datePicker, timePicker);
}

void SetDateFormatText(const wchar_t* format)
{
    GetDateTimeFormats().SetDateFormat(format);
}

void SetTimeFormatText(const wchar_t* format)
{
    GetDateTimeFormats().SetTimeFormat(format);
}

void SpinSetBuddy(CWnd* spin, CWnd* buddy)
{
    if (HasWindow(spin))
        spin->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->GetSafeHwnd() : nullptr));
}

void SpinSetRange32(CWnd* spin, int low, int high)
{
    // UDM_SETRANGE32 takes full 32-bit bounds, unlike the 16-bit UDM_SETRANGE.
    if (HasWindow(spin))
        spin->SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
}

LRESULT SetDlgItemTodayStart(CWnd* dialog, int id)
{
    return DateTimeSetTodayStart(Item(dialog, id));
}

LRESULT SetDlgItemTodayEnd(CWnd* dialog, int id)
{
    return DateTimeSetTodayEnd(Item(dialog, id));
}

LRESULT SetDlgItemDateTime(CWnd* dialog, int id, const SYSTEMTIME* time)
{
    return DateTimeSet(Item(dialog, id), time);
}

BOOL DlgItemDateTimeCombine(CWnd* dialog, int dateId, int timeId, SYSTEMTIME* out)
{
    return DateTimeCombine(Item(dialog, dateId), Item(dialog, timeId), out);
}

LRESULT SetDlgItemDateFormat(CWnd* dialog, int id)
{
    return DateTimeSetDateFormat(Item(dialog, id));
}

LRESULT SetDlgItemTimeFormat(CWnd* dialog, int id)
{
    return DateTimeSetTimeFormat(Item(dialog, id));
}

BOOL SetDlgItemDateTimeFormats(CWnd* dialog, int dateId, int timeId)
{
    // This wrapper checks the dialog itself; the others rely on Item returning null.
    if (!HasWindow(dialog))
        return FALSE;
    return DateTimeSetFormats(Item(dialog, dateId), Item(dialog, timeId));
}

void DlgItemSpinSetBuddy(CWnd* dialog, int spinId, int buddyId)
{
    SpinSetBuddy(Item(dialog, spinId), Item(dialog, buddyId));
}

void DlgItemSpinSetRange32(CWnd* dialog, int id, int low, int high)
{
    SpinSetRange32(Item(dialog, id), low, high);
}

void SetDlgItemSelectAll(CWnd* dialog, int id)
{
    // id -1 is ignored instead of looked up.
    if (id != -1)
        EditSelectAll(Item(dialog, id));
}

void SetDlgItemCaretToStart(CWnd* dialog, int id)
{
    EditCaretToStart(Item(dialog, id));
}

void SetDlgItemCaretToEnd(CWnd* dialog, int id)
{
    EditCaretToEnd(Item(dialog, id));
}

void DlgItemAppendText(CWnd* dialog, int id, const wchar_t* text, const wchar_t* separator)
{
    EditAppendText(Item(dialog, id), text, separator);
}

void DlgItemPrependText(CWnd* dialog, int id, const wchar_t* text, const wchar_t* separator)
{
    EditPrependText(Item(dialog, id), text, separator);
}

BOOL DlgItemLimitText(CWnd* dialog, int id, int maxChars)
{
    return EditLimitText(Item(dialog, id), maxChars);
}

BOOL DlgItemSetReadOnly(CWnd* dialog, int id, BOOL readOnly)
{
    return EditSetReadOnly(Item(dialog, id), readOnly);
}

BOOL IsDlgItemEmpty(CWnd* dialog, int id)
{
    return IsEditEmpty(Item(dialog, id));
}

BOOL CheckDlgItemIntRange(CWnd* dialog, int id, int min, int max)
{
    return CheckIntRange(Item(dialog, id), min, max);
}

BOOL CheckDlgItemInt64Range(CWnd* dialog, int id, LONGLONG min, LONGLONG max)
{
    return CheckInt64Range(Item(dialog, id), min, max);
}

BOOL CheckDlgItemPort(CWnd* dialog, int id)
{
    return CheckPortText(Item(dialog, id));
}

BOOL CheckDlgItemEmail(CWnd* dialog, int id)
{
    return CheckEmailText(Item(dialog, id));
}

void StepDlgItemInt(CWnd* dialog, int id, int delta, int min, int max)
{
    StepIntText(Item(dialog, id), delta, min, max);
}

void StepDlgItemInt64(CWnd* dialog, int id, LONGLONG delta, LONGLONG min, LONGLONG max)
{
    StepInt64Text(Item(dialog, id), delta, min, max);
}
