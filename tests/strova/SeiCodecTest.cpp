/*
 * Tests the codec that carries per-frame telemetry, and optionally a header with channel, start
 * time, terminal and IO names, inside H.264 SEI NAL units. BuildSeiNal returns a NAL with a
 * four-byte start code, while ParseSeiNal reads the NAL without it. InsertBeforeFirstSlice places
 * such a NAL in an access unit, and the scan functions find it again in start-code or
 * length-prefixed streams. GPS, G-sensor and status records follow each other in flag order, so
 * the frame length depends on the flags. Escaping against start-code emulation, rejection of
 * damaged messages, and clearing of unknown flag bits and padding are checked too.
 */
#include "libs/strova/SeiCodec.h"

#include <cstring>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/crc.h>
}

using namespace strova;

namespace
{
SeiTelemetry MakeFrame(std::uint64_t stamp, WORD flags)
{
    SeiTelemetry t;
    t.bHasFrame = true;
    t.ullStamp = stamp;
    t.frame.wFlags = flags;
    // Records are packed one after another in GPS, G-sensor, status order, the order the codec
    // lays them out for the flags.
    BYTE* p = t.frame.byRecords;
    if (flags & FRAME_DATA_GPS) {
        GPS_DATA gps{};
        gps.nValid = 1;
        gps.nSpeedUnit = STROVA_SPEED_KMH;
        gps.wAngle = 271;
        gps.wSpeed = 5432;
        gps.dLongitude = 13.404954;
        gps.dLatitude = 52.520008;
        std::memcpy(p, &gps, sizeof gps);
        p += sizeof gps;
    }
    if (flags & FRAME_DATA_GSENSOR) {
        GSENSOR_DATA g{};
        g.nX = -12;
        g.nY = 300;
        g.nZ = 1024;
        g.nDivisor = 1024;
        std::memcpy(p, &g, sizeof g);
        p += sizeof g;
    }
    if (flags & FRAME_DATA_STATUS) {
        STATUS_DATA s{};
        s.byAcc = 1;
        s.byIoInputs = 0x81;
        std::memcpy(p, &s, sizeof s);
    }
    return t;
}

// The NAL without its four-byte start code.
std::vector<std::uint8_t> Body(const std::vector<std::uint8_t>& nal)
{
    // Drops the leading four bytes, leaving the NAL header byte first.
    return {nal.begin() + 4, nal.end()};
}
} // namespace

TEST(SeiCodec, FrameRoundTripsForEveryFlagCombination)
{
    // Flags 0 to 7 cover every combination of the three record bits.
    for (WORD flags = 0; flags < 8; ++flags) {
        SCOPED_TRACE(flags);
        const auto in = MakeFrame(0x0123456789ABCDEFull + flags, flags);
        const auto nal = BuildSeiNal(in);
        ASSERT_EQ(0, std::memcmp(nal.data(), "\0\0\0\1", 4));
        SeiTelemetry out;
        const auto body = Body(nal);
        ASSERT_TRUE(ParseSeiNal(body.data(), body.size(), out));
        EXPECT_TRUE(out.bHasFrame);
        EXPECT_FALSE(out.bHasHeader);
        EXPECT_EQ(in.ullStamp, out.ullStamp);
        EXPECT_EQ(flags, out.frame.wFlags);
        // Only the bytes the flags cover are compared.
        EXPECT_EQ(0, std::memcmp(&in.frame, &out.frame, FrameDataLength(flags)));
    }
}

TEST(SeiCodec, RecordsFollowEachOtherInFlagOrder)
{
    // Status after G-sensor alone sits at 4 + 24; after all three at 4 + 44 + 24.
    EXPECT_EQ(4 + 28, FrameDataLength(FRAME_DATA_STATUS));
    EXPECT_EQ(4 + 24 + 28, FrameDataLength(FRAME_DATA_GSENSOR | FRAME_DATA_STATUS));
    // All three give 4 + 44 + 24 + 28 = 100, so the GPS record takes 44 bytes.
    EXPECT_EQ(100, FrameDataLength(FRAME_DATA_GPS | FRAME_DATA_GSENSOR | FRAME_DATA_STATUS));
    const auto t = MakeFrame(1, FRAME_DATA_GSENSOR | FRAME_DATA_STATUS);
    STATUS_DATA s;
    std::memcpy(&s, reinterpret_cast<const BYTE*>(&t.frame) + 28, sizeof s);
    EXPECT_EQ(0x81, s.byIoInputs);
}

TEST(SeiCodec, HeaderAndFrameTravelTogether)
{
    auto in = MakeFrame(42, FRAME_DATA_GPS);
    in.bHasHeader = true;
    in.header.wVersion = 1;
    in.header.wChannel = 3;
    in.header.stStart = {2026, 12, 6, 12, 8, 30, 0, 0};
    in.header.ullStartStamp = 42;
    std::strcpy(in.header.terminal.szPlateNumber, "B-VT 1234");
    std::strcpy(in.header.io.szName[15], "Door");
    in.header.io.nCount = 16;
    const auto body = Body(BuildSeiNal(in));
    SeiTelemetry out;
    ASSERT_TRUE(ParseSeiNal(body.data(), body.size(), out));
    ASSERT_TRUE(out.bHasHeader);
    ASSERT_TRUE(out.bHasFrame);
    EXPECT_EQ(3, +out.header.wChannel); // + reads the packed field by value
    EXPECT_STREQ("B-VT 1234", out.header.terminal.szPlateNumber);
    EXPECT_STREQ("Door", out.header.io.szName[15]);
    // The whole header must survive byte for byte, not only the fields checked above.
    EXPECT_EQ(0, std::memcmp(&in.header, &out.header, sizeof in.header));
}

TEST(SeiCodec, EmulationPreventionIsAppliedAndUndone)
{
    // A stamp and records full of zeros force 00 00 0x sequences into the payload.
    SeiTelemetry in;
    in.bHasFrame = true;
    in.ullStamp = 0x0000000100000003ull;
    in.frame.wFlags = FRAME_DATA_GSENSOR;
    const auto nal = BuildSeiNal(in);
    for (std::size_t i = 4; i + 2 < nal.size(); ++i)
        ASSERT_FALSE(nal[i] == 0 && nal[i + 1] == 0 && nal[i + 2] <= 2) << "start code emulated at " << i;
    SeiTelemetry out;
    const auto body = Body(nal);
    ASSERT_TRUE(ParseSeiNal(body.data(), body.size(), out));
    EXPECT_EQ(in.ullStamp, out.ullStamp);

    // After two zero bytes, a byte of 0 to 3 gets a 03 inserted first, so 00 00 00 becomes 00 00
    // 03 00. Counting zeros restarts after each insert. 00 00 04 and the trailing 00 00 are left
    // as they are.
    const std::vector<std::uint8_t> raw = {0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    const auto escaped = EscapeRbsp(raw.data(), raw.size());
    const std::vector<std::uint8_t> expected = {0, 0, 3, 0, 0, 3, 0, 1, 0, 0, 3,
                                                2, 0, 0, 3, 3, 0, 0, 4, 0, 0};
    EXPECT_EQ(expected, escaped);
    EXPECT_EQ(raw, UnescapeRbsp(escaped.data(), escaped.size()));
}

TEST(SeiCodec, DamagedMessagesAreRejected)
{
    const auto good = Body(BuildSeiNal(MakeFrame(7, FRAME_DATA_GPS | FRAME_DATA_STATUS)));
    struct Case
    {
        const char* what;
        std::size_t offset; // byte of the NAL to change; SIZE_MAX truncates instead
        std::uint8_t value;
    };
    // Offsets within the NAL: 0 is the NAL header, 1 the payload type, 3 lies in the UUID, 19 is
    // the kind and 20 the version. Byte 40 lies in the body and is caught by the CRC.
    const Case cases[] = {
        {"not an SEI NAL", 0, 0x65}, {"other payload type", 1, 4}, {"foreign UUID", 3, 0x00},
        {"unknown kind", 19, 9},     {"wrong version", 20, 2},     {"body bit flipped (CRC)", 40, 0x5A},
        {"truncated", SIZE_MAX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bad = good;
        if (c.offset == SIZE_MAX)
            bad.resize(bad.size() / 2);
        else
            bad[c.offset] = c.offset == 40 ? static_cast<std::uint8_t>(bad[c.offset] ^ c.value) : c.value;
        SeiTelemetry out;
        EXPECT_FALSE(ParseSeiNal(bad.data(), bad.size(), out));
        // A rejected message leaves no frame marked in out.
        EXPECT_FALSE(out.bHasFrame);
    }
}

TEST(SeiCodec, FindsTelemetryInAccessUnits)
{
    const std::vector<std::uint8_t> sps = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1e};
    const std::vector<std::uint8_t> slice = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00, 0x00};
    std::vector<std::uint8_t> au = sps;
    au.insert(au.end(), slice.begin(), slice.end());
    const auto sei = BuildSeiNal(MakeFrame(99, FRAME_DATA_STATUS));
    // The SEI goes in front of the first slice NAL (0x65), after the SPS.
    const auto withSei = InsertBeforeFirstSlice(au.data(), au.size(), sei);

    // SPS stays first, the SEI sits before the slice, the slice is unchanged at the end.
    ASSERT_EQ(au.size() + sei.size(), withSei.size());
    EXPECT_TRUE(std::equal(sps.begin(), sps.end(), withSei.begin()));
    EXPECT_TRUE(std::equal(sei.begin(), sei.end(), withSei.begin() + sps.size()));
    EXPECT_TRUE(std::equal(slice.begin(), slice.end(), withSei.end() - slice.size()));

    SeiTelemetry out;
    ASSERT_TRUE(ScanAnnexB(withSei.data(), withSei.size(), out));
    EXPECT_EQ(99u, out.ullStamp);
    SeiTelemetry none;
    // The unit without the SEI gives no telemetry.
    EXPECT_FALSE(ScanAnnexB(au.data(), au.size(), none));

    // The same NALs with 4-byte big-endian lengths instead of start codes.
    std::vector<std::uint8_t> avcc;
    for (const auto* nal : {&sps, &sei, &slice}) {
        const std::uint32_t n = static_cast<std::uint32_t>(nal->size() - 4);
        avcc.insert(avcc.end(),
                    {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
        avcc.insert(avcc.end(), nal->begin() + 4, nal->end());
    }
    SeiTelemetry fromAvcc;
    ASSERT_TRUE(ScanLengthPrefixed(avcc.data(), avcc.size(), 4, fromAvcc));
    EXPECT_EQ(99u, fromAvcc.ullStamp);
    // A length running past the end stops the scan without reading beyond it.
    avcc[3] = 0xFF;
    SeiTelemetry cut;
    EXPECT_FALSE(ScanLengthPrefixed(avcc.data(), avcc.size(), 4, cut));
}

TEST(SeiCodec, UnknownFlagBitsAndPaddingAreCleared)
{
    // A frame message whose flag word has bits beyond the three records, with a valid CRC.
    const auto good = Body(BuildSeiNal(MakeFrame(5, FRAME_DATA_STATUS)));
    // Leading byte dropped, escapes undone, leaving payload type, size, UUID, kind, version,
    // length, body and CRC.
    auto rbsp = UnescapeRbsp(good.data() + 1, good.size() - 1);
    const std::size_t msg = 2;         // after payload type and size
    const std::size_t body = msg + 20; // after UUID, kind, version, length
    // The body starts with the eight-byte stamp, then the little-endian flag word and the reserved
    // word.
    rbsp[body + 8] = 0x04;
    rbsp[body + 9] = 0x80;  // flags 0x8004
    rbsp[body + 10] = 0x33; // padding
    const std::size_t bodySize = rbsp[msg + 18] | (rbsp[msg + 19] << 8);
    // CRC-32 runs over kind, version, length and body (4 + bodySize bytes from the end of the
    // UUID), starting at 0xFFFFFFFF with a final XOR. The result is stored little-endian after the
    // body.
    const std::uint32_t crc =
        av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xFFFFFFFFu, rbsp.data() + msg + 16, 4 + bodySize) ^
        0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        rbsp[body + bodySize + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    // 6 is the SEI NAL header byte; the payload is escaped again.
    std::vector<std::uint8_t> nal = {6};
    const auto escaped = EscapeRbsp(rbsp.data(), rbsp.size());
    nal.insert(nal.end(), escaped.begin(), escaped.end());

    SeiTelemetry out;
    ASSERT_TRUE(ParseSeiNal(nal.data(), nal.size(), out));
    // 0x8004 keeps only the known status bit; the reserved word is zeroed, and the status record
    // is still read.
    EXPECT_EQ(FRAME_DATA_STATUS, out.frame.wFlags);
    EXPECT_EQ(0, out.frame.wReserved);
    STATUS_DATA s;
    std::memcpy(&s, out.frame.byRecords, sizeof s);
    EXPECT_EQ(0x81, s.byIoInputs);
}
