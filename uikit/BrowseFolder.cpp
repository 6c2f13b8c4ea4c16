#include "uikit/BrowseFolder.h"

#include "common/Language.h"
#include "platform/afx/FolderDialog.h"

CBrowseFolder::CBrowseFolder() = default;
CBrowseFolder::~CBrowseFolder() = default;

CString CBrowseFolder::Browse(LPCTSTR lpszInitialFolder, HWND hWndOwner)
{
    if (lpszInitialFolder)
        m_strInitial = lpszInitialFolder;
    std::wstring title;
    if (CLanguage* language = CLanguage::GetInstance())
        title = language->GetText(kTitleText);
    CString chosen;
    // A folder that does not exist is not preselected; the chooser starts at its default.
    if (!AfxBrowseForFolder(hWndOwner, title.c_str(), m_strInitial, chosen))
        chosen = L"";
    m_strLast = chosen;
    return m_strLast;
}
