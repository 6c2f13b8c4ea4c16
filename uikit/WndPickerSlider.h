#pragma once

// CWndPickerSlider: the program's scroll bar. A flat track and a rounded thumb
// whose length is a share of the track; presses, wheel steps and drags are
// posted to a notify window with the owner's message ids (wParam the control
// id, lParam the position after the action).

#include "platform/afx/Wnd.h"

#define WM_SLIDEREX_CLICK 0xBDC
#define WM_SLIDEREX_DRAG 0xBDD

class CWndPickerSlider : public CWnd
{
    DECLARE_DYNAMIC(CWndPickerSlider)
public:
    static constexpr COLORREF kTrackColor = 0xF2F2F2;
    static constexpr COLORREF kThumbFill = 0xE9DAC3;
    static constexpr COLORREF kThumbLine = 0xDACAB0;

    CWndPickerSlider();
    ~CWndPickerSlider() override;

    void SetVertical(BOOL bVertical);
    BOOL IsVertical() const { return m_bVertical; }
    void SetRange(int nMin, int nMax);
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    void SetThumbRatio(double ratio);
    double GetThumbRatio() const { return m_dThumbRatio; }
    void SetNotify(HWND hWnd, UINT nClickMsg, UINT nDragMsg);
    void SetCursorId(UINT nId) { m_nCursorId = nId; }
    BOOL IsPressed() const { return m_bPressed; }

    SIZE GetThumbSize() const;
    int PosFromPoint(CPoint point) const;
    int PosFromX(int x) const;
    int PosFromY(int y) const;
    // The thumb's rectangle for the current position in the given client area.
    RECT GetThumbRect(const RECT& client) const;

    virtual void DrawTrack(HDC hdc, RECT rcTrack, BOOL bVertical);
    virtual void DrawThumb(HDC hdc, const RECT* pThumb, BOOL bVertical);

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnCaptureChanged(CWnd* pWnd);
    void OnCancelMode();

    RECT DrawThumbHorz(const RECT& client) const;
    RECT DrawThumbVert(const RECT& client) const;
    void SetPosFromPoint(CPoint point);

private:
    void Post(UINT nMsg) const;
    void ShowCursor() const;
    double Fraction() const;

    BOOL m_bVertical = FALSE;
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nPos = 0;
    BOOL m_bPressed = FALSE;
    double m_dFraction = 0.0;
    double m_dThumbRatio = 1.0;
    HWND m_hWndNotify = nullptr;
    UINT m_nMsgClick = 0;
    UINT m_nMsgDrag = 0;
    UINT m_nCursorId = 0;
};
