/*
 * Builds a whole GIF89a file in memory and writes it in one step through QSaveFile. Each pixel is
 * mapped to its nearest palette entry, and the indexes go through Lzw. BitPacker packs Lzw's
 * variable-width codes low bit first, and the bytes are then cut into sub-blocks of at most 255
 * bytes. The colour table is padded to a power of two. Each frame gets a delay block and a
 * full-size image descriptor.
 */
#include "GifWriter.h"

#include <QFile>
#include <QSaveFile>

#include <map>
#include <vector>

namespace themegen
{
namespace
{
// GIF stores 16-bit fields low byte first.
void Put16(QByteArray& out, int v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// Squared RGB distance; on a tie the lower index wins, because only a strictly smaller distance
// replaces the best.
int Nearest(QRgb c, const QList<QColor>& palette)
{
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const long dr = qRed(c) - palette[i].red();
        const long dg = qGreen(c) - palette[i].green();
        const long db = qBlue(c) - palette[i].blue();
        const long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

// Packs variable-width codes little-endian into bytes.
class BitPacker
{
public:
    // Each code goes above the bits already held. Writing code 5 then code 2 at width 3 holds 5 |
    // 2 << 3 = 21 in 6 bits, so no byte is out yet.
    void Write(int code, int width)
    {
        m_acc |= static_cast<unsigned long>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.push_back(static_cast<unsigned char>(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    std::vector<unsigned char> Finish()
    {
        // The last partial byte is written with its unused high bits zero.
        if (m_bits > 0)
            m_bytes.push_back(static_cast<unsigned char>(m_acc & 0xFF));
        return m_bytes;
    }

private:
    unsigned long m_acc = 0;
    int m_bits = 0;
    std::vector<unsigned char> m_bytes;
};

// Standard GIF LZW over palette indexes.
std::vector<unsigned char> Lzw(const std::vector<unsigned char>& indexes, int minCodeSize)
{
    // The clear and end codes follow the palette indexes. For minCodeSize 2 they are 4 and 5, and
    // the first table code is 6.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    BitPacker out;
    std::map<std::pair<int, int>, int> table;
    int next = end + 1;
    int width = minCodeSize + 1;
    out.Write(clear, width);
    // -1 means no string has been started yet.
    int prefix = -1;
    for (unsigned char k : indexes) {
        if (prefix < 0) {
            prefix = k;
            continue;
        }
        // Extends the current string while the pair is already in the table.
        auto it = table.find({prefix, k});
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        out.Write(prefix, width);
        // Codes stop at 4096, the 12-bit limit. Width grows once next passes 1 << width: from
        // minCodeSize 2, width 3 lasts until next reaches 9.
        if (next < 4096) {
            table[{prefix, k}] = next++;
            if (next > (1 << width) && width < 12)
                ++width;
        } else {
            // When the table is full, a clear code at the current width tells the decoder to
            // reset, and both sides start over.
            out.Write(clear, width);
            table.clear();
            next = end + 1;
            width = minCodeSize + 1;
        }
        prefix = k;
    }
    if (prefix >= 0)
        out.Write(prefix, width);
    out.Write(end, width);
    return out.Finish();
}
} // namespace

bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, const QList<QColor>& palette,
                      int delayCentiseconds)
{
    // Rejects no frames, an empty palette or more than 256 colours.
    if (frames.isEmpty() || palette.isEmpty() || palette.size() > 256)
        return false;
    // Smallest bit count whose power of two holds the palette: 5 colours give 3 bits and an
    // 8-entry table.
    int bits = 1;
    while ((1 << bits) < palette.size())
        ++bits;
    const int w = frames.first().width();
    const int h = frames.first().height();
    QByteArray out("GIF89a");
    Put16(out, w);
    Put16(out, h);
    // Global colour table present, colour resolution and table size both encoded as bits - 1.
    out.append(static_cast<char>(0x80 | ((bits - 1) << 4) | (bits - 1)));
    // Background colour index 0, no aspect ratio.
    out.append('\0');
    out.append('\0');
    // Unused table entries are padded with black.
    for (int i = 0; i < (1 << bits); ++i) {
        const QColor c = i < palette.size() ? palette[i] : QColor(0, 0, 0);
        out.append(static_cast<char>(c.red()));
        out.append(static_cast<char>(c.green()));
        out.append(static_cast<char>(c.blue()));
    }
    // Loop forever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    Put16(out, 0);
    out.append('\0');
    // GIF requires an LZW minimum code size of at least 2, even for 2-colour palettes.
    const int minCodeSize = std::max(2, bits);
    for (const QImage& frame : frames) {
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
        // Graphics control extension with disposal method 1, so each frame stays until the next
        // covers it.
        out.append("\x21\xF9\x04\x04", 4);
        Put16(out, delayCentiseconds);
        out.append('\0');
        // No transparent index is in use; the second zero ends the block.
        out.append('\0');
        // Image descriptor at 0,0 with the first frame's size and no local colour table.
        out.append(',');
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, w);
        Put16(out, h);
        out.append('\0');
        std::vector<unsigned char> indexes;
        indexes.reserve(static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                indexes.push_back(static_cast<unsigned char>(Nearest(rgb.pixel(x, y), palette)));
        out.append(static_cast<char>(minCodeSize));
        const std::vector<unsigned char> data = Lzw(indexes, minCodeSize);
        // Image data goes out in sub-blocks each prefixed by its length, at most 255.
        for (size_t pos = 0; pos < data.size(); pos += 255) {
            const size_t n = std::min<size_t>(255, data.size() - pos);
            out.append(static_cast<char>(n));
            out.append(reinterpret_cast<const char*>(data.data() + pos), static_cast<qsizetype>(n));
        }
        // A zero-length block ends the frame's data.
        out.append('\0');
    }
    // GIF trailer.
    out.append(';');
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place.
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}
} // namespace themegen
