#pragma once

#include <functional>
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

// Opens a protected recording: `open` is called with the remembered passwords, and again after
// each password typed into `ask` while it answers `passwordError` (on the UI thread only: the
// prompt is a window). With saving off, a typed password serves this open only. The last
// result of `open`.
int OpenWithPasswords(const std::function<int(const char* passwords, int count)>& open, int passwordError,
                      const std::function<BOOL()>& ask);
