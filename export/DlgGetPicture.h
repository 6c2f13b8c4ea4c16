#pragma once

// The snapshot report page: up to nine snapshots of the channels in a grid, a map with the
// vehicle, the speed and driver lines; beside it the notes window. Prints two pages and owns
// the snapshot files handed in: they are deleted when the page closes.

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/Afx.h"
#include "libs/strova/strova_types.h"
#include "uikit/DlgPopupBase.h"
#include "uikit/WndImg.h"
#include "export/PrintWnd.h"
#include "shell/GMap.h"

class CDlgPrintNotes;

class CDlgGetPicture : public CDlgPopupBase
{
public:
    static constexpr int kMaxPictures = 9;
    static constexpr UINT kFirstPictureId = 100;
    static constexpr UINT kPrintWndId = 200;

    explicit CDlgGetPicture(CWnd* pParent = nullptr);
    ~CDlgGetPicture() override;

    // Snapshot base paths without extension: base + ".bmp" and base + ".jpg" each.
    void SetPictures(const std::vector<std::wstring>& bases);

    // Captures the map and prints the two pages.
    void Print();
    void SaveAs();
    void DrawPrintPage(int nPage, HDC hdc, const RECT& page, double scaleX, double scaleY);
    void DrawPictureGrid(const RECT& grid, int rows, int columns, double scaleX, double scaleY, HDC hdc);
    // Deletes the capture held so far and keeps `path`.
    void SetMapImageFile(const CString& path);
    static void GetGridSize(int count, int& rows, int& columns);
    // The page's place in the work area, the notes window of the same size right beside it.
    static RECT PlaceBesideNotes(const RECT& work, SIZE size);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;

    CDlgPrintNotes* GetNotes() const { return m_pNotes; }
    CWndImg* GetPictureWnd(int i) const { return i >= 0 && i < kMaxPictures ? m_pPictures[i] : nullptr; }
    int GetCurPicture() const { return m_nCurPicture; }
    const CString& GetMapImageFile() const { return m_strMapImage; }
    CGMap& GetMap() { return m_map; }

    TERMINAL_INFO m_stTerminal{};
    CString m_strLongitude;
    CString m_strLatitude;
    CString m_strSpeed;
    int m_nDirection = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    void OnSize(UINT nType, int cx, int cy);
    void OnCenterVehicle();
    LRESULT OnSnapshotSelect(WPARAM wParam, LPARAM lParam);
    void OnClose();

    void OpenPrintNotes();
    void ArrangeWindows();
    void LayoutControls();
    void LayoutPictures(const CRect& grid, int rows, int columns);
    void SetTexts();
    CString PictureFile(int i, const wchar_t* extension) const;

    std::vector<std::wstring> m_vecPictures;
    CString m_strMapImage;
    CGMap m_map;
    CDlgPrintNotes* m_pNotes = nullptr;
    CWndImg* m_pPictures[kMaxPictures] = {};
    BOOL m_bLocked = FALSE;
    CPrintWnd m_wndPrint;
    int m_nCurPicture = 0;
};
