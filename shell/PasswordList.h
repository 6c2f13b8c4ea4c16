#pragma once

#include <vector>

#include "shell/Setting.h"

// A copy of the remembered recording passwords for one open call of the playback library,
// laid out as the library takes them; the copy is wiped when it goes.
class CPasswordList
{
public:
    CPasswordList();
    ~CPasswordList();
    CPasswordList(const CPasswordList&) = delete;
    CPasswordList& operator=(const CPasswordList&) = delete;

    // The first of Count() consecutive entries; null when there are none.
    const char* Data() const;
    int Count() const;

private:
    std::vector<PASSWORD_ENTRY> m_entries;
};
