#include "platform/win/WinTypes.h"

#include <gtest/gtest.h>

TEST(WinTypes, WordAndColourMacrosMatchWindowsLayout)
{
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
    const LPARAM lp = MAKELPARAM(-5, 700);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 700);
    EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
}

TEST(WinTypes, MulDivRoundsHalfAwayFromZero)
{
    const struct
    {
        int a, b, c, want;
    } cases[] = {
        {8, 96, 72, 11},   // 10.67
        {9, 96, 72, 12},   // exactly 12
        {-8, 96, 72, -11}, // sign kept
        {5, 1, 2, 3},      // 2.5 rounds up
        {-5, 1, 2, -3},    // and away from zero
        {7, 1, 0, -1},     // no denominator
        {0x40000000, 4, 1, -1}, // does not fit
        {0x40000000, 4, 2, -1},         // 2^31 is one past the largest
        {0x40000000, 6, 3, -1},
        {0x40000000, 2, 4, 0x20000000}, // the product may exceed 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
    int arr[7];
    EXPECT_EQ(_countof(arr), 7u);
}
