#pragma once

// The most-recently-used combo box kit: a combo box that keeps a list of the last
// texts added to it, newest first, in a section of the program's per-user profile
// (values "#1", "#2", ... by default), and saves that list again when it is destroyed.

#include <vector>

#include "platform/afx/ComboBox.h"
#include "platform/afx/MsgMap.h"
#include "platform/afx/String.h"

class CMRUComboBox : public CComboBox
{
public:
    CMRUComboBox();
    ~CMRUComboBox() override;

    // The profile section that holds the list; nothing is loaded or saved without one.
    void SetMRURegKey(LPCTSTR section);
    CString GetMRURegKey() const { return m_strSection; }
    // printf-style name of entry n (counted from 1), for example "#%d".
    void SetMRUValueFormat(LPCTSTR format);
    // The number of entries kept (1 to 16); the oldest drop off the end.
    void SetMaxMRUSize(int size);
    int GetMaxMRUSize() const { return m_nMaxSize; }
    // Refill the items, and save the list, after every AddToMRU.
    void SetAutoRefreshAfterAdd(BOOL on) { m_bAutoRefresh = on; }
    void SetAutoSaveAfterAdd(BOOL on) { m_bAutoSave = on; }

    BOOL LoadMRU();
    BOOL SaveMRU() const;
    // Empties the items and adds each entry's shown text once.
    void RefreshCtrl();
    // Puts the text at the front; a text already listed moves there. Empty texts are ignored.
    BOOL AddToMRU(LPCTSTR text);
    void EmptyMRU();
    int GetMRUCount() const { return int(m_entries.size()); }
    CString GetMRUEntry(int index) const;
    // What the combo shows of an entry: the part after its last backslash.
    static CString ShownText(const CString& entry);

    // Where the per-user profile keeps the kit's sections (below HKEY_CURRENT_USER).
    static constexpr const wchar_t* kProfileRoot = L"Software\\vantor\\";

protected:
    DECLARE_MESSAGE_MAP()
    void OnDestroy();

private:
    CString ValueName(int n) const;

    CString m_strSection;
    CString m_strFormat = L"#%d";
    int m_nMaxSize = 10;
    BOOL m_bAutoRefresh = FALSE;
    BOOL m_bAutoSave = FALSE;
    std::vector<CString> m_entries; // newest first
    // The list was loaded or added to: only then may destroying the combo write it.
    BOOL m_bTouched = FALSE;
};
