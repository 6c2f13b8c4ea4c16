#pragma once

// CDlgStautsWndSetup: the status-item setup. A check-box tree of the chart kinds of the
// chart chooser; unchecking one hides it from the chooser at once. Every change goes
// straight into the settings store's hidden set and the main window hears of it
// (WM_STATUS_SETUP_CHANGED), so it rebuilds the chooser. Modeless, made once by the
// title bar and then only hidden (OK, Esc, the close button) and shown again. UI thread.

#include <string>

#include "platform/afx/ImageList.h"
#include "uikit/CxButton.h"
#include "uikit/DGTreeCtrl.h"
#include "uikit/DlgPopupBase.h"

class CDlgStautsWndSetup : public CDlgPopupBase
{
    DECLARE_DYNAMIC(CDlgStautsWndSetup)
public:
    enum
    {
        IDD = 185,
    };
    // The check-box pictures: 13 by 13, white shows through.
    static constexpr UINT kCheckImages = 186;
    static constexpr int kCheckImageSize = 13;

    CDlgStautsWndSetup();
    ~CDlgStautsWndSetup() override;

    BOOL OnInitDialog() override;

    CDGTreeCtrl& GetTree() { return m_tree; }
    // The tree item whose data is the id; null when there is none.
    HTREEITEM FindItem(int id);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaintEx(HDC hdc) override;
    DECLARE_MESSAGE_MAP()
    LRESULT OnTreeCheckChanged(WPARAM wParam, LPARAM lParam);

private:
    HTREEITEM AddItem(const std::wstring& text, int id, HTREEITEM parent);
    void FillTree();

    CCxButton m_btnOK;
    CDGTreeCtrl m_tree;
    CImageList m_images;
};
