// The print dialog over QPrintDialog. Each printer DC it hands out draws on
// its own QPrinter, kept here until the DC is deleted.

#include "platform/afx/PrintDialog.h"

#include <map>
#include <memory>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/afx/Wnd.h"
#include "platform/win/GdiBridge.h"
#include "platform/win/WinModal.h"
#include "platform/win/WndTable.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CCmdTarget)

namespace
{
// When set, PrintDlgW asks it instead of opening QPrintDialog; PD_RETURNDEFAULT is checked first
// and skips it.
CPrintDialogResponder* g_responder = nullptr;
// Reset to 0 at the start of every PrintDlgW, so a cancel and a success both leave 0 for
// CommDlgExtendedError.
DWORD g_lastError = 0;
// A PDF page in printer pixels as a 600 dots-per-inch printer gives them.
constexpr int kPdfResolution = 600;

// What the last OK chose, so CreatePrinterDC can make another DC for it.
struct Choice
{
    QString printerName; // empty: PDF
    // The absolute PDF path; when a printer name is also set, DcFor still sends that printer's
    // output to this file as PDF.
    QString outputFile;
    int copies = 1;
};

// Owns the QPrinter behind each printer DC, keyed by the DC.
std::map<HDC, std::unique_ptr<QPrinter>>& Printers()
{
    static std::map<HDC, std::unique_ptr<QPrinter>> printers;
    return printers;
}

// Printers whose DC was deleted go with it; the rest at the end of the application.
void DropDeletedPrinters()
{
    // A DC whose GetDeviceCaps(TECHNOLOGY) answers 0 counts as deleted; erase hands back the next
    // entry, so the walk never steps on a removed one.
    auto& printers = Printers();
    for (auto it = printers.begin(); it != printers.end();)
        it = GetDeviceCaps(it->first, TECHNOLOGY) == 0 ? printers.erase(it) : std::next(it);
}

void InstallCleanup()
{
    static bool installed = false;
    // Registered once, and only after a QCoreApplication exists; until then each DcFor tries
    // again. The post routine empties the map when the application object is destroyed.
    if (!installed && QCoreApplication::instance()) {
        installed = true;
        qAddPostRoutine([] { Printers().clear(); });
    }
}

// Sweeps dead entries and then builds a new QPrinter on each call, so no two DCs share one. An
// empty printerName gives A4 PDF at 600 dpi.
HDC DcFor(const Choice& choice)
{
    DropDeletedPrinters();
    InstallCleanup();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (choice.printerName.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(choice.outputFile);
        printer->setResolution(kPdfResolution);
        printer->setPageSize(QPageSize(QPageSize::A4));
    } else {
        printer->setPrinterName(choice.printerName);
        if (!choice.outputFile.isEmpty()) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(choice.outputFile);
        }
    }
    // A copy count of 0 or less becomes 1.
    printer->setCopyCount(std::max(1, choice.copies));
    printer->setFullPage(false);
    HDC dc = vantor::gdi::CreateDcForPrinter(printer.get());
    if (dc)
        Printers()[dc] = std::move(printer);
    return dc;
}

Choice& LastChoice()
{
    // Shared by every CPrintDialog and every direct PrintDlgW call; each accepted choice
    // overwrites it.
    static Choice choice;
    return choice;
}

QWidget* WidgetOf(HWND hwnd)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    return e ? e->widget : nullptr;
}

// The person's answer through QPrintDialog; false on Cancel.
bool AskPerson(LPPRINTDLG pd, Choice& choice)
{
    QPrinter printer(QPrinter::HighResolution);
    // With no printer installed, the dialog opens on PDF output to print.pdf, which is made
    // absolute against the current directory below.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("print.pdf"));
    }
    QPrintDialog dialog(&printer, WidgetOf(pd->hwndOwner));
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
    if (!(pd->Flags & PD_NOPAGENUMS))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!(pd->Flags & PD_NOSELECTION))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(pd->Flags & PD_USEDEVMODECOPIES))
        options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    dialog.setWindowModality(Qt::ApplicationModal);
    // An exception out of exec counts as a cancel.
    try {
        if (dialog.exec() != QDialog::Accepted)
            return false;
    } catch (...) {
        return false;
    }
    // The PDF format marks printing to file, whether picked or preset, so the printer name is
    // dropped and DcFor takes its A4, 600 dpi branch.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    choice.printerName = toFile ? QString() : printer.printerName();
    choice.outputFile = toFile ? QFileInfo(printer.outputFileName()).absoluteFilePath() : QString();
    choice.copies = printer.copyCount();
    return true;
}
} // namespace

void AfxSetPrintDialogResponder(CPrintDialogResponder* responder)
{
    g_responder = responder;
}

DWORD CommDlgExtendedError()
{
    return g_lastError;
}

BOOL PrintDlgW(LPPRINTDLG pd)
{
    g_lastError = 0;
    // A missing or wrongly sized PRINTDLG, or a call off the GUI thread, fails with
    // CDERR_INITIALIZATION.
    if (!pd || pd->lStructSize != sizeof(PRINTDLG) || !vantor::win::IsGuiThread()) {
        g_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    // Cleared first, so every later FALSE return leaves no DC in pd.
    pd->hDC = nullptr;
    const vantor::win::ModalLoopScope modal(pd->hwndOwner);
    Choice choice;
    if (pd->Flags & PD_RETURNDEFAULT) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            g_lastError = PDERR_NODEFAULTPRN;
            return FALSE;
        }
        choice.printerName = info.printerName();
    } else if (g_responder) {
        CString pdf;
        // The responder starts from the caller's count, with 0 read as 1, and may change both the
        // count and the path.
        WORD copies = pd->nCopies ? pd->nCopies : 1;
        if (!g_responder->Answer(pd->Flags, pdf, copies))
            return FALSE;
        choice.outputFile = QString::fromWCharArray(pdf.GetString());
        // An empty path means the default printer, and the call fails as PD_RETURNDEFAULT does
        // when there is none.
        if (choice.outputFile.isEmpty()) {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (info.isNull()) {
                g_lastError = PDERR_NODEFAULTPRN;
                return FALSE;
            }
            choice.printerName = info.printerName();
        }
        choice.copies = copies;
    } else if (!AskPerson(pd, choice)) {
        return FALSE;
    }
    LastChoice() = choice;
    pd->nCopies = static_cast<WORD>(choice.copies);
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        pd->hDC = DcFor(choice);
        if (!pd->hDC) {
            g_lastError = PDERR_PRINTERNOTFOUND;
            return FALSE;
        }
    }
    return TRUE;
}

// m_pd is bound to m_pdActual, so changes made through m_pd land in this object's own structure.
CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : m_pd(m_pdActual)
{
    m_pd.lStructSize = sizeof(PRINTDLG);
    m_pd.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // The DC is always made: the program prints with what the dialog hands back.
    m_pd.Flags = dwFlags | PD_RETURNDC | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.nCopies = 1;
    m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = m_pd.nMaxPage = 1;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal()
{
    // On success LastChoice holds what PrintDlgW has just stored. File output shows as device
    // "PDF" with the file path as port; a printer shows its name with an empty port.
    if (!PrintDlgW(&m_pd))
        return IDCANCEL;
    const Choice& choice = LastChoice();
    m_strDevice = CString(choice.printerName.isEmpty() ? L"PDF" : choice.printerName.toStdWString());
    m_strOutput = CString(choice.outputFile.toStdWString());
    return IDOK;
}

HDC CPrintDialog::GetPrinterDC() const
{
    return m_pd.hDC;
}

HDC CPrintDialog::CreatePrinterDC()
{
    // m_strDevice is filled only by a successful DoModal, so no DC is made before one. The new DC
    // replaces m_pd.hDC and the old one is not deleted here.
    if (m_strDevice.IsEmpty())
        return nullptr;
    m_pd.hDC = DcFor(LastChoice());
    return m_pd.hDC;
}

int CPrintDialog::GetCopies() const
{
    return m_pd.nCopies;
}

CString CPrintDialog::GetDeviceName() const
{
    return m_strDevice;
}

CString CPrintDialog::GetPortName() const
{
    return m_strOutput;
}
