#pragma once

// CWndChannelRecord: the day timeline along the bottom of the file page. For the records
// of the chosen day it shows, on the 24-hour axis, a summary row with every record's span
// and one row per camera channel with that channel's spans, green for normal and red for
// alarm recordings. A double click on the plot asks the video dialog to play from the
// time under the cursor. There is one instance, held by the file page.
//
// How the main window and its list-fill worker use it:
//   UI thread, while the list-fill worker is stopped:
//     GetInstance()          the one timeline, or null while there is none.
//     SetFileList(p)         the video dialog's filtered list of the day; kept by pointer,
//                            never copied or owned. The list must not change while a
//                            LoadRecords reads it (stop the worker before replacing it).
//     Reset()                ResetData, then the rows are emptied.
//     ResetData()            drops any load that is still on its way to the window.
//   List-fill worker (or any thread):
//     LoadRecords()          reads the list, builds the day's spans away from the window and
//                            hands them to the UI thread in one posted message; the rows,
//                            labels, row slider and paint change only there. Returns 0.
//                            Without a window the spans go straight into the rows.
//                            A WM_FILELIST_FILLED posted after it from the same thread
//                            reaches the file page after the spans reached the rows.
// Everything else belongs to the UI thread.

#include <memory>
#include <vector>

#include "libs/strova/strova_types.h"
#include "common/MutexLock.h"
#include "telemetry/DrawColorCell.h"
#include "telemetry/WndCurveBase.h"

class CWndChannelRecord : public CWndCurveBase
{
    DECLARE_DYNAMIC(CWndChannelRecord)
public:
    // A FILE_GROUP names at most 16 channels. The playback library numbers them from 1
    // (CH01 to CH16 in the file names): row 0 holds channel 1, labelled "CH1".
    static constexpr int kChannelRows = 16;
    static constexpr int kDefaultChannelCount = 8;
    static constexpr int kMinChannelCount = 4;
    static constexpr int kVisibleRows = 4;
    // The second interface language gets a wider label column.
    static constexpr int kWideLabelLanguage = 2;
    static constexpr int kWideLabelWidth = 80;

    static constexpr COLORREF kNormalColor = 0x42C97B;
    static constexpr COLORREF kAlarmColor = 0x0A14FB;
    static constexpr COLORREF kSummaryBand = 0xEAE4DD;
    static constexpr COLORREF kOddBand = 0xE3E3E3;
    static constexpr COLORREF kEvenBand = 0xFAFAFA;
    static constexpr COLORREF kFrameColor = 0x7F7F7F;

    CWndChannelRecord();
    ~CWndChannelRecord() override;

    static CWndChannelRecord* GetInstance();

    void SetFileList(const std::vector<SEARCH_FILE_RECORD>* pFiles);
    void Reset();
    void ResetData();
    int LoadRecords();

    void ClearRows();
    void SetRowsRange(double start, double end);
    // Counts above 16 are capped; below 1 ignored.
    void SetChannelCount(int n);
    void ScrollToRow(int row);

    // `bTimeStamp` set: the span runs from the start's local 64-bit time (nothing passes it).
    void AddSpan(CDrawColorCell& row, const SYSTEMTIME& start, int seconds, BOOL bNoAlarm, BOOL bTimeStamp);
    // The span a record of `seconds` from `start` covers on the axis of `day`: a record
    // that began on another day (the one before) shows its part after midnight.
    static COLOR_SEGMENT MakeSpan(const SYSTEMTIME& day, const SYSTEMTIME& start, int seconds, BOOL bNoAlarm,
                                  BOOL bTimeStamp);
    void AddSummarySpan(const SYSTEMTIME& start, int seconds, BOOL bNoAlarm, BOOL bTimeStamp);
    // Nothing for a channel number outside 1 to 16.
    void AddChannelSpan(int channel, const SYSTEMTIME& start, int seconds, BOOL bNoAlarm, BOOL bTimeStamp);
    // The row of a channel number, or -1 when it has none.
    static int RowOfChannel(int channel);

    // What the file page, the worker's owner and tests read.
    const std::vector<SEARCH_FILE_RECORD>* GetFileList() const { return m_pFileList; }
    SYSTEMTIME GetDay() const { return m_stDay; }
    int GetChannelCount() const { return m_nChannelCount; }
    int GetFirstRow() const { return m_nFirstRow; }
    int GetVisibleRows() const { return m_nVisibleRows; }
    CDrawColorCell& GetChannelRow(int row) { return m_cellChannel[row]; }
    CDrawColorCell& GetSummaryRow() { return m_cellAll; }
    // The bands DrawData gives the summary row and the channel rows in view, top down, for
    // a plot rectangle; rows[i] is the channel row shown in bands[i + 1].
    void GetRowBands(const RECT& plot, std::vector<RECT>* bands, std::vector<int>* rows) const;
    // The local time a double click at the cursor second asks to play from.
    LONGLONG TimeAtSecond(double cursorSecond) const;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    LRESULT OnSpansLoaded(WPARAM wParam, LPARAM lParam);

    void DrawData(HDC hdc, const RECT* plot, double start, double end) override;
    void OnTimeRangeChanged(double start, double end) override;
    CString GetTimeText(double cursorSecond, const POINT* mouse) override;
    void DrawBackground(HDC hdc, const RECT* client) override;
    void OnDblClickTime(double cursorSecond, const POINT* mouse) override;
    void OnScrollRows(int row) override;

private:
    struct LOADED_SPANS;

    static std::unique_ptr<LOADED_SPANS> BuildSpans(const std::vector<SEARCH_FILE_RECORD>& files);
    void ApplySpans(const LOADED_SPANS& spans);
    void SetRowLabels(int count);

    const std::vector<SEARCH_FILE_RECORD>* m_pFileList = nullptr;
    SYSTEMTIME m_stDay{};
    CDrawColorCell m_cellChannel[kChannelRows];
    CDrawColorCell m_cellAll;
    int m_nChannelCount = kDefaultChannelCount;
    int m_nFirstRow = 0;
    const int m_nVisibleRows = kVisibleRows;
    // A load on its way from the worker to the window; ResetData drops it, and a load
    // that began before a ResetData is not stored (the generation moved on).
    CMutexLock m_lockPending;
    std::unique_ptr<LOADED_SPANS> m_pPending;
    unsigned m_nGeneration = 0;

    static CWndChannelRecord* s_pInstance;
};
