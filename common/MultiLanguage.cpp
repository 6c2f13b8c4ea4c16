/*
 * Keeps one CLanguage per name in a map that owns them, with one of them current. Every lookup
 * goes through GetLanguage under m_lock, so a registered name gives its table and anything else
 * the current one. AddLanguage creates an entry at most once, and SelectLanguage only switches
 * among registered names.
 */
#include "common/MultiLanguage.h"

#include <new>

#include "common/AutoLock.h"
#include "common/Language.h"

CMultiLanguage* CMultiLanguage::s_pInstance = nullptr;

CMultiLanguage::CMultiLanguage() : m_pCurrent(nullptr)
{
}

CMultiLanguage::~CMultiLanguage()
{
    // Each CLanguage in the map was created by AddLanguage and is deleted exactly once here, with
    // the map.
    for (auto& entry : m_languages)
        delete entry.second;
}

CMultiLanguage* CMultiLanguage::GetInstance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CMultiLanguage();
    return s_pInstance;
}

void CMultiLanguage::ReleaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CLanguage* CMultiLanguage::GetLanguage(const wchar_t* name)
{
    CAutoLock lock(&m_lock);
    if (name) {
        auto it = m_languages.find(name);
        if (it != m_languages.end())
            return it->second;
    }
    return m_pCurrent;
}

int CMultiLanguage::SelectLanguage(const wchar_t* name)
{
    CLanguage* language = GetLanguage(name);
    if (!language)
        return 0;
    // The lock is taken again because GetLanguage released it before returning.
    CAutoLock lock(&m_lock);
    m_pCurrent = language;
    return 1;
}

int CMultiLanguage::AddLanguage(const wchar_t* name, const wchar_t* file)
{
    if (!name)
        return 0;
    CLanguage* language = nullptr;
    {
        CAutoLock lock(&m_lock);
        auto it = m_languages.find(name);
        if (it != m_languages.end()) {
            language = it->second;
        } else {
            language = new (std::nothrow) CLanguage();
            if (!language)
                return 0;
            m_languages.emplace(name, language);
        }
    }
    // SetLanguageFile runs after the lock is released, so loading a file does not block lookups;
    // the entry is already in the map by then.
    return language->SetLanguageFile(file);
}

BOOL CMultiLanguage::FindText(int id, std::wstring& out, const wchar_t* name)
{
    CLanguage* language = GetLanguage(name);
    return language ? language->FindText(id, out) : FALSE;
}

std::wstring CMultiLanguage::GetText(int id, const wchar_t* name)
{
    CLanguage* language = GetLanguage(name);
    return language ? language->GetText(id) : std::wstring();
}
