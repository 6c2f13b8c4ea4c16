#pragma once

// CDrawColorCell: one row of coloured time spans (the channel-record timeline). The
// list-fill worker fills it while the UI thread draws it, so every step that reads or
// changes the spans takes the lock.

#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"
#include "common/MutexLock.h"

struct COLOR_SEGMENT
{
    int nStart; // second of the day
    int nEnd;
    COLORREF crColor;
};

class CDrawColorCell
{
public:
    CDrawColorCell();
    virtual ~CDrawColorCell();

    void SetRange(double start, double end);
    void InsertSegment(const COLOR_SEGMENT* segment);
    void AddSegment(const COLOR_SEGMENT* segment);
    void Clear();
    void RemoveAfter(int second);
    void RemoveBefore(int second);
    BOOL IsEmpty() const { return m_segments.empty(); }
    void SetLabel(const wchar_t* text);
    CString GetLabel() const { return m_strLabel; }
    std::vector<COLOR_SEGMENT> GetSegments();

    void Draw(HDC hdc, int left, int top, int right, int bottom, int from, int to);

private:
    CMutexLock m_lock;
    std::vector<COLOR_SEGMENT> m_segments; // ordered by start
    CString m_strLabel;
    double m_dRangeStart = 0;
    double m_dRangeEnd = 100;
};
