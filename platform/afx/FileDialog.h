#pragma once

// CFileDialog: the desktop's open and save-as dialogs, modal over their owner.
// The dialog applies the rules the program relies on itself, whatever shows it:
// a name typed without an extension gets the chosen filter's extension (or the
// default extension), a save over an existing file asks first with
// OFN_OVERWRITEPROMPT, and an open with OFN_FILEMUSTEXIST only ends on an
// existing file. A name in a folder that does not exist is refused with a box
// that names the folder. A path the user did not choose is never returned.
//
// Tests answer the dialog through a responder (AfxSetFileDialogResponder) in
// place of the person in front of it.

#include <string>
#include <vector>

#include "platform/afx/CmdTarget.h"
#include "platform/afx/String.h"
#include "platform/win/WinCommDlg.h"

class CWnd;
class CFileDialog;

// Stands in for the person: answers the dialog and the question about
// replacing a file. Used on the UI thread.
class CFileDialogResponder
{
public:
    virtual ~CFileDialogResponder() = default;
    // IDOK with the name typed (relative names lie in the dialog's folder) and
    // the chosen filter (1-based, unchanged when left as it was), or IDCANCEL.
    virtual INT_PTR Answer(const CFileDialog& dialog, CString& typed, DWORD& filterIndex) = 0;
    // TRUE replaces the existing file; FALSE goes back to the dialog.
    virtual BOOL ConfirmOverwrite(const CString& path) = 0;
    // A box the dialog shows before it asks again (a name in a folder that does not exist):
    // its text, read and closed with OK.
    virtual void Told(const CString& /*text*/) {}
};
// Null gives the dialog back to the person. The responder is not owned.
void AfxSetFileDialogResponder(CFileDialogResponder* responder);

// A name typed into a folder that does not exist is refused with the program's message box
// (AfxMessageBox), over the dialog, before the dialog asks again; this is its sentence, in the
// program's language, with "%s" for the folder. Null or empty restores the English one.
void AfxSetFileDialogFolderMissingText(LPCTSTR lpszFormat);

struct FILE_DIALOG_FILTER
{
    CString description;
    std::vector<CString> patterns; // "*.jpg"
};

class CFileDialog : public CCmdTarget
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: "Description|*.a;*.b|...||". lpszDefExt may be "jpg", ".jpg" or "*.jpg".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    ~CFileDialog() override;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();

    // The chosen file: full path, name with extension, extension without the
    // dot, name without it, and its folder (no trailing separator).
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

    // What the dialog shows, for responders.
    BOOL IsOpenDialog() const { return m_bOpen; }
    const std::vector<FILE_DIALOG_FILTER>& GetFilters() const { return m_filters; }
    CString GetDefaultExt() const { return m_strDefExt; }
    CString GetProposedName() const { return m_strProposed; }
    // The folder the dialog starts in.
    CString GetStartFolder() const;
    CString GetTitle() const;

    // lpstrInitialDir, lpstrTitle, nFilterIndex and Flags may be set before DoModal.
    OPENFILENAME m_ofn{};

private:
    struct Verdict;
    Verdict Check(const CString& typed, DWORD filterIndex, const CString& folder) const;
    // When the name lies in a folder that does not exist: says so in a box and the log, true.
    bool RefuseMissingFolder(const CString& typed, DWORD filterIndex, const CString& folder) const;
    void TellMissingFolder(const CString& typed, const CString& missing) const;
    INT_PTR Ask(const CString& folder, CString& typed, DWORD& filterIndex);
    void Accept(const CString& path, DWORD filterIndex);

    BOOL m_bOpen;
    CString m_strDefExt;
    CString m_strProposed;
    CString m_strFilter; // kept for m_ofn.lpstrFilter
    std::vector<wchar_t> m_filterBuffer;
    std::vector<wchar_t> m_fileBuffer;
    std::vector<FILE_DIALOG_FILTER> m_filters;
    CString m_strPath;
    HWND m_hOwner = nullptr;
};
