/*
 * Checks the skin pictures the build places in the program folder. Each file with a jpg, bmp, png
 * or gif extension must load through CImgBase and report the matching GDI+ raw format. Each of the
 * three styles named in UIStyle.ini must have its folder with a colour file and seven named skins.
 * Both tests skip instead of failing while the folder is not built yet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "common/ImgBase.h"
#include "platform/win/WinProfile.h"

namespace fs = std::filesystem;

namespace
{
// The program folder the build fills: assets and generated skins beside the executable.
fs::path ProgramFolder()
{
    // The bin folder sits beside the artifact directory, under the same parent.
    return fs::path(VANTOR_ARTIFACT_DIR).parent_path() / "bin";
}

// Every skin picture in the program folder decodes, in the format its name says.
TEST(SkinFiles, EveryPictureDecodesAsItsExtensionSays)
{
    const fs::path theme = ProgramFolder() / "Theme";
    if (!fs::exists(theme))
        GTEST_SKIP() << "no generated skins in " << theme;
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(theme)) {
        std::string ext = entry.path().extension().string();
        // Lower-casing makes ".PNG" and ".png" match; the unsigned char parameter keeps tolower
        // defined for bytes above 127.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        const GUID* want = ext == ".jpg"   ? &Gdiplus::ImageFormatJPEG
                           : ext == ".bmp" ? &Gdiplus::ImageFormatBMP
                           : ext == ".png" ? &Gdiplus::ImageFormatPNG
                           : ext == ".gif" ? &Gdiplus::ImageFormatGIF
                                           : nullptr;
        // Directories and files with other extensions are skipped and do not count as pictures.
        if (!entry.is_regular_file() || !want)
            continue;
        SCOPED_TRACE(entry.path().string());
        std::unique_ptr<CImgBase> img(CImgBase::Create());
        ASSERT_TRUE(img->Load(entry.path().wstring().c_str()));
        EXPECT_TRUE(img->IsValid());
        GUID format{};
        // The raw format comes from the decoded data, so a JPEG saved under a .png name fails
        // here.
        ASSERT_EQ(img->GetImage()->GetRawFormat(&format), Gdiplus::Ok);
        EXPECT_TRUE(format == *want);
        ++pictures;
    }
    // An existing Theme folder that holds no pictures still fails.
    EXPECT_GT(pictures, 0);
}

// The shipped style folders exist beside the colour files the theme store reads.
TEST(SkinFiles, EveryShippedStyleHasItsSkins)
{
    const fs::path folder = ProgramFolder();
    if (!fs::exists(folder / "UIStyle.ini") || !fs::exists(folder / "Theme"))
        GTEST_SKIP() << "the program folder is not complete yet";
    for (int style : {0, 1, 2}) {
        wchar_t section[16];
        // The sections read are STYLE0, STYLE1 and STYLE2.
        std::swprintf(section, 16, L"STYLE%d", style);
        // When a section has no FOLDER key, the style folder name falls back to Default.
        wchar_t name[260] = {};
        ::GetPrivateProfileStringW(section, L"FOLDER", L"Default", name, 259,
                                   (folder / "UIStyle.ini").wstring().c_str());
        const fs::path style_dir = folder / "Theme" / fs::path(name);
        SCOPED_TRACE(style_dir.string());
        EXPECT_TRUE(fs::exists(style_dir / "color_config.ini"));
        for (const char* skin : {"btn_bk.jpg", "btn_bk_over.jpg", "btn_bk_unenable.jpg", "dlg_btn_exit.jpg",
                                 "dlg_btn_exit_over.jpg", "login_bg.png", "msg_tip.png"})
            EXPECT_TRUE(fs::exists(style_dir / skin)) << skin;
    }
}
} // namespace
