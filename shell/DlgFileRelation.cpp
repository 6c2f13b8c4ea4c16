/*
 * Lists file types with a check box each, ticked where the settings say the player is associated,
 * and writes every row back to the settings on OK. The rows are the fixed types first, then each
 * playable type taken from the found recordings that is not listed yet, compared without case.
 * m_vecExt holds the extension of each row in row order, and OK relies on row i matching entry i.
 * Ticking a box changes nothing until OK.
 */
#include "shell/DlgFileRelation.h"

#include <cstring>

#include "platform/afx/DataExchange.h"
#include "res/Resource.h"

#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/FileAssoc.h"
#include "shell/MainServices.h"
#include "shell/Setting.h"

namespace
{
// The fixed rows, in order; ".h264" and ".mp4" join only through a found recording.
const wchar_t* const kFixedRows[] = {L".mdv", L".mdvx", L".avi", L".264", L".grec"};
// Longer text after the dot is cut to this many characters before the type check.
constexpr int kLongestExtension = 63;
} // namespace

CString RecordingExtensionOf(const SEARCH_FILE_RECORD& record)
{
    const char* path = record.group.szPath[0];
    // Bounded by the buffer size, so a path that fills its buffer without a terminating zero is
    // still read safely.
    const size_t length = strnlen(path, sizeof(record.group.szPath[0]));
    const std::string text(path, length);
    // The last dot of the whole path: "D:\a.b\file" gives ".b\file", which no type matches, so it
    // comes back empty.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos)
        return {};
    CString extension = CString(Acsii2UnicodeStr(text.c_str() + dot).c_str()).Left(kLongestExtension);
    // Only the types the player plays may be offered: a folder's dot or a foreign
    // file must not make the player the handler of something it cannot open.
    if (MimeTypeOfExtension(extension).empty())
        return {};
    return extension;
}

BEGIN_MESSAGE_MAP(CDlgFileRelation, CDlgPopupBase)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_FILE_RELATION_LIST, OnItemChanged)
END_MESSAGE_MAP()

CDlgFileRelation::CDlgFileRelation(CWnd* pParent) : CDlgPopupBase(IDD_FILE_RELATION, pParent)
{
}

void CDlgFileRelation::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILE_RELATION_LIST, m_list);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CDlgFileRelation::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // Without main services there are no records, and only the fixed rows are listed.
    if (CMainServices* main = GetMainServices())
        SetRecordList(main->GetFoundRecords());
    m_btnOK.SetImages(nullptr, nullptr);
    m_btnCancel.SetImages(nullptr, nullptr);
    FillList();
    GotoDlgCtrl(&m_list);
    return FALSE;
}

void CDlgFileRelation::FillList()
{
    CLanguage* texts = CLanguage::GetInstance();
    SetWindowText(texts->GetText(TextId::FileAssociations).c_str());
    m_btnOK.SetText(texts->GetText(TextId::Ok).c_str());
    m_btnCancel.SetText(texts->GetText(TextId::Cancel).c_str());
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                            LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, texts->GetText(TextId::FileTypeColumn).c_str(), LVCFMT_LEFT, 280);
    for (const wchar_t* extension : kFixedRows)
        AddRow(extension);
    if (m_pRecords == nullptr)
        return;
    for (const SEARCH_FILE_RECORD& record : *m_pRecords) {
        const CString extension = RecordingExtensionOf(record);
        if (extension.IsEmpty())
            continue;
        bool listed = false;
        // m_vecExt already holds the fixed rows, so a recording ending in ".MDV" adds no second
        // ".mdv" row.
        for (const CString& known : m_vecExt)
            listed = listed || known.CompareNoCase(extension) == 0;
        if (!listed)
            AddRow(extension);
    }
}

void CDlgFileRelation::AddRow(const CString& extension)
{
    // Rows are appended at the end, so row i is the entry pushed at position i of m_vecExt.
    const int row = m_list.InsertItem(m_list.GetItemCount(), extension);
    m_list.SetCheck(row, CSetting::GetInstance()->IsAssociated(extension));
    m_vecExt.push_back(extension);
}

void CDlgFileRelation::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    // Ticks take effect only with OK.
    *pResult = 0;
}

void CDlgFileRelation::OnOK()
{
    for (int i = 0; i < int(m_vecExt.size()); ++i)
        CSetting::GetInstance()->SetAssociation(m_vecExt[i], m_list.GetCheck(i));
    EndDialog(IDOK);
}
