#pragma once

// Helpers that save dialog code from repeating control messages: moving groups
// of controls, rounding a window's corners, checking and stepping numbers typed
// into edit fields. Every function that takes a window does nothing (and
// returns 0 or FALSE) when the window is missing.

#include "platform/afx/String.h"
#include "platform/win/WinUser.h"

class CWnd;

// Window and layout helpers.
BOOL GetWindowOffset(CWnd* base, CWnd* other, int* dx, int* dy);
BOOL GetDlgItemOffset(CWnd* dialog, int baseId, int otherId, int* dx, int* dy);
void OffsetDlgItems(CWnd* dialog, const int* ids, int count, int dx, int dy);
// A 6 x 6 rounded-rectangle window region over the client rectangle.
void SetRoundRegion(CWnd* window);
void SetRoundRegionHwnd(HWND window);
// Above all other windows, but not topmost afterwards.
void PopWindowToTop(HWND window);

// WM_CLOSE to every dialog of this process that owner owns, directly or through
// a chain of modal-framed dialogs, and to owner itself when it is a dialog.
void CloseOwnedDialogs(HWND owner);
// WM_CLOSE to every top-level dialog of this process.
void CloseProcessDialogs();

// Edit helpers.
void EditSelectAll(CWnd* edit);
void EditCaretToStart(CWnd* edit);
void EditCaretToEnd(CWnd* edit);
void EditAppendText(CWnd* edit, const wchar_t* text, const wchar_t* separator);
void EditPrependText(CWnd* edit, const wchar_t* text, const wchar_t* separator);
BOOL EditLimitText(CWnd* edit, int maxChars);
BOOL EditSetReadOnly(CWnd* edit, BOOL readOnly);
// id -1: the window's own text, else its dialog item's; white space trimmed.
CString GetItemTextTrimmed(CWnd* window, int id = -1);

// Validators: a text that fails is selected and focused, and FALSE returned.
BOOL IsEditEmpty(CWnd* edit);
BOOL CheckDlgItemDigits(CWnd* dialog, int id);
// Digits only (no sign); an empty text counts as 0. A number too large for
// the type fails rather than wrap into the range.
BOOL CheckIntRange(CWnd* edit, int min, int max);
BOOL CheckInt64Range(CWnd* edit, LONGLONG min, LONGLONG max);
BOOL CheckPortText(CWnd* edit);
BOOL CheckDlgItemHost(CWnd* dialog, int id);
BOOL CheckEmailText(CWnd* edit);

// Number stepping: the value plus delta, clamped to [min, max], written when it changed.
void StepIntText(CWnd* edit, int delta, int min, int max);
void StepInt64Text(CWnd* edit, LONGLONG delta, LONGLONG min, LONGLONG max);

// Text checks.
BOOL IsEmailChar(wchar_t c);
BOOL IsValidEmail(const wchar_t* text);
BOOL IsValidHost(const wchar_t* host);
// The leading integer of text (white space and one sign allowed before the
// digits), saturated at the type's limits instead of wrapping; 0 without digits.
LONGLONG ParseInt64Saturated(const wchar_t* text);

// Combo-box helpers (item data are 32-bit values); the combo box must have a window.
LRESULT ComboInsertItemData(CWnd* combo, int index, const wchar_t* text, DWORD data);
// Appends at the end, also in a sorted combo box.
LRESULT ComboAddItemData(CWnd* combo, const wchar_t* text, DWORD data);
// Index of the first item holding data, selected when select is TRUE; -1 when none.
int ComboSelectItemData(CWnd* combo, DWORD data, BOOL select);
// FALSE when no item holds data; then fallbackIndex (-1 clears) is selected when it is valid.
BOOL ComboSelectItemDataOr(CWnd* combo, DWORD data, int fallbackIndex);
// 0 when nothing is selected.
DWORD ComboGetSelItemData(CWnd* combo);

// Date-time picker and up-down helpers.
LRESULT DateTimeSetTodayStart(CWnd* picker);
LRESULT DateTimeSetTodayEnd(CWnd* picker);
LRESULT DateTimeSet(CWnd* picker, const SYSTEMTIME* time);
// The date picker's day with the time picker's hour, minute and second; FALSE,
// out untouched, when either picker holds no value.
BOOL DateTimeCombine(CWnd* datePicker, CWnd* timePicker, SYSTEMTIME* out);
LRESULT DateTimeSetDateFormat(CWnd* picker);
LRESULT DateTimeSetTimeFormat(CWnd* picker);
BOOL DateTimeSetFormats(CWnd* datePicker, CWnd* timePicker);
void SetDateFormatText(const wchar_t* format);
void SetTimeFormatText(const wchar_t* format);
void SpinSetBuddy(CWnd* spin, CWnd* buddy);
void SpinSetRange32(CWnd* spin, int low, int high);

// Dialog-item forms of the helpers above.
void SetDlgItemSelectAll(CWnd* dialog, int id);
void SetDlgItemCaretToStart(CWnd* dialog, int id);
void SetDlgItemCaretToEnd(CWnd* dialog, int id);
void DlgItemAppendText(CWnd* dialog, int id, const wchar_t* text, const wchar_t* separator);
void DlgItemPrependText(CWnd* dialog, int id, const wchar_t* text, const wchar_t* separator);
BOOL DlgItemLimitText(CWnd* dialog, int id, int maxChars);
BOOL DlgItemSetReadOnly(CWnd* dialog, int id, BOOL readOnly);
BOOL IsDlgItemEmpty(CWnd* dialog, int id);
BOOL CheckDlgItemIntRange(CWnd* dialog, int id, int min, int max);
BOOL CheckDlgItemInt64Range(CWnd* dialog, int id, LONGLONG min, LONGLONG max);
BOOL CheckDlgItemPort(CWnd* dialog, int id);
BOOL CheckDlgItemEmail(CWnd* dialog, int id);
void StepDlgItemInt(CWnd* dialog, int id, int delta, int min, int max);
void StepDlgItemInt64(CWnd* dialog, int id, LONGLONG delta, LONGLONG min, LONGLONG max);
LRESULT SetDlgItemTodayStart(CWnd* dialog, int id);
LRESULT SetDlgItemTodayEnd(CWnd* dialog, int id);
LRESULT SetDlgItemDateTime(CWnd* dialog, int id, const SYSTEMTIME* time);
BOOL DlgItemDateTimeCombine(CWnd* dialog, int dateId, int timeId, SYSTEMTIME* out);
LRESULT SetDlgItemDateFormat(CWnd* dialog, int id);
LRESULT SetDlgItemTimeFormat(CWnd* dialog, int id);
BOOL SetDlgItemDateTimeFormats(CWnd* dialog, int dateId, int timeId);
void DlgItemSpinSetBuddy(CWnd* dialog, int spinId, int buddyId);
void DlgItemSpinSetRange32(CWnd* dialog, int id, int low, int high);
