// F1 help requests through ON_WM_HELPINFO and the wait cursor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include "WindowTestSupport.h"

using namespace vantor::test;

namespace
{
class CHelpWnd : public CWnd
{
public:
    int asked = 0;
    HELPINFO last{};
    BOOL answer = TRUE;
    BOOL consumeF1 = FALSE;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return consumeF1 && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1;
    }

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo)
    {
        ++asked;
        last = *pHelpInfo;
        return answer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpWnd, CWnd)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 150, 34), &top, 77));
        edit.SetFocus();
        PumpFor(10);
    }
    void TearDown() override { top.DestroyWindow(); }
    CHelpWnd top;
    CEdit edit;
};

TEST_F(HelpTest, F1InAControlReachesItsParentWithTheControlNamed)
{
    KeyPress(edit.m_hWnd, Qt::Key_F1);
    KeyRelease(edit.m_hWnd, Qt::Key_F1);
    ASSERT_EQ(top.asked, 1);
    EXPECT_EQ(top.last.iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(top.last.iCtrlId, 77);
    EXPECT_EQ(top.last.hItemHandle, reinterpret_cast<HANDLE>(edit.m_hWnd));
    EXPECT_EQ(top.last.cbSize, sizeof(HELPINFO));
    // Other keys ask nothing.
    KeyPress(edit.m_hWnd, Qt::Key_F2);
    EXPECT_EQ(top.asked, 1);
}

TEST_F(HelpTest, AKeyFilterThatTakesF1LeavesNoHelpRequest)
{
    // As the application object does: F1 is swallowed before any window sees it.
    top.consumeF1 = TRUE;
    KeyPress(edit.m_hWnd, Qt::Key_F1);
    EXPECT_EQ(top.asked, 0);
}

TEST(WaitCursor, NestsAndComesBackToTheArrow)
{
    ASSERT_EQ(AfxWaitCursorDepth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        CWnd target;
        target.BeginWaitCursor();
        EXPECT_EQ(AfxWaitCursorDepth(), 2);
        // A box that showed its own cursor meanwhile; Restore brings the hourglass back.
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        outer.Restore();
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        target.EndWaitCursor();
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // An end too many does not take a cursor that is not ours.
        target.EndWaitCursor();
        target.EndWaitCursor();
        EXPECT_EQ(AfxWaitCursorDepth(), 0);
    }
    EXPECT_EQ(AfxWaitCursorDepth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
} // namespace
