// The readers against bytes written by hand from docs/recording-format.md, not by the library's
// own writers: a layout that disagrees with the document fails here even when the library's
// writer and reader agree with each other.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/strova/CryptoIo.h"
#include "libs/strova/RecordingName.h"
#include "libs/strova/SeiCodec.h"
#include "libs/strova/strova_search.h"
#include "tests/support/TestPaths.h"

using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
// Section 6: a frame message of stamp 1796558400250000 (2026-12-06 12:00:00.250 local) with a
// GPS record (valid, km/h, heading 90, 45.50 km/h, 13.405 E, 52.52 N, 34 m, 9 satellites), as an
// SEI NAL unit without start code, emulation prevention applied. The CRC was computed with
// zlib's crc32 of the kind .. body bytes.
const std::uint8_t kFrameSei[] = {
    0x06, 0x05, 0x50, // SEI, type 5, 80 bytes
    0x7c, 0x1e, 0x4a, 0x52, 0x9b, 0x3d, 0x4f, 0x60, 0xa8, 0xe1, 0x53, 0xd0, 0xc2, 0xb7, 0xe9, 0x14, // UUID
    0x01, 0x01, 0x38, 0x00,                                                 // kind 1, version 1, 56
    0x90, 0xe0, 0x43, 0xd9, 0xf5, 0x61, 0x06, 0x00,                         // stamp
    0x01, 0x00, 0x00, 0x03, 0x00,                                           // flags GPS, padding
    0x01, 0x00, 0x00, 0x03, 0x00,                                           // nValid
    0x01, 0x00, 0x00, 0x03, 0x00,                                           // nSpeedUnit
    0x5a, 0x00, 0xc6, 0x11,                                                 // wAngle, wSpeed
    0x8f, 0xc2, 0xf5, 0x28, 0x5c, 0xcf, 0x2a, 0x40,                         // dLongitude
    0xc3, 0xf5, 0x28, 0x5c, 0x8f, 0x42, 0x4a, 0x40,                         // dLatitude
    0x22, 0x00, 0x00, 0x03, 0x00,                                           // nAltitude
    0x09, 0x00, 0x00, 0x03, 0x00,                                           // nSatellites
    0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, // 8 zero bytes
    0xf8, 0xb1, 0xe3, 0xb2,                                                 // CRC-32
    0x80};                                                                  // stop bit

// CRC-32 (IEEE, reflected, as zlib's), written here so the fixture does not lean on the library.
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put16(std::vector<std::uint8_t>& v, std::size_t at, unsigned x)
{
    v[at] = static_cast<std::uint8_t>(x);
    v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}

void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}

void PutText(std::vector<std::uint8_t>& v, std::size_t at, const char* text)
{
    std::memcpy(v.data() + at, text, std::strlen(text));
}

// An SEI NAL unit of one of our messages, escaped as section 6 says.
std::vector<std::uint8_t> SeiOf(std::uint8_t kind, const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> msg{kind, 1, static_cast<std::uint8_t>(body.size()),
                                  static_cast<std::uint8_t>(body.size() >> 8)};
    msg.insert(msg.end(), body.begin(), body.end());
    const std::uint32_t crc = Crc32(msg);
    for (int i = 0; i < 4; ++i)
        msg.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    const std::uint8_t uuid[16] = {0x7c, 0x1e, 0x4a, 0x52, 0x9b, 0x3d, 0x4f, 0x60,
                                   0xa8, 0xe1, 0x53, 0xd0, 0xc2, 0xb7, 0xe9, 0x14};
    std::vector<std::uint8_t> rbsp{0x06, 0x05};
    std::size_t size = 16 + msg.size();
    for (; size >= 255; size -= 255)
        rbsp.push_back(0xFF);
    rbsp.push_back(static_cast<std::uint8_t>(size));
    rbsp.insert(rbsp.end(), uuid, uuid + 16);
    rbsp.insert(rbsp.end(), msg.begin(), msg.end());
    rbsp.push_back(0x80);
    std::vector<std::uint8_t> nal;
    int zeros = 0;
    for (std::uint8_t b : rbsp) {
        if (zeros >= 2 && b <= 3) {
            nal.push_back(3);
            zeros = 0;
        }
        nal.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    return nal;
}
} // namespace

TEST(FormatFixture, FrameMessageOfTheDocumentIsRead)
{
    strova::SeiTelemetry t;
    ASSERT_TRUE(strova::ParseSeiNal(kFrameSei, sizeof kFrameSei, t));
    ASSERT_TRUE(t.bHasFrame);
    EXPECT_FALSE(t.bHasHeader);
    EXPECT_EQ(1796558400250000ull, t.ullStamp);
    EXPECT_EQ(FRAME_DATA_GPS, t.frame.wFlags);
    GPS_DATA gps;
    std::memcpy(&gps, t.frame.byRecords, sizeof gps);
    EXPECT_EQ(1, gps.nValid);
    EXPECT_EQ(STROVA_SPEED_KMH, gps.nSpeedUnit);
    EXPECT_EQ(90, gps.wAngle);
    EXPECT_EQ(4550, gps.wSpeed);
    EXPECT_DOUBLE_EQ(13.405, gps.dLongitude);
    EXPECT_DOUBLE_EQ(52.52, gps.dLatitude);
    EXPECT_EQ(34, gps.nAltitude);
    EXPECT_EQ(9, gps.nSatellites);

    // One bit off in the body: the CRC no longer checks and the message is ignored.
    std::vector<std::uint8_t> bad(kFrameSei, kFrameSei + sizeof kFrameSei);
    bad[24] ^= 1;
    strova::SeiTelemetry none;
    EXPECT_FALSE(strova::ParseSeiNal(bad.data(), bad.size(), none));
}

TEST(FormatFixture, RecordingHeaderOfTheDocumentIsRead)
{
    std::vector<std::uint8_t> body(504, 0);
    Put16(body, 0, 1);                                       // version
    Put16(body, 2, 3);                                       // channel 3
    const unsigned start[8] = {2026, 12, 0, 6, 8, 20, 5, 0}; // Sunday 2026-12-06 08:20:05
    for (int i = 0; i < 8; ++i)
        Put16(body, 4 + 2 * i, start[i]);
    Put32(body, 20, 0x5D0C2E40u); // stamp, low half
    Put32(body, 24, 0x00066210u); // high half
    Put32(body, 28, 60000);       // planned length
    Put16(body, 32, 704);
    Put16(body, 34, 576);
    Put32(body, 36, 25000); // frames per 1000 s
    Put32(body, 40, 0x4);   // alarm bit 2
    PutText(body, 44, "Bus 12");
    PutText(body, 64, "A. Driver");
    PutText(body, 84, "B-VT 1234");
    PutText(body, 104, "D-0042");
    PutText(body, 144, "Brake");
    PutText(body, 144 + 20, "Door");
    Put32(body, 464, 2); // I/O count
    const auto nal = SeiOf(2, body);
    strova::SeiTelemetry t;
    ASSERT_TRUE(strova::ParseSeiNal(nal.data(), nal.size(), t));
    ASSERT_TRUE(t.bHasHeader);
    STROVA_RECORD_HEADER h;
    std::memcpy(&h, &t.header, sizeof h);
    EXPECT_EQ(1, h.wVersion);
    EXPECT_EQ(3, h.wChannel);
    SYSTEMTIME st;
    std::memcpy(&st, &h.stStart, sizeof st);
    EXPECT_EQ(2026, st.wYear);
    EXPECT_EQ(12, st.wMonth);
    EXPECT_EQ(6, st.wDay);
    EXPECT_EQ(8, st.wHour);
    EXPECT_EQ(20, st.wMinute);
    EXPECT_EQ(5, st.wSecond);
    EXPECT_EQ(0x000662105D0C2E40ull, static_cast<std::uint64_t>(h.ullStartStamp));
    EXPECT_EQ(60000, h.nDurationMs);
    EXPECT_EQ(704, h.wWidth);
    EXPECT_EQ(576, h.wHeight);
    EXPECT_EQ(25000u, static_cast<unsigned>(h.dwFrameRateMilli));
    EXPECT_EQ(4u, static_cast<unsigned>(h.dwAlarmFlags));
    EXPECT_STREQ("Bus 12", h.terminal.szName0);
    EXPECT_STREQ("A. Driver", h.terminal.szDriverName);
    EXPECT_STREQ("B-VT 1234", h.terminal.szPlateNumber);
    EXPECT_STREQ("D-0042", h.terminal.szDriverNumber);
    EXPECT_STREQ("Brake", h.io.szName[0]);
    EXPECT_STREQ("Door", h.io.szName[1]);
    EXPECT_EQ(2, h.io.nCount);
}

TEST(FormatFixture, FileNamesOfTheDocumentAreRead)
{
    struct Case
    {
        const char* name;
        unsigned mask;
        int hour, minute, second, lengthMs;
        unsigned alarms;
        strova::RecordingKind kind;
    };
    const Case cases[] = {
        {"CH01_20261206_080000_00060000_00000000.mdv", 0x1, 8, 0, 0, 60000, 0, strova::RECORDING_MDV},
        {"MC000C_20261206_082000_00060000_0000000a.MDVX", 0xC, 8, 20, 0, 60000, 0xA, strova::RECORDING_MDVX},
        {"CH16_20261206_235959_00001500_80000000.264", 0x8000, 23, 59, 59, 1500, 0x80000000u,
         strova::RECORDING_264},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strova::RecordingName n;
        ASSERT_TRUE(strova::ParseRecordingName(c.name, n));
        EXPECT_EQ(c.mask, n.uChannelMask);
        EXPECT_EQ(2026, n.stStart.wYear);
        EXPECT_EQ(6, n.stStart.wDay);
        EXPECT_EQ(c.hour, n.stStart.wHour);
        EXPECT_EQ(c.minute, n.stStart.wMinute);
        EXPECT_EQ(c.second, n.stStart.wSecond);
        EXPECT_EQ(c.lengthMs, n.nDurationMs);
        EXPECT_EQ(c.alarms, n.uAlarmFlags);
        EXPECT_EQ(c.kind, n.kind);
    }
    strova::RecordingName n;
    for (const char* bad :
         {"ch01_20261206_080000_00060000_00000000.mdv", "CH17_20261206_080000_00060000_00000000.mdv",
          "CH01_20261306_080000_00060000_00000000.mdv", "CH01_20261206_080000_0006000_00000000.mdv"})
        EXPECT_FALSE(strova::ParseRecordingName(bad, n)) << bad;
}

TEST(FormatFixture, EventsIndexOfTheDocumentIsRead)
{
    TempDir dir;
    const auto day = dir.Path() / "20261206";
    std::filesystem::create_directories(day);
    WriteFile(day / "CH02_20261206_083000_00060000_00000008.mdv", "");
    WriteFile(day / "events.idx", "STROVA-EVENTS 1\r\n"
                                  "08:30:12.500 1003 2 0000000f\r\n"
                                  "not an event\r\n"
                                  "08:30:02.000 1001 0 FFFFFFFF\r\n");
    PLUGIN_NAME plugin{};
    FOLDER_INFO folder{};
    IO_INFO io{};
    ASSERT_EQ(0, STROVA_CheckFolder(day.c_str(), 0, 0, 0, &plugin, &folder, &io));
    std::vector<EVENT_RECORD> events;
    STROVA_SearchEvent(day.c_str(), &plugin, &events, [](const EVENT_RECORD* e, void* user) {
        static_cast<std::vector<EVENT_RECORD>*>(user)->push_back(*e);
        return 0;
    });
    ASSERT_EQ(2u, events.size());
    // By time, whatever the order of the lines.
    EXPECT_EQ(1001, events[0].nType);
    EXPECT_EQ(0, events[0].nChannel);
    EXPECT_EQ(0xFFFFFFFFu, static_cast<unsigned>(events[0].dwParam));
    EXPECT_EQ(1003, events[1].nType);
    EXPECT_EQ(2, events[1].nChannel);
    EXPECT_EQ(15u, static_cast<unsigned>(events[1].dwParam));
    SYSTEMTIME t;
    std::memcpy(&t, &events[1].stTime, sizeof t);
    EXPECT_EQ(2026, t.wYear);
    EXPECT_EQ(6, t.wDay);
    EXPECT_EQ(8, t.wHour);
    EXPECT_EQ(30, t.wMinute);
    EXPECT_EQ(12, t.wSecond);
    EXPECT_EQ(500, t.wMilliseconds);
}

TEST(FormatFixture, ProtectedFileOfTheDocumentIsDecrypted)
{
    // Section 7, password "vantor", 1000 iterations, salt 10..1f, counter block ending in fe so
    // that the third block carries into the next byte. Check value and cipher text were made
    // with Python's hashlib and the openssl command line.
    const char* headerHex =
        "535452564d44565801000100e8030000101112131415161718191a1b1c1d1e1f000000000000000000"
        "000000000000fe7450e271a1bdbc9816474031e8d1f47285415765aca5db08c8cc571c39a60702";
    const char* cipherHex = "0ba6b4a9c37d17db91f609f89284d9cc9e9df2070deeaa67ef36f631d591c2dbd25c32d62f14e342"
                            "797ac3d4b6dca692";
    std::string bytes;
    for (const char* hex : {headerHex, cipherHex})
        for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2)
            bytes.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    ASSERT_EQ(80u + 48u, bytes.size());
    TempDir dir;
    const std::string path = dir.Child("fixture.mdvx");
    WriteFile(path, bytes);
    EXPECT_TRUE(strova::IsProtectedFile(path));

    std::vector<char> passwords(2 * strova::kPasswordEntrySize, 0);
    std::strcpy(passwords.data(), "wrong");
    std::strcpy(passwords.data() + strova::kPasswordEntrySize, "vantor");
    std::unique_ptr<strova::CCryptoFile> file;
    ASSERT_EQ(strova::CRYPTO_IO_OK, strova::CCryptoFile::Open(path, passwords.data(), 2, file));
    ASSERT_EQ(48, file->Size());
    std::uint8_t plain[48] = {};
    ASSERT_EQ(48, file->Read(plain, 48));
    EXPECT_EQ("Plain bytes of a recording, forty-eight long!!!!", std::string(plain, plain + 48));
    // Any byte on its own: the last block, after the carry.
    ASSERT_EQ(40, file->Seek(40, SEEK_SET));
    ASSERT_EQ(8, file->Read(plain, 8));
    EXPECT_EQ("long!!!!", std::string(plain, plain + 8));
}
