#pragma once

// CDrawPulse: the on/off step track of one I/O input with its name, drawn into a row
// rectangle. UI thread only, no lock.

#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

struct PULSE_POINT
{
    BYTE byState;     // 0 or 1
    unsigned nSecond; // second of the day
    int nValue;       // carried, not drawn
};

class CDrawPulse
{
public:
    static constexpr COLORREF kLineColor = 0xAEAEAE;
    static constexpr COLORREF kTrackColor = 0xFF5705;
    static constexpr COLORREF kMarkerColor = 0xFA8C64;
    // The fixed name field of an I/O input.
    static constexpr int kNameBytes = 20;

    CDrawPulse();
    virtual ~CDrawPulse();

    void SetRange(unsigned start, unsigned end);
    unsigned GetRangeStart() const { return m_nRangeStart; }
    unsigned GetRangeEnd() const { return m_nRangeEnd; }
    void AddPoint(const PULSE_POINT* point);
    void Clear() { m_points.clear(); }
    void RemoveAfter(unsigned second);
    void SetName(const wchar_t* text);
    // ANSI text of at most maxBytes bytes (-1: up to its terminating zero).
    void SetNameA(const char* text, int maxBytes = -1);
    CString GetName() const { return m_strName; }
    // Width of the name's box left of the row.
    void SetNameWidth(int pixels) { m_nNameWidth = pixels; }
    const std::vector<PULSE_POINT>& GetPoints() const { return m_points; }

    void Draw(HDC hdc, RECT rc, int from, int to);

private:
    std::vector<PULSE_POINT> m_points; // in arrival order
    unsigned m_nRangeStart = 0;
    unsigned m_nRangeEnd = 100;
    CString m_strName;
    int m_nNameWidth = 44;
};
