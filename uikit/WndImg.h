#pragma once

// A window that shows one picture stretched over its client area with an
// optional centred caption, and tells chosen windows about clicks on it.

#include <string>

#include "platform/afx/GdiObject.h"
#include "platform/afx/Wnd.h"

class CImgBase;

// What the program's image windows post (wParam the item index): a preview tile's
// press, double click and right click, and a picture of the snapshot page chosen.
#define WM_THUMB_LBUTTONDOWN 0x5F4
#define WM_THUMB_DBLCLK 0x5F5
#define WM_THUMB_RBUTTONDOWN 0x5F6
#define WM_SNAPSHOT_SELECT 0x2400

class CWndImg : public CWnd
{
public:
    CWndImg();
    ~CWndImg() override;

    // Loads an existing file (not a folder); a file that cannot be decoded
    // returns FALSE and the window keeps its picture.
    BOOL SetImageFile(const wchar_t* path);
    void ClearImage();
    BOOL HasImage() const;
    void SetCaption(const wchar_t* text);
    const std::wstring& GetCaption() const { return m_strCaption; }

    // Each notification is posted with wParam = the item index, lParam 0.
    void SetItemIndex(int nIndex) { m_nItemIndex = nIndex; }
    void SetDblClkNotify(HWND hWnd, UINT nMsg);
    void SetLButtonDownNotify(HWND hWnd, UINT nMsg);
    void SetRButtonDownNotify(HWND hWnd, UINT nMsg);

protected:
    // Without a class of the owner's, the window's class asks for double clicks.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    DECLARE_MESSAGE_MAP()
    void OnPaint();
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);

private:
    void DrawCaption(CDC* pDC, const CRect& client);
    void Notify(HWND hWnd, UINT nMsg) const;

    std::wstring m_strCaption;
    CFont m_fontCaption;
    int m_nItemIndex = 0;
    HWND m_hWndDblClk = nullptr;
    UINT m_nMsgDblClk = 0;
    HWND m_hWndLButtonDown = nullptr;
    UINT m_nMsgLButtonDown = 0;
    HWND m_hWndRButtonDown = nullptr;
    UINT m_nMsgRButtonDown = 0;
    CImgBase* m_pImage = nullptr;
};
