#pragma once

// CWndIO: the on/off state of the vehicle's I/O inputs along the 24-hour axis: one step
// track per input, four rows in view, the input's name left of its row and a row slider
// when there are more than four inputs. UI thread only.

#include "libs/strova/strova_types.h"
#include "telemetry/DrawPulse.h"
#include "telemetry/WndCurveBase.h"

class CWndIO : public CWndCurveBase
{
    DECLARE_DYNAMIC(CWndIO)
public:
    static constexpr int kRows = 16;
    static constexpr int kVisibleRows = 4;
    // A status record carries one byte of input bits.
    static constexpr int kSampledRows = 8;
    // The label column holds the inputs' names: wider than the other charts' 50 pixels.
    static constexpr int kLabelWidth = 90;

    CWndIO();
    ~CWndIO() override;

    void SetIoNames(const IO_INFO* pInfo);
    void SetFileInfo(const FILE_INFO* pInfo);
    void Clear();
    void ResetTimeRange();
    void AddSample(ULONGLONG stamp, BYTE bits, int value);
    void RemoveAfter(int second);
    void SetRowCount(unsigned count);
    void SetRowsRange(unsigned start, unsigned end);
    void ScrollRows(unsigned first);

    // Per-row variants; nothing in the program calls them.
    void AddRowPoint(int row, const PULSE_POINT* point);
    void AddPointAll(const PULSE_POINT* point);
    void ClearRow(int row);
    void RemoveAfterRow(int row, unsigned second);

    unsigned GetRowCount() const { return m_nRowCount; }
    int GetFirstRow() const { return m_nFirstRow; }
    const CDrawPulse& GetRow(int i) const { return m_rows[i]; }
    int GetBaseSecond() const { return m_nBaseSecond; }

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);

    void DrawData(HDC hdc, const RECT* plot, double start, double end) override;
    void OnTimeRangeChanged(double start, double end) override;
    CString GetTimeText(double cursorSecond, const POINT* mouse) override;
    void OnScrollRows(int position) override;

private:
    void SetDefaultNames();
    void InvalidateChart();

    CDrawPulse m_rows[kRows];
    unsigned m_nRowCount = 4;
    int m_nVisibleRows = kVisibleRows;
    int m_nFirstRow = 0;
    SYSTEMTIME m_stStart{};
    int m_nBaseSecond = 0;
    ULONGLONG m_ullBaseStamp = 0;
};
