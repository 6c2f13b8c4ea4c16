#pragma once

#include <map>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

#include "common/MutexLock.h"

// The player's user accounts: one value per account under HKLM "Software\QUORLAN\"
// of the per-user registry store (an owner-only file), holding a salted slow hash of
// the password. The built-in master account's name and hash come from the settings.
class CUserMgr
{
public:
    CUserMgr();
    virtual ~CUserMgr();
    CUserMgr(const CUserMgr&) = delete;
    CUserMgr& operator=(const CUserMgr&) = delete;

    static CUserMgr* GetInstance();

    void LoadUsers();
    BOOL Login(CString name, CString password);
    void SetCurrentUser(CString name, CString password);
    CString GetCurrentUser() const { return m_strCurUser; }
    BOOL IsAdmin(const wchar_t* name = nullptr) const;
    BOOL IsCurrentUser(CString name) const { return name == m_strCurUser; }
    // Name to stored password hash, in name order.
    std::map<CString, CString> GetUsers() const { return m_mapAccounts; }
    BOOL SetUser(CString name, CString password);
    BOOL DeleteUser(CString name);
    BOOL IsBuiltInAccount(CString name, CString password) const;
    BOOL WriteUser(CString name, CString password);
    BOOL DeleteUserValue(CString name);
    // The stored hash of one account.
    BOOL ReadPassword(CString name, CString* password);

private:
    BOOL WriteStoredValue(const CString& name, const CString& stored);

    CMutexLock m_lock;
    std::map<CString, CString> m_mapAccounts;
    CString m_strMasterName;
    CString m_strMasterHash;
    CString m_strCurUser;
};
