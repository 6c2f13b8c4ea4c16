#pragma once

// The main window's own title bar: logo and title, the file and video page buttons,
// the system menu, minimise, maximise-or-restore and close. Dragging it moves a
// restored main window; a double click toggles maximise.

#include <vector>

#include "platform/afx/Dialog.h"

#include "uikit/CxOrvexButton.h"

class CImgBase;

#define ID_SYSMENU_SETTINGS 32786
#define ID_SYSMENU_ABOUT 32787
#define ID_SYSMENU_USERS 32788
#define ID_SYSMENU_STATUSWND 32824

class CDlgTop : public CDialog
{
public:
    enum
    {
        IDD = 147,
        IDC_BTN_MIN = 1110,
        IDC_BTN_EXIT = 1111,
        IDC_BTN_MAX = 1112,
        IDC_BTN_FILE = 1113,
        IDC_BTN_VIDEO = 1114,
        IDC_BTN_SYSMENU = 1187,
        HEIGHT = 60
    };

    explicit CDlgTop(CWnd* pParent = nullptr);
    ~CDlgTop() override;

    // 0 latches the file page button, 1 the video page button.
    void SetPageButton(int nIndex);
    void OnBtnFile();
    void OnBtnVideo();
    void SetTitle(const wchar_t* pszTitle);
    const CString& GetTitle() const { return m_strTitle; }
    void DrawTitleAndVersion(HDC hdc);
    CCxOrvexButton& GetFileButton() { return m_btnFile; }
    CCxOrvexButton& GetVideoButton() { return m_btnVideo; }
    CCxOrvexButton& GetMaxButton() { return m_btnMax; }
    CCxOrvexButton& GetSysMenuButton() { return m_btnSysMenu; }

    // The entries the system menu gets, in order (0 for a separator); for tests.
    std::vector<UINT> SystemMenuEntries() const;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnMinimize();
    void OnMaximize();
    void OnClose();
    void OnSystemMenu();
    void OnSettings();
    void OnAbout();
    void OnUsers();
    void OnStatusWnd();

private:
    void InitControls();
    void RecalcLayout();
    void UpdateMaxButton(BOOL bMaximized);
    void DrawTitle(HDC hdc);
    BOOL IsMainWindowNarrowerThanScreen() const;
    HWND MainWindow() const;

    CCxOrvexButton m_btnSysMenu;
    CCxOrvexButton m_btnVideo;
    CCxOrvexButton m_btnFile;
    CCxOrvexButton m_btnMax;
    CCxOrvexButton m_btnMin;
    CCxOrvexButton m_btnExit;
    CString m_strTitle;
    CRect m_rcTitle;
    CImgBase* m_pLogo = nullptr;
};
