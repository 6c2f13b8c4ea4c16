#pragma once

// Creating and destroying the modeless dialogs that a window owns for its whole life.

#include "platform/afx/Afx.h"

// Creates the dialog (no parent object) from its template under `parent` when the slot is
// empty, shows it with `show` and centres it when asked; the slot stays empty when no window
// could be made.
template <class T> void CreateModelessDlg(T*& slot, CWnd* parent, int show, BOOL centre)
{
    if (slot)
        return;
    T* dialog = new T();
    if (!dialog->Create(T::IDD, parent) || !dialog->GetSafeHwnd()) {
        delete dialog;
        return;
    }
    dialog->ShowWindow(show);
    if (centre)
        dialog->CenterWindow();
    slot = dialog;
}

template <class T> void DestroyModelessDlg(T*& slot)
{
    if (!slot)
        return;
    slot->DestroyWindow();
    delete slot;
    slot = nullptr;
}

// The keys of a dialog that lives for its owner's whole life: Enter does nothing and Esc only
// hides it. TRUE when the message was one of them.
inline BOOL HandleModelessKeys(CWnd* dialog, const MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    if (pMsg->wParam == VK_RETURN)
        return TRUE;
    if (pMsg->wParam == VK_ESCAPE) {
        dialog->ShowWindow(SW_HIDE);
        return TRUE;
    }
    return FALSE;
}
