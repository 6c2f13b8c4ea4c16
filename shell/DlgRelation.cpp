/*
 * Asks once whether the player should become the handler of the recording extensions. The check
 * box state goes to the settings on each click. OK then registers every extension in kExtensions,
 * and Cancel registers none. Static labels and check boxes are drawn transparent over the frame.
 */
#include "shell/DlgRelation.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/Dc.h"
#include "res/Resource.h"

#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/Setting.h"

const wchar_t* const CDlgRelation::kExtensions[6] = {L".264", L".avi", L".grec", L".h264", L".mdv", L".mdvx"};

BEGIN_MESSAGE_MAP(CDlgRelation, CDlgPopupBase)
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_RELATION_AUTOCHECK, OnCheckAutoCheck)
END_MESSAGE_MAP()

CDlgRelation::CDlgRelation() : CDlgPopupBase(IDD_RELATION, nullptr)
{
}

void CDlgRelation::Ask()
{
    // A fresh dialog on the stack per call; the result is not returned because OK already did its
    // work.
    CDlgRelation dlg;
    dlg.DoModal();
}

void CDlgRelation::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CDlgRelation::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    InitTexts();
    // Null images give both buttons the default skin.
    m_btnOK.SetImages(nullptr, nullptr);
    m_btnCancel.SetImages(nullptr, nullptr);
    CheckDlgButton(IDC_RELATION_AUTOCHECK,
                   CSetting::GetInstance()->GetAutoCheck() ? BST_CHECKED : BST_UNCHECKED);
    // The first control, not the title bar's close button, takes the keys.
    GotoDlgCtrl(&m_btnOK);
    // FALSE because focus was placed on OK by GotoDlgCtrl.
    return FALSE;
}

void CDlgRelation::InitTexts()
{
    CLanguage* texts = CLanguage::GetInstance();
    SetWindowText(texts->GetText(TextId::AssociationTitle).c_str());
    SetDlgItemText(IDC_RELATION_TEXT, texts->GetText(TextId::AssociationQuestion).c_str());
    SetDlgItemText(IDC_RELATION_AUTOCHECK, texts->GetText(TextId::AssociationAskAtStart).c_str());
    m_btnOK.SetText(texts->GetText(TextId::Ok).c_str());
    m_btnCancel.SetText(texts->GetText(TextId::Cancel).c_str());
}

void CDlgRelation::OnCheckAutoCheck()
{
    // Stored at once: Cancel keeps the choice too.
    CSetting::GetInstance()->SetAutoCheck(IsDlgButtonChecked(IDC_RELATION_AUTOCHECK) == BST_CHECKED ? 1 : 0);
}

void CDlgRelation::OnOK()
{
    // All six extensions are registered with TRUE, one after another, and none is skipped.
    for (const wchar_t* extension : kExtensions)
        CSetting::GetInstance()->SetAssociation(extension, TRUE);
    EndDialog(IDOK);
}

HBRUSH CDlgRelation::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base brush is still obtained and returned for every control class other than
    // CTLCOLOR_STATIC.
    HBRUSH brush = CDlgPopupBase::OnCtlColor(pDC, pWnd, nCtlColor);
    // Labels and check boxes show the frame's own background through.
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        // The hollow stock brush paints no background, so the text lies on what the frame already
        // drew.
        return reinterpret_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
    }
    return brush;
}
