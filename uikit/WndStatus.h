#pragma once

// CWndStatus: a dark strip with the G-sensor levels X, Y, Z, the speed in km/h
// and in mph, and an icon with a number, in one row of six columns.

#include "platform/afx/GdiObject.h"
#include "platform/afx/String.h"
#include "platform/afx/Wnd.h"
#include "libs/strova/strova_types.h"

class CImgBase;

class CWndStatus : public CWnd
{
    DECLARE_DYNAMIC(CWndStatus)
public:
    static constexpr COLORREF kBackColor = RGB(17, 17, 17);
    static constexpr COLORREF kUnitColor = RGB(233, 27, 37);
    static constexpr COLORREF kNumberColor = RGB(55, 155, 55);
    static constexpr int kMargin = 20;
    static constexpr int kUnitKmh = 1;

    CWndStatus();
    ~CWndStatus() override;

    BOOL LoadIcon(const wchar_t* path);
    void SetX(int level) { m_nX = level; }
    void SetY(int level) { m_nY = level; }
    void SetZ(int level) { m_nZ = level; }
    // The levels of one sample (the time stamp is not used); a null sample changes nothing.
    void SetSensor(LONGLONG time, const GSENSOR_DATA* sample);
    void ShowSensor(BOOL bShow);
    void SetSpeed(int speedTenths, int unit);
    void Refresh();
    void Reset();

    // The text of a sensor column: the label alone, or with the level as -5000..5000.
    static CString FormatLevel(const wchar_t* label, int level, BOOL bShown);
    // The speed of one unit's column: the speed when it is in that unit, else 0.
    static CString FormatSpeed(int speedTenths, int unit, BOOL bKmhColumn);

    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    int GetZ() const { return m_nZ; }
    BOOL IsSensorShown() const { return m_bSensor; }
    int GetSpeed() const { return m_nSpeed; }
    int GetUnit() const { return m_nUnit; }
    int GetNumber() const { return m_nNumber; }

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();

private:
    void DrawRow(HDC hdc, const RECT& client);

    CImgBase* m_pIcon = nullptr;
    int m_nX = 0;
    int m_nY = 0;
    int m_nZ = 0;
    BOOL m_bSensor = FALSE;
    int m_nSpeed = 0;
    int m_nUnit = 0;
    COLORREF m_crX = RGB(255, 255, 255);
    COLORREF m_crY = RGB(235, 26, 32);
    COLORREF m_crZ = RGB(28, 124, 50);
    CFont m_font;
    int m_nNumber = 0;
};
