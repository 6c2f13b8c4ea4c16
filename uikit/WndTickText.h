#pragma once

// CWndTickText: a strip of evenly spaced tick labels, each centred on its tick.

#include "platform/afx/GdiObject.h"
#include "platform/afx/String.h"
#include "platform/afx/Wnd.h"

class CWndTickText : public CWnd
{
    DECLARE_DYNAMIC(CWndTickText)
public:
    static constexpr int kMaxLabels = 16;
    static constexpr COLORREF kTextColor = RGB(128, 128, 128);

    CWndTickText();
    ~CWndTickText() override;

    // Label i sits on tick i; ticks run from 0 to the tick count.
    void SetLabel(int index, LPCTSTR lpszText);
    CString GetLabel(int index) const;
    int GetTickCount() const { return m_nTicks; }
    int GetLeftMargin() const { return m_nLeft; }
    int GetRightMargin() const { return m_nRight; }
    // The x a tick's label is centred on in a strip of the given width.
    int TickX(int index, int width) const;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();

private:
    COLORREF m_crBack = RGB(44, 44, 44);
    CFont m_font;
    int m_nTicks = 8;
    int m_nLeft = 40;
    int m_nRight = 40;
    CString m_labels[kMaxLabels];
};
