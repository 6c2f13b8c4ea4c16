/*
 * A panel holding four chart windows that share one rect, of which ShowChart leaves one visible,
 * beside a tree column. OnInitDialog creates the charts, hooks up the buttons, creates the tree
 * and lays everything out, then shows the speed chart. OnSize repeats the layout. Painting goes
 * through a buffer, and the background erase is suppressed.
 */
#include "telemetry/DlgCurve.h"

#include "platform/afx/Dc.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "res/Resource.h"
#include "uikit/SkinDraw.h"
#include "shell/DrawUtil.h"
#include "shell/Setting.h"
#include "uikit/MemDCEx.h"

IMPLEMENT_DYNAMIC(CDlgCurve, CDialog)

BEGIN_MESSAGE_MAP(CDlgCurve, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(IDC_CURVE_SPEED, OnBtnSpeed)
    ON_BN_CLICKED(IDC_CURVE_IO, OnBtnIo)
    ON_BN_CLICKED(IDC_CURVE_ACCELERATION, OnBtnSensor)
END_MESSAGE_MAP()

CDlgCurve::CDlgCurve(CWnd* pParent) : CDialog(IDD, pParent)
{
}

CDlgCurve::~CDlgCurve() = default;

BOOL CDlgCurve::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateChildren();
    ShowChart(CHART_SPEED);
    return TRUE;
}

void CDlgCurve::OnOK()
{
    // Enter does not close the panel.
}

void CDlgCurve::OnCancel()
{
    // Nor does Escape.
}

void CDlgCurve::CreateChildren()
{
    const CRect empty(0, 0, 0, 0);
    // Only the speed chart starts visible, matching the ShowChart call in OnInitDialog.
    m_wndSpeed.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, empty, this, ID_SPEED);
    m_wndIO.Create(nullptr, L"", WS_CHILD, empty, this, ID_IO);
    m_wndSensor.Create(nullptr, L"", WS_CHILD, empty, this, ID_SENSOR);
    // No button selects the template chart; only a direct ShowChart call shows it.
    m_wndTemplate.Create(nullptr, L"", WS_CHILD, empty, this, ID_TEMPLATE);
    SetUpButtons();
    m_wndTree.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, empty, this, ID_TREE);
    m_wndTree.SetOwner(this);
    LayoutChildren();
}

void CDlgCurve::SetUpButtons()
{
    const CString root = CSetting::GetInstance()->GetThemeRoot();
    CLanguage* language = CLanguage::GetInstance();
    const struct
    {
        CCxOrvexButton& button;
        int id;
        std::wstring text;
    } buttons[] = {
        {m_btnSensor, IDC_CURVE_ACCELERATION, language->GetText(TextId::AccelerationChart)},
        {m_btnSpeed, IDC_CURVE_SPEED, language->GetText(TextId::SpeedChart)},
        {m_btnIo, IDC_CURVE_IO, L"IO"},
    };
    for (const auto& b : buttons) {
        // Buttons come from the dialog template; an id the template lacks is skipped rather than
        // failing the setup.
        if (!b.button.SubclassDlgItem(b.id, this))
            continue;
        b.button.SetImages(root + L"curve_btn.jpg", root + L"curve_btn_sel.jpg");
        b.button.SetText(b.text.c_str());
        b.button.SetTextColors(RGB(0, 0, 0), RGB(0, 0, 0));
        b.button.ShowWindow(SW_HIDE);
    }
}

// Returns null outside the four indices. ShowChart, GetShownChart and LayoutChildren call through
// the result unchecked, so each index below CHART_COUNT needs a case here.
CWnd* CDlgCurve::Chart(int index)
{
    switch (index) {
    case CHART_SPEED:
        return &m_wndSpeed;
    case CHART_IO:
        return &m_wndIO;
    case CHART_SENSOR:
        return &m_wndSensor;
    case CHART_TEMPLATE:
        return &m_wndTemplate;
    default:
        return nullptr;
    }
}

void CDlgCurve::ShowChart(int index)
{
    // Out-of-range indices leave the current chart showing.
    if (index < 0 || index >= CHART_COUNT)
        return;
    for (int i = 0; i < CHART_COUNT; ++i)
        if (CWnd* chart = Chart(i); chart->GetSafeHwnd())
            chart->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
}

int CDlgCurve::GetShownChart() const
{
    // Returns the first visible chart, or -1 before the charts exist or while the panel itself is
    // hidden, since IsWindowVisible also looks at the parents.
    for (int i = 0; i < CHART_COUNT; ++i)
        if (CWnd* chart = const_cast<CDlgCurve*>(this)->Chart(i);
            chart->GetSafeHwnd() && chart->IsWindowVisible())
            return i;
    return -1;
}

void CDlgCurve::OnBtnSpeed()
{
    ShowChart(CHART_SPEED);
}

void CDlgCurve::OnBtnIo()
{
    ShowChart(CHART_IO);
}

void CDlgCurve::OnBtnSensor()
{
    ShowChart(CHART_SENSOR);
}

void CDlgCurve::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    LayoutChildren();
}

void CDlgCurve::LayoutChildren()
{
    // OnSize may arrive before CreateChildren runs. The speed chart is created first, so its
    // handle shows whether the charts exist.
    if (!m_wndSpeed.GetSafeHwnd())
        return;
    RECT client{};
    GetClientRect(&client);
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    // A zero-size client area, as when minimized, keeps the old layout.
    if (R <= L || B <= T)
        return;
    const CRect chart(L + kChartLeft, T + 2, R - 4, B - 2);
    for (int i = 0; i < CHART_COUNT; ++i)
        Chart(i)->MoveWindow(&chart);
    m_wndTree.MoveWindow(CRect(L + kTreeLeft, T + 10, L + kTreeLeft + kTreeWidth, B - 10));
}

BOOL CDlgCurve::OnEraseBkgnd(CDC*)
{
    // Skipping the erase avoids flicker; PaintTo fills the whole client area anyway.
    return TRUE;
}

void CDlgCurve::OnPaint()
{
    PaintBuffered(this, [this](HDC hdc, const RECT&) { PaintTo(hdc); });
}

void CDlgCurve::PaintTo(HDC hdc)
{
    // Drawn in order, each layer over the last: white fill, left gradient strip, rounded frame,
    // corner marks, then the one-pixel separator.
    RECT c{};
    GetClientRect(&c);
    FillSolidRect(hdc, &c, RGB(255, 255, 255));
    const RECT side{c.left, c.top, c.left + kSideWidth, c.bottom};
    FillGradientV(hdc, &side, RGB(255, 255, 255), 0xE8E8E8);
    DrawRoundRectFrame(hdc, c.left, c.top, c.right - 1, c.bottom - 1, 8, 8, 0x7F7F7F);
    DrawCornerMarks(hdc, c.left, c.top, c.right, c.bottom, 0xE6E6E6, TRUE, TRUE, TRUE, TRUE);
    const RECT separator{c.left + kSeparatorX, c.top, c.left + kSeparatorX + 1, c.bottom};
    FillGradientV(hdc, &separator, 0x808080, 0x7A7A7A);
}
