#pragma once

// The shell dialogs' test environment, with the user store emptied of the accounts
// earlier tests of this process left in it.

#include "tests/shell/ShellDialogEnv.h"

#include "shell/UserMgr.h"

namespace dlgtest
{
class AppDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        CUserMgr* users = CUserMgr::GetInstance();
        for (const auto& [name, stored] : users->GetUsers()) {
            // The value must exist in this test's store for the delete to take it off the list.
            users->WriteUser(name, L"x");
            users->DeleteUser(name);
        }
    }
};
} // namespace dlgtest
