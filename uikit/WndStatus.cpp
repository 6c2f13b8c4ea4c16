/*
 * Implements a dark status strip that shows three sensor levels, the speed in two unit columns, an
 * icon and a number on a single row. The setters store values and call Refresh, which invalidates
 * the window when it exists. OnPaint fills the background into a buffered DC and DrawRow lays out
 * six equal columns across the width inside the margins. The formatting helpers are static and are
 * used only to produce the text of each column.
 */
#include "uikit/WndStatus.h"

#include "common/ImgBase.h"
#include "platform/afx/Dc.h"
#include "uikit/SensorLevel.h"
#include "uikit/MemDCEx.h"

IMPLEMENT_DYNAMIC(CWndStatus, CWnd)

BEGIN_MESSAGE_MAP(CWndStatus, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CWndStatus::CWndStatus() : m_pIcon(CImgBase::Create())
{
    LOGFONTW lf{};
    ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    // Character set 0 is ANSI_CHARSET; the negative height asks for a 14-pixel character height.
    lf.lfCharSet = 0;
    lf.lfHeight = -14;
    m_font.CreateFontIndirect(&lf);
}

CWndStatus::~CWndStatus()
{
    delete m_pIcon;
}

BOOL CWndStatus::LoadIcon(const wchar_t* path)
{
    // Returns FALSE when the icon object or the path is null or when loading fails.
    return m_pIcon && path && m_pIcon->Load(path);
}

void CWndStatus::ShowSensor(BOOL bShow)
{
    m_bSensor = bShow;
    Refresh();
}

void CWndStatus::SetSpeed(int speedTenths, int unit)
{
    m_nSpeed = speedTenths;
    m_nUnit = unit;
    Refresh();
}

void CWndStatus::SetSensor(LONGLONG /*time*/, const GSENSOR_DATA* sample)
{
    if (!sample)
        return;
    // Each axis is converted with the sample's own divisor before being stored as a level.
    m_nX = static_cast<int>(SensorValueToLevel(sample->nX, sample->nDivisor));
    m_nY = static_cast<int>(SensorValueToLevel(sample->nY, sample->nDivisor));
    m_nZ = static_cast<int>(SensorValueToLevel(sample->nZ, sample->nDivisor));
    Refresh();
}

void CWndStatus::Refresh()
{
    if (GetSafeHwnd())
        InvalidateRect(nullptr, TRUE);
}

void CWndStatus::Reset()
{
    m_bSensor = FALSE;
    // The unit and the number are left as they were.
    m_nX = m_nY = m_nZ = 0;
    m_nSpeed = 0;
    Refresh();
}

CString CWndStatus::FormatLevel(const wchar_t* label, int level, BOOL bShown)
{
    if (!bShown)
        return CString(label);
    // 10000 / 255 per level step: 0 g (127) is near 0, the ends are -5000 and 5000.
    const int value = static_cast<int>(level * 39.21568627450981) - 5000;
    CString text;
    text.Format(L"%s %d", label, value);
    return text;
}

CString CWndStatus::FormatSpeed(int speedTenths, int unit, BOOL bKmhColumn)
{
    const bool inKmh = unit == kUnitKmh;
    // Only the column matching the unit shows the speed; for example, 123 tenths in km/h gives
    // "12.3" in the km/h column and "0.0" in the mph column.
    const int value = (bKmhColumn ? inKmh : !inKmh) ? speedTenths : 0;
    CString text;
    text.Format(L"%d.%d", value / 10, value % 10);
    return text;
}

void CWndStatus::DrawRow(HDC hdc, const RECT& client)
{
    const int usable = (client.right - client.left) - 2 * kMargin;
    if (usable <= 0)
        return;
    // For example, a 640-pixel strip leaves 600 usable pixels and 100-pixel columns: X at 20, Y at
    // 120, Z at 220.
    const int column = usable / 6;
    HGDIOBJ oldFont = ::SelectObject(hdc, m_font.GetSafeHandle());
    const int y = 2;
    int x = client.left + kMargin;
    auto text = [hdc](int left, int top, COLORREF colour, const CString& s) {
        ::SetTextColor(hdc, colour);
        ::TextOut(hdc, left, top, s, s.GetLength());
    };
    auto rightAligned = [hdc](int right, int top, COLORREF colour, const CString& s) {
        ::SetTextColor(hdc, colour);
        // Right-aligns text in a 200-pixel box ending at the given x, without clipping.
        RECT r{right - 200, top, right, top + 20};
        ::DrawText(hdc, s, -1, &r, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    };
    text(x, y, m_crX, FormatLevel(L"X: ", m_nX, m_bSensor));
    text(x + column, y, m_crY, FormatLevel(L"Y: ", m_nY, m_bSensor));
    text(x + 2 * column, y, m_crZ, FormatLevel(L"Z: ", m_nZ, m_bSensor));

    // With 100-pixel columns the km/h value ends at 380 and its unit starts at 400; the mph pair
    // sits one column further right.
    x = client.left + 60 + 3 * column;
    rightAligned(x + 20, y, RGB(255, 255, 255), FormatSpeed(m_nSpeed, m_nUnit, TRUE));
    text(x + 40, y, kUnitColor, CString(L"km/h"));
    x += column;
    rightAligned(x + 20, y, RGB(255, 255, 255), FormatSpeed(m_nSpeed, m_nUnit, FALSE));
    text(x + 40, y, kUnitColor, CString(L"mp/h"));
    x += column;
    if (m_pIcon && m_pIcon->IsValid()) {
        const RECT icon{x, y, x + 30, y + 16};
        m_pIcon->DrawToRect(hdc, &icon);
    }
    CString number;
    number.Format(L"%d", m_nNumber);
    // With 100-pixel columns the icon starts at 560 and the number ends at 620.
    rightAligned(x + 60, y, kNumberColor, number);
    ::SelectObject(hdc, oldFont);
}

void CWndStatus::OnPaint()
{
    PaintBuffered(this, [this](HDC mem, const RECT& client) {
        CDC::FromHandle(mem)->FillSolidRect(&client, kBackColor);
        ::SetBkMode(mem, TRANSPARENT);
        DrawRow(mem, client);
    });
}
