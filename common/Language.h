#pragma once

#include <map>
#include <string>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

#include "common/MutexLock.h"

// The process-wide text table: every visible text is fetched by its numeric id from
// section "STRING" of the active language file. A missing text is empty; found texts
// are cached. Any thread may ask; each request is one locked step.
class CLanguage
{
public:
    CLanguage();
    virtual ~CLanguage();
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    // Created on the first call (on the UI thread at start-up, before any worker).
    static CLanguage* GetInstance();
    static void ReleaseInstance();

    // 1 when path became the current file (the cache is emptied); 0 when path is the
    // current file already or cannot be opened, and nothing changes.
    int SetLanguageFile(const wchar_t* path);
    std::wstring GetText(int id);
    // TRUE and out = the text when a non-empty text exists; FALSE, out unchanged, else.
    BOOL FindText(int id, std::wstring& out);
    // Writes text under key into the current file and drops the cached copy of that id;
    // 1 only when a cached copy was dropped, 0 when the write failed or none was cached.
    int WriteText(const std::wstring& key, const std::wstring& text);

    // The longest text a lookup returns; longer values are cut.
    static constexpr int MaxTextChars = 258;

private:
    CMutexLock m_lock;
    std::wstring m_strFile;
    std::map<int, std::wstring> m_cache;

    static CLanguage* s_pInstance;
};

// The active language's text of id; empty when it has none.
CString LangText(int id);
