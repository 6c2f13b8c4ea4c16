// What the video dialog's default hooks do without the export folder: the snapshot report has
// no page, so the pictures taken for it do not stay behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "playback/VideoDialogHooks.h"
#include "tests/support/TestPaths.h"

namespace
{
void Touch(const std::string& path)
{
    std::ofstream(path) << "picture";
}
} // namespace

TEST(DefaultVideoDialogHooks, TheReportDropsItsPictures)
{
    vantor::test::TempDir dir;
    // One channel with both pictures, one whose bitmap could not be written.
    Touch(dir.Child("ch1.jpg"));
    Touch(dir.Child("ch1.bmp"));
    Touch(dir.Child("ch2.jpg"));
    Touch(dir.Child("other.jpg"));
    VIDEO_REPORT report{};
    report.pictures = {std::filesystem::path(dir.Child("ch1")).wstring(),
                       std::filesystem::path(dir.Child("ch2")).wstring()};

    CVideoDialogHooks hooks;
    hooks.RunReport(nullptr, report);
    for (const char* gone : {"ch1.jpg", "ch1.bmp", "ch2.jpg"})
        EXPECT_FALSE(std::filesystem::exists(dir.Child(gone))) << gone;
    EXPECT_TRUE(std::filesystem::exists(dir.Child("other.jpg")));
}
