#pragma once

// CDlgCapture: a small borderless popup showing one picture in a dark rounded frame. It
// hides itself two seconds after it shows or as soon as it loses activation, and reports
// a click to its owner window.

#include <memory>

#include "platform/afx/Dialog.h"

class CImgBase;

#define WM_CAPTURE_CLICK 0x1429

class CDlgCapture : public CDialog
{
public:
    static constexpr UINT_PTR kHideTimer = 1234;
    static constexpr UINT kHideMs = 2000;
    static constexpr WPARAM kClickCode = 1030;
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 60;

    explicit CDlgCapture(CWnd* pParent = nullptr);
    ~CDlgCapture() override;

    void SetOwnerWnd(HWND hWnd) { m_hOwner = hWnd; }
    void SetImageFile(const wchar_t* path);
    BOOL HasImage() const;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT_PTR nIDEvent);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnDestroy();

private:
    std::unique_ptr<CImgBase> m_pPicture;
    int m_nIndex = 0;
    HWND m_hOwner = nullptr;
};
