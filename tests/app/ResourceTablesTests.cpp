#include <gtest/gtest.h>

#include <string>

#include "platform/afx/Afx.h"
#include "res/ResourceTables.h"

// The program's own resources come from the installed assets folder.
TEST(ResourceTables, AssetsGiveTheCheckImagesAndThePointingHand)
{
    const std::wstring assets = CString((std::string(VANTOR_SOURCE_DIR) + "/assets/").c_str()).Str();
    vantor::res::RegisterResourceTables(assets.c_str());

    HBITMAP strip = LoadBitmap(nullptr, MAKEINTRESOURCE(186));
    ASSERT_NE(strip, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObject(strip, sizeof(info), &info));
    // Four 13 x 13 state images side by side.
    EXPECT_EQ(info.bmWidth, 4 * 13);
    EXPECT_EQ(info.bmHeight, 13);
    DeleteObject(strip);

    HCURSOR hand = LoadCursor(nullptr, MAKEINTRESOURCE(164));
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(hand, LoadCursor(nullptr, IDC_ARROW));
}
