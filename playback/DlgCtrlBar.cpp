/*
 * Implements the control bar. DoDataExchange binds the 22 template buttons. OnInitDialog loads
 * their skins from the theme's play_ctrl_bar folder, creates the seek and volume bars, adds
 * tooltips and lays everything out, and each resize lays out again. Button clicks post
 * WM_CTRLBAR_COMMAND to the notify window, and forwarded messages go on to the parent. The owner
 * supplies the rate, the A and B marks and the file info when the video dialog calls SetRateText,
 * RefreshClipMarks or ShowPosTip. The resulting texts and mark rectangles are kept in members and
 * drawn by the buffered OnPaint.
 */
#include "playback/DlgCtrlBar.h"

#include <cmath>

#include "platform/afx/Dc.h"
#include "platform/afx/DataExchange.h"

#include "common/DebugTrace.h"
#include "common/ImgBase.h"
#include "common/Language.h"
#include "common/SysUtil.h"
#include "common/TextIds.h"
#include "shell/DrawUtil.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "uikit/MemDCEx.h"

#include "playback/CtrlBarOwner.h"
#include "playback/PlayCommands.h"

namespace
{
// The buttons in member order; the template binds each to its control.
const int kButtonIds[CDlgCtrlBar::BUTTON_COUNT] = {
    IDC_CTRL_RECORD_STOP, IDC_CTRL_RECORD_START, IDC_CTRL_SLOWER,     IDC_CTRL_PRIOR_SECTION,
    IDC_CTRL_PRIOR_FRAME, IDC_CTRL_NEXT_SECTION, IDC_CTRL_NEXT_FRAME, IDC_CTRL_FASTER,
    IDC_CTRL_STOP,        IDC_CTRL_SOUND,        IDC_CTRL_REPORT,     IDC_CTRL_PLAY,
    IDC_CTRL_WND1,        IDC_CTRL_WND4,         IDC_CTRL_WND9,       IDC_CTRL_FULLSCREEN,
    IDC_CTRL_CAPTURE,     IDC_CTRL_CONVERT,      IDC_CTRL_GPS,        IDC_CTRL_ZOOM_IN,
    IDC_CTRL_ZOOM_OUT,    IDC_CTRL_CLIP};

// Ties a button id to its normal and active picture names under play_ctrl_bar and to its tooltip
// text id.
struct ButtonSkin
{
    int id;
    const wchar_t* normal;
    const wchar_t* active;
    int tip; // language text; 0 for the hidden buttons
};

// The row in display order, then the sound and the hidden buttons. Play, sound and the
// zoom buttons change their pictures with the state they show.
const ButtonSkin kSkins[] = {
    {IDC_CTRL_PLAY, L"play.jpg", L"play_sel.jpg", TextId::Play},
    {IDC_CTRL_STOP, L"stop.jpg", L"stop_sel.jpg", 10008},
    {IDC_CTRL_SLOWER, L"slow.jpg", L"slow_sel.jpg", 10011},
    {IDC_CTRL_FASTER, L"fast.jpg", L"fast_sel.jpg", 10012},
    {IDC_CTRL_PRIOR_SECTION, L"prior_section.jpg", L"prior_section_sel.jpg", 10009},
    {IDC_CTRL_NEXT_SECTION, L"next_section.jpg", L"next_section_sel.jpg", 10010},
    {IDC_CTRL_CAPTURE, L"capture.jpg", L"capture_sel.jpg", 10618},
    {IDC_CTRL_CONVERT, L"avi.jpg", L"avi_sel.jpg", 10619},
    {IDC_CTRL_GPS, L"gps.jpg", L"gps_sel.jpg", 11005},
    {IDC_CTRL_REPORT, L"report.JPG", L"report_sel.jpg", 10633},
    {IDC_CTRL_WND1, L"wnd_1.jpg", L"wnd_1_sel.jpg", 10609},
    {IDC_CTRL_WND4, L"wnd_4.jpg", L"wnd_4_sel.jpg", 10610},
    {IDC_CTRL_WND9, L"wnd_9.jpg", L"wnd_9_sel.jpg", 10611},
    {IDC_CTRL_FULLSCREEN, L"fullscreen.jpg", L"fullscreen_sel.jpg", 10620},
    {IDC_CTRL_ZOOM_IN, L"magnify.jpg", L"magnify_sel.jpg", 10041},
    {IDC_CTRL_ZOOM_OUT, L"shrink.jpg", L"shrink_sel.jpg", 10042},
    {IDC_CTRL_CLIP, L"avitime.jpg", L"avitime_sel.jpg", 11069},
    {IDC_CTRL_SOUND, L"sound.jpg", L"sound.jpg", 10014},
    {IDC_CTRL_NEXT_FRAME, L"next_frame.jpg", L"next_frame_sel.jpg", 0},
    {IDC_CTRL_PRIOR_FRAME, L"prior_frame.jpg", L"prior_frame_sel.jpg", 0},
    {IDC_CTRL_RECORD_START, L"start_record.jpg", L"start_record_sel.jpg", 0},
    {IDC_CTRL_RECORD_STOP, L"stop_record.jpg", L"stop_record_sel.jpg", 0},
};
// LayoutButtonRow places only these entries, so the row follows the table order. The sound button
// is placed by RecalcLayout and the hidden ones by OnInitDialog.
constexpr int kRowCount = 17; // the first 17 entries of kSkins
constexpr int kReportId = IDC_CTRL_REPORT;
// OnInitDialog shrinks these to 4 x 4 pixels at the top-left corner rather than hiding them.
const int kHiddenIds[] = {IDC_CTRL_RECORD_START, IDC_CTRL_RECORD_STOP, IDC_CTRL_PRIOR_FRAME,
                          IDC_CTRL_NEXT_FRAME, IDC_CTRL_CONFIG};

// Layout constants of the 70-pixel bar.
constexpr int kTextTop = 2;
constexpr int kTextBottom = 14;
// The 7-pixel seek bar is centred in the 16-pixel band that starts at 14, so its top is 14 + (16 -
// 7) / 2 = 18 and its bottom 25.
constexpr int kSeekBandTop = 14;
constexpr int kSeekBandHeight = 16;
constexpr int kSeekLeft = 10;
constexpr int kRightReserve = 124; // sound button and volume bar right of the seek bar
constexpr int kSeekHeight = 7;
// Marks run from 25 to 32, directly under the seek bar's bottom edge.
constexpr int kMarkTop = 25;
constexpr int kMarkSize = 7;
constexpr int kButtonSize = 30;
// Each 30-pixel button is followed by a 2-pixel gap.
constexpr int kButtonStep = 32;
// The row top is the client height minus 37, which gives 33 on a 70-pixel bar.
constexpr int kButtonRowFromBottom = 37;

constexpr COLORREF kTextColour = RGB(50, 50, 255);
// COLORREF is 0x00BBGGRR, so A is drawn green and B red.
constexpr COLORREF kMarkA = 0x00FF00;
constexpr COLORREF kMarkB = 0x0000FF;

// Turns a CString into std::wstring for the concatenations below.
std::wstring Str(const CString& s)
{
    return s.Str();
}
} // namespace

// Two id ranges route to OnCommandButton; a button whose id lies outside both posts no command.
BEGIN_MESSAGE_MAP(CDlgCtrlBar, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(IDC_CTRL_PLAY, IDC_CTRL_RECORD_STOP, OnCommandButton)
    ON_COMMAND_RANGE(IDC_CTRL_ZOOM_IN, IDC_CTRL_CLIP, OnCommandButton)
    ON_MESSAGE(WM_CTRLBAR_FORWARD, OnForward)
END_MESSAGE_MAP()

CDlgCtrlBar::CDlgCtrlBar(CWnd* pParent) : CDialog(IDD, pParent)
{
    // Until SetFileTime runs, the span text shows the current date and time followed by the end of
    // the day.
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    m_strFileTime = Str(FormatDateTime(&now)) + L"--23:59:59";
}

CDlgCtrlBar::~CDlgCtrlBar()
{
    // OnDestroy already frees and nulls the picture; this delete covers a bar whose window was
    // never destroyed.
    delete m_pSeparator;
}

void CDlgCtrlBar::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Each member button is bound to the control at the same position in kButtonIds.
    for (int i = 0; i < BUTTON_COUNT; ++i)
        DDX_Control(pDX, kButtonIds[i], m_buttons[i]);
}

CCxOrvexButton* CDlgCtrlBar::GetButton(int nId)
{
    // A linear search over the ids; an id missing from kButtonIds gives null.
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (kButtonIds[i] == nId)
            return &m_buttons[i];
    }
    return nullptr;
}

std::wstring CDlgCtrlBar::SkinFile(const wchar_t* name) const
{
    // Joins the theme root, the play_ctrl_bar folder and the name, adding no separator after the
    // root.
    return Str(CSetting::GetInstance()->GetThemeRoot()) + L"play_ctrl_bar/" + name;
}

BOOL CDlgCtrlBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"这是CDlgCtrlBar!");
    // Order matters: LoadButtonImages creates the tooltip control and both bars before
    // InitToolTips adds tools and RecalcLayout moves the bars.
    LoadButtonImages();
    InitToolTips();
    RecalcLayout();
    // LayoutButtonRow also skips the report button when this setting is off, so hiding it leaves
    // no gap.
    if (!CSetting::GetInstance()->IsShowAlarmType()) {
        if (CWnd* report = GetDlgItem(kReportId))
            report->ShowWindow(SW_HIDE);
    }
    for (int id : kHiddenIds) {
        if (CWnd* w = GetDlgItem(id))
            w->MoveWindow(0, 0, 4, 4);
    }
    return TRUE;
}

void CDlgCtrlBar::SetButtonImages(int nId, const wchar_t* normal, const wchar_t* active)
{
    // Unknown ids are ignored.
    if (CCxOrvexButton* b = GetButton(nId))
        b->SetImages(SkinFile(normal).c_str(), SkinFile(active).c_str());
}

void CDlgCtrlBar::LoadButtonImages()
{
    m_tip.Create(this);
    for (const ButtonSkin& s : kSkins)
        SetButtonImages(s.id, s.normal, s.active);
    // Replaces the table's play and sound pictures with the state pictures for play and sound on.
    SetPlayImage(TRUE);
    SetSoundImage(TRUE);

    struct BarSkin
    {
        CStaticProgress* bar;
        int id;
        const wchar_t* back;
        const wchar_t* done;
        const wchar_t* thumb;
    };
    const BarSkin bars[] = {
        {&m_seekBar, IDC_SEEK_BAR, L"progress.bmp", L"progress_sel.bmp", L"progress_thumb.bmp"},
        {&m_volumeBar, IDC_VOLUME_BAR, L"slider_sound.bmp", L"slider_sound_sel.bmp",
         L"slider_sound_thumb.bmp"},
    };
    for (const BarSkin& b : bars) {
        // Created at zero size; RecalcLayout gives each bar its place.
        b.bar->Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP, CRect(0, 0, 0, 0), this, b.id);
        b.bar->SetBitmapFiles(SkinFile(b.back).c_str(), SkinFile(b.done).c_str());
        b.bar->SetThumbBitmapFile(SkinFile(b.thumb).c_str());
        b.bar->SetCursorId(164);
        // With this initial range, hi / 1000 is 0 in MarkRect, so no mark can be placed until the
        // seek range is widened to milliseconds.
        b.bar->SetRange(0, 100);
    }
}

void CDlgCtrlBar::InitToolTips()
{
    for (const ButtonSkin& s : kSkins) {
        // Hidden buttons have tip 0 and get no tool.
        if (s.tip == 0)
            continue;
        if (CWnd* w = GetDlgItem(s.id))
            m_tip.AddTool(w, LangText(s.tip));
    }
    // The seek bar's tool starts empty; ShowPosTip fills in the time under the pointer.
    m_tip.AddTool(&m_seekBar, L"");
}

void CDlgCtrlBar::SetPlayImage(BOOL bPlay)
{
    if (bPlay)
        SetButtonImages(IDC_CTRL_PLAY, L"play.jpg", L"play_sel.jpg");
    else
        SetButtonImages(IDC_CTRL_PLAY, L"pause.jpg", L"pause_sel.jpg");
    // Before the tooltip control exists, only the pictures change.
    if (m_tip.IsCreated()) {
        if (CWnd* w = GetDlgItem(IDC_CTRL_PLAY))
            m_tip.UpdateTipText(LangText(bPlay ? TextId::Play : TextId::Pause), w);
    }
}

void CDlgCtrlBar::SetSoundImage(BOOL bSoundOn)
{
    // Normal and active use the same picture in both states.
    const wchar_t* file = bSoundOn ? L"sound.jpg" : L"sound_x.jpg";
    SetButtonImages(IDC_CTRL_SOUND, file, file);
}

void CDlgCtrlBar::SetMouseModeImage(int nMode)
{
    // The active mode swaps its button's normal and selected pictures, so that button looks
    // pressed. Modes 1 and 2 exclude each other, and any other value shows both buttons unpressed.
    if (nMode == 1)
        SetButtonImages(IDC_CTRL_ZOOM_IN, L"magnify_sel.jpg", L"magnify.jpg");
    else
        SetButtonImages(IDC_CTRL_ZOOM_IN, L"magnify.jpg", L"magnify_sel.jpg");
    if (nMode == 2)
        SetButtonImages(IDC_CTRL_ZOOM_OUT, L"shrink_sel.jpg", L"shrink.jpg");
    else
        SetButtonImages(IDC_CTRL_ZOOM_OUT, L"shrink.jpg", L"shrink_sel.jpg");
}

void CDlgCtrlBar::SetFileTime(const SYSTEMTIME* pStart, int nLengthSeconds)
{
    // SetPlayPos uses the stored length and start. The span text ends with the end clock time; for
    // example, a 90-second recording starting at 10:00:00 ends with --10:01:30.
    m_nLength = nLengthSeconds;
    m_llStart = SystemTimeToTime64(pStart, FALSE);
    SYSTEMTIME end{};
    OffsetSystemTime(&end, pStart, nLengthSeconds);
    CString tail;
    tail.Format(L"--%02d:%02d:%02d", end.wHour, end.wMinute, end.wSecond);
    m_strFileTime = Str(FormatDateTime(pStart)) + Str(tail);
    // The current-time text shows the start until the first SetPlayPos.
    m_strCurTime = Str(FormatDateTime(pStart));
}

void CDlgCtrlBar::SetPlayPos(unsigned nSeconds)
{
    m_strPos = Str(FormatDuration(nSeconds)) + L"/" + Str(FormatDuration(static_cast<unsigned>(m_nLength)));
    SYSTEMTIME now{};
    // The position is added to the start seconds and converted back with the same FALSE flag as
    // SetFileTime, so the conversion matches the one that produced the start.
    Time64ToSystemTime(&now, m_llStart + nSeconds, FALSE);
    m_strCurTime = Str(FormatDateTime(&now));
    // Only the text band is repainted, without erasing it.
    InvalidateRect(&m_rcTimeText, FALSE);
}

void CDlgCtrlBar::SetRateText()
{
    // Without an owner the rate text stays as it is.
    if (!m_pOwner)
        return;
    const int r = m_pOwner->GetPlayRate();
    // Any other step is a power of two: step 3 gives 8X and step -2 gives -4X. The shift is capped
    // at 30, so 1 << 30 is the largest value.
    if (r == kNormalPlayRate)
        m_strRate = L"1X";
    else if (r > 0)
        m_strRate = std::to_wstring(1 << std::min(r, 30)) + L"X";
    else
        m_strRate = L"-" + std::to_wstring(1 << std::min(-r, 30)) + L"X";
    InvalidateRect(&m_rcRateText, FALSE);
}

void CDlgCtrlBar::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CDlgCtrlBar::RecalcLayout()
{
    CCxOrvexButton* sound = GetButton(IDC_CTRL_SOUND);
    // Layout waits until the window and the bound sound button exist; OnInitDialog calls it again
    // once they do.
    if (!GetSafeHwnd() || !sound || !sound->GetSafeHwnd())
        return;
    GetClientRect(&m_rcClient);
    const int cx = m_rcClient.Width();
    const int cy = m_rcClient.Height();
    // The position texts run from x 40 to the right reserve, and the rate text fills 10 to 40
    // beside them.
    m_rcTimeText = CRect(40, kTextTop, cx - kRightReserve, kTextBottom);
    m_rcRateText = CRect(10, kTextTop, 40, kTextBottom);

    // The seek bar starts at 10 and is cx - 124 wide; on a 600-pixel bar it spans 10 to 486,
    // leaving room for sound and volume.
    const int seekWidth = cx - kRightReserve;
    if (m_seekBar.GetSafeHwnd())
        m_seekBar.MoveWindow(kSeekLeft, kSeekBandTop + (kSeekBandHeight - kSeekHeight) / 2, seekWidth,
                             kSeekHeight);
    // Marks are recomputed after the seek bar moves because MarkRect reads its new window
    // rectangle.
    RefreshClipMarks();
    RecalcClipMarks();

    // Sound sits 16 pixels past the seek bar's end, 14 high and centred in the band. The volume
    // bar is 61 wide and ends 16 pixels from the right edge.
    sound->MoveWindow(kSeekLeft + seekWidth + 16, kSeekBandTop + (kSeekBandHeight - 14) / 2, 15, 14);
    if (m_volumeBar.GetSafeHwnd())
        m_volumeBar.MoveWindow(cx - 77, kSeekBandTop + (kSeekBandHeight - 9) / 2, 61, 9);
    LayoutButtonRow(cx, cy);
}

void CDlgCtrlBar::LayoutButtonRow(int cx, int cy)
{
    const bool showReport = CSetting::GetInstance()->IsShowAlarmType() != FALSE;
    // A separator follows the 6th button, and the 9th (the 8th without the report button).
    const int secondBreak = showReport ? 9 : 8;
    const int top = cy - kButtonRowFromBottom;
    int x = 6;
    int placed = 0;
    int separators = 0;
    for (int i = 0; i < kRowCount; ++i) {
        // Skipping the report button leaves no gap, which is why the second break moves one button
        // earlier.
        if (kSkins[i].id == kReportId && !showReport)
            continue;
        if (CWnd* w = GetDlgItem(kSkins[i].id))
            w->MoveWindow(x, top, kButtonSize, kButtonSize);
        ++placed;
        // Buttons 1 to 6 sit at x 6, 38, 70, 102, 134 and 166. After the 6th, left is 198, the
        // separator spans 198 to 201 and the next button starts at 203. At most two separators are
        // recorded, matching m_rcSeparator.
        if ((placed == 6 || placed == secondBreak) && separators < 2) {
            const int left = x + kButtonSize + 2;
            m_rcSeparator[separators++] = CRect(left, top, left + 3, top + kButtonSize);
            x = left + 3 + 2;
        } else {
            x += kButtonStep;
        }
    }
}

CRect CDlgCtrlBar::MarkRect(int nSeconds) const
{
    // An unset mark, a missing owner or a missing seek bar gives an empty rectangle, which
    // InvalidateMark and DrawBar skip.
    if (nSeconds == -1 || !m_pOwner || !m_seekBar.GetSafeHwnd())
        return CRect();
    CRect bar;
    m_seekBar.GetWindowRect(&bar);
    ScreenToClient(&bar);
    int lo = 0, hi = 0;
    m_seekBar.GetRange(&lo, &hi);
    // The range's upper end is read as milliseconds; an upper end under 1000 gives length 0 and no
    // mark.
    const int length = hi / 1000;
    if (hi == 0 || length == 0)
        return CRect();
    // x is seconds / length * bar width + 7; for example, 15 s of 60 on a 300-pixel bar gives 82.
    const int left = static_cast<int>(static_cast<double>(nSeconds) / length * bar.Width() + 7);
    return CRect(left, kMarkTop, left + kMarkSize, kMarkTop + kMarkSize);
}

void CDlgCtrlBar::InvalidateMark(const RECT& rc)
{
    // Empty rectangles are ignored; the background is erased so a removed mark vanishes.
    if (!::IsRectEmpty(&rc) && GetSafeHwnd())
        InvalidateRect(&rc, TRUE);
}

void CDlgCtrlBar::RefreshClipMarks()
{
    // The old rectangles are kept so a moved or cleared mark is erased where it was as well as
    // drawn where it now is.
    const CRect oldA = m_rcMarkA;
    const CRect oldB = m_rcMarkB;
    m_rcMarkA.SetRectEmpty();
    m_rcMarkB.SetRectEmpty();
    if (m_pOwner) {
        int a = -1, b = -1;
        m_pOwner->GetClipMarks(&a, &b);
        m_rcMarkA = MarkRect(a);
        m_rcMarkB = MarkRect(b);
    }
    for (const CRect& rc : {oldA, oldB, m_rcMarkA, m_rcMarkB})
        InvalidateMark(rc);
}

void CDlgCtrlBar::AddClipMark(int nStart, int nEnd)
{
    // Rectangles are computed against the current seek bar, and RecalcClipMarks redoes them on
    // each layout.
    CLIP_MARK mark;
    mark.nStart = nStart;
    mark.nEnd = nEnd;
    mark.rcStart = MarkRect(nStart);
    mark.rcEnd = MarkRect(nEnd);
    m_clipMarks.push_back(mark);
    InvalidateMark(mark.rcStart);
    InvalidateMark(mark.rcEnd);
}

void CDlgCtrlBar::RemoveClipMark(int nIndex)
{
    // Out-of-range indices are ignored.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_clipMarks.size()))
        return;
    // A copy is taken before the erase so its rectangles can still be invalidated.
    const CLIP_MARK mark = m_clipMarks[static_cast<size_t>(nIndex)];
    m_clipMarks.erase(m_clipMarks.begin() + nIndex);
    InvalidateMark(mark.rcStart);
    InvalidateMark(mark.rcEnd);
}

void CDlgCtrlBar::ClearClipMarks()
{
    m_clipMarks.clear();
    if (!m_seekBar.GetSafeHwnd())
        return;
    CRect bar;
    m_seekBar.GetWindowRect(&bar);
    ScreenToClient(&bar);
    // Invalidates the whole mark strip under the seek bar, since every stored mark is gone.
    InvalidateMark(CRect(bar.left, kMarkTop, bar.right, kMarkTop + kMarkSize));
}

void CDlgCtrlBar::RecalcClipMarks()
{
    // Stored clips are placed against the recording open now, whichever they came from.
    for (CLIP_MARK& m : m_clipMarks) {
        m.rcStart = MarkRect(m.nStart);
        m.rcEnd = MarkRect(m.nEnd);
    }
    // The whole strip is repainted once after recomputing, because any mark may have moved.
    if (!m_seekBar.GetSafeHwnd())
        return;
    CRect bar;
    m_seekBar.GetWindowRect(&bar);
    ScreenToClient(&bar);
    InvalidateMark(CRect(bar.left, kMarkTop, bar.right, kMarkTop + kMarkSize));
}

void CDlgCtrlBar::ShowPosTip(LPARAM point)
{
    std::wstring text;
    // The tip stays empty without an open recording or when the seek bar has zero width.
    if (m_pOwner && m_pOwner->IsOpen() && m_seekBar.GetSafeHwnd()) {
        CRect client;
        m_seekBar.GetClientRect(&client);
        if (client.Width() != 0) {
            // LOWORD gives the x within the seek bar; x 150 of 300 on a 3,600,000 ms recording
            // gives 1800 seconds after the start.
            const double f = static_cast<double>(LOWORD(point)) / client.Width();
            FILE_INFO info{};
            m_pOwner->GetFileInfo(&info);
            const int s = static_cast<int>(info.nDurationMs * f / 1000.0);
            SYSTEMTIME at{};
            SystemTimeAddSeconds(&at, &info.stStart, s);
            text = Str(FormatDateTime(&at));
        }
    }
    // The empty text is still set, so a time from an earlier call does not stay.
    if (m_tip.IsCreated())
        m_tip.UpdateTipText(text.c_str(), &m_seekBar);
}

void CDlgCtrlBar::OnCommandButton(UINT nId)
{
    DebugTrace(L"CDlgCtrlBar::OnCommandButton()\n");
    // Without a notify window the click is dropped.
    if (m_hNotifyWnd)
        ::PostMessage(m_hNotifyWnd, WM_CTRLBAR_COMMAND, nId, 0);
}

LRESULT CDlgCtrlBar::OnForward(WPARAM wParam, LPARAM lParam)
{
    // The message is posted with the same parameters, so the parent handles it after this call
    // returns.
    if (CWnd* parent = GetParent())
        ::PostMessage(parent->GetSafeHwnd(), WM_CTRLBAR_FORWARD, wParam, lParam);
    return 0;
}

BOOL CDlgCtrlBar::PreTranslateMessage(MSG* pMsg)
{
    // A play key goes where the buttons post; without that window the parent has it.
    if (m_hNotifyWnd && TranslatePlayKey(pMsg, m_hNotifyWnd))
        return TRUE;
    // Only messages not taken as play keys reach the tooltip relay.
    if (m_tip.IsCreated())
        m_tip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgCtrlBar::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers every pixel
}

void CDlgCtrlBar::OnPaint()
{
    PaintBuffered(this, [this](HDC hdc, const RECT&) {
        DrawBar(hdc);
        // The separator picture loads on the first paint and stays until OnDestroy or the
        // destructor.
        if (!m_pSeparator) {
            m_pSeparator = CImgBase::Create();
            m_pSeparator->Load(SkinFile(L"ctrl_separator.jpg").c_str());
        }
        if (m_pSeparator->IsValid()) {
            // A separator rectangle left empty is not drawn.
            for (const CRect& rc : m_rcSeparator) {
                if (!rc.IsRectEmpty())
                    m_pSeparator->DrawToRect(hdc, &rc);
            }
        }
    });
}

void CDlgCtrlBar::DrawBar(HDC hdc)
{
    const CRect& rc = m_rcClient;
    // White fill first, then the 5-pixel left and right skin ends and the middle piece between
    // them; texts and marks are drawn on top.
    FillSolidRect(hdc, &rc, RGB(255, 255, 255));
    const CRect left(rc.left, rc.top, rc.left + 5, rc.bottom);
    const CRect right(rc.right - 5, rc.top, rc.right, rc.bottom);
    const CRect mid(rc.left + 5, rc.top, rc.right - 5, rc.bottom);
    DrawImageFile(hdc, SkinFile(L"ctrl_bk_left.bmp").c_str(), &left);
    DrawImageFile(hdc, SkinFile(L"ctrl_bk_mid.bmp").c_str(), &mid);
    DrawImageFile(hdc, SkinFile(L"ctrl_bk_right.bmp").c_str(), &right);
    DrawTexts(hdc);

    auto mark = [hdc](const RECT& r, COLORREF colour) {
        if (!::IsRectEmpty(&r))
            FillRoundRect(hdc, r.left, r.top, r.right, r.bottom, 5, 5, colour);
    };
    // The current A and B marks come first, then each stored clip's start in green and end in red.
    mark(m_rcMarkA, kMarkA);
    mark(m_rcMarkB, kMarkB);
    for (const CLIP_MARK& m : m_clipMarks) {
        mark(m.rcStart, kMarkA);
        mark(m.rcEnd, kMarkB);
    }
}

void CDlgCtrlBar::DrawTexts(HDC hdc)
{
    // The font is created for each paint and deleted only after the old object is selected back.
    HFONT font = CreateUiFont(14, 400);
    HGDIOBJ old = ::SelectObject(hdc, font);
    ::SetTextColor(hdc, kTextColour);
    ::SetBkMode(hdc, TRANSPARENT);
    const UINT line = DT_SINGLELINE | DT_VCENTER;
    auto draw = [hdc](const std::wstring& text, RECT rc, UINT format) {
        if (!text.empty())
            ::DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    };
    // The position and the span share one rectangle: the position is right-aligned and the span
    // left-aligned.
    draw(m_strPos, m_rcTimeText, line | DT_RIGHT);
    draw(m_strFileTime, m_rcTimeText, line | DT_LEFT);
    std::wstring now = m_strCurTime;
    CMainServices* main = GetMainServices();
    // With no main services, or when maximized, the whole text is kept. Otherwise the text is cut
    // at its first space and padded with seven spaces, and it becomes only padding if there is no
    // space.
    if (main && !main->IsMaximized()) {
        // Only the clock time fits beside the other texts in a smaller window.
        const size_t blank = now.find(L' ');
        now = L"       " + (blank == std::wstring::npos ? std::wstring() : now.substr(blank));
    }
    // Centred over the full client width, not the time-text rectangle.
    draw(now, CRect(m_rcClient.left, m_rcTimeText.top, m_rcClient.right, m_rcTimeText.bottom),
         line | DT_CENTER);
    draw(m_strRate, m_rcRateText, line | DT_LEFT);
    ::SelectObject(hdc, old);
    ::DeleteObject(font);
}

void CDlgCtrlBar::OnDestroy()
{
    // The separator picture is nulled after deletion so the destructor's delete does nothing. The
    // bars were created in LoadButtonImages, so they are destroyed here.
    CDialog::OnDestroy();
    delete m_pSeparator;
    m_pSeparator = nullptr;
    if (m_seekBar.GetSafeHwnd())
        m_seekBar.DestroyWindow();
    if (m_volumeBar.GetSafeHwnd())
        m_volumeBar.DestroyWindow();
}
