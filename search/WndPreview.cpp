/*
 * Shows one preview tile: a picture child window fills the top 70 percent of the client inside a
 * rounded frame, and label lines under it describe the record given to SetRecord. Clicks on the
 * tile and the picture child's notifications become WM_PREVIEW_ITEM posts to the parent, carrying
 * an item code and the tile's index. Selection changes only the frame colour and a filled text
 * background, so SetSelected repaints just those areas. While the picture child holds no image,
 * the whole tile is painted white.
 */
#include "search/WndPreview.h"

#include <cstring>

#include "platform/afx/Dc.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/DrawUtil.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "uikit/MemDCEx.h"

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
// The share of the client height given to the framed picture; the rest holds the text lines.
constexpr double kImageShare = 0.7;

std::wstring Label(int id, const std::wstring& value)
{
    // Each line reads as the language text for the id, a colon, then the value.
    return CLanguage::GetInstance()->GetText(id) + L":" + value;
}
} // namespace

BEGIN_MESSAGE_MAP(CWndPreview, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(WM_THUMB_LBUTTONDOWN, OnThumbLButtonDown)
    ON_MESSAGE(WM_THUMB_DBLCLK, OnThumbDblClk)
    ON_MESSAGE(WM_THUMB_RBUTTONDOWN, OnThumbRButtonDown)
END_MESSAGE_MAP()

CWndPreview::CWndPreview() = default;

CWndPreview::~CWndPreview() = default;

int CWndPreview::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The child starts with an empty rectangle and OnSize places it. Its clicks come back to this
    // window as the WM_THUMB_* messages mapped above.
    m_wndImg.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, ID_IMAGE);
    m_wndImg.SetDblClkNotify(GetSafeHwnd(), WM_THUMB_DBLCLK);
    m_wndImg.SetLButtonDownNotify(GetSafeHwnd(), WM_THUMB_LBUTTONDOWN);
    m_wndImg.SetRButtonDownNotify(GetSafeHwnd(), WM_THUMB_RBUTTONDOWN);
    return 0;
}

void CWndPreview::OnDestroy()
{
    // The picture is released while the child window still exists.
    m_wndImg.ClearImage();
    CWnd::OnDestroy();
}

void CWndPreview::LayoutRects(const RECT& client, RECT* frame, RECT* image, RECT* text)
{
    // The height split truncates: a client 200 high gives a frame of 140 px, an image inset to
    // 4..right-2 and 2..138, and text from 140 to 200.
    const int h = static_cast<int>((client.bottom - client.top) * kImageShare);
    if (frame)
        *frame = RECT{client.left, client.top, client.right, client.top + h};
    if (image)
        *image = RECT{client.left + 4, client.top + 2, client.right - 2, client.top + h - 2};
    if (text)
        *text = RECT{client.left, client.top + h, client.right, client.bottom};
}

void CWndPreview::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A size message before OnCreate has made the child, or a zero-sized client, leaves the layout
    // untouched.
    if (!GetSafeHwnd() || !m_wndImg.GetSafeHwnd())
        return;
    RECT client{};
    GetClientRect(&client);
    if (client.right <= client.left || client.bottom <= client.top)
        return;
    LayoutRects(client, &m_rcFrame, &m_rcImage, &m_rcText);
    m_wndImg.MoveWindow(&m_rcImage);
}

BOOL CWndPreview::SetImage(const wchar_t* path)
{
    return m_wndImg.SetImageFile(path);
}

BOOL CWndPreview::HasImage() const
{
    return m_wndImg.HasImage();
}

void CWndPreview::ClearImage()
{
    m_wndImg.ClearImage();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndPreview::SetSelected(BOOL bSelected)
{
    m_bSelected = bSelected;
    if (!GetSafeHwnd())
        return;
    // Only the frame's edges and the text area change with the selection.
    const RECT& f = m_rcFrame;
    // Each edge strip is 1 px wide; the picture child lies inside the frame and needs no repaint.
    const RECT edges[] = {
        {f.left, f.top, f.right, f.top + 1},
        {f.left, f.bottom - 1, f.right, f.bottom},
        {f.left, f.top, f.left + 1, f.bottom},
        {f.right - 1, f.top, f.right, f.bottom},
    };
    for (const RECT& e : edges)
        InvalidateRect(&e, TRUE);
    InvalidateRect(&m_rcText, TRUE);
}

void CWndPreview::SetRecord(const SEARCH_FILE_RECORD* pRecord)
{
    m_bAlarm = FALSE;
    if (pRecord) {
        SYSTEMTIME start;
        std::memcpy(&start, &pRecord->group.stStart, sizeof start);
        m_strStart = FormatDateTime(&start).GetString();
        m_strDuration =
            FormatDurationShort(static_cast<unsigned>(pRecord->group.nDurationMs / 1000)).GetString();
        // Any alarm flag labels the tile as an alarm and draws its text in the alarm colour.
        if (pRecord->group.nAlarmFlags != 0) {
            m_strKind = CLanguage::GetInstance()->GetText(TextId::AlarmSuffix);
            m_bAlarm = TRUE;
        } else {
            m_strKind = CLanguage::GetInstance()->GetText(TextId::NormalKind);
        }
        m_strAlarmTypes = GetAlarmTypeNames(pRecord).GetString();
    } else {
        // Empty strings make LayoutTexts return no lines, so the tile shows only its picture and
        // frame.
        m_strKind.clear();
        m_strStart.clear();
        m_strDuration.clear();
        m_strAlarmTypes.clear();
    }
    if (GetSafeHwnd())
        InvalidateRect(&m_rcText, TRUE);
}

BOOL CWndPreview::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers every pixel
}

void CWndPreview::OnPaint()
{
    CPaintDC paintDC(this);
    RECT client{};
    GetClientRect(&client);
    // Without an image, no frame or text is painted, even when a record is set.
    if (!m_wndImg.HasImage()) {
        FillSolidRect(paintDC.GetSafeHdc(), &client, kWhite);
        return;
    }
    // Drawing goes through a memory context covering the client, so the fill does not flicker
    // under the text.
    CMemDCEx mem(&paintDC, client);
    const HDC hdc = mem.GetSafeHdc();
    FillSolidRect(hdc, &client, kWhite);
    DrawFrame(hdc);
    const HFONT font = CreateTextFont();
    const HGDIOBJ oldFont = ::SelectObject(hdc, font);
    DrawTexts(hdc);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(font);
}

void CWndPreview::DrawFrame(HDC hdc)
{
    DrawRoundRectFrame(hdc, m_rcFrame.left, m_rcFrame.top, m_rcFrame.right, m_rcFrame.bottom, 3, 3,
                       m_bSelected ? kFrameSelColour : kFrameColour);
}

HFONT CWndPreview::CreateTextFont() const
{
    return CreateUiFont(m_nFontSize, 400);
}

std::vector<CWndPreview::TEXT_LINE> CWndPreview::LayoutTexts(HDC hdc) const
{
    // A tile without a record shows only its picture (and its frame, when selected).
    if (m_strStart.empty() && m_strKind.empty())
        return {};
    // Kind, start and duration always appear; the alarm types line is added only when the setting
    // asks for it.
    std::vector<TEXT_LINE> lines = {
        {Label(10154, m_strKind), {}}, {Label(11102, m_strStart), {}}, {Label(10156, m_strDuration), {}}};
    if (CSetting::GetInstance()->IsShowAlarmType())
        lines.push_back({Label(10018, m_strAlarmTypes), {}});
    // The text area is shared equally: 60 px and four lines give 15 px each, so the third line
    // starts 30 px down.
    const double lineHeight = static_cast<double>(m_rcText.bottom - m_rcText.top) / lines.size();
    // A little air after the frame and on the left, so the text does not touch the picture.
    constexpr int kIndent = 4;
    for (size_t i = 0; i < lines.size(); ++i) {
        SIZE extent{};
        ::GetTextExtentPoint32W(hdc, lines[i].text.c_str(), static_cast<int>(lines[i].text.size()), &extent);
        const int x = m_rcText.left + kIndent;
        const int y = m_rcText.top + static_cast<int>(i * lineHeight);
        // Each rectangle is sized to the measured text extent.
        lines[i].rect = RECT{x, y, x + extent.cx, y + extent.cy};
    }
    return lines;
}

void CWndPreview::DrawTexts(HDC hdc)
{
    const std::vector<TEXT_LINE> lines = LayoutTexts(hdc);
    if (lines.empty())
        return;
    // A selected tile fills the whole text area behind the lines.
    if (m_bSelected)
        FillSolidRect(hdc, &m_rcText, kTextSelColour);
    const COLORREF oldColour = ::SetTextColor(hdc, m_bAlarm ? kAlarmColour : kTextColour);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    for (const TEXT_LINE& line : lines)
        ::TextOutW(hdc, line.rect.left, line.rect.top, line.text.c_str(), static_cast<int>(line.text.size()));
    ::SetBkMode(hdc, oldMode);
    ::SetTextColor(hdc, oldColour);
}

void CWndPreview::Notify(WPARAM code)
{
    // Posting lets the parent handle the item after this handler returns; a tile without a parent
    // sends nothing.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_PREVIEW_ITEM, code, m_nTileIndex);
}

void CWndPreview::OnLButtonDown(UINT nFlags, CPoint point)
{
    Notify(kItemSelect);
    CWnd::OnLButtonDown(nFlags, point);
}

void CWndPreview::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    Notify(kItemOpen);
    CWnd::OnLButtonDblClk(nFlags, point);
}

LRESULT CWndPreview::OnThumbLButtonDown(WPARAM, LPARAM)
{
    Notify(kItemSelect);
    return 0;
}

LRESULT CWndPreview::OnThumbDblClk(WPARAM, LPARAM)
{
    Notify(kItemOpen);
    return 0;
}

// Only a right click on the picture opens the menu; this tile maps no right-button message of its
// own.
LRESULT CWndPreview::OnThumbRButtonDown(WPARAM, LPARAM)
{
    Notify(kItemMenu);
    return 0;
}
