/*
 * Holds the process-wide singleton text table, which reads texts from an INI file with
 * GetPrivateProfileStringW. Every lookup runs under m_lock, checks the cache first and caches each
 * non-empty text it finds. SetLanguageFile first checks that the new file opens, then switches to
 * it and empties the cache. WriteText writes to the file and then drops the cached copy of that
 * id.
 */
#include "common/Language.h"

#include <cwchar>
#include <new>

#include "common/AutoLock.h"
#include "common/FileUtil.h"

CLanguage* CLanguage::s_pInstance = nullptr;

namespace
{
const wchar_t kSection[] = L"STRING";
}

CLanguage::CLanguage() = default;

CLanguage::~CLanguage() = default;

CLanguage* CLanguage::GetInstance()
{
    // Not locked, so this relies on the first call happening before several threads can reach it.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CLanguage();
    return s_pInstance;
}

void CLanguage::ReleaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

int CLanguage::SetLanguageFile(const wchar_t* path)
{
    if (!path)
        return 0;
    CAutoLock lock(&m_lock);
    // A plain string comparison: a differently spelled path to the same file counts as a new file
    // and empties the cache.
    if (m_strFile == path)
        return 0;
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return 0;
    std::fclose(file);
    m_strFile = path;
    m_cache.clear();
    return 1;
}

std::wstring CLanguage::GetText(int id)
{
    std::wstring text;
    FindText(id, text);
    return text;
}

BOOL CLanguage::FindText(int id, std::wstring& out)
{
    CAutoLock lock(&m_lock);
    auto it = m_cache.find(id);
    if (it != m_cache.end()) {
        out = it->second;
        return TRUE;
    }
    wchar_t key[16];
    std::swprintf(key, 16, L"%d", id);
    wchar_t value[MaxTextChars + 2] = {};
    // The empty default makes a missing key and an empty value both return 0, so neither is cached
    // and a later call asks the file again. A longer value is cut to MaxTextChars.
    DWORD length = GetPrivateProfileStringW(kSection, key, L"", value, MaxTextChars + 1, m_strFile.c_str());
    if (length == 0)
        return FALSE;
    out = value;
    m_cache.emplace(id, out);
    return TRUE;
}

int CLanguage::WriteText(const std::wstring& key, const std::wstring& text)
{
    CAutoLock lock(&m_lock);
    if (!WritePrivateProfileStringW(kSection, key.c_str(), text.c_str(), m_strFile.c_str()))
        return 0;
    // The key is read as a decimal id. A key that is not a number maps to id 0.
    auto it = m_cache.find(static_cast<int>(std::wcstol(key.c_str(), nullptr, 10)));
    if (it == m_cache.end())
        return 0;
    m_cache.erase(it);
    return 1;
}

CString LangText(int id)
{
    CLanguage* language = CLanguage::GetInstance();
    return language ? CString(language->GetText(id)) : CString();
}
