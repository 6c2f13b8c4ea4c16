/*
 * Keeps the account table. The singleton, built on the first GetInstance, reads the master name
 * and hash from the settings and loads every registry value under the key into a name-to-hash map.
 * Login checks that map first and falls back to the master account. SetUser and DeleteUser change
 * the registry and then the map; WriteUser changes only the registry. The current user is just a
 * name, used by IsAdmin and IsCurrentUser.
 */
#include "shell/UserMgr.h"

#include <vector>

#include "common/AutoLock.h"

#include "shell/PasswordHash.h"
#include "shell/Setting.h"

namespace
{
const wchar_t kUserKey[] = L"Software\\QUORLAN\\";
}

CUserMgr::CUserMgr()
{
    m_strMasterName = CSetting::GetInstance()->GetMasterName();
    m_strMasterHash = CSetting::GetInstance()->GetMasterHash();
    LoadUsers();
}

CUserMgr::~CUserMgr()
{
    m_mapAccounts.clear();
}

CUserMgr* CUserMgr::GetInstance()
{
    static CUserMgr instance;
    return &instance;
}

void CUserMgr::LoadUsers()
{
    CAutoLock lock(&m_lock);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUserKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        // Both sizes are reset on each pass because RegEnumValueW overwrites them with what it
        // read. One wide character of the buffer is held back so the zeroed tail ends the text. A
        // value too large for the buffer fails and is skipped.
        wchar_t name[256] = {};
        DWORD nameChars = 256;
        std::vector<BYTE> data(2048, 0);
        DWORD dataBytes = DWORD(data.size() - sizeof(wchar_t));
        DWORD type = 0;
        LSTATUS rc = RegEnumValueW(key, index, name, &nameChars, nullptr, &type, data.data(), &dataBytes);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            continue;
        CString stored(reinterpret_cast<const wchar_t*>(data.data()), int(dataBytes / sizeof(wchar_t)));
        // A value written with its terminator reads as the same text.
        int nul = stored.Find(L'\0');
        if (nul >= 0)
            stored = stored.Left(nul);
        // emplace keeps any entry already in the map, so a second load does not replace hashes set
        // since.
        m_mapAccounts.emplace(CString(name), stored);
    }
    RegCloseKey(key);
}

BOOL CUserMgr::Login(CString name, CString password)
{
    auto it = m_mapAccounts.find(name);
    if (it != m_mapAccounts.end()) {
        if (IsPasswordHash(it->second))
            return VerifyPasswordHash(it->second, password);
        // A password kept in clear by an older store: accept it once and keep its hash instead.
        if (it->second != password)
            return FALSE;
        SetUser(name, password);
        return TRUE;
    }
    // A name absent from the map can only log in as the master account. Its hash is then written
    // to the registry but not into the map.
    if (!IsBuiltInAccount(name, password))
        return FALSE;
    WriteUser(name, password);
    return TRUE;
}

void CUserMgr::SetCurrentUser(CString name, CString password)
{
    m_strCurUser = name;
}

BOOL CUserMgr::IsAdmin(const wchar_t* name) const
{
    if (name != nullptr)
        return m_strMasterName == name;
    // Without a name, this asks about the current user; when nobody is logged in the answer is
    // FALSE.
    return !m_strCurUser.IsEmpty() && m_strCurUser == m_strMasterName;
}

BOOL CUserMgr::SetUser(CString name, CString password)
{
    CString stored = HashPassword(password);
    // An empty hash or a failed write changes nothing. The map is updated only after the registry,
    // so the two stay in agreement.
    if (stored.IsEmpty() || !WriteStoredValue(name, stored))
        return FALSE;
    m_mapAccounts[name] = stored;
    return TRUE;
}

BOOL CUserMgr::DeleteUser(CString name)
{
    if (!DeleteUserValue(name))
        return FALSE;
    m_mapAccounts.erase(name);
    return TRUE;
}

BOOL CUserMgr::IsBuiltInAccount(CString name, CString password) const
{
    return name == m_strMasterName && VerifyPasswordHash(m_strMasterHash, password);
}

BOOL CUserMgr::WriteUser(CString name, CString password)
{
    CString stored = HashPassword(password);
    return !stored.IsEmpty() && WriteStoredValue(name, stored);
}

BOOL CUserMgr::WriteStoredValue(const CString& name, const CString& stored)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUserKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    LSTATUS rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.GetString()),
                                DWORD(stored.GetLength() * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL CUserMgr::DeleteUserValue(CString name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUserKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return FALSE;
    LSTATUS rc = RegDeleteValueW(key, name);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL CUserMgr::ReadPassword(CString name, CString* password)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUserKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    wchar_t buf[256] = {};
    // One character is held back so a value that fills the buffer still ends in the zeroed
    // terminator. With a null password, the call only tests that the value exists.
    DWORD size = sizeof(buf) - sizeof(wchar_t);
    DWORD type = REG_SZ;
    LSTATUS rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return FALSE;
    if (password)
        *password = buf;
    return TRUE;
}
