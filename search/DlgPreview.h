#pragma once

// CDlgPreview: the preview grid, the picture view of the file page. It shows the
// records of the play list eight at a time as tiles with each recording's first
// picture and its texts, pages through the list, selects a tile, opens a record on a
// double click and asks the main window for a record's menu.
//
// Pictures are made off the UI thread: MakePagePreviews opens each record of the shown
// page through the player wrapper (never with a password prompt), captures its first
// picture into a BMP in the grid's private folder and posts the result to the grid.
// Only the UI thread touches the tiles and writes a picture's path into the list, so a
// record's picture is made once for as long as the list lives; a record whose picture
// could not be made is tried again on the next visit of its page.
//
// Threads: every member runs on the UI thread except MakePagePreviews, which runs on
// the worker that calls it.
//
// The list-filling road, in this order: stop its list worker, then StopPreviewThread;
// replace the play list; ResetTiles; SetRecords for a list that is not empty; start the
// list worker, which calls MakePagePreviews with its own thread object (the grid pointer
// taken on the UI thread before the start). The grid must not be destroyed while that
// worker runs. The picker's choice reaches the grid as ShowPreviewID through the main
// window.

#include <deque>
#include <string>
#include <vector>

#include "common/MutexLock.h"
#include "common/ThreadBase.h"
#include "libs/strova/strova_types.h"
#include "platform/afx/Dialog.h"
#include "platform/kits/ToolTip.h"
#include "playback/ArrangeWindow.h"
#include "search/WndPreview.h"
#include "uikit/CxOrvexButton.h"

// Worker to grid: results of the shown page wait in the grid's queue (0, 0).
#define WM_PREVIEW_MADE 0x1450

class CDlgPreview : public CDialog
{
public:
    enum
    {
        IDD = 160,
        kTileCount = 16,
        kPageSize = 8,
        kFirstTileId = 802,
        kColumns = 4,
        kRows = 2,
    };
    static constexpr int kNavBarHeight = 40;
    static constexpr int kSideMargin = 20;
    static constexpr COLORREF kOutlineColour = RGB(127, 127, 127);
    static constexpr COLORREF kCornerColour = RGB(230, 230, 230);
    static constexpr COLORREF kCaptionColour = RGB(0, 0, 255);

    explicit CDlgPreview(CWnd* pParent = nullptr);
    ~CDlgPreview() override;

    // ---- calls of the list-filling road (main window)

    // Before every new list: tiles 0 to 7 show the background picture, no record and
    // record index -1; the selection stays.
    void ResetTiles();
    // For a list that is not empty (null does nothing): stops the preview worker, keeps
    // the pointer (not owned; the list must outlive the grid's use of it and is replaced
    // only after the workers stopped), shows page 1 and the counts, and removes the
    // pictures of earlier lists from the private folder. Makes no picture itself.
    void SetRecords(std::vector<SEARCH_FILE_RECORD>* pRecords);
    // Makes the pictures of the shown page on the calling worker, testing the stop event
    // of pThread before each record; at its end posts WM_LISTS_READY to the grid's parent
    // and to the grid. The list worker calls it for page 1 of a new list with its own
    // thread object; the grid's own worker for later pages. Returns 0. Touches no window.
    int MakePagePreviews(CThreadBase* pThread);
    // Stops the grid's own worker, waiting without limit (at most one record's open and
    // capture). The list worker is the caller's to stop.
    void StopPreviewThread();
    // The picker chose a record (an index into the list): shows its page.
    void ShowPreviewID(int nRecord);

    // ---- the grid's own operations
    void StartPreviewThread();
    void GoToPage(int nPage);
    void SelectTile(int nTile);
    void EnablePageButtons(BOOL bEnable);
    void ShowCounts(int nPages, int nRecords);
    void RecalcLayout();
    void LayoutNavBar(const RECT& band);

    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return m_nPageCount; }
    int GetSelTile() const { return m_nSelTile; }
    CWndPreview& GetTile(int nTile) { return m_wndTiles[nTile]; }
    const RECT& GetNavBarRect() const { return m_rcNavBar; }
    BOOL IsPreviewThreadStarted() const { return m_threadPreview.IsStarted(); }
    // The private folder of this grid's pictures (ends with '/'); empty until the first list.
    std::wstring GetPictureFolder() const;

    // ---- paging and hit-test arithmetic
    static int PageCountOf(int nRecords) { return (nRecords + kPageSize - 1) / kPageSize; }
    static int PageOfRecord(int nRecord) { return nRecord / kPageSize + 1; }
    // The page a page button (IDC_PREVIEW_PREV, NEXT, FIRST or LAST) leads to.
    static int PageForButton(int nId, int nPage, int nPageCount);
    // A typed page pulled into 1 .. page count.
    static int ClampPage(int nPage, int nPageCount);
    // The tile (0 to 7) whose cell holds the point in the grid's client area; -1 for none
    // (the margins, the gaps between cells, the navigation band).
    int TileAt(POINT pt) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Enter and Esc do not close the grid.
    void OnOK() override {}
    void OnCancel() override {}

    DECLARE_MESSAGE_MAP()
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void OnDestroy();
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnBtnPrev();
    void OnBtnNext();
    void OnBtnFirst();
    void OnBtnLast();
    void OnBtnGoTo();
    LRESULT OnPreviewItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnPreviewMade(WPARAM wParam, LPARAM lParam);
    LRESULT OnListsReady(WPARAM wParam, LPARAM lParam);

private:
    // What the worker hands the UI thread for one record of a page.
    struct PREVIEW_RESULT
    {
        unsigned nListGen;
        int nPage;
        int nRecord;
        // The record's new picture; empty when none was made. bMade: the worker wrote this
        // file now, and it is removed when the list does not take it.
        std::wstring strPath;
        BOOL bMade;
    };
    static DWORD WINAPI PreviewThreadProc(LPVOID param);

    void CreateTiles();
    void InitButtons();
    void PageCommand(int nId);
    void UpdatePageEdit();
    void ShowRecordInTile(int nTile, int nRecord);
    void TakeResult(const PREVIEW_RESULT& result);
    BOOL MakeOne(const SEARCH_FILE_RECORD& record, const PLUGIN_NAME& plugin, const std::wstring& folder,
                 std::wstring* path);
    std::wstring EnsurePictureFolder();
    void SweepPictureFolder(BOOL bAll);

    CCxOrvexButton m_btnPrev;
    CCxOrvexButton m_btnNext;
    CCxOrvexButton m_btnLast;
    CCxOrvexButton m_btnGoTo;
    CCxOrvexButton m_btnFirst;
    int m_nPage = 1;
    CWndPreview m_wndTiles[kTileCount];
    CArrangeWindow m_arrange;
    RECT m_rcNavBar{};
    int m_nSelTile = 0;
    CThreadBase m_threadPreview;
    std::vector<SEARCH_FILE_RECORD>* m_pRecords = nullptr;
    int m_nPageCount = 1;
    CPPToolTip m_tip;

    std::wstring m_strBackground;
    // Guards what the worker reads (list pointer, page, generation, plug-in, folder) and
    // the preview paths of the list, which the UI thread writes.
    mutable CMutexLock m_lock;
    // Bumped by every new list, so results made for an older one are dropped.
    unsigned m_nListGen = 0;
    // The page the workers make; m_nPage follows the edit and may hold a typed value.
    int m_nMakePage = 1;
    PLUGIN_NAME m_plugin{};
    std::wstring m_strFolder;
    // Results the worker made and the UI thread has not taken yet.
    std::deque<PREVIEW_RESULT> m_results;
    HWND m_hWndSelf = nullptr;
    HWND m_hWndParent = nullptr;
};
