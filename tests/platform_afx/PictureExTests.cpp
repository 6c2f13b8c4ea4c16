// The animated picture of the loading popup: a GIF written here byte by byte
// is loaded, animated over a static control, stopped and unloaded.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/kits/PictureEx.h"
#include "platform/win/WinHost.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// LZW codes of a 2-bit GIF, packed LSB first. A clear code every two pixels
// keeps every code 3 bits wide.
std::string FrameData(int pixels, int colour)
{
    // For 256 pixels: 128 pairs of clear, colour, colour, plus one end code, is 385 codes of 3
    // bits, or 1155 bits, which packs into 145 bytes.
    std::vector<int> codes;
    for (int i = 0; i < pixels; i += 2) {
        // After a clear the next free table code is 6; the pair adds only that one entry, so 3
        // bits stay enough.
        codes.push_back(4); // clear
        codes.push_back(colour);
        if (i + 1 < pixels)
            codes.push_back(colour);
    }
    codes.push_back(5); // end
    std::string bytes;
    unsigned acc = 0;
    int bits = 0;
    for (int code : codes) {
        acc |= static_cast<unsigned>(code) << bits;
        bits += 3;
        // Each full byte is moved out as it fills, keeping the low bits first.
        while (bits >= 8) {
            bytes.push_back(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    // The last partial byte is flushed, with its unused high bits left as zero.
    if (bits > 0)
        bytes.push_back(static_cast<char>(acc & 0xFF));
    std::string blocks(1, '\x02'); // minimum code size
    // GIF data is stored in sub-blocks of at most 255 bytes, each led by its length; the zero byte
    // pushed after the loop ends the chain.
    for (size_t at = 0; at < bytes.size(); at += 255) {
        const std::string part = bytes.substr(at, 255);
        blocks.push_back(static_cast<char>(part.size()));
        blocks += part;
    }
    blocks.push_back('\0');
    return blocks;
}

// Little-endian 16-bit: 16 is written as 0x10, 0x00.
void Le16(std::string& s, int v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// A looping GIF of 16 x 16 frames, one solid colour each: 0 red, 1 blue.
std::string AnimatedGif(const std::vector<int>& colours, int delayCs)
{
    std::string g = "GIF89a";
    Le16(g, 16);
    Le16(g, 16);
    g += std::string("\xF1\x00\x00", 3); // global table of 4 colours
    g += std::string("\xFF\x00\x00"
                     "\x00\x00\xFF"
                     "\x00\x00\x00"
                     "\xFF\xFF\xFF",
                     12);
    g += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int colour : colours) {
        // Each frame carries its own delay, given in hundredths of a second.
        g += std::string("\x21\xF9\x04\x00", 4);
        Le16(g, delayCs);
        g += std::string("\x00\x00", 2);
        g.push_back('\x2C');
        // Every frame covers the whole 16 x 16 screen from 0,0.
        Le16(g, 0);
        Le16(g, 0);
        Le16(g, 16);
        Le16(g, 16);
        g.push_back('\0');
        g += FrameData(16 * 16, colour);
    }
    g.push_back('\x3B');
    return g;
}

QRgb CentreOf(HWND hwnd)
{
    // Reads the pixel at the centre of the control's host widget.
    const QImage image = vantor::win::HostWidgetOf(hwnd)->grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

class PictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two frames, red then blue, at 5 hundredths of a second each.
        WriteFile(dir.Path() / "loading.gif", AnimatedGif({0, 1}, 5));
        ASSERT_TRUE(card.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
        ASSERT_TRUE(
            picture.Create(L"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, CRect(40, 20, 80, 60), &card, 1184));
        PumpFor(10);
    }
    void TearDown() override { card.DestroyWindow(); }
    std::wstring Gif() const { return (dir.Path() / "loading.gif").wstring(); }

    TempDir dir;
    CWnd card;
    CPictureEx picture;
};

TEST_F(PictureTest, AnimatesUntilStoppedAndShowsItsBackground)
{
    ASSERT_TRUE(picture.Load(Gif().c_str()));
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_TRUE(picture.IsAnimatedGIF());
    EXPECT_EQ(picture.GetFrameCount(), 2);
    EXPECT_EQ(picture.GetSize().cx, 16);
    EXPECT_TRUE(picture.SetBkColor(RGB(0xE6, 0xE6, 0xE6)));
    // Loading alone does not start playback.
    EXPECT_FALSE(picture.IsPlaying());
    // Before Draw the control shows its own face.
    const QRgb face = CentreOf(picture.m_hWnd);
    EXPECT_NE(face, qRgb(255, 0, 0));

    ASSERT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.IsPlaying());
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    // Waiting for red, then blue, then red again shows both frames and the loop back to the start;
    // each wait has its own 5-second limit.
    EXPECT_TRUE(PumpUntil([&] { return CentreOf(picture.m_hWnd) == red; }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return CentreOf(picture.m_hWnd) == blue; }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return CentreOf(picture.m_hWnd) == red; }, 5000)); // it loops
    const QImage frame = vantor::win::HostWidgetOf(picture.m_hWnd)->grab().toImage();
    // (1,1) lies outside the 16 x 16 picture, so the SetBkColor colour shows there.
    EXPECT_EQ(frame.pixel(1, 1), qRgb(0xE6, 0xE6, 0xE6)); // round the 16 x 16 picture

    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());
    const QRgb held = CentreOf(picture.m_hWnd);
    // Events are pumped for a while after Stop, and the centre does not change.
    PumpFor(200);
    EXPECT_EQ(CentreOf(picture.m_hWnd), held);
    // Drawing again carries on.
    EXPECT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.IsPlaying());

    picture.UnLoad();
    EXPECT_FALSE(picture.IsPlaying());
    PumpFor(10);
    // After UnLoad the control shows the same face it had before the first Draw.
    EXPECT_EQ(CentreOf(picture.m_hWnd), face);
}

TEST_F(PictureTest, AMissingOrBrokenFileLeavesNothingToDraw)
{
    // A file that starts with a GIF signature but has no valid content.
    WriteFile(dir.Path() / "broken.gif", "GIF89a not really");
    for (const std::wstring& path :
         {(dir.Path() / "none.gif").wstring(), (dir.Path() / "broken.gif").wstring()}) {
        CPictureEx empty;
        // Each case uses a fresh object, so nothing is loaded before the failed Load.
        EXPECT_FALSE(empty.Load(path.c_str()));
        // With no picture loaded, every later call reports failure too.
        EXPECT_FALSE(empty.SetBkColor(RGB(1, 2, 3)));
        EXPECT_FALSE(empty.Draw());
        EXPECT_FALSE(empty.IsPlaying());
    }
    // A failed load keeps the picture that was there.
    ASSERT_TRUE(picture.Load(Gif().c_str()));
    // The previous two-frame picture survives the failed load.
    EXPECT_FALSE(picture.Load((dir.Path() / "none.gif").wstring().c_str()));
    EXPECT_EQ(picture.GetFrameCount(), 2);
}
} // namespace
