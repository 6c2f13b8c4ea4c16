/*
 * Connects CSetting's remembered recording passwords to the playback library's open calls. A
 * CPasswordList copies the list under the settings lock and exposes the entries as one contiguous
 * block. OpenWithPasswords rebuilds that copy before each attempt, so a password the prompt just
 * stored is tried next.
 */
#include "shell/PasswordList.h"

#include <cstring>

#include "libs/strova/strova_types.h"
#include "platform/win/WndTable.h"

// GetPasswordList returns a copy made under CSetting's password mutex, so this snapshot never
// changes while the library reads it.
CPasswordList::CPasswordList() : m_entries(CSetting::GetInstance()->GetPasswordList())
{
}

// Wipes the copied password bytes before the vector frees its storage.
CPasswordList::~CPasswordList()
{
    for (PASSWORD_ENTRY& e : m_entries)
        std::memset(e.szPassword, 0, sizeof(e.szPassword));
}

// The vector's entries are contiguous, so the first entry's field is the start of Count() entries
// laid end to end.
const char* CPasswordList::Data() const
{
    return m_entries.empty() ? nullptr : m_entries.front().szPassword;
}

int CPasswordList::Count() const
{
    return static_cast<int>(m_entries.size());
}

int OpenWithPasswords(const std::function<int(const char* passwords, int count)>& open, int passwordError,
                      const std::function<BOOL()>& ask)
{
    int result = 0;
    // Each round takes a fresh snapshot so that a password `ask` stored through AddPassword is
    // tried next. The loop stops on any other result, off the UI thread, or when the user cancels.
    for (;;) {
        const CPasswordList list;
        result = open(list.Data(), list.Count());
        if (result != passwordError || !vantor::win::IsGuiThread() || !ask())
            break;
    }
    CSetting* setting = CSetting::GetInstance();
    // With saving off, the kept password is overwritten with zero bytes without writing the file,
    // so a typed password does not outlive this open.
    if (!setting->IsSavePassword()) {
        const char empty[STROVA_PASSWORD_SIZE] = {};
        setting->AddPassword(empty, FALSE);
    }
    return result;
}
