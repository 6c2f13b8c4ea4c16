// Pictures of every pixel format that cameras and tools write show in a real pane, at their own
// levels: a grey of luma 20 is 20 of 255 in a full-range file and near black in a video-range one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "VideoTestSupport.h"
#include "libs/strova/strova.h"
#include "libs/strova/VideoSurface.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
using vantor::test::PrintTo;

// One pixel format to check: name labels the test and its artifact, encode is appended to the
// ffmpeg command, and fullRange picks both the filter chain and the expected grey.
struct FormatCase
{
    const char* name;
    const char* file;
    const char* encode; // FFmpeg's output options
    bool fullRange;
};

class VideoFormatTest : public ::testing::TestWithParam<FormatCase>
{
protected:
    // Puts the sink-factory, post-message and picture-DC hooks back to null so nothing one case
    // installs carries into the next.
    void TearDown() override
    {
        StrovaSetSinkFactory(nullptr, nullptr);
        StrovaSetPostMessage(nullptr);
        StrovaSetPictureDC(nullptr, nullptr, nullptr);
    }
};

TEST_P(VideoFormatTest, PaneShowsThePictureAtItsLevels)
{
    const FormatCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.Child(c.file);
    // Five 192x96 frames of flat luma 20 with neutral chroma; video-range cases end the filter
    // chain with format=yuv420p, full-range ones leave it off and mark the file with -color_range
    // pc, and the output path is single-quoted for the shell.
    const std::string cmd = std::string("ffmpeg -nostdin -y -v error -f lavfi -i "
                                        "\"nullsrc=s=192x96:r=25,trim=end_frame=5,geq=lum=20:cb=128:cr=128") +
                            (c.fullRange ? "" : ",format=yuv420p") + "\" " + c.encode + " '" + path + "'";
    ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;

    strova::RegisterVideoSurfaces();
    CPaneWnd pane;
    ASSERT_TRUE(pane.CreatePopup(192, 96));
    FILE_GROUP group{};
    // The group is zero-initialised and strncpy writes at most size-1 bytes, so the path keeps its
    // terminating zero even when cut.
    std::strncpy(group.szPath[0], path.c_str(), sizeof group.szPath[0] - 1);
    group.nChannel[0] = 1;
    group.nCount = 1;
    const int channels[] = {1};
    const HWND windows[] = {pane.m_hWnd};
    STROVA_HPLAYER player = 0;
    ASSERT_EQ(0, STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 0, &player));
    ASSERT_EQ(0, STROVA_PlayFirstFrame(player));
    QImage shot;
    const bool shown = PumpUntil([&] {
        shot = Grab(pane.m_hWnd);
        // Waits for the centre pixel to leave pure black, taken as the sign that a picture was
        // painted.
        return !shot.isNull() && shot.pixel(96, 48) != qRgb(0, 0, 0);
    });
    // The shot is saved before the checks so a failing format still leaves its picture behind.
    SaveArtifact(shot, std::string("video_format_") + c.name + ".png");
    EXPECT_TRUE(shown) << "the picture never reached the pane";
    // Full range shows luma 20 as 20; video range stretches 16..235 to 0..255, so (20-16)*255/219
    // is about 4.7 and 5 is expected, both within 4.
    EXPECT_NEAR(c.fullRange ? 20 : 5, qGreen(shot.pixel(96, 48)), 4);
    EXPECT_EQ(0, STROVA_CloseFile(player));
    pane.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, VideoFormatTest,
    ::testing::Values(
        FormatCase{"yuv420p", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p", false},
        FormatCase{"yuvj420p", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -color_range pc",
                   true},
        FormatCase{"yuv422p", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv422p", false},
        FormatCase{"yuvj444p", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv444p -color_range pc",
                   true},
        FormatCase{"nv12", "a.avi", "-c:v rawvideo -pix_fmt nv12", false},
        FormatCase{"yuv420p10", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p10le", false}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
