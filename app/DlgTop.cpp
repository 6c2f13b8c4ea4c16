/*
 * Draws and runs the main window's custom title bar as a child dialog. OnInitDialog binds the
 * buttons through DoDataExchange, loads their theme images and captions, and copies the configured
 * title to the main window; OnSize then lays the buttons out and clips the dialog to a rounded
 * region. Painting fills a gradient and draws the logo and title into the space left of the file
 * page button, recording that space in m_rcTitle for SetTitle. Every button and menu command acts
 * on the parent window through MainWindow, by posting or sending it messages or by showing it, and
 * the system menu's dialogs are reached through the ShellDialogs calls.
 */
#include "app/DlgTop.h"

#include <string>

#include "platform/afx/DataExchange.h"
#include "platform/afx/Dc.h"
#include "platform/afx/Menu.h"

#include "common/ImgBase.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/DrawUtil.h"
#include "shell/UserMgr.h"
#include "uikit/SkinDraw.h"
#include "uikit/GlobalFont.h"
#include "uikit/MemDCEx.h"

#include "app/ShellDialogs.h"

namespace
{
// Top and bottom colours of the vertical background fill in OnPaint.
constexpr COLORREF kGradientTop = 0xE6E6E6;
constexpr COLORREF kGradientBottom = 0xB7B7B7;
constexpr COLORREF kTitleColour = 0xA76F16;
// Both page buttons share this size; placed at x 200 and 334, they leave 3 pixels between them
// (200 + 131 = 331).
constexpr int kPageButtonWidth = 131;
constexpr int kPageButtonHeight = 44;
// Side of the square minimise, maximise, close and system-menu buttons.
constexpr int kTagButton = 14;
// Left edge of the logo, and of the title when no logo is loaded.
constexpr int kLogoLeft = 17;
// Menu resource whose third submenu OnSystemMenu empties and refills.
constexpr UINT kSystemMenuResource = 130;
} // namespace

// The exit button and Esc (OnCancel) both end by posting WM_CLOSE to the main window; the
// ID_SYSMENU commands come from the popup built in OnSystemMenu, which names this dialog as its
// owner.
BEGIN_MESSAGE_MAP(CDlgTop, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(IDC_BTN_MIN, OnMinimize)
    ON_COMMAND(IDC_BTN_MAX, OnMaximize)
    ON_COMMAND(IDC_BTN_EXIT, OnClose)
    ON_COMMAND(IDC_BTN_FILE, OnBtnFile)
    ON_COMMAND(IDC_BTN_VIDEO, OnBtnVideo)
    ON_COMMAND(IDC_BTN_SYSMENU, OnSystemMenu)
    ON_COMMAND(ID_SYSMENU_SETTINGS, OnSettings)
    ON_COMMAND(ID_SYSMENU_ABOUT, OnAbout)
    ON_COMMAND(ID_SYSMENU_USERS, OnUsers)
    ON_COMMAND(ID_SYSMENU_STATUSWND, OnStatusWnd)
END_MESSAGE_MAP()

CDlgTop::CDlgTop(CWnd* pParent) : CDialog(IDD, pParent), m_pLogo(CImgBase::Create())
{
}

// OnDestroy swaps in a fresh empty image, so there is always an object here to delete.
CDlgTop::~CDlgTop()
{
    delete m_pLogo;
}

void CDlgTop::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binding ties the template's buttons to these members; until it runs, their window handles
    // are null, which OnSize and RecalcLayout test for.
    DDX_Control(pDX, IDC_BTN_SYSMENU, m_btnSysMenu);
    DDX_Control(pDX, IDC_BTN_VIDEO, m_btnVideo);
    DDX_Control(pDX, IDC_BTN_FILE, m_btnFile);
    DDX_Control(pDX, IDC_BTN_MAX, m_btnMax);
    DDX_Control(pDX, IDC_BTN_MIN, m_btnMin);
    DDX_Control(pDX, IDC_BTN_EXIT, m_btnExit);
}

// The window the title bar controls; null when the dialog has no parent.
HWND CDlgTop::MainWindow() const
{
    CWnd* parent = GetParent();
    return parent ? parent->GetSafeHwnd() : nullptr;
}

BOOL CDlgTop::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitControls();
    // The main window's caption gets the same title, though the title bar draws its own text from
    // m_strTitle.
    m_strTitle = CSetting::GetInstance()->GetAppTitle();
    if (HWND main = MainWindow())
        ::SetWindowText(main, m_strTitle.GetString());
    return TRUE;
}

void CDlgTop::InitControls()
{
    const std::wstring root = CSetting::GetInstance()->GetThemeRoot().Str();
    // Each button takes a normal and an active image, both file names under the theme root.
    auto images = [&root](CCxOrvexButton& b, const wchar_t* normal, const wchar_t* active) {
        b.SetImages((root + normal).c_str(), (root + active).c_str());
    };
    CLanguage* texts = CLanguage::GetInstance();
    images(m_btnFile, L"top_btn_file.jpg", L"top_btn_file_sel.jpg");
    m_btnFile.SetText(texts->GetText(TextId::FilesPage).c_str());
    images(m_btnVideo, L"top_btn_video.jpg", L"top_btn_video_sel.jpg");
    m_btnVideo.SetText(texts->GetText(TextId::VideoPage).c_str());
    // Both page buttons draw a bold 14-point caption 46 pixels from their left edge; only their
    // top offsets differ.
    for (CCxOrvexButton* page : {&m_btnFile, &m_btnVideo}) {
        page->SetTextColors(0x787878, 0);
        page->SetTextLeft(46);
        page->SetTextFont(14, 700);
    }
    m_btnFile.SetTextTop(6);
    m_btnVideo.SetTextTop(8);
    images(m_btnMin, L"top_tag_btn_min.jpg", L"top_tag_btn_min_over.jpg");
    // The main window starts maximised, so the button offers to restore.
    images(m_btnMax, L"top_tag_btn_reposition_normal.jpg", L"top_tag_btn_reposition_normal_over.jpg");
    images(m_btnExit, L"top_tag_btn_exit.jpg", L"top_tag_btn_exit_over.jpg");
    images(m_btnSysMenu, L"top_btn_config.jpg", L"top_btn_config_sel.jpg");
    m_pLogo->Load(CSetting::GetInstance()->GetLogoPath().GetString());
    // The system-menu button is shown only when the settings allow the parameter setup.
    m_btnSysMenu.ShowWindow(CSetting::GetInstance()->IsShowParamSetting() ? SW_SHOW : SW_HIDE);
}

void CDlgTop::SetPageButton(int nIndex)
{
    // Any index other than 0 or 1 clears both buttons. UpdateWindow repaints them at once instead
    // of when the queue next empties.
    m_btnFile.SetChecked(nIndex == 0);
    m_btnVideo.SetChecked(nIndex == 1);
    m_btnFile.Invalidate();
    m_btnVideo.Invalidate();
    m_btnFile.UpdateWindow();
    m_btnVideo.UpdateWindow();
}

void CDlgTop::OnBtnFile()
{
    // The button latches before the main window switches pages; posting lets this click handler
    // return first, and the button id in wParam tells which page.
    SetPageButton(0);
    ::PostMessage(MainWindow(), WM_SWITCH_PAGE, IDC_BTN_FILE, 0);
}

void CDlgTop::OnBtnVideo()
{
    SetPageButton(1);
    ::PostMessage(MainWindow(), WM_SWITCH_PAGE, IDC_BTN_VIDEO, 0);
}

void CDlgTop::SetTitle(const wchar_t* pszTitle)
{
    if (!pszTitle)
        return;
    // Only the title area drawn by the last paint is repainted; without a window, the new text
    // waits for the first paint.
    m_strTitle = pszTitle;
    if (GetSafeHwnd())
        InvalidateRect(&m_rcTitle);
}

// Esc here closes the whole program: WM_CLOSE is posted to the main window instead of this dialog
// being ended.
void CDlgTop::OnCancel()
{
    ::PostMessage(MainWindow(), WM_CLOSE, 0, 0);
}

void CDlgTop::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive during creation, before DoDataExchange has bound the buttons; this check
    // skips layout then.
    if (m_btnFile.GetSafeHwnd()) {
        Invalidate();
        RecalcLayout();
    }
}

void CDlgTop::RecalcLayout()
{
    if (!GetSafeHwnd() || !m_btnFile.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    m_btnFile.MoveWindow(200, 16, kPageButtonWidth, kPageButtonHeight);
    m_btnVideo.MoveWindow(334, 16, kPageButtonWidth, kPageButtonHeight);
    // Right to left from 4 pixels off the edge, 5 pixels apart.
    m_btnExit.MoveWindow(w - 18, 5, kTagButton, kTagButton);
    m_btnMax.MoveWindow(w - 37, 5, kTagButton, kTagButton);
    m_btnMin.MoveWindow(w - 56, 5, kTagButton, kTagButton);
    // With w = 1000 the four buttons start at x 982, 963, 944 and 925.
    m_btnSysMenu.MoveWindow(w - 75, 5, kTagButton, kTagButton);
    // Only the top corners are rounded, like the main window's own region.
    SetWindowRgn(::CreateRoundRectRgn(0, 0, w + 1, client.Height() + 6, 6, 6), TRUE);
}

BOOL CDlgTop::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers every pixel
}

void CDlgTop::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // All drawing goes into mem; the large font is selected for the title and the previous font is
    // put back before mem goes out of scope.
    CMemDCEx mem(&dc, client);
    HDC hdc = mem.GetSafeHdc();
    HGDIOBJ oldFont = ::SelectObject(hdc, CGlobalFont::GetInstance().GetLargeFont());
    FillGradientV(hdc, &client, kGradientTop, kGradientBottom);
    ::SetBkMode(hdc, TRANSPARENT);
    DrawTitle(hdc);
    ::SelectObject(hdc, oldFont);
}

void CDlgTop::DrawTitle(HDC hdc)
{
    CRect client;
    GetClientRect(&client);
    CRect file;
    m_btnFile.GetWindowRect(&file);
    ScreenToClient(&file);
    // The logo and title must end 5 pixels before the file page button's left edge, in client
    // coordinates.
    const int b = file.left;

    int textLeft = client.left + kLogoLeft;
    if (m_pLogo->IsValid()) {
        const int imgW = static_cast<int>(m_pLogo->GetWidth());
        const int imgH = static_cast<int>(m_pLogo->GetHeight());
        int w = imgW;
        // A logo taller than the bar is scaled to the client height, keeping its aspect: a 120 by
        // 80 image in a 60-pixel bar gets w = 60 * 120 / 80 = 90.
        if (client.Height() < imgH && imgH > 0)
            w = client.Height() * imgW / imgH;
        // With b = 200 and w = 90 (195 >= 90), right = 17 + 90 = 107 and the title starts at 108;
        // otherwise the logo is cut off at b - 5.
        const int right = (b - 5 >= w) ? kLogoLeft + w : b - 5;
        const CRect logo(kLogoLeft, client.top + 10, right, client.bottom - 2);
        m_pLogo->DrawToRect(hdc, &logo);
        textLeft = logo.right + 1;
    }

    // Kept for SetTitle, which repaints only this area.
    m_rcTitle = CRect(textLeft, client.top + 10, b - 5, client.bottom - 2);
    // An empty or inverted area, such as when the file button sits left of the logo's end, draws
    // no text.
    if (m_strTitle.IsEmpty() || m_rcTitle.IsRectEmpty())
        return;
    ::SetTextColor(hdc, kTitleColour);
    const UINT format = DT_WORDBREAK | DT_EDITCONTROL;
    CRect measure = m_rcTitle;
    ::DrawText(hdc, m_strTitle.GetString(), -1, &measure, format | DT_CALCRECT);
    CRect area = m_rcTitle;
    // Centres the text vertically: a spare of 16 gives 8 pixels above and 8 below, a spare of 17
    // gives 8 above and 9 below. Text taller than the area is drawn from its top.
    const int spare = area.Height() - measure.Height();
    if (spare > 0)
        area.DeflateRect(0, spare / 2, 0, spare - spare / 2);
    ::DrawText(hdc, m_strTitle.GetString(), -1, &area, format);
}

void CDlgTop::DrawTitleAndVersion(HDC hdc)
{
    ::SetBkMode(hdc, TRANSPARENT);
    // Both fonts are created on each call and deleted only after the old font is selected back,
    // since a font still selected into a DC must not be deleted.
    HFONT big = CreateUiFont(19, FW_BOLD);
    HGDIOBJ old = ::SelectObject(hdc, big);
    CRect title(60, 10, 140, 32);
    ::DrawText(hdc, m_strTitle.GetString(), -1, &title, DT_SINGLELINE | DT_VCENTER);
    HFONT small = CreateUiFont(12, FW_NORMAL);
    ::SelectObject(hdc, small);
    wchar_t version[64] = {};
    int capacity = 64;
    // The version line is drawn only when the file version could be read into the 64-character
    // buffer.
    if (GetOwnFileVersion(version, &capacity)) {
        CRect line(62, 32, 160, 52);
        ::DrawText(hdc, version, -1, &line, DT_SINGLELINE);
    }
    ::SelectObject(hdc, old);
    ::DeleteObject(big);
    ::DeleteObject(small);
}

void CDlgTop::OnDestroy()
{
    // The logo's image is freed with the window; the empty replacement keeps m_pLogo valid for the
    // destructor and for any later paint.
    delete m_pLogo;
    m_pLogo = CImgBase::Create();
    // The modeless status-item setup is destroyed along with the title bar.
    CloseStatusSetup();
    CDialog::OnDestroy();
}

BOOL CDlgTop::IsMainWindowNarrowerThanScreen() const
{
    CRect rc;
    ::GetWindowRect(MainWindow(), &rc);
    // Serves as the maximised test: a main window 1200 pixels wide on a 1920-pixel screen counts
    // as restored, and one as wide as the screen counts as maximised.
    return rc.Width() < ::GetSystemMetrics(SM_CXSCREEN);
}

// Posting a caption press to the main window lets the system drag it as if its own caption had
// been pressed.
void CDlgTop::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A maximised window stays where it is.
    if (IsMainWindowNarrowerThanScreen())
        ::PostMessage(MainWindow(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

void CDlgTop::OnLButtonDblClk(UINT, CPoint)
{
    // Routed as a maximise-button click, so a double click toggles exactly as OnMaximize does.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_BTN_MAX, 0), reinterpret_cast<LPARAM>(m_btnMax.GetSafeHwnd()));
}

void CDlgTop::OnMinimize()
{
    ::ShowWindow(MainWindow(), SW_MINIMIZE);
}

void CDlgTop::OnMaximize()
{
    // The images show the opposite action: restore images once maximised, maximise images once
    // restored.
    if (IsMainWindowNarrowerThanScreen()) {
        UpdateMaxButton(TRUE);
        ::ShowWindow(MainWindow(), SW_MAXIMIZE);
    } else {
        UpdateMaxButton(FALSE);
        ::ShowWindow(MainWindow(), SW_SHOWNORMAL);
    }
}

void CDlgTop::UpdateMaxButton(BOOL bMaximized)
{
    const std::wstring root = CSetting::GetInstance()->GetThemeRoot().Str();
    // TRUE gives the restore images that are also set at start, FALSE the maximise ones.
    if (bMaximized)
        m_btnMax.SetImages((root + L"top_tag_btn_reposition_normal.jpg").c_str(),
                           (root + L"top_tag_btn_reposition_normal_over.jpg").c_str());
    else
        m_btnMax.SetImages((root + L"top_tag_btn_reposition_max.jpg").c_str(),
                           (root + L"top_tag_btn_reposition_max_over.jpg").c_str());
}

void CDlgTop::OnClose()
{
    OnCancel();
}

std::vector<UINT> CDlgTop::SystemMenuEntries() const
{
    // For an admin this gives {settings, users, 0, status items, 0, about}; for anyone else the
    // users entry is left out.
    std::vector<UINT> entries = {ID_SYSMENU_SETTINGS};
    if (CUserMgr::GetInstance()->IsAdmin(CUserMgr::GetInstance()->GetCurrentUser().GetString()))
        entries.push_back(ID_SYSMENU_USERS);
    entries.insert(entries.end(), {0, ID_SYSMENU_STATUSWND, 0, ID_SYSMENU_ABOUT});
    return entries;
}

void CDlgTop::OnSystemMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(kSystemMenuResource))
        return;
    // Only the third submenu's container is used: its items are deleted and rebuilt from
    // SystemMenuEntries at each opening, so the texts follow the current language and user.
    CMenu* popup = menu.GetSubMenu(2);
    if (!popup) {
        menu.DestroyMenu();
        return;
    }
    while (popup->GetMenuItemCount() > 0)
        popup->DeleteMenu(0, MF_BYPOSITION);

    CLanguage* texts = CLanguage::GetInstance();
    UINT pos = 0;
    for (UINT id : SystemMenuEntries()) {
        std::wstring text;
        UINT flags = MF_BYPOSITION | MF_STRING;
        switch (id) {
        case 0:
            // Separators keep the 0 id and get no text.
            flags = MF_BYPOSITION | MF_SEPARATOR;
            break;
        case ID_SYSMENU_SETTINGS:
            text = texts->GetText(TextId::Settings);
            break;
        case ID_SYSMENU_USERS:
            text = texts->GetText(TextId::Users);
            break;
        case ID_SYSMENU_STATUSWND:
            text = texts->GetText(TextId::StatusItems);
            // The status-item setup comes with the search views; until then it is offered greyed.
            if (!HasStatusSetup())
                flags |= MF_GRAYED;
            break;
        case ID_SYSMENU_ABOUT:
            // The about entry carries the application title after its text.
            text = texts->GetText(TextId::About) + L" " + CSetting::GetInstance()->GetAppTitle().Str();
            break;
        }
        // pos follows the insert order, so the menu lists the entries exactly as SystemMenuEntries
        // returns them.
        popup->InsertMenu(pos++, flags, id, text.empty() ? nullptr : text.c_str());
    }
    CRect button;
    m_btnSysMenu.GetWindowRect(&button);
    // GetWindowRect gives screen coordinates, so the menu opens below the button's lower-left
    // corner; chosen commands reach this dialog's message map.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, button.left, button.bottom, this);
    menu.DestroyMenu();
}

void CDlgTop::OnSettings()
{
    // Sent, not posted, so the main window has applied the new settings before this returns; a
    // cancelled options dialog sends nothing.
    if (RunOptionsDialog(this) == IDOK)
        ::SendMessage(MainWindow(), WM_SETTINGS_CHANGED, 0, 0);
}

void CDlgTop::OnAbout()
{
    RunAboutBox(this);
}

void CDlgTop::OnUsers()
{
    RunUserList(this);
}

void CDlgTop::OnStatusWnd()
{
    ShowStatusSetup(this);
}
