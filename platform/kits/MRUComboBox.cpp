/*
 * Keeps a newest-first list of texts and loads it from, or saves it to, numbered REG_SZ values
 * under HKEY_CURRENT_USER, kProfileRoot and the section. The combo's items show each entry by its
 * text after the last backslash. LoadMRU and AddToMRU set m_bTouched, and only a touched list is
 * saved by OnDestroy. The maximum size trims the list each time it is set or added to.
 */
#include "platform/kits/MRUComboBox.h"

#include <algorithm>

#include "platform/win/WinError.h"
#include "platform/win/WinRegistry.h"

namespace
{
constexpr int kLargestList = 16;
// A longer stored text does not fit the buffer, so the query fails and that entry is skipped.
constexpr DWORD kLongestEntry = 1024; // characters read of one entry
} // namespace

BEGIN_MESSAGE_MAP(CMRUComboBox, CComboBox)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMRUComboBox::CMRUComboBox() = default;

CMRUComboBox::~CMRUComboBox() = default;

void CMRUComboBox::SetMRURegKey(LPCTSTR section)
{
    m_strSection = section ? section : L"";
}

void CMRUComboBox::SetMRUValueFormat(LPCTSTR format)
{
    // The format must take exactly the entry number; anything else keeps the default.
    CString f = format ? format : L"";
    // Accepted only when the single % in the text is the one in %d. Example: "Item%d" is taken,
    // while "%s%d" and "100%% %d" keep the current format.
    if (f.Find(L"%d") >= 0 && f.Find(L'%') == f.Find(L"%d") && f.ReverseFind(L'%') == f.Find(L"%d"))
        m_strFormat = f;
}

void CMRUComboBox::SetMaxMRUSize(int size)
{
    m_nMaxSize = std::clamp(size, 1, kLargestList);
    if (int(m_entries.size()) > m_nMaxSize)
        m_entries.resize(m_nMaxSize);
}

CString CMRUComboBox::ValueName(int n) const
{
    CString name;
    name.Format(m_strFormat, n);
    return name;
}

BOOL CMRUComboBox::LoadMRU()
{
    m_entries.clear();
    if (m_strSection.IsEmpty())
        return FALSE;
    // The list counts as touched before the key is opened, so even a failed load lets OnDestroy
    // write the list, creating the key.
    m_bTouched = TRUE;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, CString(kProfileRoot) + m_strSection, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return FALSE;
    for (int n = 1; n <= m_nMaxSize; ++n) {
        wchar_t text[kLongestEntry] = {};
        // The size passed leaves out the last character, so the zero-filled buffer always ends in
        // a terminator.
        DWORD type = 0, size = sizeof(text) - sizeof(wchar_t);
        if (RegQueryValueExW(key, ValueName(n), nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            continue;
        CString entry(text);
        // A hand-edited list may repeat a text or hold holes; keep the first of each.
        if (!entry.IsEmpty() && std::find(m_entries.begin(), m_entries.end(), entry) == m_entries.end())
            m_entries.push_back(entry);
    }
    RegCloseKey(key);
    return TRUE;
}

BOOL CMRUComboBox::SaveMRU() const
{
    if (m_strSection.IsEmpty())
        return FALSE;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, CString(kProfileRoot) + m_strSection, 0, nullptr, 0, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    BOOL ok = TRUE;
    // Always walks all 16 names so that older, higher-numbered values are removed. Example: with 3
    // entries it writes #1 to #3 and deletes #4 to #16.
    for (int n = 1; n <= kLargestList; ++n) {
        if (n <= int(m_entries.size())) {
            const CString& entry = m_entries[n - 1];
            const DWORD bytes = DWORD((entry.GetLength() + 1) * sizeof(wchar_t));
            // One failed write makes the result FALSE, but the remaining values are still written.
            ok &= RegSetValueExW(key, ValueName(n), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(entry.GetString()), bytes) == ERROR_SUCCESS;
        } else
            RegDeleteValueW(key, ValueName(n)); // entries past the list's end are old ones
    }
    RegCloseKey(key);
    return ok;
}

CString CMRUComboBox::ShownText(const CString& entry)
{
    const int slash = entry.ReverseFind(L'\\');
    return slash < 0 ? entry : entry.Mid(slash + 1);
}

void CMRUComboBox::RefreshCtrl()
{
    if (m_hWnd == nullptr)
        return;
    CString typed;
    // The typed text is kept because ResetContent clears the edit field too.
    GetWindowText(typed);
    ResetContent();
    for (const CString& entry : m_entries) {
        const CString shown = ShownText(entry);
        bool listed = false;
        // Entries from different folders with the same final name appear only once in the items.
        for (int i = 0; i < GetCount() && !listed; ++i) {
            CString item;
            GetLBText(i, item);
            listed = item == shown;
        }
        if (!listed && !shown.IsEmpty())
            AddString(shown);
    }
    SetWindowText(typed);
}

BOOL CMRUComboBox::AddToMRU(LPCTSTR text)
{
    const CString entry = text ? text : L"";
    if (entry.IsEmpty())
        return FALSE;
    // Any equal entry already listed is removed first, so the text ends up once, at the front.
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), entry), m_entries.end());
    m_entries.insert(m_entries.begin(), entry);
    m_bTouched = TRUE;
    if (int(m_entries.size()) > m_nMaxSize)
        m_entries.resize(m_nMaxSize);
    if (m_bAutoRefresh)
        RefreshCtrl();
    if (m_bAutoSave)
        SaveMRU();
    return TRUE;
}

void CMRUComboBox::EmptyMRU()
{
    // The list is not marked touched and the items are not refreshed here.
    m_entries.clear();
}

CString CMRUComboBox::GetMRUEntry(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? m_entries[index] : CString();
}

void CMRUComboBox::OnDestroy()
{
    if (m_bTouched)
        SaveMRU();
    CComboBox::OnDestroy();
}
