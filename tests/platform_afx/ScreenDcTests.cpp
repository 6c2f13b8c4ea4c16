#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

// Start-up reads the screen's resolution through the desktop window's DC.
TEST(ScreenDc, DesktopDcReportsTheScreenAndIsReleasedOnce)
{
    HDC dc = GetWindowDC(GetDesktopWindow());
    ASSERT_NE(dc, nullptr);
    EXPECT_GE(GetDeviceCaps(dc, LOGPIXELSX), 72);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
}
