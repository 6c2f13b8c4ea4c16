#pragma once

#include <map>
#include <string>

#include "platform/win/Win32.h"

#include "common/MutexLock.h"

class CLanguage;

// Several text tables under language names (compared case-sensitively), lookups
// forwarded to a named one or to the current one.
class CMultiLanguage
{
public:
    CMultiLanguage();
    virtual ~CMultiLanguage();
    CMultiLanguage(const CMultiLanguage&) = delete;
    CMultiLanguage& operator=(const CMultiLanguage&) = delete;

    static CMultiLanguage* GetInstance();
    static void ReleaseInstance();

    // A null name, or one not registered, gives the current language (possibly null).
    CLanguage* GetLanguage(const wchar_t* name);
    // 1 when a language is current afterwards (an unknown name keeps the current one).
    int SelectLanguage(const wchar_t* name);
    // Registers name (once) and sets its file; the result is that of SetLanguageFile.
    // A language stays registered even when its file could not be opened.
    int AddLanguage(const wchar_t* name, const wchar_t* file);
    BOOL FindText(int id, std::wstring& out, const wchar_t* name = nullptr);
    std::wstring GetText(int id, const wchar_t* name = nullptr);

private:
    CMutexLock m_lock;
    std::map<std::wstring, CLanguage*> m_languages;
    CLanguage* m_pCurrent;

    static CMultiLanguage* s_pInstance;
};
