/*
 * Writes and reads telemetry carried in H.264 SEI NAL units as user-data-unregistered payloads,
 * each tagged with a fixed UUID and holding a kind, version, 16-bit length, body and CRC-32.
 * BuildSeiNal packs a record header, a stamped frame block, or both into one escaped SEI NAL with
 * a four-byte start code. InsertBeforeFirstSlice then splices that NAL into an Annex-B access unit
 * ahead of its first slice. On reading, ScanAnnexB or ScanLengthPrefixed finds SEI NALs,
 * ParseSeiNal unescapes each one and walks its payloads, and ParseMessage checks every message and
 * fills the shared SeiTelemetry, setting bHasHeader or bHasFrame.
 */
#include "libs/strova/SeiCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

extern "C" {
#include <libavutil/crc.h>
}

namespace strova
{
// Marks our payloads among user-data SEI messages; ParseMessage compares all 16 bytes and ignores
// any payload that differs.
const std::uint8_t kSeiUuid[16] = {0x7c, 0x1e, 0x4a, 0x52, 0x9b, 0x3d, 0x4f, 0x60,
                                   0xa8, 0xe1, 0x53, 0xd0, 0xc2, 0xb7, 0xe9, 0x14};

namespace
{
// Readers reject any message whose version byte differs from this one.
constexpr std::uint8_t kMessageVersion = 1;
// In H.264, NAL unit type 6 is SEI, and SEI payload type 5 is user data unregistered.
constexpr int kNalTypeSei = 6;
constexpr int kSeiUserDataUnregistered = 5;
// UUID, kind, version, 16-bit length, then body and a 32-bit CRC.
constexpr std::size_t kMessageOverhead = 16 + 4 + 4;

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    // Standard CRC-32 using the libavutil little-endian table, with an all-ones start value and a
    // final inversion.
    return av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xFFFFFFFFu, data, size) ^ 0xFFFFFFFFu;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    // Writes the lowest byte first and drops bits beyond the given byte count: 0x1234 in 2 bytes
    // gives 34 12.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t GetLe(const std::uint8_t* p, int bytes)
{
    std::uint64_t value = 0;
    // Reads from the last byte down, so 34 12 gives 0x1234 again.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// One user-data-unregistered payload: UUID, kind, version, length, body, CRC.
std::vector<std::uint8_t> BuildMessage(SeiKind kind, const std::uint8_t* body, std::size_t size)
{
    // The length field holds 16 bits, so a body must stay below 65536 bytes for its length and CRC
    // to match on reading.
    std::vector<std::uint8_t> msg(kSeiUuid, kSeiUuid + 16);
    msg.push_back(kind);
    msg.push_back(kMessageVersion);
    PutLe(msg, size, 2);
    msg.insert(msg.end(), body, body + size);
    // The CRC covers the kind, version, length and body, but skips the UUID.
    PutLe(msg, Crc32(msg.data() + 16, msg.size() - 16), 4);
    return msg;
}

void AppendSeiPayload(std::vector<std::uint8_t>& rbsp, int type, const std::vector<std::uint8_t>& payload)
{
    // Type and size are each written as a run of 255 bytes followed by the remainder: a size of
    // 300 becomes FF 2D, and a size of 255 becomes FF 00.
    for (int t = type;; t -= 255) {
        rbsp.push_back(static_cast<std::uint8_t>(t >= 255 ? 255 : t));
        if (t < 255)
            break;
    }
    for (std::size_t s = payload.size();; s -= 255) {
        rbsp.push_back(static_cast<std::uint8_t>(s >= 255 ? 255 : s));
        if (s < 255)
            break;
    }
    rbsp.insert(rbsp.end(), payload.begin(), payload.end());
}

// Reads one of our messages; false for another UUID, a bad CRC or a bad length.
bool ParseMessage(const std::uint8_t* p, std::size_t size, SeiTelemetry& out)
{
    // The overhead is checked first, so the fixed fields can be read before the body length is
    // known.
    if (size < kMessageOverhead || std::memcmp(p, kSeiUuid, 16) != 0)
        return false;
    const std::uint8_t kind = p[16];
    const std::size_t bodySize = static_cast<std::size_t>(GetLe(p + 18, 2));
    // The declared body plus overhead must fit in the payload, which keeps the CRC read at body +
    // bodySize inside it.
    if (p[17] != kMessageVersion || kMessageOverhead + bodySize > size)
        return false;
    const std::uint8_t* body = p + 20;
    if (Crc32(p + 16, 4 + bodySize) != static_cast<std::uint32_t>(GetLe(body + bodySize, 4)))
        return false;
    if (kind == SEI_KIND_FRAME) {
        // Enough for the 8-byte stamp and the flags word at body offset 8.
        if (bodySize < 8 + 4)
            return false;
        const WORD flags = static_cast<WORD>(GetLe(body + 8, 2));
        // The low three flag bits decide how many bytes of FRAME_DATA were written, and the body
        // must be exactly the stamp plus those bytes.
        const std::size_t frameSize = static_cast<std::size_t>(FrameDataLength(flags & 7));
        if (bodySize != 8 + frameSize)
            return false;
        out.ullStamp = GetLe(body, 8);
        out.frame = FRAME_DATA{};
        // Only the written prefix is copied; the rest keeps the zeros set just above.
        std::memcpy(&out.frame, body + 8, frameSize);
        // Readers of the block take the flags at their word: only bits we carry stay.
        out.frame.wFlags &= 7;
        out.frame.wReserved = 0;
        out.bHasFrame = true;
        return true;
    }
    if (kind == SEI_KIND_HEADER) {
        // The record as documented is 504 bytes (our writers add reserved room); a later version
        // may append fields. The known part is what we read.
        constexpr std::size_t kDocumentedSize = offsetof(STROVA_RECORD_HEADER, reserved) + 16;
        // A shorter header is rejected. A longer one is copied up to the size of our struct with
        // the rest ignored, and one in between leaves the remaining fields zero.
        if (bodySize < kDocumentedSize)
            return false;
        out.header = STROVA_RECORD_HEADER{};
        std::memcpy(&out.header, body, std::min(bodySize, sizeof(STROVA_RECORD_HEADER)));
        // Texts are NUL-terminated within their fields whatever the file says.
        TERMINAL_INFO& t = out.header.terminal;
        t.szName0[sizeof t.szName0 - 1] = 0;
        t.szDriverName[sizeof t.szDriverName - 1] = 0;
        t.szPlateNumber[sizeof t.szPlateNumber - 1] = 0;
        t.szDriverNumber[sizeof t.szDriverNumber - 1] = 0;
        for (auto& name : out.header.io.szName)
            name[sizeof name - 1] = 0;
        // An IO count outside 0..16 is treated as no IO entries.
        if (out.header.io.nCount < 0 || out.header.io.nCount > 16)
            out.header.io.nCount = 0;
        out.bHasHeader = true;
        return true;
    }
    return false;
}

// Where the next start code (00 00 01) at or after `from` begins; `size` when there is none.
std::size_t FindStartCode(const std::uint8_t* data, std::size_t size, std::size_t from)
{
    // The k + 2 < size test and the memchr bound two bytes short of the end both keep the two
    // bytes after a candidate zero readable.
    for (std::size_t k = from; k + 2 < size;) {
        // Only a zero can begin one: skip to the next zero byte with the library's search.
        const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data + k, 0, size - 2 - k));
        if (!zero)
            break;
        k = static_cast<std::size_t>(zero - data);
        // A zero not followed by 00 01 is passed over, and the search resumes one byte later.
        if (data[k + 1] == 0 && data[k + 2] == 1)
            return k;
        ++k;
    }
    return size;
}

// Calls `fn(nal, size)` for every NAL unit of an Annex-B buffer.
template <typename Fn> void ForEachAnnexBNal(const std::uint8_t* data, std::size_t size, Fn fn)
{
    // fn receives the NAL start, its length and the position of its start code, and returns false
    // to stop. NALs that are empty after trimming are skipped.
    std::size_t i = FindStartCode(data, size, 0);
    while (i < size) {
        const std::size_t nalStart = i + 3;
        std::size_t next = FindStartCode(data, size, nalStart);
        std::size_t nalEnd = next;
        // Trailing zero bytes belong to the next start code (00 00 00 01).
        while (nalEnd > nalStart && data[nalEnd - 1] == 0)
            --nalEnd;
        if (nalEnd > nalStart && !fn(data + nalStart, nalEnd - nalStart, i))
            return;
        i = next;
    }
}
} // namespace

std::vector<std::uint8_t> EscapeRbsp(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> out;
    out.reserve(size + size / 64 + 4);
    int zeros = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Emulation prevention inserts 03 before any byte from 0 to 3 that follows two zeros, so
        // 00 00 01 becomes 00 00 03 01. The zero count restarts after each insert, so 00 00 00 00
        // becomes 00 00 03 00 00.
        if (zeros >= 2 && data[i] <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(data[i]);
        zeros = data[i] == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::vector<std::uint8_t> UnescapeRbsp(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> out;
    out.reserve(size);
    int zeros = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Reverses the escaping by dropping an 03 that follows two zeros, so 00 00 03 01 gives 00
        // 00 01.
        if (zeros >= 2 && data[i] == 3) {
            zeros = 0;
            continue;
        }
        out.push_back(data[i]);
        zeros = data[i] == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::vector<std::uint8_t> BuildSeiNal(const SeiTelemetry& telemetry)
{
    std::vector<std::uint8_t> rbsp;
    // The header message, when present, comes before the frame message in the same NAL; with
    // neither flag set, the NAL carries only trailing bits.
    if (telemetry.bHasHeader) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&telemetry.header);
        // The whole struct is written, including any reserved room beyond the documented size.
        AppendSeiPayload(rbsp, kSeiUserDataUnregistered,
                         BuildMessage(SEI_KIND_HEADER, p, sizeof telemetry.header));
    }
    if (telemetry.bHasFrame) {
        std::vector<std::uint8_t> body;
        PutLe(body, telemetry.ullStamp, 8);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&telemetry.frame);
        body.insert(body.end(), p, p + FrameDataLength(telemetry.frame.wFlags & 7));
        // Unknown flag bits are not written: the length must follow from the flags.
        body[8] = static_cast<std::uint8_t>(telemetry.frame.wFlags & 7);
        body[9] = 0;
        AppendSeiPayload(rbsp, kSeiUserDataUnregistered,
                         BuildMessage(SEI_KIND_FRAME, body.data(), body.size()));
    }
    rbsp.push_back(0x80); // rbsp_trailing_bits
    // Starts with a four-byte start code and a NAL header byte of 6 (nal_ref_idc 0). Only the RBSP
    // is escaped, since the header byte never needs it.
    std::vector<std::uint8_t> nal = {0, 0, 0, 1, kNalTypeSei};
    const auto escaped = EscapeRbsp(rbsp.data(), rbsp.size());
    nal.insert(nal.end(), escaped.begin(), escaped.end());
    return nal;
}

bool ParseSeiNal(const std::uint8_t* nal, std::size_t size, SeiTelemetry& out)
{
    // The forbidden zero bit must be clear and the NAL type must be SEI.
    if (size < 2 || (nal[0] & 0x1F) != kNalTypeSei || (nal[0] & 0x80) != 0)
        return false;
    const auto rbsp = UnescapeRbsp(nal + 1, size - 1);
    std::size_t pos = 0;
    bool found = false;
    // more_rbsp_data: anything but the final trailing-bits byte.
    while (pos < rbsp.size() && !(pos + 1 == rbsp.size() && rbsp[pos] == 0x80)) {
        // Each payload type and size is read as a run of 255s plus a final byte, the inverse of
        // AppendSeiPayload.
        std::size_t type = 0;
        while (pos < rbsp.size() && rbsp[pos] == 0xFF) {
            type += 255;
            ++pos;
        }
        if (pos >= rbsp.size())
            break;
        type += rbsp[pos++];
        std::size_t payloadSize = 0;
        while (pos < rbsp.size() && rbsp[pos] == 0xFF) {
            payloadSize += 255;
            ++pos;
        }
        if (pos >= rbsp.size())
            break;
        payloadSize += rbsp[pos++];
        // Stopping on a truncated message still keeps whatever earlier messages found.
        if (payloadSize > rbsp.size() - pos)
            break; // truncated message
        // Other payload types and foreign messages are stepped over. A later message of the same
        // kind overwrites what an earlier one filled in.
        if (type == kSeiUserDataUnregistered && ParseMessage(rbsp.data() + pos, payloadSize, out))
            found = true;
        pos += payloadSize;
    }
    return found;
}

bool ScanAnnexB(const std::uint8_t* data, std::size_t size, SeiTelemetry& out)
{
    bool found = false;
    std::size_t i = FindStartCode(data, size, 0);
    // The i + 3 < size test keeps the NAL header byte readable.
    while (i + 3 < size) {
        const std::size_t nalStart = i + 3;
        const int type = data[nalStart] & 0x1F;
        // The SEI precedes the slices; nothing of ours follows the first slice, and the slice
        // data, most of the packet, is not searched for its end.
        if (type == 1 || type == 5)
            break;
        const std::size_t next = FindStartCode(data, size, nalStart);
        std::size_t nalEnd = next;
        while (nalEnd > nalStart && data[nalEnd - 1] == 0)
            --nalEnd;
        if (type == kNalTypeSei && nalEnd > nalStart && ParseSeiNal(data + nalStart, nalEnd - nalStart, out))
            found = true;
        i = next;
    }
    return found;
}

bool ScanLengthPrefixed(const std::uint8_t* data, std::size_t size, int lengthSize, SeiTelemetry& out)
{
    // Lengths are big-endian and 1 to 4 bytes wide: with lengthSize 4, the bytes 00 00 00 0A give
    // 10.
    if (lengthSize < 1 || lengthSize > 4)
        return false;
    bool found = false;
    std::size_t pos = 0;
    while (size - pos >= static_cast<std::size_t>(lengthSize)) {
        std::size_t n = 0;
        for (int i = 0; i < lengthSize; ++i)
            n = (n << 8) | data[pos + i];
        pos += lengthSize;
        // A zero length, or one that runs past the buffer, ends the walk; a length field cut off
        // at the end ends it through the loop test.
        if (n == 0 || n > size - pos)
            break;
        if ((data[pos] & 0x1F) == kNalTypeSei && ParseSeiNal(data + pos, n, out))
            found = true;
        pos += n;
    }
    return found;
}

std::vector<std::uint8_t> InsertBeforeFirstSlice(const std::uint8_t* data, std::size_t size,
                                                 const std::vector<std::uint8_t>& sei)
{
    // With no slice found, at stays at size and the SEI is appended at the end.
    std::size_t at = size;
    ForEachAnnexBNal(data, size, [&](const std::uint8_t* nal, std::size_t, std::size_t startCode) {
        const int type = nal[0] & 0x1F;
        if (type == 1 || type == 5) {
            // Include the leading zero of a four-byte start code.
            at = (startCode > 0 && data[startCode - 1] == 0) ? startCode - 1 : startCode;
            return false;
        }
        return true;
    });
    std::vector<std::uint8_t> out;
    out.reserve(size + sei.size());
    // The output is everything before the first slice's start code, then the SEI NAL with its own
    // start code, then the slice and the rest.
    out.insert(out.end(), data, data + at);
    out.insert(out.end(), sei.begin(), sei.end());
    out.insert(out.end(), data + at, data + size);
    return out;
}
} // namespace strova
