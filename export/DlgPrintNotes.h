#pragma once

// The notes window beside the snapshot report page: the chosen snapshot large, the
// operator's notes, Print and Save As; it draws the second printed page.

#include <string>
#include <vector>

#include "platform/afx/Afx.h"
#include "uikit/DlgPopupBase.h"
#include "uikit/WndImg.h"

class CDlgGetPicture;

class CDlgPrintNotes : public CDlgPopupBase
{
public:
    static constexpr UINT kPictureId = 101;

    explicit CDlgPrintNotes(CWnd* pParent = nullptr);

    void SetPicture(const wchar_t* path);
    const CString& GetPicture() const { return m_strPicture; }
    // The notes as the control shows them, one entry per displayed line.
    void ReadNotes();
    const std::vector<std::wstring>& GetLines() const { return m_vecLines; }
    void DrawNotesPage(HDC hdc, const RECT& page, double scaleX, double scaleY);
    // Draws `text` centred at *y in the title font and moves *y below it.
    // Arial of 50 pixels of a 300 dpi page, the notes' font; the caller deletes it.
    static HFONT CreateNotesFont(HDC hdc);
    static void DrawTitle(HDC hdc, const RECT& page, double scaleX, int* y, const wchar_t* text);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;

    CDlgGetPicture* m_pOwner = nullptr;
    BOOL m_bLocked = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPrint();
    void OnSaveAs();
    void OnClose();
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    void OnSize(UINT nType, int cx, int cy);
    void LayoutControls();

    std::vector<std::wstring> m_vecLines;
    CWndImg m_wndPicture;
    CString m_strPicture;
};
