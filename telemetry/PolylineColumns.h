#pragma once

// CPolylineColumns: gathers the vertices of a polyline in drawing order and keeps, per
// pixel column, only where the line enters, its highest and lowest point and where it
// leaves. A 2-pixel line through those draws the same pixels as one through every
// vertex, and a day of samples shrinks to a few points per column.

#include <climits>
#include <vector>

#include "platform/win/WinTypes.h"

class CPolylineColumns
{
public:
    void Add(int x, int y);
    // The reduced vertices; the object is empty afterwards.
    std::vector<POINT> Finish();
    bool IsEmpty() const { return m_column == INT_MIN && m_line.empty(); }
    POINT Last() const { return POINT{m_column, m_leave}; }

private:
    void Flush();

    std::vector<POINT> m_line;
    int m_column = INT_MIN;
    int m_enter = 0;
    int m_low = 0;
    int m_high = 0;
    int m_leave = 0;
};
