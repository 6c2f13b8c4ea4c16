#pragma once

#include "platform/afx/Afx.h"

// The export's progress bar: a plain child window painted as a framed bar filled to its position.
class CGpsProgressBar : public CWnd
{
public:
    void SetRange(int nLower, int nUpper);
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();

    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};
