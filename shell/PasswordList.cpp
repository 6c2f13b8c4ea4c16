#include "shell/PasswordList.h"

#include <cstring>

CPasswordList::CPasswordList() : m_entries(CSetting::GetInstance()->GetPasswordList())
{
}

CPasswordList::~CPasswordList()
{
    for (PASSWORD_ENTRY& e : m_entries)
        std::memset(e.szPassword, 0, sizeof(e.szPassword));
}

const char* CPasswordList::Data() const
{
    return m_entries.empty() ? nullptr : m_entries.front().szPassword;
}

int CPasswordList::Count() const
{
    return static_cast<int>(m_entries.size());
}
