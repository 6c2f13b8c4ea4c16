// The progress bar and the multi-line edit, created from a dialog template
// and driven with messages and typed keys.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <string>

#include "WindowTestSupport.h"
#include "platform/win/WinHost.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// The template and control ids that kItems and kControls use, looked up again through GetDlgItem.
enum : UINT
{
    IDD_CONTROLS = 9301,
    IDC_SMOOTH = 1101,
    IDC_BLOCKS = 1102,
    IDC_NOTES = 1103,
    IDC_PLAIN_MULTI = 1104,
    IDC_NO_RETURN = 1105,
};

// Positions are in dialog units. The two bars differ only in PBS_SMOOTH. Of the multi-line edits
// only IDC_NOTES has ES_WANTRETURN, and OK is the default button that Enter reaches.
const DIALOG_ITEM kItems[] = {
    {L"msctls_progress32", IDC_SMOOTH, L"", 7, 7, 180, 10, WS_VISIBLE | PBS_SMOOTH, 0},
    {L"msctls_progress32", IDC_BLOCKS, L"", 7, 22, 180, 10, WS_VISIBLE, 0},
    {L"RichEdit20W", IDC_NOTES, L"", 7, 38, 120, 60,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0},
    {L"EDIT", IDC_PLAIN_MULTI, L"", 132, 38, 55, 30, WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL,
     0},
    {L"EDIT", IDC_NO_RETURN, L"", 132, 72, 55, 26, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE, 0},
    {L"BUTTON", IDOK, L"OK", 137, 104, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
};
// A 194 x 124 dialog-unit popup in 8-point Tahoma, built from the items above.
const DIALOG_RESOURCE kControls = {IDD_CONTROLS,
                                   0,
                                   0,
                                   194,
                                   124,
                                   WS_POPUP | WS_VISIBLE | DS_SETFONT,
                                   0,
                                   L"Controls",
                                   L"Tahoma",
                                   8,
                                   nullptr,
                                   kItems,
                                   std::size(kItems)};

class CControlsDlg : public CDialog
{
public:
    // The template is registered before Create looks up IDD_CONTROLS.
    CControlsDlg() : CDialog(IDD_CONTROLS) { AfxRegisterDialogTemplate(&kControls); }
    int okClicks = 0;
    // Counts OK presses instead of closing, so the dialog stays up for the rest of the test.
    void OnOK() override { ++okClicks; }
};

QImage Grab(HWND hwnd)
{
    QWidget* w = vantor::win::HostWidgetOf(hwnd);
    // An unknown handle gives a null image.
    return w ? w->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Columns of the middle row that show the bar's colour.
std::vector<bool> BarColumns(const QImage& image, QRgb bar)
{
    std::vector<bool> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(image.pixel(x, image.height() / 2) == bar);
    return out;
}

int CountTrue(const std::vector<bool>& v)
{
    return static_cast<int>(std::count(v.begin(), v.end(), true));
}

class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Created modeless, so SetUp returns while the dialog stays open.
        ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
        dlg.ShowWindow(SW_SHOW);
        PumpFor(20);
    }
    void TearDown() override { dlg.DestroyWindow(); }
    CControlsDlg dlg;
};

TEST_F(ControlsTest, ProgressPositionStaysInTheRangeAndReturnsTheOldValue)
{
    CProgressCtrl bar;
    // Attached only for the test and detached at the end, so the dialog keeps its control.
    bar.Attach(dlg.GetDlgItem(IDC_SMOOTH)->m_hWnd);
    EXPECT_EQ(bar.GetPos(), 0);
    // The return value is the old range packed low then high: the default 0 to 100.
    EXPECT_EQ(bar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(10, 50)), MAKELONG(0, 100));
    int lo = 0;
    int hi = 0;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 50);
    EXPECT_EQ(bar.GetPos(), 10); // pulled into the new range
    EXPECT_EQ(bar.SetPos(30), 10);
    // 90 is clamped to the upper end, 50, while the return is the old 30.
    EXPECT_EQ(bar.SetPos(90), 30);
    EXPECT_EQ(bar.GetPos(), 50);
    // -5 is clamped to the lower end, 10.
    EXPECT_EQ(bar.SetPos(-5), 50);
    EXPECT_EQ(bar.GetPos(), 10);
    EXPECT_EQ(bar.OffsetPos(15), 10);
    EXPECT_EQ(bar.GetPos(), 25);
    // Stepping past the upper end starts again from the lower.
    EXPECT_EQ(bar.SetStep(20), 10);
    // 25 + 20 = 45, still within range.
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 45);
    // 45 + 20 = 65 passes 50 and wraps by the range length 40, giving 25.
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 25);
    // 100000 is beyond the 16-bit range that PBM_SETRANGE can carry.
    bar.SetRange32(0, 100000);
    bar.SetPos(70000);
    EXPECT_EQ(bar.GetPos(), 70000);
    bar.Detach();
}

TEST_F(ControlsTest, ProgressDrawsSmoothOrInBlocksAndIsSavedAsAPicture)
{
    const COLORREF green = RGB(0, 160, 60);
    const QRgb barRgb = qRgb(0, 160, 60);
    for (UINT id : {IDC_SMOOTH, IDC_BLOCKS}) {
        ::SendDlgItemMessage(dlg.m_hWnd, id, PBM_SETRANGE, 0, MAKELPARAM(0, 200));
        ::SendDlgItemMessage(dlg.m_hWnd, id, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(green));
    }
    CWnd* smooth = dlg.GetDlgItem(IDC_SMOOTH);
    CWnd* blocks = dlg.GetDlgItem(IDC_BLOCKS);
    const int width = Grab(smooth->m_hWnd).width();

    ::SendDlgItemMessage(dlg.m_hWnd, IDC_SMOOTH, PBM_SETPOS, 0, 0);
    EXPECT_EQ(CountTrue(BarColumns(Grab(smooth->m_hWnd), barRgb)), 0);
    ::SendDlgItemMessage(dlg.m_hWnd, IDC_SMOOTH, PBM_SETPOS, 200, 0);
    // A full bar fills every column except the one-pixel border on each side.
    EXPECT_EQ(CountTrue(BarColumns(Grab(smooth->m_hWnd), barRgb)), width - 2);

    ::SendDlgItemMessage(dlg.m_hWnd, IDC_SMOOTH, PBM_SETPOS, 50, 0);
    const std::vector<bool> quarter = BarColumns(Grab(smooth->m_hWnd), barRgb);
    const int filled = CountTrue(quarter);
    // 50 of 200 is a quarter of the inner width, allowing one pixel of rounding.
    EXPECT_NEAR(filled, (width - 2) / 4, 1);
    // Smooth: one unbroken run from the left edge.
    EXPECT_TRUE(quarter[1]);
    EXPECT_FALSE(quarter[static_cast<size_t>(filled + 1)]);
    EXPECT_EQ(CountTrue(std::vector<bool>(quarter.begin() + 1, quarter.begin() + 1 + filled)), filled);

    ::SendDlgItemMessage(dlg.m_hWnd, IDC_BLOCKS, PBM_SETPOS, 100, 0);
    const std::vector<bool> half = BarColumns(Grab(blocks->m_hWnd), barRgb);
    int runs = 0;
    for (size_t x = 1; x < half.size(); ++x)
        if (half[x] && !half[x - 1])
            ++runs;
    // At 100 of 200 a block bar shows several separate runs of colour.
    EXPECT_GT(runs, 3); // blocks with gaps between them
    // Three columns from the right is past the half-way fill.
    EXPECT_FALSE(half[half.size() - 3]);

    ::SendDlgItemMessage(dlg.m_hWnd, IDC_SMOOTH, PBM_SETPOS, 130, 0);
    ::SendDlgItemMessage(dlg.m_hWnd, IDC_BLOCKS, PBM_SETPOS, 130, 0);
    ::SendDlgItemMessage(dlg.m_hWnd, IDC_SMOOTH, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(CLR_DEFAULT));
    ::SendDlgItemMessage(dlg.m_hWnd, IDC_BLOCKS, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(CLR_DEFAULT));
    const QImage picture = Grab(dlg.m_hWnd);
    picture.save(QString::fromStdString((ArtifactDir() / "platform_progress_and_notes.png").string()));
}

std::vector<std::wstring> ReadShownLines(CEdit& edit)
{
    std::vector<std::wstring> lines;
    for (int i = 0; i < edit.GetLineCount(); ++i) {
        // The buffer is zeroed, but the line is built from the returned count and does not depend
        // on a terminator.
        wchar_t buffer[260] = {};
        const int n = edit.GetLine(i, buffer, 259);
        lines.emplace_back(buffer, static_cast<size_t>(n));
    }
    return lines;
}

TEST_F(ControlsTest, MultiLineEditReportsTheLinesItShowsIncludingWrappedOnes)
{
    CRichEditCtrl notes;
    notes.Attach(dlg.GetDlgItem(IDC_NOTES)->m_hWnd);
    notes.SetWindowText(
        L"First line\r\nSecond\r\nThe third paragraph is long enough that the control wraps it "
        L"over several displayed lines.");
    const std::vector<std::wstring> lines = ReadShownLines(notes);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"First line");
    EXPECT_EQ(lines[1], L"Second");
    // The wrapped lines together give the paragraph back, broken between words.
    std::wstring joined;
    for (size_t i = 2; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].empty());
        joined += lines[i];
    }
    EXPECT_EQ(joined,
              L"The third paragraph is long enough that the control wraps it over several displayed lines.");
    // The wrap falls after the space between words, so the space stays on the first wrapped line.
    EXPECT_EQ(lines[2].back(), L' ');
    // A short buffer gets only what fits, with no terminator written.
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(notes.GetLine(0, small, 3), 3);
    // Three characters are copied, and the fourth x is left untouched.
    EXPECT_EQ(std::wstring(small, 4), L"Firx");
    // A line past the end copies nothing.
    EXPECT_EQ(notes.GetLine(99, small, 3), 0);
    // Indices count a break as CR LF.
    EXPECT_EQ(notes.LineIndex(1), 12);
    // The line at index 12 is "Second", 6 characters long.
    EXPECT_EQ(notes.LineLength(12), 6);
    EXPECT_EQ(notes.LineFromChar(12), 1);

    // Narrower wraps into more lines; the text itself is unchanged.
    const size_t before = lines.size();
    // Only the size changes; position and z-order stay as they are.
    notes.SetWindowPos(nullptr, 0, 0, 90, 120, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GT(ReadShownLines(notes).size(), before);
    CString text;
    notes.GetWindowText(text);
    // 10 + 2 + 6 + 2 = 20 characters: the first two lines keep their CR LF breaks.
    EXPECT_EQ(text.Left(20), CString(L"First line\r\nSecond\r\n"));
    notes.Detach();
}

TEST_F(ControlsTest, EnterTypesANewLineOnlyWithWantReturn)
{
    CWnd* notes = dlg.GetDlgItem(IDC_NOTES);
    notes->SetFocus();
    KeyPress(notes->m_hWnd, Qt::Key_A, QStringLiteral("a"));
    KeyRelease(notes->m_hWnd, Qt::Key_A);
    // With ES_WANTRETURN the Return key types a CR LF break into the edit.
    KeyPress(notes->m_hWnd, Qt::Key_Return, QStringLiteral("\r"));
    KeyRelease(notes->m_hWnd, Qt::Key_Return);
    KeyPress(notes->m_hWnd, Qt::Key_B, QStringLiteral("b"));
    KeyRelease(notes->m_hWnd, Qt::Key_B);
    CString text;
    notes->GetWindowText(text);
    EXPECT_EQ(text, CString(L"a\r\nb"));
    EXPECT_EQ(notes->SendMessage(EM_GETLINECOUNT), 2);
    // Return went to the edit, so the default button was not pressed.
    EXPECT_EQ(dlg.okClicks, 0);

    // Without ES_WANTRETURN Enter presses the default button instead.
    CWnd* plain = dlg.GetDlgItem(IDC_NO_RETURN);
    plain->SetFocus();
    KeyPress(plain->m_hWnd, Qt::Key_C, QStringLiteral("c"));
    // IDC_NO_RETURN lacks ES_WANTRETURN, so Return reaches the default OK button and calls OnOK.
    KeyPress(plain->m_hWnd, Qt::Key_Return, QStringLiteral("\r"));
    plain->GetWindowText(text);
    // No break is added to the text.
    EXPECT_EQ(text, CString(L"c"));
    EXPECT_EQ(dlg.okClicks, 1);
}

TEST_F(ControlsTest, WrappedNotesArePicturedWithTheirScrollBar)
{
    // The long text wraps within the 120-unit width and fills enough lines to show the vertical
    // scroll bar in the saved picture.
    dlg.SetDlgItemText(IDC_NOTES,
                       L"Stopped at the crossing for two minutes.\r\nThe driver reported a warning "
                       L"light on the dashboard while the vehicle was parked near the depot.");
    dlg.SetDlgItemText(IDC_PLAIN_MULTI, L"Short note that wraps");
    ::SendDlgItemMessage(dlg.m_hWnd, IDC_SMOOTH, PBM_SETPOS, 65, 0);
    ::SendDlgItemMessage(dlg.m_hWnd, IDC_BLOCKS, PBM_SETPOS, 40, 0);
    PumpFor(20);
    const QImage picture = Grab(dlg.m_hWnd);
    ASSERT_FALSE(picture.isNull());
    picture.save(QString::fromStdString((ArtifactDir() / "platform_multiline_edit.png").string()));
    // The plain edit, with no ES_AUTOHSCROLL, wraps the short note at its 55-unit width into at
    // least two lines.
    EXPECT_GE(::SendDlgItemMessage(dlg.m_hWnd, IDC_PLAIN_MULTI, EM_GETLINECOUNT, 0, 0), 2);
}
} // namespace
