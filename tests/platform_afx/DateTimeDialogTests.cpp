/*
 * Builds a dialog from an in-memory template naming the SysDateTimePick32, EDIT and
 * msctls_updown32 classes. It checks that DDX fills the controls, that the up-down picks the edit
 * as buddy, and that picker and up-down notifications reach ON_NOTIFY handlers. It also checks how
 * the arrows draw. CRangeDlg registers the template in its constructor so Create(IDD_RANGE)
 * resolves it. DoDataExchange attaches member controls and exchanges values, and OnInitDialog then
 * sets the spin range and formats. Handlers append to events, which the test compares in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "WindowTestSupport.h"
#include "platform/afx/DateTimeCtrl.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/SpinButtonCtrl.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// These IDs link the template items, the DDX calls and the message map.
enum : UINT
{
    IDD_RANGE = 9301,
    IDC_DAY = 1001,
    IDC_FROM = 1002,
    IDC_COUNT = 1003,
    IDC_COUNT_SPIN = 1004,
};

// A range dialog as the export dialogs lay theirs out: a day, a start time and
// a count with its up-down arrows, from a template that names the classes.
const DIALOG_ITEM kRangeItems[] = {
    {L"STATIC", -1, L"Day:", 7, 9, 40, 8, WS_VISIBLE, 0},
    {L"SysDateTimePick32", IDC_DAY, L"", 50, 7, 70, 15, WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT, 0},
    {L"STATIC", -1, L"From:", 7, 29, 40, 8, WS_VISIBLE, 0},
    {L"SysDateTimePick32", IDC_FROM, L"", 50, 27, 62, 15, WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT, 0},
    {L"STATIC", -1, L"Count:", 7, 49, 40, 8, WS_VISIBLE, 0},
    {L"EDIT", IDC_COUNT, L"", 50, 47, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 0},
    {L"msctls_updown32", IDC_COUNT_SPIN, L"", 90, 47, 10, 14,
     WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0},
};

// The dialog is 130 by 70 dialog units with DS_SETFONT and an 8-point font, which the controls
// then share.
const DIALOG_RESOURCE kRange = {IDD_RANGE, 0,         0, 130,     70,          WS_POPUP | DS_SETFONT, 0,
                                L"Range",  L"Tahoma", 8, nullptr, kRangeItems, std::size(kRangeItems)};

class CRangeDlg : public CDialog
{
public:
    // Registering before Create is what lets Create(IDD_RANGE) resolve the ID to kRange.
    CRangeDlg() : CDialog(IDD_RANGE) { AfxRegisterDialogTemplate(&kRange); }

    COleDateTime m_day{2011, 3, 26, 0, 0, 0};
    COleDateTime m_from{2011, 3, 26, 8, 30, 0};
    int m_count = 3;
    CDateTimeCtrl m_dayPicker;
    CDateTimeCtrl m_fromPicker;
    CSpinButtonCtrl m_spin;
    std::vector<std::string> events;

    // DDX_Control attaches each member to the template window with that ID; value exchange also
    // goes by ID.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_DAY, m_dayPicker);
        DDX_Control(pDX, IDC_FROM, m_fromPicker);
        DDX_Control(pDX, IDC_COUNT_SPIN, m_spin);
        DDX_DateTimeCtrl(pDX, IDC_DAY, m_day);
        DDX_DateTimeCtrl(pDX, IDC_FROM, m_from);
        DDX_Text(pDX, IDC_COUNT, m_count);
    }
    BOOL OnInitDialog() override
    {
        // The base call runs the first exchange into the controls, and the formats set afterwards
        // redraw those values, giving "2011-03-26" and "08:30:00".
        CDialog::OnInitDialog();
        // The start count of 3 lies inside 1..9, so the first up step goes to 4.
        m_spin.SetRange32(1, 9);
        m_dayPicker.SetFormat(L"yyyy'-'MM'-'dd'");
        m_fromPicker.SetFormat(L"HH':'mm':'ss'");
        return TRUE;
    }

protected:
    DECLARE_MESSAGE_MAP()
    void OnFromChange(NMHDR* nm, LRESULT* result)
    {
        const auto* change = reinterpret_cast<NMDATETIMECHANGE*>(nm);
        // Records the new hour from the notification, e.g. "from 9" after stepping 08:30.
        events.push_back("from " + std::to_string(change->st.wHour));
        *result = 0;
    }
    void OnCountDelta(NMHDR* nm, LRESULT* result)
    {
        const auto* step = reinterpret_cast<NMUPDOWN*>(nm);
        // iPos is the position before the step and iDelta the step, so the first up click records
        // "count 3+1".
        events.push_back("count " + std::to_string(step->iPos) + "+" + std::to_string(step->iDelta));
        *result = 0;
    }
};

BEGIN_MESSAGE_MAP(CRangeDlg, CDialog)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_FROM, OnFromChange)
    ON_NOTIFY(UDN_DELTAPOS, IDC_COUNT_SPIN, OnCountDelta)
END_MESSAGE_MAP()

QWidget* WidgetOf(HWND hwnd)
{
    // Returns null when hwnd has no table entry.
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    return e ? e->widget : nullptr;
}

std::wstring TextOf(const CWnd* wnd)
{
    wchar_t text[64] = {};
    ::GetWindowText(wnd->m_hWnd, text, 64);
    return text;
}

int Luma(QRgb p)
{
    // Integer brightness from 0 to 255 by the usual red/green/blue weighting: white gives 255 and
    // black 0.
    return (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
}
} // namespace

TEST(DateTimeDialog, TemplateControlsExchangeDrawAndNotify)
{
    CRangeDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_RANGE));
    dlg.ShowWindow(SW_SHOW);
    PumpFor(50);

    EXPECT_EQ(TextOf(&dlg.m_dayPicker), L"2011-03-26");
    EXPECT_EQ(TextOf(&dlg.m_fromPicker), L"08:30:00");
    CWnd* count = dlg.GetDlgItem(IDC_COUNT);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(TextOf(count), L"3");
    // UDS_AUTOBUDDY takes the control just before the up-down in the template.
    EXPECT_EQ(dlg.m_spin.GetBuddy()->m_hWnd, count->m_hWnd) << "the up-down takes the edit made before it";

    // The pickers draw with the dialog's font, as the edit does.
    EXPECT_EQ(WidgetOf(dlg.m_fromPicker.m_hWnd)->font(), WidgetOf(count->m_hWnd)->font());

    // An arrow click steps the edit's count; the handlers hear of the step.
    CRect spinRect;
    dlg.m_spin.GetClientRect(&spinRect);
    // y = 2 is near the top, on the upper arrow, so the count rises.
    MousePress(dlg.m_spin.m_hWnd, QPoint(spinRect.Width() / 2, 2));
    MouseRelease(dlg.m_spin.m_hWnd, QPoint(spinRect.Width() / 2, 2));
    EXPECT_EQ(TextOf(count), L"4");
    dlg.m_fromPicker.SetFocus();
    KeyPress(dlg.m_fromPicker.m_hWnd, Qt::Key_Up);
    KeyRelease(dlg.m_fromPicker.m_hWnd, Qt::Key_Up);
    // The click comes before the key, so the up-down's event must come first.
    ASSERT_TRUE(PumpUntil([&] { return dlg.events.size() == 2; }));
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"count 3+1", "from 9"}));

    // Reads the controls back into the members: m_from has its hour stepped while its date and
    // minutes are kept.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_from.Format(), CString(L"2011-03-26 09:30:00"));
    EXPECT_EQ(dlg.m_count, 4);

    PumpFor(50);
    // Converting to RGB32 makes pixel() return plain RGB values for Luma.
    const QImage image = WidgetOf(dlg.m_hWnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    image.save(QString::fromStdString((ArtifactDir() / "datetime_controls.png").string()));

    // The arrows are light flat buttons with a dark glyph in the middle of each.
    CRect spin;
    dlg.m_spin.GetWindowRect(&spin);
    // The spin rectangle in dialog client coordinates is used to index the grabbed image.
    dlg.ScreenToClient(&spin);
    int light = 0;
    // Only inner pixels are counted, skipping a one-pixel edge; more than half must be light (luma
    // above 200).
    for (int y = spin.top + 1; y < spin.bottom - 1; ++y)
        for (int x = spin.left + 1; x < spin.right - 1; ++x)
            light += Luma(image.pixel(x, y)) > 200;
    EXPECT_GT(light, spin.Width() * spin.Height() / 2);
    const int midX = spin.left + spin.Width() / 2;
    // Quarter and three-quarter height on the middle column fall in the upper and lower arrows,
    // and each must be dark.
    EXPECT_LT(Luma(image.pixel(midX, spin.top + spin.Height() / 4)), 140);
    EXPECT_LT(Luma(image.pixel(midX, spin.top + spin.Height() * 3 / 4)), 140);
    dlg.DestroyWindow();
}
