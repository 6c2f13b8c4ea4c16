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
