/*
 * Builds the snapshot report page and runs its notes window. OnInitDialog reads the map settings,
 * creates the nine picture windows (showing only those with a snapshot) and the notes window, then
 * places the two windows side by side and locks them. Clicking a picture sends its index back, so
 * the notes show that snapshot and SaveAs exports it. Print captures the map window to a temporary
 * bitmap before printing; DrawPrintPage draws page 1 itself and hands every other page to the
 * notes. OnDestroy frees the map, the notes and the picture windows, and deletes every snapshot
 * file and the map capture.
 */
#include "export/DlgGetPicture.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>

#include "platform/afx/FileDialog.h"
#include "platform/win/Win32.h"

#include "common/ImgBase.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "res/Resource.h"
#include "shell/SaveFailure.h"
#include "shell/Setting.h"
#include "shell/ShellUtil.h"
#include "export/DlgPrintNotes.h"

namespace
{
// The marker timer polls every half second until the map has loaded, and then fires once.
constexpr UINT_PTR kMarkerTimer = 1;
constexpr UINT kMarkerMs = 500;
// The map opens at this zoom level rather than the zoom read from the settings.
constexpr int kReportZoom = 16;
// Screen cells are 352 x 120 (the page's grid), printed cells 352 x 240.
constexpr double kCellRatio = 120.0 / 352.0;
constexpr double kPrintCellRatio = 240.0 / 352.0;
// Tries at a private capture name before giving up.
constexpr int kCaptureTries = 8;

// Stops at the first zero or at size, whichever comes first, so a field filled to its end without
// a terminator is still read within bounds.
CString FieldText(const char* field, std::size_t size)
{
    std::string text(field, strnlen(field, size));
    return CString(text.c_str());
}

// Converts the child's screen rectangle into the parent's client coordinates, which is the space
// MoveWindow uses for child windows.
CRect ChildRect(CWnd* parent, CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

// Whether the file begins with the signature of its kind.
BOOL HasSignature(const CString& path, const char* magic, std::size_t size)
{
    // The file is opened for reading and shared with other readers; a file that is missing or
    // cannot be opened counts as having no signature.
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    char head[4] = {};
    DWORD read = 0;
    // A file shorter than size gives FALSE. head holds 4 bytes, which is enough for the 2- and
    // 3-byte signatures used here.
    const BOOL ok = ::ReadFile(file, head, static_cast<DWORD>(size), &read, nullptr) && read == size;
    ::CloseHandle(file);
    return ok && std::memcmp(head, magic, size) == 0;
}

// Writes the picture of `sources` (tried in order) to `path` as a file of `type`: a source that
// is already of that kind is copied, any other is decoded and encoded, so that the file is what
// its name says.
BOOL SavePictureAs(const CString* sources, int count, int type, const CString& path)
{
    // The BMP type checks for 2 leading bytes; every other type is checked against the 3-byte
    // signature.
    const char* magic = type == CImgBase::SAVE_BMP ? "BM" : "\xFF\xD8\xFF";
    const std::size_t size = type == CImgBase::SAVE_BMP ? 2 : 3;
    // Only the first source is checked for a direct copy, which keeps the file's bytes unchanged.
    // The FALSE argument overwrites an existing target, and the save dialog has already asked
    // before replacing one.
    if (count > 0 && HasSignature(sources[0], magic, size))
        return ::CopyFileW(sources[0], path, FALSE);
    // Otherwise each source is loaded in turn, and the first one that loads is saved in the
    // requested type; if none loads, the result is FALSE.
    std::unique_ptr<CImgBase> image(CImgBase::Create());
    for (int i = 0; i < count; ++i)
        if (image->Load(sources[i]))
            return image->Save(type, path);
    return FALSE;
}
} // namespace

// Clicks and double clicks on the picture windows both arrive as WM_SNAPSHOT_SELECT. Enter and
// Escape are handled in PreTranslateMessage instead.
BEGIN_MESSAGE_MAP(CDlgGetPicture, CDlgPopupBase)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_REPORT_CENTER, OnCenterVehicle)
    ON_MESSAGE(WM_SNAPSHOT_SELECT, OnSnapshotSelect)
END_MESSAGE_MAP()

CDlgGetPicture::CDlgGetPicture(CWnd* pParent) : CDlgPopupBase(IDD_GET_PICTURE, pParent)
{
}

// After OnDestroy these pointers are null and the deletes do nothing; they free whatever is left
// when OnDestroy did not run.
CDlgGetPicture::~CDlgGetPicture()
{
    for (CWndImg*& p : m_pPictures) {
        delete p;
        p = nullptr;
    }
    delete m_pNotes;
}

// Appends to the list already held and keeps at most kMaxPictures entries, dropping any later
// bases. It has to be called before OnInitDialog for the pictures to be shown.
void CDlgGetPicture::SetPictures(const std::vector<std::wstring>& bases)
{
    for (const std::wstring& base : bases)
        if (static_cast<int>(m_vecPictures.size()) < kMaxPictures)
            m_vecPictures.push_back(base);
}

// There is no bounds check, so i must be a valid index into m_vecPictures.
CString CDlgGetPicture::PictureFile(int i, const wchar_t* extension) const
{
    return CString(m_vecPictures[static_cast<std::size_t>(i)].c_str()) + extension;
}

BOOL CDlgGetPicture::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // zoom is read but not used. The saved longitude and latitude only fill in fields the caller
    // left empty.
    int mapType = 0, zoom = 0;
    CString page, longitude, latitude;
    CSetting::GetInstance()->GetMapParam(&mapType, &page, &longitude, &latitude, &zoom);
    if (m_strLongitude.IsEmpty())
        m_strLongitude = longitude;
    if (m_strLatitude.IsEmpty())
        m_strLatitude = latitude;
    // No map leaves the area empty; the marker waits for a loaded map.
    if (CWnd* host = GetDlgItem(IDC_REPORT_MAP))
        m_map.InitMap(mapType, host->m_hWnd, m_strLongitude, m_strLatitude, kReportZoom);
    // The vehicle marker can only be placed once the map has loaded, so OnTimer polls for that.
    SetTimer(kMarkerTimer, kMarkerMs, nullptr);
    SetTexts();

    // Created without WS_VISIBLE and with zero size, so the print window stays hidden.
    m_wndPrint.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 0, 0), this, kPrintWndId);
    m_wndPrint.SetOwner(this);
    // All nine windows are always created, so every grid cell has one. Each window knows its index
    // and reports clicks with it; windows without a snapshot start hidden.
    for (int i = 0; i < kMaxPictures; ++i) {
        m_pPictures[i] = new CWndImg;
        m_pPictures[i]->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                               kFirstPictureId + i);
        m_pPictures[i]->SetItemIndex(i);
        m_pPictures[i]->SetLButtonDownNotify(m_hWnd, WM_SNAPSHOT_SELECT);
        m_pPictures[i]->SetDblClkNotify(m_hWnd, WM_SNAPSHOT_SELECT);
        if (i < static_cast<int>(m_vecPictures.size()))
            m_pPictures[i]->SetImageFile(PictureFile(i, L".bmp"));
        else
            m_pPictures[i]->ShowWindow(SW_HIDE);
    }
    // The order matters. The notes must exist before ArrangeWindows places them, and
    // LayoutControls returns early if the first picture window is missing.
    OpenPrintNotes();
    ArrangeWindows();
    LayoutControls();
    return TRUE;
}

void CDlgGetPicture::SetTexts()
{
    SetWindowText(LangText(TextId::ReportTitle));
    SetDlgItemText(IDC_REPORT_CENTER, LangText(TextId::ReportCenter));
    SetDlgItemText(IDC_REPORT_MAP_NOTE, LangText(TextId::ReportMapNote));
    // Set once here; DrawPrintPage reads these two lines back from the controls for the printed
    // page.
    SetDlgItemText(IDC_REPORT_SPEED, LangText(TextId::VehicleSpeed) + L": " + m_strSpeed);
    SetDlgItemText(IDC_REPORT_DRIVER,
                   LangText(TextId::Driver) + L": " +
                       FieldText(m_stTerminal.szDriverNumber, sizeof m_stTerminal.szDriverNumber));
}

// Creates the notes window once, modeless and without a parent; later calls do nothing. Selecting
// picture 0 makes the notes show the first snapshot from the start.
void CDlgGetPicture::OpenPrintNotes()
{
    if (m_pNotes)
        return;
    m_pNotes = new CDlgPrintNotes(nullptr);
    m_pNotes->Create(IDD_PRINT_NOTES, nullptr);
    m_pNotes->ShowWindow(SW_SHOW);
    // This pointer lets the notes' buttons, close and Escape reach back to this page.
    m_pNotes->m_pOwner = this;
    m_nCurPicture = 0;
    if (!m_vecPictures.empty())
        m_pNotes->SetPicture(PictureFile(0, L".bmp"));
}

void CDlgGetPicture::ArrangeWindows()
{
    // The work area leaves out the taskbar. If it cannot be read, the full primary screen size is
    // used instead.
    RECT work{};
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
        work = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    CRect rc;
    GetWindowRect(&rc);
    const RECT page = PlaceBesideNotes(work, SIZE{rc.Width(), rc.Height()});
    const int width = page.right - page.left;
    const int height = page.bottom - page.top;
    SetWindowPos(nullptr, page.left, page.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The notes window goes directly to the right of the page, with the same top edge and the same
    // size.
    if (m_pNotes)
        m_pNotes->SetWindowPos(nullptr, page.right, page.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Locking comes last. From then on the page refuses every move and resize, and the notes
    // refuse every move, so the pair stays together.
    m_bLocked = TRUE;
    if (m_pNotes)
        m_pNotes->m_bLocked = TRUE;
}

RECT CDlgGetPicture::PlaceBesideNotes(const RECT& work, SIZE size)
{
    // Both windows keep their size where it fits, else share the work area's width and take
    // its height, so that neither title bar nor button row lies off the screen.
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    int width = size.cx;
    int height = size.cy;
    if (workWidth > 0 && workWidth < 2 * width)
        width = workWidth / 2;
    if (workHeight > 0 && workHeight < height)
        height = workHeight;
    // Centers the pair in the work area. Work 1920 x 1040 with size 800 x 600 gives x = 160 and y
    // = 220. Size 1000 x 1200 shrinks to 960 x 1040 at 0, 0.
    const int x = work.left + (workWidth - 2 * width) / 2;
    const int y = work.top + (workHeight - height) / 2;
    return RECT{x, y, x + width, y + height};
}

// Picks the first of 1 x 2, 2 x 2, 2 x 3 and 3 x 3 that holds count; 5 gives 2 rows by 3 columns.
// Counts above 9 still get 3 x 3. Zero or a negative count gives 1 row and 0 columns, which hides
// every picture.
void CDlgGetPicture::GetGridSize(int count, int& rows, int& columns)
{
    if (count <= 2) {
        rows = 1;
        columns = std::max(count, 0);
    } else if (count <= 4) {
        rows = columns = 2;
    } else if (count <= 6) {
        rows = 2;
        columns = 3;
    } else {
        rows = columns = 3;
    }
}

void CDlgGetPicture::LayoutControls()
{
    CWnd* driver = GetDlgItem(IDC_REPORT_DRIVER);
    CWnd* speed = GetDlgItem(IDC_REPORT_SPEED);
    CWnd* center = GetDlgItem(IDC_REPORT_CENTER);
    CWnd* note = GetDlgItem(IDC_REPORT_MAP_NOTE);
    CWnd* map = GetDlgItem(IDC_REPORT_MAP);
    // Returns early until OnInitDialog has created the pictures, because OnSize can run before
    // that.
    if (!driver || !speed || !center || !note || !map || !m_pPictures[0])
        return;
    CRect rc;
    GetClientRect(&rc);
    // Uses a fixed 30-pixel top margin. The driver line sits at the left and the speed line at the
    // horizontal middle, both at the driver line's height.
    const int y0 = rc.top + 30;
    const CRect driverRect = ChildRect(this, driver);
    driver->MoveWindow(rc.left + 10, y0, driverRect.Width(), driverRect.Height());
    speed->MoveWindow((rc.right - rc.left) / 2 + rc.left, y0, ChildRect(this, speed).Width(),
                      driverRect.Height());
    const int gridTop = y0 + driverRect.Height() + 10;

    const CRect button = ChildRect(this, center);
    // The button row ends 30 pixels above the bottom edge. The center button is right-aligned and
    // the map note sits at the left, both at the button's height.
    const int by = rc.bottom - 30 - button.Height();
    center->MoveWindow(rc.right - 10 - button.Width(), by, button.Width(), button.Height());
    note->MoveWindow(rc.left + 10, by, ChildRect(this, note).Width(), button.Height());

    int rows = 0, columns = 0;
    GetGridSize(static_cast<int>(m_vecPictures.size()), rows, columns);
    CRect grid(rc.left + 10, gridTop, rc.right - 10, gridTop);
    if (columns > 0) {
        // Each cell's height comes from its width. Width 1000 with 3 columns gives 333.3 x 120/352
        // = 113, so the grid is 339 high.
        const int h = static_cast<int>(static_cast<double>(grid.Width()) / columns * kCellRatio);
        // The grid is as high as its columns' cells, whatever the number of rows.
        grid.bottom = gridTop + h * columns;
    }
    LayoutPictures(grid, rows, columns);
    // The map takes the space between the grid and the button row. std::max keeps its height from
    // going negative in a small window.
    map->MoveWindow(rc.left + 10, grid.bottom + 10, rc.Width() - 20,
                    std::max(0, by - 30 - (grid.bottom + 10)));
    m_map.MoveWnd();
}

void CDlgGetPicture::LayoutPictures(const CRect& grid, int rows, int columns)
{
    // Without a grid, every picture window is hidden.
    if (rows <= 0 || columns <= 0) {
        for (CWndImg* p : m_pPictures)
            if (p)
                p->ShowWindow(SW_HIDE);
        return;
    }
    // Every cell except the first in its row or column starts 2 pixels in, and every cell except
    // the last ends 2 pixels short. The last column and row reach the grid's edge and take up the
    // division's remainder. For example, width 900 with 3 columns gives w = 300, and the second
    // cell runs from left+302 to left+600.
    const int w = grid.Width() / columns;
    const int cellHeight = grid.Height() / rows;
    // If the grid is too small to divide, the windows stay where they were.
    if (w == 0 || cellHeight == 0)
        return;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Cells are indexed row by row. Every cell in the grid is shown, including cells past
            // the snapshot count, which were never given an image.
            CWndImg* p = m_pPictures[row * columns + column];
            const int x = grid.left + column * w + (column ? 2 : 0);
            const int y = grid.top + row * cellHeight + (row ? 2 : 0);
            const int right = column == columns - 1 ? grid.right : x + w - 2;
            const int bottom = row == rows - 1 ? grid.bottom : y + cellHeight - 2;
            p->MoveWindow(x, y, right - x, bottom - y);
            p->ShowWindow(SW_SHOW);
        }
    }
}

// The timer is killed only after the map reports that it has loaded, so the marker is placed
// exactly once.
void CDlgGetPicture::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kMarkerTimer || !m_map.IsLoadComplete())
        return;
    // The map wrapper escapes the texts for the vehicle's HTML popup.
    m_map.UpdateVehicle(0, L" ", m_strLongitude, m_strLatitude, m_strSpeed, L"", m_nDirection);
    OnCenterVehicle();
    KillTimer(kMarkerTimer);
}

void CDlgGetPicture::OnCenterVehicle()
{
    // Both coordinates are needed; if either is empty, the map view is left as it is.
    if (!m_strLongitude.IsEmpty() && !m_strLatitude.IsEmpty())
        m_map.SetCenter(m_strLongitude, m_strLatitude);
}

// wParam carries the picture's index, and values outside the loaded snapshots are ignored. The
// chosen index is the one SaveAs exports and the notes show.
LRESULT CDlgGetPicture::OnSnapshotSelect(WPARAM wParam, LPARAM)
{
    const int index = static_cast<int>(wParam);
    if (index < 0 || index >= static_cast<int>(m_vecPictures.size()))
        return 0;
    m_nCurPicture = index;
    if (m_pNotes)
        m_pNotes->SetPicture(PictureFile(index, L".bmp"));
    return 0;
}

void CDlgGetPicture::SaveAs()
{
    if (m_vecPictures.empty())
        return;
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    CString name;
    const CString plate = FieldText(m_stTerminal.szPlateNumber, sizeof m_stTerminal.szPlateNumber);
    // The proposed name is the plate, the local date and time, and the 1-based picture number.
    // Without a plate, the date is written with dashes and separated from the time by a space.
    if (!plate.IsEmpty())
        name.Format(L"%s_%04d%02d%02d_%02d%02d%02d_%d", plate.GetString(), st.wYear, st.wMonth, st.wDay,
                    st.wHour, st.wMinute, st.wSecond, m_nCurPicture + 1);
    else
        name.Format(L"%04d-%02d-%02d %02d-%02d-%02d_%d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                    st.wSecond, m_nCurPicture + 1);
    // The default extension is jpg. OFN_OVERWRITEPROMPT asks before replacing a file, and
    // OFN_NOCHANGEDIR keeps the process's working directory.
    CFileDialog dialog(FALSE, L"*.jpg", name, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                       L"JPG File (*.jpg)|*.jpg|BMP File(*.bmp)|*.bmp||", this);
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // A path without a dot is dropped silently. Any extension other than jpg or bmp leaves saved
    // TRUE, so nothing is written and nothing is reported.
    const int dot = path.ReverseFind(L'.');
    if (path.IsEmpty() || dot < 0)
        return;
    CString extension = path.Mid(dot + 1);
    extension.MakeLower();
    const CString jpg = PictureFile(m_nCurPicture, L".jpg"), bmp = PictureFile(m_nCurPicture, L".bmp");
    BOOL saved = TRUE;
    // Writing the picture afresh (no file of the chosen kind to copy) sets no error code:
    // cleared, a stale one is not shown as the reason.
    ::SetLastError(ERROR_SUCCESS);
    if (extension == L"jpg") {
        // The file of the chosen kind is listed first so it can be copied as it is; the other file
        // is the fallback to re-encode.
        const CString sources[] = {jpg, bmp};
        saved = SavePictureAs(sources, 2, CImgBase::SAVE_JPEG, path);
    } else if (extension == L"bmp") {
        const CString sources[] = {bmp, jpg};
        saved = SavePictureAs(sources, 2, CImgBase::SAVE_BMP, path);
    }
    if (!saved)
        ReportSaveFailure(L"CDlgGetPicture::SaveAs---1", path, ::GetLastError());
}

// The previous capture is deleted from disk on every call. Passing an empty path only deletes it,
// which is how OnDestroy uses it.
void CDlgGetPicture::SetMapImageFile(const CString& path)
{
    if (!m_strMapImage.IsEmpty())
        ::DeleteFileW(m_strMapImage);
    m_strMapImage = path;
}

void CDlgGetPicture::Print()
{
    // The wait cursor is shown only during the capture and is restored before printing starts.
    HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    CWnd* map = GetDlgItem(IDC_REPORT_MAP);
    CString capture;
    // Tries up to kCaptureTries fresh temporary names and stops at the first capture that
    // succeeds. With no map window, nothing is captured.
    for (int i = 0; i < kCaptureTries && map && capture.IsEmpty(); ++i) {
        const CString name = MakeTempFileName(L"vantor", L".bmp");
        if (!name.IsEmpty() && CPrintWnd::CaptureWindowToBmp(map->m_hWnd, name))
            capture = name;
    }
    // A capture that could not be written leaves the map area of the page empty.
    SetMapImageFile(capture);
    ::SetCursor(previous);
    m_wndPrint.Print();
}

void CDlgGetPicture::DrawPrintPage(int nPage, HDC hdc, const RECT& page, double scaleX, double scaleY)
{
    // Page 1 is the report itself. Every other page number is drawn by the notes, and left blank
    // if they are already gone.
    if (nPage != 1) {
        if (m_pNotes)
            m_pNotes->DrawNotesPage(hdc, page, scaleX, scaleY);
        return;
    }
    // Margins and gaps are fixed units scaled per axis; a scale of 2 gives a top of 120, a margin
    // of 156 and a gap of 20.
    int y = static_cast<int>(60 * scaleY);
    const int m = static_cast<int>(78 * scaleX);
    const int g = static_cast<int>(10 * scaleY);
    CDlgPrintNotes::DrawTitle(hdc, page, scaleX, &y, LangText(TextId::ReportTitle));
    y += 2 * g;
    CString driver, speed;
    GetDlgItemText(IDC_REPORT_DRIVER, driver);
    GetDlgItemText(IDC_REPORT_SPEED, speed);
    // The notes' font: a printer's default font is too small to read at its resolution.
    HFONT font = CDlgPrintNotes::CreateNotesFont(hdc);
    // The old font is selected back in before the new one is deleted, because a font that is still
    // selected into the device context must not be deleted.
    HGDIOBJ old = ::SelectObject(hdc, font);
    ::SetBkMode(hdc, TRANSPARENT);
    ::TextOutW(hdc, m, y, driver, driver.GetLength());
    ::TextOutW(hdc, (page.right - page.left) / 2, y, speed, speed.GetLength());
    ::SelectObject(hdc, old);
    ::DeleteObject(font);
    // The step below the text lines is the driver control's screen height times scaleY. Without
    // the control, driverRect stays empty and y moves only by the gap.
    CWnd* driverWnd = GetDlgItem(IDC_REPORT_DRIVER);
    CRect driverRect;
    if (driverWnd)
        driverWnd->GetWindowRect(&driverRect);
    y += static_cast<int>(scaleY * driverRect.Height());
    y += g;

    int rows = 0, columns = 0;
    GetGridSize(static_cast<int>(m_vecPictures.size()), rows, columns);
    if (rows > 0 && columns > 0) {
        RECT grid{page.left + m, y, page.right - m, y};
        // Printed cells are 240/352 of their width, and the grid is one cell high per row. Width
        // 2000 with 3 columns gives 666.7 x 240/352 = 454 per row.
        const int h =
            static_cast<int>(static_cast<double>(grid.right - grid.left) / columns * kPrintCellRatio);
        grid.bottom = y + h * rows;
        DrawPictureGrid(grid, rows, columns, scaleX, scaleY, hdc);
        y = grid.bottom + g;
    }
    CWnd* map = GetDlgItem(IDC_REPORT_MAP);
    CRect mapRect;
    if (map)
        map->GetWindowRect(&mapRect);
    // The map capture, if Print made one, fills the width between the margins below the grid, at
    // the map control's screen height times scaleY. The target rectangle is divided back by the
    // scales, as on the notes page.
    CImgBase* image = CImgBase::Create();
    if (image && !m_strMapImage.IsEmpty() && image->Load(m_strMapImage)) {
        const RECT r{static_cast<int>((page.left + m) / scaleX), static_cast<int>(y / scaleY),
                     static_cast<int>((page.right - m) / scaleX),
                     static_cast<int>((y + static_cast<int>(scaleY * mapRect.Height())) / scaleY)};
        image->DrawToRect(hdc, &r);
    }
    delete image;
}

void CDlgGetPicture::DrawPictureGrid(const RECT& grid, int rows, int columns, double scaleX, double scaleY,
                                     HDC hdc)
{
    const int w = (grid.right - grid.left) / columns;
    const int c = (grid.bottom - grid.top) / rows;
    if (w == 0 || c == 0)
        return;
    // The 2-unit gap is scaled by scaleX and is also used between rows.
    const int p = static_cast<int>(2 * scaleX);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            RECT cell;
            cell.left = grid.left + column * w + (column ? p : 0);
            cell.right = column == columns - 1 ? grid.right : cell.left + w - p;
            cell.top = grid.top + row * c + (row ? p : 0);
            cell.bottom = row == rows - 1 ? grid.bottom : cell.top + c - p;
            const int k = row * columns + column;
            // Cells past the snapshot count are filled black in device units. A snapshot that
            // fails to load leaves its cell blank.
            CImgBase* image = k < static_cast<int>(m_vecPictures.size()) ? CImgBase::Create() : nullptr;
            if (image && image->Load(PictureFile(k, L".bmp"))) {
                const RECT r{static_cast<int>(cell.left / scaleX), static_cast<int>(cell.top / scaleY),
                             static_cast<int>(cell.right / scaleX), static_cast<int>(cell.bottom / scaleY)};
                image->DrawToRect(hdc, &r);
            } else if (k >= static_cast<int>(m_vecPictures.size())) {
                ::FillRect(hdc, &cell, reinterpret_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            }
            delete image;
        }
    }
}

void CDlgGetPicture::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // Once ArrangeWindows has locked the page, every move and resize is refused, including those
    // made by the user.
    if (m_bLocked)
        lpwndpos->flags |= SWP_NOMOVE | SWP_NOSIZE;
    CDlgPopupBase::OnWindowPosChanging(lpwndpos);
}

void CDlgGetPicture::OnSize(UINT nType, int cx, int cy)
{
    CDlgPopupBase::OnSize(nType, cx, cy);
    // Lays the controls out again on every size change; before initialization LayoutControls
    // simply returns.
    LayoutControls();
}

void CDlgGetPicture::OnClose()
{
    // The modal loop ends; the window and its files go with it.
    EndDialog(IDCANCEL);
}

// Left empty so that a default button cannot close the page.
void CDlgGetPicture::OnOK()
{
}

void CDlgGetPicture::OnCancel()
{
    // Cancel ends in the same place as the close box.
    OnClose();
}

BOOL CDlgGetPicture::PreTranslateMessage(MSG* pMsg)
{
    // Enter is swallowed everywhere in the page. Escape sends WM_CLOSE, which reaches OnClose.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        return TRUE;
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        SendMessage(WM_CLOSE);
        return TRUE;
    }
    return CDlgPopupBase::PreTranslateMessage(pMsg);
}

void CDlgGetPicture::OnDestroy()
{
    // The notes' owner is cleared before they are destroyed, so their close, key and button
    // handlers no longer call back into this page. The picture pointers are nulled for the
    // destructor. Both extensions of every snapshot are deleted whether or not they exist, and
    // then the map capture is deleted.
    CDlgPopupBase::OnDestroy();
    m_map.FreeMap();
    if (m_pNotes) {
        m_pNotes->m_pOwner = nullptr;
        m_pNotes->DestroyWindow();
        delete m_pNotes;
        m_pNotes = nullptr;
    }
    for (CWndImg*& p : m_pPictures) {
        if (p)
            p->DestroyWindow();
        delete p;
        p = nullptr;
    }
    for (int i = 0; i < static_cast<int>(m_vecPictures.size()); ++i) {
        ::DeleteFileW(PictureFile(i, L".bmp"));
        ::DeleteFileW(PictureFile(i, L".jpg"));
    }
    SetMapImageFile(CString());
}
