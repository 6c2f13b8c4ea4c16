#pragma once

// CWndChoice: the items a user has chosen, as a row of framed boxes behind a
// caption, each with a small delete icon. Clicking a box removes its item and
// tells the parent which one went.

#include <string>
#include <vector>

#include "platform/afx/GdiObject.h"
#include "platform/afx/Wnd.h"

#define WM_CHOICE_CHANGED 0x1430

class CImgBase;

struct CHOICE_ITEM
{
    wchar_t szText[260];
    int nKey;
    int nValue;
    int nParam1;
    int nParam2;
    BOOL bHover;
    int nWidth;
};

class CWndChoice : public CWnd
{
    DECLARE_DYNAMIC(CWndChoice)
public:
    // Language text of the caption left of the boxes.
    static constexpr int kCaptionText = 11185;
    static constexpr COLORREF kFrameColor = 0xDEDEDE;
    static constexpr COLORREF kTextColor = 0x323232;
    static constexpr COLORREF kHoverTextColor = 0x0066FF;

    CWndChoice();
    ~CWndChoice() override;

    static CHOICE_ITEM MakeItem(const wchar_t* text, int key, int value);

    void AddItem(const CHOICE_ITEM& item, BOOL bUnique);
    void RemoveItem(const CHOICE_ITEM& item);
    void RemoveByKey(int key);
    void RemoveAll();
    void RemoveAt(int index);
    void RemoveAtPoint(POINT pt);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const CHOICE_ITEM& GetItem(int index) const { return m_items[index]; }
    int GetHover() const { return m_nHover; }
    // The box of an item as last painted; empty before the first paint.
    RECT GetItemBox(int index) const;
    RECT GetItemArea() const { return m_rcItems; }

    int HitTest(POINT pt) const;
    void ClickItem(int index);
    // The folder of the delete icons; by default the program's own theme folder.
    void SetThemeRoot(const std::wstring& folder);

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);

private:
    struct HitBox
    {
        RECT box;
        RECT icon;
    };

    int MeasureItemWidth(HDC hdc, const CHOICE_ITEM& item) const;
    void Layout();
    void NotifyParentSize() const;
    void DrawItems(HDC hdc);
    void RemoveIndex(int index);

    std::vector<CHOICE_ITEM> m_items;
    std::vector<HitBox> m_boxes;
    int m_nHover = -1;
    RECT m_rcItems{0, 0, 0, 0};
    RECT m_rcLabel{0, 0, 0, 0};
    CFont m_font;
    int m_nRows = 0;
    int m_nRowWidth = 0;
    int m_nRowCount = 1;
    std::wstring m_strThemeRoot;
    CImgBase* m_pDel = nullptr;
    CImgBase* m_pDelSel = nullptr;
};
