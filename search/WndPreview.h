#pragma once

// CWndPreview: one tile of the preview grid. It shows a recording's first picture in a
// picture child, with a frame that marks the selection, and under it the recording's
// kind, start, length and (when [VIDEO] ShowAlarmType is on) alarm types. Presses,
// double clicks and right clicks on the tile or its picture go to the parent as
// WM_PREVIEW_ITEM. UI thread only.

#include <string>
#include <vector>

#include "libs/strova/strova_types.h"
#include "platform/afx/Wnd.h"
#include "uikit/WndImg.h"

// Tile to grid: wParam one of the CWndPreview::kItem* codes, lParam the tile index.
#define WM_PREVIEW_ITEM 0x1422

class CWndPreview : public CWnd
{
public:
    enum
    {
        kItemSelect = 1000,
        kItemOpen = 1001,
        kItemMenu = 1034,
        ID_IMAGE = 1001,
    };
    static constexpr COLORREF kFrameColour = RGB(170, 170, 170);
    static constexpr COLORREF kFrameSelColour = RGB(0, 0, 255);
    static constexpr COLORREF kTextSelColour = RGB(200, 200, 255);
    static constexpr COLORREF kAlarmColour = RGB(255, 0, 0);

    CWndPreview();
    ~CWndPreview() override;

    // The picture child's SetImageFile: a missing or unreadable file keeps the old picture.
    BOOL SetImage(const wchar_t* path);
    BOOL HasImage() const;
    void ClearImage();
    void SetSelected(BOOL bSelected);
    BOOL IsSelected() const { return m_bSelected; }
    void SetTileIndex(int nIndex) { m_nTileIndex = nIndex; }
    int GetTileIndex() const { return m_nTileIndex; }
    void SetRecordIndex(int nIndex) { m_nRecordIndex = nIndex; }
    int GetRecordIndex() const { return m_nRecordIndex; }
    HWND GetImageWnd() const { return m_wndImg.GetSafeHwnd(); }
    // The texts of the record; null empties them.
    void SetRecord(const SEARCH_FILE_RECORD* pRecord);
    void SetFontSize(int nSize) { m_nFontSize = nSize; }

    const std::wstring& GetKindText() const { return m_strKind; }
    const std::wstring& GetStartText() const { return m_strStart; }
    const std::wstring& GetDurationText() const { return m_strDuration; }
    const std::wstring& GetAlarmTypesText() const { return m_strAlarmTypes; }
    BOOL IsAlarm() const { return m_bAlarm; }
    const RECT& GetImageRect() const { return m_rcImage; }
    const RECT& GetTextRect() const { return m_rcText; }
    const RECT& GetFrameRect() const { return m_rcFrame; }

    // Where a tile of that client size puts its frame, picture and text area: the picture
    // takes the upper 70 %.
    static void LayoutRects(const RECT& client, RECT* frame, RECT* image, RECT* text);

    // One line of the text area and the rectangle its text takes, as the font selected
    // into the measuring context sets it.
    struct TEXT_LINE
    {
        std::wstring text;
        RECT rect;
    };
    // The font of the text lines; the caller deletes it.
    HFONT CreateTextFont() const;
    // The lines the tile draws, each at its place in the text area; none for a tile
    // without a record.
    std::vector<TEXT_LINE> LayoutTexts(HDC hdc) const;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    LRESULT OnThumbLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnThumbDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnThumbRButtonDown(WPARAM wParam, LPARAM lParam);

private:
    void DrawFrame(HDC hdc);
    void DrawTexts(HDC hdc);
    void Notify(WPARAM code);

    CWndImg m_wndImg;
    RECT m_rcImage{};
    RECT m_rcText{};
    RECT m_rcFrame{};
    int m_nTileIndex = 0;
    BOOL m_bSelected = FALSE;
    int m_nFontSize = 12;
    std::wstring m_strKind;
    std::wstring m_strStart;
    std::wstring m_strDuration;
    std::wstring m_strAlarmTypes;
    int m_nRecordIndex = -1;
    BOOL m_bAlarm = FALSE;
};
