// The print dialog hands back a printer DC; with no printer installed a
// print goes to a PDF file, which the tests read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <filesystem>

#include "platform/afx/Afx.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// Every page, no page-number range, no selection and no print-to-file choice; the tests check
// these are passed through to whoever answers the dialog.
const DWORD kPageFlags =
    PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;

// Answers each print dialog in place of a person: it records the flags, counts the calls, and
// hands back the PDF path. Returning FALSE in ok means cancel.
class PdfResponder : public CPrintDialogResponder
{
public:
    std::wstring pdf;
    BOOL ok = TRUE;
    DWORD flagsSeen = 0;
    int asked = 0;
    BOOL Answer(DWORD flags, CString& pdfPath, WORD&) override
    {
        ++asked;
        flagsSeen = flags;
        pdfPath = CString(pdf);
        return ok;
    }
};

class PrintTest : public ::testing::Test
{
protected:
    // The responder is removed again in TearDown, so PrintDialogReal, which does not use this
    // fixture, meets the real dialog.
    void SetUp() override { AfxSetPrintDialogResponder(&responder); }
    void TearDown() override { AfxSetPrintDialogResponder(nullptr); }
    TempDir dir;
    PdfResponder responder;
};

int CountPages(const std::string& pdf)
{
    const QString text = QString::fromLatin1(pdf.data(), static_cast<qsizetype>(pdf.size()));
    // Latin-1 maps each byte to one character. The lookahead excludes /Pages and longer names, so
    // only single page objects are counted.
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// Prints two pages as the print page does: a title line and a filled block on each.
void PrintTwoPages(HDC dc)
{
    // The block spans 10% to 50% of the width and 20% to 50% of the height; the test probes at 30%
    // and 35%, inside it.
    DOCINFO doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = L"Print";
    // ASSERT in a void helper returns from the helper only, and the failure is still recorded on
    // the test.
    ASSERT_GT(::StartDoc(dc, &doc), 0);
    const int width = ::GetDeviceCaps(dc, HORZRES);
    const int height = ::GetDeviceCaps(dc, VERTRES);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(::StartPage(dc), 0);
        RECT block{width / 10, height / 5, width / 2, height / 2};
        // Black on page 1 and blue on page 2, so the rendered pages can be told apart.
        HBRUSH brush = ::CreateSolidBrush(page == 1 ? RGB(0, 0, 0) : RGB(0, 0, 200));
        ::FillRect(dc, &block, brush);
        ::DeleteObject(brush);
        const wchar_t* title = page == 1 ? L"Snapshot report" : L"Notes";
        ::TextOut(dc, width / 10, height / 20, title, static_cast<int>(std::wcslen(title)));
        ASSERT_GT(::EndPage(dc), 0);
    }
    ASSERT_GT(::EndDoc(dc), 0);
}

TEST_F(PrintTest, TwoPagesGoToAPdfFileWithNoPrinterInstalled)
{
    const auto pdf = dir.Path() / "report.pdf";
    responder.pdf = pdf.wstring();
    CPrintDialog dlg(FALSE, kPageFlags);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Masking ignores any extra flags the dialog adds and requires only the ones passed in.
    EXPECT_EQ(responder.flagsSeen & kPageFlags, kPageFlags);
    HDC dc = dlg.GetPrinterDC();
    ASSERT_NE(dc, nullptr);
    // A printer: pages in printer pixels at the printer's resolution.
    EXPECT_EQ(::GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(::GetDeviceCaps(dc, LOGPIXELSX), 600);
    // A page about 8 inches wide at 600 dpi is well over 4000 pixels.
    EXPECT_GT(::GetDeviceCaps(dc, HORZRES), 4000);
    PrintTwoPages(dc);
    ::DeleteDC(dc);

    // The file is read only after EndDoc and DeleteDC.
    const std::string bytes = ReadFile(pdf);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(CountPages(bytes), 2);

    // Where poppler is installed, look at the pages too.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Rendering is optional; without pdftoppm the test stops after the file checks.
    if (pdftoppm.isEmpty())
        return;
    const QString prefix = QString::fromStdString((dir.Path() / "page").string());
    // -r 30 renders at 30 dpi, and pdftoppm writes prefix-1.png, prefix-2.png and so on.
    ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                           QString::fromStdString(pdf.string()), prefix}),
              0);
    const QImage first(prefix + QStringLiteral("-1.png"));
    const QImage second(prefix + QStringLiteral("-2.png"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // No third page image means exactly two pages were printed.
    EXPECT_TRUE(QImage(prefix + QStringLiteral("-3.png")).isNull());
    // The blocks sit where they were drawn, each page in its own colour.
    const QRgb a = first.pixel(first.width() * 3 / 10, first.height() * 35 / 100);
    const QRgb b = second.pixel(second.width() * 3 / 10, second.height() * 35 / 100);
    EXPECT_LT(qGray(a), 40);
    EXPECT_GT(qBlue(b), 150);
    EXPECT_LT(qRed(b), 60);
    // The lower-right area was never drawn on, so it stays near white.
    EXPECT_GT(qGray(first.pixel(first.width() * 8 / 10, first.height() * 9 / 10)), 240);
    first.save(QString::fromStdString((ArtifactDir() / "platform_print_page1.png").string()));
}

TEST_F(PrintTest, CancelGivesNoDcAndPrintsNothing)
{
    responder.pdf = (dir.Path() / "never.pdf").wstring();
    responder.ok = FALSE;
    CPrintDialog dlg(FALSE, kPageFlags);
    // ok = FALSE makes DoModal return IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetPrinterDC(), nullptr);
    // An extended error of 0 means a plain cancel, not a failure.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "never.pdf"));

    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = kPageFlags | PD_RETURNDC;
    EXPECT_FALSE(::PrintDlg(&pd));
    EXPECT_EQ(pd.hDC, nullptr);
    // The raw PrintDlg call goes through the same responder, so there are two answers in all: one
    // for DoModal and one for PrintDlg.
    EXPECT_EQ(responder.asked, 2);
}

TEST(PrintDialogReal, ThePersonsCancelPrintsNothing)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    bool shown = false;
    // DoModal blocks, so a timer polls every 20 ms for the modal dialog, checks it, and then
    // rejects it.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, &shown] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            // Page numbers and the selection were not offered.
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
            // Print-to-file stays on even though PD_HIDEPRINTTOFILE was passed.
            EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
            timer->stop();
            timer->deleteLater();
            dialog->reject();
        }
    });
    timer->start();
    CPrintDialog dlg(FALSE, kPageFlags, &owner);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dlg.GetPrinterDC(), nullptr);
    owner.DestroyWindow();
}
} // namespace
