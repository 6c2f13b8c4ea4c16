/*
 * Opens a 50-frame 320x176 counting video in one window, seeks so frame 25 is shown, and captures
 * that picture as BMP and JPEG under four names, checking that each file decodes at the video's
 * own size and shows frame 25. It then checks that a capture into a missing folder fails and that
 * a capture of channel index 1 is refused without writing a file.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "PlayerTestMedia.h"
#include "tests/support/TestPaths.h"

using namespace strova::test;

namespace
{
TEST(PlayerCaptureTest, WritesThePictureShownAtItsOwnSizeToTheExactPath)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child("clip.mp4");
    ASSERT_TRUE(
        MakeCountingVideo(path, VideoShape{.frames = 50, .width = 320, .height = 176, .format = "mp4"}));
    FILE_GROUP group = GroupOf({path});
    const int channels[] = {1};
    const HWND windows[] = {SinkBoard::Window(1)};
    STROVA_HPLAYER player = 0;
    ASSERT_EQ(0, STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 0, &player));
    ASSERT_EQ(0, STROVA_PlayFirstFrame(player));
    // The test expects 1000 ms to land on frame 25, and waits until the window has shown it before
    // capturing.
    ASSERT_EQ(0, STROVA_SetPlayTime(player, 1000));
    ASSERT_TRUE(board.Sink(1)->WaitFor([](const auto& s) { return s.back().number == 25; }));

    struct Case
    {
        const char* name; // written exactly as named, whatever the extension says
        bool jpeg;
    };
    // The extension never picks the format: "snap.jpg" is written as BMP and "shot.bmp" as JPEG.
    for (const Case c :
         {Case{"snap", false}, Case{"snap.jpg", false}, Case{"shot", true}, Case{"shot.bmp", true}}) {
        const std::string out = dir.Child(c.name);
        ASSERT_EQ(0, c.jpeg ? STROVA_CaptureJPEG(player, 0, out.c_str())
                            : STROVA_CaptureBMP(player, 0, out.c_str()))
            << c.name;
        const DecodedImage image = DecodeImageFile(out);
        EXPECT_EQ(320, image.width) << c.name;
        EXPECT_EQ(176, image.height) << c.name;
        EXPECT_EQ(25, image.number) << c.name;
        // Keeps each capture in the artifact folder for inspection, replacing the copy from an
        // earlier run.
        std::filesystem::copy_file(out,
                                   vantor::test::ArtifactDir() / (std::string("player-capture-") + c.name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A folder that does not exist: an error, and nothing written anywhere.
    EXPECT_NE(0, STROVA_CaptureBMP(player, 0, dir.Child("no/such/folder.bmp").c_str()));
    // Only one channel was opened, so index 1 names none.
    EXPECT_EQ(STROVA_ERR_ARGUMENT, STROVA_CaptureJPEG(player, 1, dir.Child("x.jpg").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.Child("x.jpg")));
    EXPECT_EQ(0, STROVA_CloseFile(player));
}
} // namespace
