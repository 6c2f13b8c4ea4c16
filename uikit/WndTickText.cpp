/*
 * Implements a strip that draws one label per tick, with ticks spaced evenly between a left and a
 * right margin. SetLabel stores text in a fixed array of kMaxLabels entries and repaints. OnPaint
 * centres each label horizontally on TickX, drawing ticks 0 through the tick count.
 */
#include "uikit/WndTickText.h"

#include "platform/afx/Dc.h"
#include "uikit/MemDCEx.h"

IMPLEMENT_DYNAMIC(CWndTickText, CWnd)

BEGIN_MESSAGE_MAP(CWndTickText, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CWndTickText::CWndTickText()
{
    LOGFONTW lf{};
    ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    lf.lfCharSet = 0;
    // The negative height asks for an 8-pixel character height.
    lf.lfHeight = -8;
    m_font.CreateFontIndirect(&lf);
}

CWndTickText::~CWndTickText() = default;

void CWndTickText::SetLabel(int index, LPCTSTR lpszText)
{
    // Indexes outside 0..kMaxLabels-1 are ignored, and a null text stores an empty label.
    if (index < 0 || index >= kMaxLabels)
        return;
    m_labels[index] = lpszText ? lpszText : L"";
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

CString CWndTickText::GetLabel(int index) const
{
    return index >= 0 && index < kMaxLabels ? m_labels[index] : CString(L"");
}

int CWndTickText::TickX(int index, int width) const
{
    // For example, width 400, margins 40 and 8 ticks give a step of 40: tick 0 at 40 and tick 8 at
    // 360.
    const double step = static_cast<double>(width - m_nLeft - m_nRight) / m_nTicks;
    return static_cast<int>(m_nLeft + index * step);
}

void CWndTickText::OnPaint()
{
    CPaintDC paintDC(this);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    if (client.IsRectEmpty())
        return;
    CMemDCEx memDC(&paintDC, client);
    const HDC mem = memDC.GetSafeHdc();
    memDC.FillSolidRect(&client, m_crBack);
    ::SetBkMode(mem, TRANSPARENT);
    // When the margins leave no room, only the background is painted.
    if (m_nLeft + m_nRight < width) {
        HGDIOBJ oldFont = ::SelectObject(mem, m_font.GetSafeHandle());
        ::SetTextColor(mem, kTextColor);
        // Ticks 0 to the count inclusive; the labels array holds no more than that.
        for (int i = 0; i <= m_nTicks && i < kMaxLabels; ++i) {
            const CString& label = m_labels[i];
            SIZE extent{0, 0};
            ::GetTextExtentPoint32(mem, label, label.GetLength(), &extent);
            ::TextOut(mem, TickX(i, width) - extent.cx / 2, 0, label, label.GetLength());
        }
        ::SelectObject(mem, oldFont);
    }
}
