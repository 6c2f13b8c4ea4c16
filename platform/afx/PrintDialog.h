#pragma once

// CPrintDialog: the print dialog handing back a printer DC. With no printer
// installed the dialog still prints to a PDF file, so "print to file" stays
// offered whatever PD_HIDEPRINTTOFILE says. Cancel gives no DC and prints
// nothing. Tests answer the dialog through AfxSetPrintDialogResponder.

#include "platform/afx/CmdTarget.h"
#include "platform/afx/String.h"
#include "platform/win/WinCommDlg.h"

class CWnd;
class CDC;

class CPrintDialogResponder
{
public:
    virtual ~CPrintDialogResponder() = default;
    // TRUE prints (to the PDF file pdfPath when it is not empty, else to the
    // default printer); FALSE cancels. flags are the dialog's PD_* flags.
    virtual BOOL Answer(DWORD flags, CString& pdfPath, WORD& copies) = 0;
};
// Null gives the dialog back to the person. The responder is not owned.
void AfxSetPrintDialogResponder(CPrintDialogResponder* responder);

class CPrintDialog : public CCmdTarget
{
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    // IDOK with a printer DC, or IDCANCEL.
    virtual INT_PTR DoModal();
    // The DC the dialog made; the caller deletes it (DeleteDC).
    HDC GetPrinterDC() const;
    // A further DC for the printer chosen last; null before a choice.
    HDC CreatePrinterDC();
    int GetCopies() const;
    CString GetDeviceName() const;
    CString GetPortName() const;

    PRINTDLG& m_pd;

private:
    PRINTDLG m_pdActual{};
    CString m_strDevice;
    CString m_strOutput;
};
