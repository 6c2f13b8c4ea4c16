#pragma once

// The main window made and destroyed around each test of the application's windows.

#include <gtest/gtest.h>

#include <memory>

#include "tests/app/AppDialogEnv.h"

#include "app/VantorDlg.h"

namespace dlgtest
{
template <class Dlg> class MainWindowFixture : public AppDialogTest
{
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        Load();
        CVantorDlg::RegisterWindowClass();
    }
    void TearDown() override
    {
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        AppDialogTest::TearDown();
    }
    // Creates the window and shows it; the caller waits for what its test needs.
    Dlg& CreateMain()
    {
        m_dlg = std::make_unique<Dlg>();
        EXPECT_TRUE(m_dlg->Create(CVantorDlg::IDD));
        m_dlg->ShowWindow(SW_SHOW);
        return *m_dlg;
    }
    std::unique_ptr<Dlg> m_dlg;
};
} // namespace dlgtest
