#pragma once

// The save dialog answered by a test: the path it is given, or a cancel while it has none.
// The name the program proposed is kept, and an existing file is replaced.

#include "platform/afx/FileDialog.h"

namespace vantor::test
{
class CSaveAnswer : public CFileDialogResponder
{
public:
    INT_PTR Answer(const CFileDialog& dialog, CString& typed, DWORD&) override
    {
        proposed = dialog.GetProposedName();
        if (path.IsEmpty())
            return IDCANCEL;
        typed = path;
        return IDOK;
    }
    BOOL ConfirmOverwrite(const CString&) override { return TRUE; }

    CString path;
    CString proposed;
};
} // namespace vantor::test
