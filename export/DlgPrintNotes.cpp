/*
 * Runs the notes window beside the snapshot report. It shows the snapshot chosen on the report
 * above an edit box, and its Print and Save As buttons forward to the owning report. Before
 * printing, ReadNotes copies the edit's lines. The report calls DrawNotesPage for every page but
 * the first, which prints the title, the picture at the page width in its on-screen proportions,
 * and then those lines. Closing the window or pressing Escape closes the report, which destroys
 * the notes.
 */
#include "export/DlgPrintNotes.h"

#include "platform/win/Win32.h"
#include "platform/win/WinEditLines.h"

#include "common/ImgBase.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "export/DlgGetPicture.h"
#include "res/Resource.h"

// Values of the system's headers that the window platform does not define yet.
#ifndef OUT_STRING_PRECIS
#define OUT_STRING_PRECIS 1
#endif
#ifndef CLIP_CHARACTER_PRECIS
#define CLIP_CHARACTER_PRECIS 1
#endif

namespace
{
// Lines are read with at most this many characters, as the printed line holds no more.
constexpr int kMaxLineChars = 259;
// 240 / 352: the pictures' proportions.
constexpr double kPictureRatio = 0.6818181818181818;

// The fonts' heights are printer pixels of a 300 dpi page; finer printers scale them, so
// the text keeps its size on paper.
constexpr int kFontDpi = 300;

// The height is in device pixels as of a 300 dpi device, so on a 600 dpi printer 50 becomes 100.
// Lower resolutions, screens included, keep the height as given. The caller deletes the returned
// font.
HFONT ArialFont(HDC hdc, int height)
{
    const int dpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
    if (dpi > kFontDpi)
        height = height * dpi / kFontDpi;
    return ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                         CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgPrintNotes, CDlgPopupBase)
    ON_BN_CLICKED(IDC_NOTES_PRINT, OnPrint)
    ON_BN_CLICKED(IDC_NOTES_SAVE_AS, OnSaveAs)
    ON_WM_CLOSE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgPrintNotes::CDlgPrintNotes(CWnd* pParent) : CDlgPopupBase(IDD_PRINT_NOTES, pParent)
{
}

BOOL CDlgPrintNotes::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    m_wndPicture.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kPictureId);
    SetWindowText(LangText(TextId::NotesTitle));
    SetDlgItemText(IDC_NOTES_PRINT, LangText(TextId::NotesPrint));
    SetDlgItemText(IDC_NOTES_SAVE_AS, LangText(TextId::NotesSaveAs));
    LayoutControls();
    return TRUE;
}

void CDlgPrintNotes::SetPicture(const wchar_t* path)
{
    // The path is kept even before the picture window exists, since printing loads it from
    // m_strPicture; a null path clears it.
    if (m_wndPicture.m_hWnd)
        m_wndPicture.SetImageFile(path);
    m_strPicture = path ? path : L"";
}

void CDlgPrintNotes::ReadNotes()
{
    m_vecLines.clear();
    CWnd* edit = GetDlgItem(IDC_NOTES_EDIT);
    if (!edit)
        return;
    const int count = static_cast<int>(edit->SendMessage(EM_GETLINECOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t line[kMaxLineChars + 1] = {};
        // EM_GETLINE reads the buffer size from the first word and returns the count copied
        // without a terminator. The string is therefore built from n, capped at kMaxLineChars, and
        // an empty line gives n = 0.
        line[0] = static_cast<wchar_t>(kMaxLineChars);
        const int n = static_cast<int>(edit->SendMessage(EM_GETLINE, i, reinterpret_cast<LPARAM>(line)));
        m_vecLines.emplace_back(line, n > 0 ? std::min(n, kMaxLineChars) : 0);
    }
}

HFONT CDlgPrintNotes::CreateNotesFont(HDC hdc)
{
    return ArialFont(hdc, 50);
}

void CDlgPrintNotes::DrawTitle(HDC hdc, const RECT& page, double, int* y, const wchar_t* text)
{
    // The title is centered on the page at *y. *y then moves down by the text height, so the
    // caller's next line starts below the title.
    HFONT font = ArialFont(hdc, 80);
    HGDIOBJ old = ::SelectObject(hdc, font);
    SIZE size{};
    const int length = static_cast<int>(wcslen(text));
    ::GetTextExtentPoint32W(hdc, text, length, &size);
    ::SetBkMode(hdc, TRANSPARENT);
    ::TextOutW(hdc, (page.left + page.right) / 2 - size.cx / 2, *y, text, length);
    *y += size.cy;
    ::SelectObject(hdc, old);
    ::DeleteObject(font);
}

void CDlgPrintNotes::DrawNotesPage(HDC hdc, const RECT& page, double scaleX, double scaleY)
{
    int y = page.top + static_cast<int>(60 * scaleY);
    const int m = static_cast<int>(78 * scaleX);
    const int g = static_cast<int>(10 * scaleY);
    DrawTitle(hdc, page, scaleX, &y, LangText(TextId::NotesTitle));
    y += 2 * g;

    CRect shown;
    m_wndPicture.GetClientRect(&shown);
    const int width = page.right - m - (page.left + m);
    // The picture keeps the shown window's proportions at the page width; shown 400 x 273 with
    // width 2400 gives 1638. A zero-width window gives 0, so the lines start right under the
    // title.
    const int height = shown.Width() > 0 ? shown.Height() * width / shown.Width() : 0;
    CImgBase* picture = CImgBase::Create();
    if (picture && picture->Load(m_strPicture)) {
        // The image class draws in 1/100 inch on a printer: its rectangle is in screen pixels.
        const RECT r{static_cast<int>((page.left + m) / scaleX), static_cast<int>(y / scaleY),
                     static_cast<int>((page.right - m) / scaleX), static_cast<int>((y + height) / scaleY)};
        picture->DrawToRect(hdc, &r);
    }
    delete picture;

    HFONT font = CreateNotesFont(hdc);
    HGDIOBJ old = ::SelectObject(hdc, font);
    ::SetBkMode(hdc, TRANSPARENT);
    // The lines start one gap below the space kept for the picture, which is kept even if the
    // picture fails to load. They are spaced 24 units apart, scaled by scaleY.
    int line = y + height + g;
    for (const std::wstring& text : m_vecLines) {
        ::TextOutW(hdc, m, line, text.c_str(), static_cast<int>(text.size()));
        line += static_cast<int>(24 * scaleY);
    }
    ::SelectObject(hdc, old);
    ::DeleteObject(font);
}

void CDlgPrintNotes::OnPrint()
{
    // The lines are read first, so the printed notes show the edit's text as it was at the moment
    // of the click.
    ReadNotes();
    if (m_pOwner)
        m_pOwner->Print();
}

void CDlgPrintNotes::OnSaveAs()
{
    if (m_pOwner)
        m_pOwner->SaveAs();
}

void CDlgPrintNotes::OnClose()
{
    // The notes belong to the report: closing them closes the report, which destroys them.
    if (m_pOwner)
        m_pOwner->SendMessage(WM_CLOSE);
}

// Left empty so that Enter cannot close the notes.
void CDlgPrintNotes::OnOK()
{
}

void CDlgPrintNotes::OnCancel()
{
    OnClose();
}

void CDlgPrintNotes::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // A locked notes window can still be resized, but it cannot be moved.
    if (m_bLocked)
        lpwndpos->flags |= SWP_NOMOVE;
    CDlgPopupBase::OnWindowPosChanging(lpwndpos);
}

void CDlgPrintNotes::OnSize(UINT nType, int cx, int cy)
{
    CDlgPopupBase::OnSize(nType, cx, cy);
    LayoutControls();
}

void CDlgPrintNotes::LayoutControls()
{
    CWnd* edit = GetDlgItem(IDC_NOTES_EDIT);
    CWnd* print = GetDlgItem(IDC_NOTES_PRINT);
    CWnd* save = GetDlgItem(IDC_NOTES_SAVE_AS);
    // Returns early until the picture window and all three controls exist.
    if (!m_wndPicture.m_hWnd || !edit || !print || !save)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int x = rc.left + 10;
    const int width = (rc.right - 10) - x;
    // The picture spans the full width below a 30-pixel top margin at 240/352 of that width. The
    // edit fills the space down to 60 pixels plus a button's height above the bottom. Print sits
    // at the right and Save As 30 pixels to its left.
    const int pictureHeight = static_cast<int>(width * kPictureRatio);
    m_wndPicture.MoveWindow(x, rc.top + 30, width, pictureHeight);
    CRect button;
    print->GetWindowRect(&button);
    const int top = rc.top + 30 + pictureHeight + 30;
    edit->MoveWindow(x, top, width, std::max(0, rc.bottom - button.Height() - 60 - top));
    const int by = rc.bottom - 30 - button.Height();
    print->MoveWindow(rc.right - 10 - button.Width(), by, button.Width(), button.Height());
    save->MoveWindow(rc.right - 10 - button.Width() - 30 - button.Width(), by, button.Width(),
                     button.Height());
}

BOOL CDlgPrintNotes::PreTranslateMessage(MSG* pMsg)
{
    // Enter is swallowed only when it is sent to the dialog itself, so the edit still receives it.
    // Escape closes the report, and the message still goes on to the base class.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pMsg->hwnd == m_hWnd)
        return TRUE;
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_pOwner)
        m_pOwner->SendMessage(WM_CLOSE);
    return CDlgPopupBase::PreTranslateMessage(pMsg);
}
