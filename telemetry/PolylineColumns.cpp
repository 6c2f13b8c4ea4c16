/*
 * Reduces a polyline column by column. Add tracks the current pixel column's entry, lowest,
 * highest and exit y; a change of column flushes those as up to four vertices, skipping repeats;
 * Finish flushes the last column and hands the list over.
 */
#include "telemetry/PolylineColumns.h"

#include <algorithm>

void CPolylineColumns::Add(int x, int y)
{
    if (x != m_column) {
        Flush();
        m_column = x;
        m_enter = m_low = m_high = y;
    }
    m_low = std::max(m_low, y);
    m_high = std::min(m_high, y);
    m_leave = y;
}

void CPolylineColumns::Flush()
{
    if (m_column == INT_MIN)
        return;
    for (int y : {m_enter, m_low, m_high, m_leave})
        if (m_line.empty() || m_line.back().x != m_column || m_line.back().y != y)
            m_line.push_back(POINT{m_column, y});
}

std::vector<POINT> CPolylineColumns::Finish()
{
    Flush();
    m_column = INT_MIN;
    std::vector<POINT> out;
    out.swap(m_line);
    return out;
}
