#pragma once

// CStaticProgress: the seek and volume bar of the control bar, drawn from a
// track bitmap, a "done" layer up to the position and a thumb. The left button
// drags the thumb; press, tracking, release and every mouse movement are
// reported to a notify window with the control's id as wParam.

#include <functional>

#include "platform/afx/Static.h"
#include "platform/kits/ToolTip.h"
#include "platform/win/WinGdi.h"

#define WM_PROGRESS_RELEASED 0x2341
#define WM_PROGRESS_TRACKING 0x2342
#define WM_PROGRESS_PRESSED 0x2344
#define WM_PROGRESS_MOUSEMOVE 0x2345

class CStaticProgress : public CStatic
{
    DECLARE_DYNAMIC(CStaticProgress)
public:
    // Timer 1 paces the tracking reports: first tick 50 ms after the press, then every 150 ms.
    static constexpr UINT_PTR kTrackTimer = 1;
    static constexpr UINT kFirstTrackMs = 50;
    static constexpr UINT kTrackMs = 150;

    CStaticProgress();
    ~CStaticProgress() override;

    void SetRange(int nMin, int nMax);
    void GetRange(int* pMin, int* pMax) const;
    BOOL SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    BOOL SetStep(int nStep);
    BOOL StepIt();
    BOOL OffsetPos(int nDelta);
    BOOL IsValidPos(int nPos) const { return nPos >= m_nMin && nPos <= m_nMax; }

    void SetBitmapFiles(LPCTSTR lpszBack, LPCTSTR lpszDone);
    void SetThumbBitmapFile(LPCTSTR lpszThumb);
    void SetBitmaps(UINT nBackId, UINT nDoneId);
    void SetThumbBitmap(UINT nId);
    void SetNotifyWnd(HWND hWnd) { m_hWndNotify = hWnd; }
    HWND GetNotifyWnd() const { return m_hWndNotify; }
    void SetOwnerWnd(HWND hWnd) { m_hWndOwner = hWnd; }
    HWND GetOwnerWnd() const { return m_hWndOwner; }
    void SetCursorId(UINT nId) { m_nCursorId = nId; }
    // The bar's own tip: the whole bar shows the text; a null text changes nothing.
    void SetTipText(LPCTSTR lpszText);
    CPPToolTip& GetToolTip() { return m_tip; }

    int PosFromX(int x) const;
    void SetPosFromPoint(int x, int y);
    BOOL IsDragging() const { return m_bDragging; }

    // Arms timer 1 with the given period; tests put their own clock here.
    void SetTrackTimer(std::function<void(UINT nElapse)> arm) { m_armTimer = std::move(arm); }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnCaptureChanged(CWnd* pWnd);
    void OnCancelMode();

private:
    void PaintBar(HDC target, const RECT& client);
    void DrawThumb(HDC hdc, const RECT& client, float fraction);
    void ArmTimer(UINT nElapse);
    void EndDrag();
    void ShowCursor() const;
    void Post(UINT message, LPARAM lParam) const;
    static HBITMAP LoadFile(LPCTSTR lpszFile);
    static void TakeBitmap(HBITMAP& slot, BITMAP& info, HBITMAP hNew);

    int m_nMin = 1;
    int m_nMax = 100;
    int m_nStep = 1;
    int m_nPos = 0;
    int m_nLastReported = 0;
    float m_fFraction = 0.0f;
    RECT m_rcClient{0, 0, 0, 0};
    HBITMAP m_hBack = nullptr;
    HBITMAP m_hDone = nullptr;
    HBITMAP m_hThumb = nullptr;
    BITMAP m_bmBack{};
    BITMAP m_bmDone{};
    BITMAP m_bmThumb{};
    BOOL m_bDragging = FALSE;
    HWND m_hWndNotify = nullptr;
    UINT m_nCursorId = 0;
    CPPToolTip m_tip;
    HWND m_hWndOwner = nullptr;
    std::function<void(UINT)> m_armTimer;
};
