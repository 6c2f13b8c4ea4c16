/*
 * Paints each synthetic test picture straight into the planes of a YuvPicture and reads its frame
 * mark back from a decoded luma plane. DrawFrame lays down a moving luma ramp and per-channel
 * chroma. It then draws a top row of 32 black or white blocks that carry the frame number, the
 * channel and a sync nibble, and three text lines drawn by DrawText from the built-in glyph table.
 * ReadFrameMark averages the centre of each block to recover the same bits. Writer and reader both
 * split the width with BlockWidth, so they agree on where the blocks are.
 */
#include "tools/mkrecorder/FrameArt.h"

#include <cstdio>
#include <cstring>

namespace mkrecorder
{
namespace
{
constexpr int kMarkBits = 32;
constexpr unsigned kMarkSync = 0x5u; // bits 28..31
// Black and white sit at the limits of limited-range video luma (16 to 235), and the reader's
// threshold of 128 lies between them.
constexpr std::uint8_t kBlack = 16;
constexpr std::uint8_t kWhite = 235;

// 5x7 glyphs, one byte per row, bit 4 is the leftmost pixel.
struct Glyph
{
    char c;
    std::uint8_t rows[7];
};
const Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
};

const std::uint8_t* FindGlyph(char c)
{
    for (const auto& g : kGlyphs) {
        if (g.c == c)
            return g.rows;
    }
    // Any character without a glyph, such as a space or a lower-case letter, gets null, and
    // DrawText leaves its cell as plain dark box.
    return nullptr; // a space
}

// Fills a clipped luma rectangle: rows outside 0..height-1 are skipped and columns are clamped to
// the picture. For example, x0 = -3 with w = 10 writes columns 0..6.
void FillLuma(const YuvPicture& pic, int x0, int y0, int w, int h, std::uint8_t value)
{
    for (int y = y0; y < y0 + h && y < pic.height; ++y) {
        if (y < 0 || x0 >= pic.width)
            continue;
        const int x = x0 < 0 ? 0 : x0;
        const int n = (x0 + w > pic.width ? pic.width : x0 + w) - x;
        if (n > 0)
            std::memset(pic.y + y * pic.yStride + x, value, static_cast<std::size_t>(n));
    }
}

// Draws text in white on a dark box; `scale` pixels per font pixel.
void DrawText(const YuvPicture& pic, int x, int y, int scale, const char* text)
{
    const int len = static_cast<int>(std::strlen(text));
    // The backing box reaches one font pixel past the text on the left and the top. Each character
    // takes 6 font pixels (5 glyph columns plus a gap), and the box is 9 rows tall for the 7-row
    // glyphs.
    FillLuma(pic, x - scale, y - scale, len * 6 * scale + scale, 9 * scale, 24);
    for (int i = 0; i < len; ++i) {
        const std::uint8_t* rows = FindGlyph(text[i]);
        if (!rows)
            continue;
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 5; ++c) {
                // Bit 4 of a row is column 0, so the mask moves right by one bit per column.
                if (rows[r] & (0x10 >> c))
                    FillLuma(pic, x + (i * 6 + c) * scale, y + r * scale, scale, scale, kWhite);
            }
        }
    }
}

int BlockWidth(int width)
{
    // Integer division leaves width % 32 pixels at the right edge, and DrawFrame paints them
    // black. A width of 352 gives blocks of 11 pixels with none left over.
    return width / kMarkBits;
}
} // namespace

void DrawFrame(const YuvPicture& pic, int channel, int frame, long long msOfDay)
{
    // Background: a luma ramp that moves with the frame, chroma per channel.
    for (int y = 0; y < pic.height; ++y) {
        std::uint8_t* row = pic.y + y * pic.yStride;
        for (int x = 0; x < pic.width; ++x)
            row[x] = static_cast<std::uint8_t>(60 + ((x + y + frame * 4) & 127));
    }
    // Channel 1 gives 5 % 7 - 3 = 2, so cu = 128 + 80 / 3 = 154, and 3 % 7 - 3 = 0, so cv = 128.
    // The colours repeat every 7 channels.
    const std::uint8_t cu = static_cast<std::uint8_t>(128 + 40 * ((channel * 5) % 7 - 3) / 3);
    const std::uint8_t cv = static_cast<std::uint8_t>(128 + 40 * ((channel * 3) % 7 - 3) / 3);
    for (int y = 0; y < pic.height / 2; ++y) {
        std::memset(pic.u + y * pic.uvStride, cu, static_cast<std::size_t>(pic.width / 2));
        std::memset(pic.v + y * pic.uvStride, cv, static_cast<std::size_t>(pic.width / 2));
    }
    // The block row, neutral in chroma so it decodes to plain black and white.
    const unsigned bits = (static_cast<unsigned>(frame) & 0xFFFFFFu) |
                          (static_cast<unsigned>((channel - 1) & 0xF) << 24) | (kMarkSync << 28);
    // The mark word holds the frame in bits 0..23, channel - 1 in bits 24..27 and the sync nibble
    // on top, so frame 5 of channel 3 is 0x52000005. Block b shows bit b, so the leftmost block is
    // the lowest bit, and frames above kMarkMaxFrame wrap.
    const int bw = BlockWidth(pic.width);
    for (int b = 0; b < kMarkBits; ++b)
        FillLuma(pic, b * bw, 0, bw, kMarkRowHeight, (bits >> b) & 1 ? kWhite : kBlack);
    FillLuma(pic, kMarkBits * bw, 0, pic.width - kMarkBits * bw, kMarkRowHeight, kBlack);
    // Chroma rows 0..7 cover the 16 luma rows of the mark across the full width.
    for (int y = 0; y < kMarkRowHeight / 2; ++y) {
        std::memset(pic.u + y * pic.uvStride, 128, static_cast<std::size_t>(pic.width / 2));
        std::memset(pic.v + y * pic.uvStride, 128, static_cast<std::size_t>(pic.width / 2));
    }

    // Text grows with picture height; a height of 288 gives scale 3.
    const int scale = pic.height >= 240 ? 3 : (pic.height >= 120 ? 2 : 1);
    char text[32];
    std::snprintf(text, sizeof text, "CH %d", channel);
    DrawText(pic, 8 * scale, kMarkRowHeight + 6 * scale, scale, text);
    // Wraps into a single day, negative values included: -1000 becomes 86399000, which is shown as
    // 23:59:59.000.
    const long long ms = ((msOfDay % 86400000) + 86400000) % 86400000;
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    DrawText(pic, 8 * scale, kMarkRowHeight + 18 * scale, scale, text);
    std::snprintf(text, sizeof text, "F %06d", frame);
    DrawText(pic, 8 * scale, kMarkRowHeight + 30 * scale, scale, text);
}

bool ReadFrameMark(const std::uint8_t* luma, int stride, int width, int height, int& frame, int& channel)
{
    const int bw = BlockWidth(width);
    // A block narrower than 4 pixels (width under 128) or a plane shorter than the mark row is
    // refused. A block width of at least 4 also keeps every sample window non-empty.
    if (!luma || bw < 4 || height < kMarkRowHeight)
        return false;
    unsigned bits = 0;
    for (int b = 0; b < kMarkBits; ++b) {
        // The centre of the block, away from edges that the encoder blurs.
        int sum = 0, count = 0;
        // Samples rows 4..11 and the middle half of the block's columns; with bw = 11 that is
        // columns 2..8 of each block.
        for (int y = kMarkRowHeight / 4; y < kMarkRowHeight * 3 / 4; ++y) {
            for (int x = b * bw + bw / 4; x < b * bw + bw - bw / 4; ++x) {
                sum += luma[y * stride + x];
                ++count;
            }
        }
        if (sum / count >= 128)
            bits |= 1u << b;
    }
    if ((bits >> 28) != kMarkSync)
        return false;
    frame = static_cast<int>(bits & 0xFFFFFFu);
    channel = static_cast<int>((bits >> 24) & 0xF) + 1;
    return true;
}
} // namespace mkrecorder
