/*
 * Runs the preview grid of the file page. Sixteen tile windows are registered with an arrange
 * helper that lays them out in kColumns by kRows cells above a navigation band of paging buttons
 * and count texts. SetRecords keeps the play list and starts a new list generation, and GoToPage
 * clears the tiles and starts a worker on MakePagePreviews. The worker copies each record of the
 * page under m_lock, makes any missing first picture as a BMP in a private folder, queues a
 * PREVIEW_RESULT and posts WM_PREVIEW_MADE. On the UI thread, TakeResult writes the path into the
 * list only while the generation still matches, and WM_LISTS_READY with the run's id gives the
 * page buttons back.
 */
#include "search/DlgPreview.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <deque>
#include <iterator>
#include <random>

#include "platform/afx/Dc.h"
#include "platform/win/WinDesktop.h"
#include "common/AutoLock.h"
#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "res/Resource.h"
#include "shell/DrawUtil.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "playback/StrovaPlayer.h"

namespace
{
// Passed as it stands to the arrange helper as its layout mode.
constexpr int kLayoutMode = 40;
// kPlayRecord and kVideoPage are the wParam values OnPreviewItem hands the main window when a tile
// is opened.
constexpr WPARAM kPlayRecord = 1002;
constexpr WPARAM kVideoPage = 1114;

// One navigation button: its control id, its caption as a fixed symbol or as a language text id (a
// non-zero captionText wins), and its tooltip's text id.
struct NavButton
{
    int id;
    const wchar_t* caption; // a fixed symbol, or empty for a language text
    int captionText;
    int tipText;
};
// Entry k is applied to element k of the buttons array in InitButtons, so both must keep the order
// Prev, Next, Last, GoTo, First.
const NavButton kButtons[] = {
    {IDC_PREVIEW_PREV, L"<", 0, 11172},   {IDC_PREVIEW_NEXT, L">", 0, 11173},
    {IDC_PREVIEW_LAST, L">|", 0, 11171},  {IDC_PREVIEW_GOTO, L"", 11177, 11174},
    {IDC_PREVIEW_FIRST, L"|<", 0, 11170},
};

// Right edges (from the band's right edge R) of the controls along the navigation band:
// buttons and the page edit 26 x 22, texts 50 x 18, 2 pixels apart.
struct NavSlot
{
    int id;
    int left; // offset from R
    int top;  // offset from the band's top
    int width;
    int height;
};
// Worked example: FIRST spans R-196 to R-170 and PREV starts at R-168, a 2-pixel gap. The PAGES
// text spans R-248 to R-198, 2 pixels left of FIRST.
const NavSlot kNavSlots[] = {
    {IDC_PREVIEW_GOTO, -56, 4, 26, 22},     {IDC_PREVIEW_PAGE, -84, 4, 26, 22},
    {IDC_PREVIEW_LAST, -112, 4, 26, 22},    {IDC_PREVIEW_NEXT, -140, 4, 26, 22},
    {IDC_PREVIEW_PREV, -168, 4, 26, 22},    {IDC_PREVIEW_FIRST, -196, 4, 26, 22},
    {IDC_PREVIEW_PAGES, -248, 8, 50, 18},   {IDC_PREVIEW_PAGES_LABEL, -300, 8, 50, 18},
    {IDC_PREVIEW_RECORDS, -352, 8, 50, 18}, {IDC_PREVIEW_RECORDS_LABEL, -404, 8, 50, 18},
};

// The wide path is converted into a zero-filled buffer of STROVA_PATH_SIZE, and at most that many
// characters are compared with the path stored in a record.
bool SamePath(const char* recorded, const std::wstring& path)
{
    char ansi[STROVA_PATH_SIZE] = {};
    Unicode2Acsii(path.c_str(), ansi, sizeof ansi);
    return std::strncmp(recorded, ansi, STROVA_PATH_SIZE) == 0;
}

// A new folder of our own under base: a random name that nobody has taken (mkdir fails on
// an existing one, so a planted folder or link is never used), mode 0700.
std::wstring MakePrivateFolder(const std::wstring& base)
{
    // An empty base gives an empty result, which EnsurePictureFolder treats as no folder.
    if (base.empty())
        return {};
    static const wchar_t kChars[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::mt19937 gen(device());
    // The range 0 to 35 covers the 36 letters and digits of kChars but not its terminating null,
    // so each of the 10 name characters is drawn uniformly from them.
    std::uniform_int_distribution<int> pick(0, 35);
    // Up to 16 names are tried: a failed CreateDirectoryW moves on to a new name, and after 16
    // failures the result is empty.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::wstring folder = base + L"preview-";
        for (int i = 0; i < 10; ++i)
            folder += kChars[pick(gen)];
        if (!::CreateDirectoryW(folder.c_str(), nullptr))
            continue;
        // If the mode cannot be set, the new folder is removed and no folder is returned; no other
        // name is tried.
        if (!vantor::win::SetFileMode(folder, 0700)) {
            ::RemoveDirectoryW(folder.c_str());
            return {};
        }
        // The trailing '/' lets callers append file names and the "*" pattern directly.
        return folder + L"/";
    }
    return {};
}

// The main services may be null, so every caller here checks the result.
CMainServices* Main()
{
    return GetMainServices();
}
} // namespace

// Routes the five navigation buttons to the paging handlers and three private messages: tile
// actions, the worker's wake-up and the end of a page's making.
BEGIN_MESSAGE_MAP(CDlgPreview, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_HELPINFO()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_PREVIEW_PREV, OnBtnPrev)
    ON_BN_CLICKED(IDC_PREVIEW_NEXT, OnBtnNext)
    ON_BN_CLICKED(IDC_PREVIEW_FIRST, OnBtnFirst)
    ON_BN_CLICKED(IDC_PREVIEW_LAST, OnBtnLast)
    ON_BN_CLICKED(IDC_PREVIEW_GOTO, OnBtnGoTo)
    ON_MESSAGE(WM_PREVIEW_ITEM, OnPreviewItem)
    ON_MESSAGE(WM_PREVIEW_MADE, OnPreviewMade)
    ON_MESSAGE(WM_LISTS_READY, OnListsReady)
END_MESSAGE_MAP()

CDlgPreview::CDlgPreview(CWnd* pParent) : CDialog(IDD, pParent)
{
}

CDlgPreview::~CDlgPreview() = default;

// Binds the five buttons and exchanges m_nPage with the page edit. UpdateData(TRUE) in OnBtnGoTo
// reads a typed page, and UpdatePageEdit writes m_nPage back.
void CDlgPreview::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PREVIEW_PREV, m_btnPrev);
    DDX_Control(pDX, IDC_PREVIEW_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_PREVIEW_LAST, m_btnLast);
    DDX_Control(pDX, IDC_PREVIEW_GOTO, m_btnGoTo);
    DDX_Control(pDX, IDC_PREVIEW_FIRST, m_btnFirst);
    DDX_Text(pDX, IDC_PREVIEW_PAGE, m_nPage);
}

BOOL CDlgPreview::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Raw handles are kept so the worker can post to the grid and its parent without touching CWnd
    // objects.
    m_hWndSelf = GetSafeHwnd();
    if (CWnd* parent = GetParent())
        m_hWndParent = parent->GetSafeHwnd();
    // Built before CreateTiles, which gives every tile this background picture.
    m_strBackground =
        std::wstring(CSetting::GetInstance()->GetThemeRoot().GetString()) + L"video_bk_small.bmp";
    CreateTiles();
    // The tile at m_nSelTile (0 at start) gets the selection mark; SelectTile moves it later.
    m_wndTiles[m_nSelTile].SetSelected(TRUE);
    InitButtons();
    SetDlgItemText(IDC_PREVIEW_RECORDS_LABEL, LangText(TextId::PreviewRecords).GetString());
    SetDlgItemText(IDC_PREVIEW_PAGES_LABEL, LangText(TextId::PreviewPages).GetString());
    ShowCounts(0, 0);
    RecalcLayout();
    return TRUE;
}

// Each tile gets an id counting up from kFirstTileId, the background image and its own index. It
// starts at zero size, because the arrange helper places it in RecalcLayout.
void CDlgPreview::CreateTiles()
{
    for (int i = 0; i < kTileCount; ++i) {
        CWndPreview& tile = m_wndTiles[i];
        tile.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, kFirstTileId + i);
        tile.SetImage(m_strBackground.c_str());
        tile.SetTileIndex(i);
        m_arrange.AddWindow(&tile, FALSE);
    }
}

void CDlgPreview::InitButtons()
{
    const std::wstring root = CSetting::GetInstance()->GetThemeRoot().GetString();
    const std::wstring normal = root + L"panel_file/btn_normal.jpg";
    const std::wstring active = root + L"panel_file/btn_sel_small.jpg";
    m_tip.Create(this);
    CCxOrvexButton* buttons[] = {&m_btnPrev, &m_btnNext, &m_btnLast, &m_btnGoTo, &m_btnFirst};
    for (size_t k = 0; k < std::size(kButtons); ++k) {
        const NavButton& nav = kButtons[k];
        CCxOrvexButton* button = buttons[k];
        // A button whose control was not bound has no window and is skipped.
        if (!button->GetSafeHwnd())
            continue;
        button->SetText(nav.captionText ? LangText(nav.captionText).GetString() : nav.caption);
        button->SetImages(normal.c_str(), active.c_str());
        button->SetTextColors(kCaptionColour, kCaptionColour);
        m_tip.AddTool(button, LangText(nav.tipText).GetString());
    }
}

// Each message is relayed to the tooltip once it exists, so the tooltip sees the mouse over the
// buttons.
BOOL CDlgPreview::PreTranslateMessage(MSG* pMsg)
{
    if (m_tip.IsCreated())
        m_tip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- layout and painting

void CDlgPreview::RecalcLayout()
{
    // Layout is skipped until OnInitDialog has created the tiles, and while the client area is
    // empty.
    if (!m_wndTiles[0].GetSafeHwnd())
        return;
    RECT c{};
    GetClientRect(&c);
    if (c.right <= c.left || c.bottom <= c.top)
        return;
    // Example: an 800 x 400 client gives the cells the area 20 to 780 by 0 to 360, and the
    // navigation band 0 to 800 by 360 to 400.
    const RECT area{c.left + kSideMargin, c.top, c.right - kSideMargin, c.bottom - kNavBarHeight};
    m_arrange.Arrange(&area, kLayoutMode, SW_SHOW, TRUE, TRUE, kColumns, kRows);
    m_rcNavBar = RECT{c.left, c.bottom - kNavBarHeight, c.right, c.bottom};
    LayoutNavBar(m_rcNavBar);
    Invalidate(TRUE);
}

// Controls that GetDlgItem cannot find are skipped; the others are placed relative to the band's
// right and top edges.
void CDlgPreview::LayoutNavBar(const RECT& band)
{
    for (const NavSlot& slot : kNavSlots) {
        if (CWnd* w = GetDlgItem(slot.id))
            w->MoveWindow(band.right + slot.left, band.top + slot.top, slot.width, slot.height);
    }
}

// Only the first kPageSize cells count, tested in order; the first cell holding the point wins.
int CDlgPreview::TileAt(POINT pt) const
{
    const std::vector<CRect>& cells = m_arrange.GetRects();
    const int n = std::min<int>(kPageSize, static_cast<int>(cells.size()));
    for (int j = 0; j < n; ++j) {
        if (cells[j].PtInRect(pt))
            return j;
    }
    return -1;
}

void CDlgPreview::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    RecalcLayout();
}

// Only the rounded frame and the corner marks are drawn here; the tiles and controls paint
// themselves.
void CDlgPreview::OnPaint()
{
    CPaintDC paintDC(this);
    const HDC hdc = paintDC.GetSafeHdc();
    RECT c{};
    GetClientRect(&c);
    DrawRoundRectFrame(hdc, c.left, c.top, c.right, c.bottom, 8, 8, kOutlineColour);
    DrawCornerMarks(hdc, c.left, c.top, c.right, c.bottom, kCornerColour, TRUE, TRUE, TRUE, TRUE);
}

// Static texts are drawn transparent over a white brush, and the dialog background is white too.
HBRUSH CDlgPreview::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC)
        pDC->SetBkMode(TRANSPARENT);
    if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_DLG)
        return reinterpret_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Returning TRUE marks F1 as handled, so no help request goes further.
BOOL CDlgPreview::OnHelpInfo(HELPINFO*)
{
    return TRUE;
}

void CDlgPreview::OnDestroy()
{
    // The worker is stopped first so it pushes no more results and writes no more files. The queue
    // is then cleared, and the full sweep deletes every file, including unclaimed results, and
    // removes the folder.
    StopPreviewThread();
    {
        CAutoLock lock(&m_lock);
        m_results.clear();
    }
    SweepPictureFolder(TRUE);
    m_tip.DestroyToolTipCtrl();
    CDialog::OnDestroy();
}

// ---- tiles and selection

void CDlgPreview::ResetTiles()
{
    // Only the page's kPageSize tiles are reset.
    for (int j = 0; j < kPageSize; ++j) {
        CWndPreview& tile = m_wndTiles[j];
        tile.SetImage(m_strBackground.c_str());
        tile.SetRecordIndex(-1);
        tile.SetRecord(nullptr);
    }
    // An emptied list leaves nothing to page through; stale counts would offer pages
    // that no longer exist.
    if (m_pRecords && m_pRecords->empty() && m_nPageCount != 0) {
        m_nPageCount = 0;
        m_nPage = 1;
        UpdatePageEdit();
        ShowCounts(0, 0);
    }
}

// The tile that is already selected and indices outside 0 to 7 change nothing; otherwise the mark
// moves from the old tile to the new one.
void CDlgPreview::SelectTile(int nTile)
{
    if (nTile == m_nSelTile || nTile < 0 || nTile >= kPageSize)
        return;
    m_wndTiles[m_nSelTile].SetSelected(FALSE);
    m_wndTiles[nTile].SetSelected(TRUE);
    m_nSelTile = nTile;
}

void CDlgPreview::ShowRecordInTile(int nTile, int nRecord)
{
    // The caller must have set m_pRecords and must pass a record index in range; nothing is
    // checked here.
    CWndPreview& tile = m_wndTiles[nTile];
    const SEARCH_FILE_RECORD& record = (*m_pRecords)[nRecord];
    // A record without a picture path keeps the tile's current image, which after ResetTiles is
    // the background.
    if (record.szPreview[0]) {
        wchar_t path[MAX_PATH] = {};
        Acsii2Unicode(record.szPreview, path, MAX_PATH);
        tile.SetImage(path);
    }
    // Also a record without a picture can be opened: the video dialog then asks for a
    // password or reports what is wrong, which the preview may not.
    tile.SetRecordIndex(nRecord);
    tile.SetRecord(&record);
}

LRESULT CDlgPreview::OnPreviewItem(WPARAM wParam, LPARAM lParam)
{
    // lParam carries the tile index and wParam the kind of action. The tile's record index is -1
    // when the tile holds no record.
    const int nTile = static_cast<int>(lParam);
    if (nTile < 0 || nTile >= kTileCount)
        return 0;
    const int nRecord = m_wndTiles[nTile].GetRecordIndex();
    CMainServices* main = Main();
    const HWND hMain = main ? main->GetMainHwnd() : nullptr;
    switch (wParam) {
    case CWndPreview::kItemSelect:
        SelectTile(nTile);
        break;
    case CWndPreview::kItemOpen:
        SelectTile(nTile);
        // Opening needs a record index of 0 or more and a main window. The record travels as its
        // index into the list.
        if (nRecord >= 0 && hMain) {
            ::PostMessage(hMain, WM_SWITCH_PAGE, kVideoPage, 0);
            ::SendMessage(hMain, WM_PREVIEW_PLAY, kPlayRecord, nRecord);
        }
        break;
    case CWndPreview::kItemMenu:
        // Sent, not posted: the index is resolved against the list the user sees now,
        // so a list replaced in between never lets the menu act on another record.
        if (hMain)
            ::SendMessage(hMain, WM_RECORD_MENU, static_cast<WPARAM>(nRecord), 0);
        break;
    default:
        break;
    }
    return 0;
}

// ---- paging

int CDlgPreview::ClampPage(int nPage, int nPageCount)
{
    // Example: with 5 pages, page 0 gives 1 and page 9 gives 5. A page count of 0 is treated as 1,
    // so the result is never below 1.
    return std::max(1, std::min(nPage, std::max(1, nPageCount)));
}

int CDlgPreview::PageForButton(int nId, int nPage, int nPageCount)
{
    switch (nId) {
    case IDC_PREVIEW_PREV:
        return ClampPage(nPage - 1, nPageCount);
    case IDC_PREVIEW_NEXT:
        return ClampPage(nPage + 1, nPageCount);
    case IDC_PREVIEW_FIRST:
        return 1;
    case IDC_PREVIEW_LAST:
        // Clamping the count itself makes LAST give page 1 for an empty list.
        return ClampPage(nPageCount, nPageCount);
    default:
        return nPage;
    }
}

void CDlgPreview::PageCommand(int nId)
{
    // A button that does not move the page, such as Prev on page 1, does nothing. Otherwise the
    // edit shows the new page before GoToPage makes it.
    const int p = PageForButton(nId, m_nPage, m_nPageCount);
    if (p == m_nPage)
        return;
    m_nPage = p;
    UpdatePageEdit();
    GoToPage(p);
}

void CDlgPreview::OnBtnPrev()
{
    PageCommand(IDC_PREVIEW_PREV);
}

void CDlgPreview::OnBtnNext()
{
    PageCommand(IDC_PREVIEW_NEXT);
}

void CDlgPreview::OnBtnFirst()
{
    PageCommand(IDC_PREVIEW_FIRST);
}

void CDlgPreview::OnBtnLast()
{
    PageCommand(IDC_PREVIEW_LAST);
}

void CDlgPreview::OnBtnGoTo()
{
    const int old = m_nPage;
    // A failed read of the edit returns without paging.
    if (!UpdateData(TRUE))
        return;
    // Example: typing 12 with 5 pages clamps to 5 and rewrites the edit. The page is made only
    // when it differs from the page shown before the read.
    const int p = ClampPage(m_nPage, m_nPageCount);
    if (p != m_nPage) {
        m_nPage = p;
        UpdatePageEdit();
    }
    if (m_nPage != old)
        GoToPage(m_nPage);
}

void CDlgPreview::UpdatePageEdit()
{
    // Before the window exists there is no edit to write.
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CDlgPreview::GoToPage(int nPage)
{
    // Pages outside 1 to m_nPageCount are ignored, so a list with no pages never starts a worker.
    if (nPage < 1 || nPage > m_nPageCount)
        return;
    // The buttons stay disabled until OnListsReady sees this run end. m_nMakePage is written under
    // the lock because the worker reads it.
    EnablePageButtons(FALSE);
    m_nPage = nPage;
    {
        CAutoLock lock(&m_lock);
        m_nMakePage = nPage;
    }
    ResetTiles();
    StartPreviewThread();
}

void CDlgPreview::ShowPreviewID(int nRecord)
{
    if (!m_pRecords || nRecord < 0 || nRecord >= static_cast<int>(m_pRecords->size()))
        return;
    // Example: record 17 is on page 17 / 8 + 1 = 3.
    const int p = PageOfRecord(nRecord);
    if (p == m_nPage)
        return;
    // A page still being made is left for the chosen one: GoToPage stops its worker first.
    m_nPage = p;
    UpdatePageEdit();
    GoToPage(p);
}

void CDlgPreview::EnablePageButtons(BOOL bEnable)
{
    for (CCxOrvexButton* b : {&m_btnPrev, &m_btnNext, &m_btnLast, &m_btnGoTo, &m_btnFirst}) {
        if (b->GetSafeHwnd())
            b->EnableWindow(bEnable);
    }
}

void CDlgPreview::ShowCounts(int nPages, int nRecords)
{
    // 16 characters hold any int written with %d.
    wchar_t text[16] = {};
    std::swprintf(text, 16, L"%d", nPages);
    SetDlgItemText(IDC_PREVIEW_PAGES, text);
    std::swprintf(text, 16, L"%d", nRecords);
    SetDlgItemText(IDC_PREVIEW_RECORDS, text);
}

// ---- the list and its pictures

void CDlgPreview::SetRecords(std::vector<SEARCH_FILE_RECORD>* pRecords)
{
    if (!pRecords)
        return;
    StopPreviewThread();
    const int n = static_cast<int>(pRecords->size());
    {
        CAutoLock lock(&m_lock);
        m_pRecords = pRecords;
        // The new generation makes TakeResult drop results of the previous list. The caller starts
        // the worker for page 1.
        ++m_nListGen;
        m_nMakePage = 1;
        if (CMainServices* main = Main())
            m_plugin = main->GetPluginName();
    }
    // The folder is ensured before the sweep, so the sweep keeps only the files named by records
    // of the new list.
    EnsurePictureFolder();
    SweepPictureFolder(FALSE);
    // Example: 17 records give (17 + 7) / 8 = 3 pages.
    m_nPageCount = PageCountOf(n);
    m_nPage = 1;
    ShowCounts(m_nPageCount, n);
    UpdatePageEdit();
}

void CDlgPreview::StopPreviewThread()
{
    m_threadPreview.Stop(INFINITE);
}

DWORD WINAPI CDlgPreview::PreviewThreadProc(LPVOID param)
{
    auto* self = static_cast<CDlgPreview*>(param);
    // The thread entry receives the grid as param and runs MakePagePreviews with the grid's own
    // thread object.
    return static_cast<DWORD>(self->MakePagePreviews(&self->m_threadPreview));
}

void CDlgPreview::StartPreviewThread()
{
    // Any running grid worker is stopped first, so at most one of them runs at a time.
    StopPreviewThread();
    m_threadPreview.Start(&CDlgPreview::PreviewThreadProc, this);
}

int CDlgPreview::MakePagePreviews(CThreadBase* pThread)
{
    std::vector<SEARCH_FILE_RECORD>* list = nullptr;
    unsigned gen = 0;
    int page = 0;
    PLUGIN_NAME plugin{};
    std::wstring folder;
    size_t size = 0;
    {
        // Everything the run needs is copied once under the lock. After that only single records
        // are copied, each under the lock.
        CAutoLock lock(&m_lock);
        list = m_pRecords;
        gen = m_nListGen;
        page = m_nMakePage;
        plugin = m_plugin;
        folder = m_strFolder;
        size = list ? list->size() : 0;
    }
    // The run id goes back with WM_LISTS_READY so OnListsReady can tell this run's end from
    // another worker's.
    const WPARAM runId = pThread ? pThread->GetRunId() : 0;
    if (!list || page < 1 || size == 0) {
        // Nothing to make; the grid still gets its page buttons back.
        ::PostMessage(m_hWndSelf, WM_LISTS_READY, runId, 0);
        return 0;
    }
    const HANDLE stop = pThread ? pThread->GetStopEvent() : nullptr;
    // Example: page 3 covers records 16 to 23, or 16 to size - 1 when the list is shorter.
    const size_t first = static_cast<size_t>(page - 1) * kPageSize;
    const size_t last = std::min(first + kPageSize - 1, size - 1);
    for (size_t i = first; i <= last && i - first < kPageSize; ++i) {
        // The stop event is polled without waiting before each record.
        if (stop && ::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0)
            break;
        SEARCH_FILE_RECORD record;
        {
            CAutoLock lock(&m_lock);
            // A changed generation or a shortened list ends the loop. The copy lets the slow open
            // and capture run without the lock.
            if (m_nListGen != gen || i >= list->size())
                break;
            std::memcpy(&record, &(*list)[i], sizeof record);
        }
        PREVIEW_RESULT result{gen, page, static_cast<int>(i), std::wstring(), FALSE};
        // Only records without a picture are made, and only when a folder exists. The others still
        // yield a result with bMade FALSE, so TakeResult shows them in their tile.
        if (!record.szPreview[0] && !folder.empty())
            result.bMade = MakeOne(record, plugin, folder, &result.strPath);
        {
            CAutoLock lock(&m_lock);
            m_results.push_back(std::move(result));
        }
        // Only a wake-up: a result whose post is lost waits for the next one, or goes with
        // the grid.
        ::PostMessage(m_hWndSelf, WM_PREVIEW_MADE, 0, 0);
    }
    ::PostMessage(m_hWndParent, WM_LISTS_READY, 0, 0);
    ::PostMessage(m_hWndSelf, WM_LISTS_READY, runId, 0);
    return 0;
}

BOOL CDlgPreview::MakeOne(const SEARCH_FILE_RECORD& record, const PLUGIN_NAME& plugin,
                          const std::wstring& folder, std::wstring* path)
{
    // The shared counter gives every picture a distinct name across all calls and both workers.
    static std::atomic<unsigned> s_nNext{0};
    CStrovaPlayer player;
    // No window: the picture is taken from the decoded frame, and a worker shows nothing.
    if (player.OpenFileNoPrompt(&plugin, &record.group, record.group.nChannel, nullptr, 1, nullptr, 0, 0) !=
        0)
        return FALSE;
    // The first frame is decoded before the capture so that a picture is there to take; the file
    // is closed before the result is checked.
    player.PlayFirstFrame();
    const std::wstring name = folder + L"preview" + std::to_wstring(++s_nNext) + L".bmp";
    const BOOL captured = player.Capture(0, name.c_str(), 0);
    player.CloseFile();
    // Only a picture that exists is kept, so a failed capture is tried again next time.
    if (!captured || ::GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
        ::DeleteFileW(name.c_str());
        return FALSE;
    }
    *path = name;
    return TRUE;
}

LRESULT CDlgPreview::OnPreviewMade(WPARAM, LPARAM)
{
    // The whole queue is swapped out under the lock and handled without it, so one wake-up takes
    // every result waiting.
    std::deque<PREVIEW_RESULT> results;
    {
        CAutoLock lock(&m_lock);
        results.swap(m_results);
    }
    for (const PREVIEW_RESULT& result : results)
        TakeResult(result);
    return 0;
}

void CDlgPreview::TakeResult(const PREVIEW_RESULT& result)
{
    const int i = result.nRecord;
    bool keep = false;
    {
        CAutoLock lock(&m_lock);
        // A result is current only for the present list generation and an index still in range.
        // Stale results are dropped, and any file they made is deleted.
        const bool current =
            result.nListGen == m_nListGen && m_pRecords && i >= 0 && i < static_cast<int>(m_pRecords->size());
        if (!current) {
            if (result.bMade)
                ::DeleteFileW(result.strPath.c_str());
            return;
        }
        SEARCH_FILE_RECORD& record = (*m_pRecords)[i];
        // The other worker may have made this record's picture first.
        char ansi[STROVA_PATH_SIZE] = {};
        // The path is written only while the record has none and the narrow path fits in szPreview
        // with its terminator. Otherwise the new file is deleted below.
        if (result.bMade && !record.szPreview[0] &&
            Unicode2Acsii(result.strPath.c_str(), ansi, sizeof ansi) > 0 &&
            std::strlen(ansi) < STROVA_PATH_SIZE - 1) {
            std::memcpy(record.szPreview, ansi, sizeof ansi);
            keep = true;
        }
    }
    if (result.bMade && !keep)
        ::DeleteFileW(result.strPath.c_str());
    // Results of a page the user has left only fill the list.
    if (result.nPage == m_nPage && PageOfRecord(i) == m_nPage)
        ShowRecordInTile(i % kPageSize, i);
}

LRESULT CDlgPreview::OnListsReady(WPARAM wParam, LPARAM)
{
    // The list worker's end while the grid's own worker makes another page: that page
    // is not done yet.
    if (m_threadPreview.IsStarted() && wParam != m_threadPreview.GetRunId())
        return 0;
    // This is reached when no grid worker runs or when the grid worker's own run ended. The
    // buttons come back and the finished worker is joined.
    EnablePageButtons(TRUE);
    StopPreviewThread();
    return 0;
}

std::wstring CDlgPreview::GetPictureFolder() const
{
    // Read under the lock because worker setup and SetRecords share the folder string.
    CAutoLock lock(&m_lock);
    return m_strFolder;
}

std::wstring CDlgPreview::EnsurePictureFolder()
{
    CAutoLock lock(&m_lock);
    // The folder is reused while it still exists on disk. Otherwise a new one is made under the
    // runtime folder, then under the temp path with a '/' added.
    if (!m_strFolder.empty() && ::GetFileAttributesW(m_strFolder.c_str()) != INVALID_FILE_ATTRIBUTES)
        return m_strFolder;
    m_strFolder = MakePrivateFolder(vantor::win::GetRuntimeFolder());
    // If both attempts fail, the folder stays empty and MakePagePreviews makes no pictures.
    if (m_strFolder.empty()) {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        std::wstring base = temp;
        if (!base.empty() && base.back() != L'/')
            base += L'/';
        m_strFolder = MakePrivateFolder(base);
    }
    return m_strFolder;
}

void CDlgPreview::SweepPictureFolder(BOOL bAll)
{
    // With bAll FALSE, every plain file that no record of the current list names is deleted. With
    // bAll TRUE, all files are deleted, the folder is removed and forgotten. Subfolders are never
    // touched.
    CAutoLock lock(&m_lock);
    if (m_strFolder.empty())
        return;
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    // Names are collected first and deleted only after FindClose.
    const HANDLE find = ::FindFirstFileW((m_strFolder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(m_strFolder + data.cFileName);
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    for (const std::wstring& path : names) {
        // Each file is compared with every record's picture path, so the cost grows with files
        // times records.
        const bool named =
            !bAll && m_pRecords &&
            std::any_of(m_pRecords->begin(), m_pRecords->end(), [&path](const SEARCH_FILE_RECORD& r) {
                return r.szPreview[0] && SamePath(r.szPreview, path);
            });
        if (!named)
            ::DeleteFileW(path.c_str());
    }
    if (bAll) {
        ::RemoveDirectoryW(m_strFolder.c_str());
        m_strFolder.clear();
    }
}
