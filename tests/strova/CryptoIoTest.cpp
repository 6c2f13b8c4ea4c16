/*
 * Tests for the protected recording format, using helpers that build deterministic data,
 * fixed-size password lists and protected files written in uneven pieces. Files come from
 * CMdvxWriter and are read back through CCryptoFile::Open or the AVIOContext wrapper
 * CryptoIoOpen/CryptoIoClose. The tests check random-access reads, password matching, refusal of
 * damaged or foreign headers, cleanup of unfinished writes, playback of a cut recording and quick
 * refusal of an excessive derivation count.
 */
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avio.h>
}

#include "FormatMedia.h"
#include "libs/strova/CryptoIo.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestRecording.h"

namespace fs = std::filesystem;
using strova::CCryptoFile;
using vantor::test::ReadFile;
using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
// The derivation count for every written file is kept low so tests run fast, yet high enough to
// pass the minimum; the damaged-header case shows 232 being refused.
constexpr std::uint32_t kTestIterations = 1000;

// Byte i is (i*131 + i/977) & 0xFF; for example, i=2 gives 262 & 0xFF = 6. Since 131 is odd, i*131
// alone cycles with period 256, and the i/977 term shifts that cycle every 977 bytes so offsets
// far apart seldom hold equal runs.
std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>((i * 131 + i / 977) & 0xFF);
    return data;
}

// A password list of 40-byte entries.
std::vector<char> Passwords(std::initializer_list<std::string> items)
{
    // Entries start zeroed, so shorter passwords are zero-padded; longer ones are cut to the entry
    // size, and a full-length one has no terminating zero.
    std::vector<char> list(items.size() * strova::kPasswordEntrySize, 0);
    std::size_t i = 0;
    for (const auto& p : items) {
        std::memcpy(list.data() + i * strova::kPasswordEntrySize, p.data(),
                    std::min<std::size_t>(p.size(), strova::kPasswordEntrySize));
        ++i;
    }
    return list;
}

std::string WriteProtected(const TempDir& dir, const std::string& password,
                           const std::vector<std::uint8_t>& data)
{
    const std::string path = dir.Child("x.mdvx");
    strova::CMdvxWriter writer;
    EXPECT_TRUE(writer.Open(path, password, kTestIterations));
    // Uneven pieces, so block boundaries fall inside writes.
    std::size_t done = 0;
    // Piece sizes go 1, 10, 37, 118, 361 and so on; for 100003 bytes the tenth piece is cut to the
    // remaining 55750.
    for (std::size_t piece = 1; done < data.size(); piece = piece * 3 + 7) {
        const std::size_t n = std::min(piece, data.size() - done);
        EXPECT_TRUE(writer.Write(data.data() + done, n));
        done += n;
    }
    EXPECT_TRUE(writer.Close());
    return path;
}
} // namespace

TEST(CryptoIo, ReadsBackWhatWasWrittenFromAnyOffset)
{
    TempDir dir;
    const auto data = Pattern(100003);
    const std::string password = "correct horse";
    const std::string path = WriteProtected(dir, password, data);
    // The file is exactly header plus payload, so encryption adds no per-block overhead.
    EXPECT_EQ(data.size() + sizeof(strova::MDVX_HEADER), fs::file_size(path));
    EXPECT_FALSE(fs::exists(path + ".part"));
    // Neither the password nor the plain bytes are in the file.
    const std::string raw = ReadFile(path);
    EXPECT_EQ(std::string::npos, raw.find(password));
    EXPECT_NE(0, std::memcmp(raw.data() + sizeof(strova::MDVX_HEADER), data.data(), 64));

    const auto list = Passwords({password});
    std::unique_ptr<CCryptoFile> file;
    ASSERT_EQ(strova::CRYPTO_IO_OK, CCryptoFile::Open(path, list.data(), 1, file));
    ASSERT_EQ(static_cast<std::int64_t>(data.size()), file->Size());
    struct Case
    {
        std::int64_t offset;
        int whence;
        int size;
    };
    // The SEEK_CUR case starts where the previous read stopped: -10 from the end reads only 10 of
    // 100 bytes, reaching 100003, so -5000 lands at 95003. The 4097/9000 case spans many internal
    // blocks, and the last case ends exactly at the end.
    const Case cases[] = {{0, SEEK_SET, 16},    {15, SEEK_SET, 2},     {4097, SEEK_SET, 9000},
                          {-10, SEEK_END, 100}, {-5000, SEEK_CUR, 33}, {99999, SEEK_SET, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::int64_t pos = file->Seek(c.offset, c.whence);
        ASSERT_GE(pos, 0);
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(c.size));
        const int n = file->Read(buf.data(), c.size);
        // Reads near the end are short, so the expected count is clipped to the bytes left after
        // pos.
        const int expected = static_cast<int>(std::min<std::int64_t>(c.size, file->Size() - pos));
        ASSERT_EQ(expected, n);
        EXPECT_EQ(0, std::memcmp(buf.data(), data.data() + pos, static_cast<std::size_t>(n)));
    }
    // A zero-length read returns 0 without touching the buffer.
    EXPECT_EQ(0, file->Read(nullptr, 0));
    file->Seek(0, SEEK_END);
    std::uint8_t byte;
    EXPECT_EQ(0, file->Read(&byte, 1));
    // A seek before the start fails with -1 instead of clamping.
    EXPECT_EQ(-1, file->Seek(-1, SEEK_SET));
}

TEST(CryptoIo, PasswordListDecides)
{
    TempDir dir;
    // 40 'p' bytes fill the entry with no zero, while 39 'p' bytes (the wrong-password case) leave
    // one zero byte, so the entry length matters.
    const std::string path = WriteProtected(dir, std::string(40, 'p'), Pattern(1000)); // fills a whole entry
    struct Case
    {
        const char* what;
        std::vector<char> list;
        int count;
        int expected;
    };
    const Case cases[] = {
        {"right password first", Passwords({std::string(40, 'p')}), 1, strova::CRYPTO_IO_OK},
        {"right password after others", Passwords({"a", "", std::string(40, 'p')}), 3, strova::CRYPTO_IO_OK},
        {"right password beyond the count", Passwords({"a", std::string(40, 'p')}), 1,
         strova::CRYPTO_IO_PASSWORD},
        {"wrong passwords", Passwords({"a", std::string(39, 'p')}), 2, strova::CRYPTO_IO_PASSWORD},
        {"empty entries", Passwords({"", ""}), 2, strova::CRYPTO_IO_PASSWORD},
        {"no list", {}, 0, strova::CRYPTO_IO_PASSWORD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CCryptoFile> file;
        EXPECT_EQ(c.expected,
                  CCryptoFile::Open(path, c.list.empty() ? nullptr : c.list.data(), c.count, file));
        // The output pointer is set only on success.
        EXPECT_EQ(c.expected == strova::CRYPTO_IO_OK, file != nullptr);
        AVIOContext* io = nullptr;
        EXPECT_EQ(c.expected,
                  strova::CryptoIoOpen(path.c_str(), c.list.empty() ? nullptr : c.list.data(), c.count, &io));
        EXPECT_EQ(c.expected == strova::CRYPTO_IO_OK, io != nullptr);
        // Close is called after both success and failure, and the pointer must end null either
        // way.
        strova::CryptoIoClose(&io);
        EXPECT_EQ(nullptr, io);
    }
}

TEST(CryptoIo, DamagedOrForeignFilesAreErrors)
{
    TempDir dir;
    const std::string good = WriteProtected(dir, "pw", Pattern(500));
    const std::string raw = ReadFile(good);
    const auto list = Passwords({"pw"});
    struct Case
    {
        const char* what;
        std::size_t offset; // byte to change; SIZE_MAX: keep only the first 40 bytes
        char value;
        int expected;
    };
    // Structural header damage gives CRYPTO_IO_ERROR. A changed salt or check value still parses,
    // but the derived key fails the check, so it reads as a wrong password.
    const Case cases[] = {
        {"other magic", 0, 'X', strova::CRYPTO_IO_ERROR},
        {"other version", 8, 2, strova::CRYPTO_IO_ERROR},
        {"unknown derivation", 10, 7, strova::CRYPTO_IO_ERROR},
        {"iterations far too many", 15, 0x7F, strova::CRYPTO_IO_ERROR},
        {"iterations too few", 13, 0x03, strova::CRYPTO_IO_ERROR}, // 1000 becomes 232
        {"changed salt", 20, 0x55, strova::CRYPTO_IO_PASSWORD},
        {"changed check value", 60, 0x55, strova::CRYPTO_IO_PASSWORD},
        {"cut inside the header", SIZE_MAX, 0, strova::CRYPTO_IO_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = raw;
        if (c.offset == SIZE_MAX)
            bytes.resize(40);
        else
            bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ c.value);
        WriteFile(dir.Path() / "bad.mdvx", bytes);
        std::unique_ptr<CCryptoFile> file;
        EXPECT_EQ(c.expected, CCryptoFile::Open(dir.Child("bad.mdvx"), list.data(), 1, file));
    }
    WriteFile(dir.Path() / "plain.mdv", std::string(1000, 'G'));
    std::unique_ptr<CCryptoFile> file;
    EXPECT_EQ(strova::CRYPTO_IO_ERROR, CCryptoFile::Open(dir.Child("plain.mdv"), list.data(), 1, file));
    // Plain files and missing files are both reported as errors, not as password failures.
    EXPECT_EQ(strova::CRYPTO_IO_ERROR, CCryptoFile::Open(dir.Child("missing.mdvx"), list.data(), 1, file));
    EXPECT_FALSE(strova::IsProtectedFile(dir.Child("plain.mdv")));
    EXPECT_TRUE(strova::IsProtectedFile(good));
}

TEST(CryptoIo, WriterRefusesEmptyPasswordAndLeavesNothingOnFailure)
{
    TempDir dir;
    {
        strova::CMdvxWriter writer;
        EXPECT_FALSE(writer.Open(dir.Child("a.mdvx"), "", kTestIterations));
        // Fails because the parent folder does not exist.
        EXPECT_FALSE(writer.Open(dir.Child("no/folder/a.mdvx"), "pw", kTestIterations));
        strova::CMdvxWriter abandoned;
        ASSERT_TRUE(abandoned.Open(dir.Child("b.mdvx"), "pw", kTestIterations));
        std::uint8_t data[10] = {};
        EXPECT_TRUE(abandoned.Write(data, sizeof data));
        // Destroyed without Close: the file never appears.
    }
    // An empty directory shows that neither failed Open left a file and the abandoned writer left
    // nothing behind, not even a partial file.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(CryptoIo, TruncatedProtectedRecordingPlaysUpToItsCut)
{
    TempDir dir;
    // 4000 at 5 fps yields the 20 packets asserted below.
    const std::string path = vantor::test::RecordingBuilder(dir.Str())
                                 .Duration(4000)
                                 .Fps(5)
                                 .Password("pw", kTestIterations)
                                 .Write();
    ASSERT_EQ(dir.Child("CH01_20261201_080000_00004000_00000000.mdvx"), path);
    const auto list = Passwords({"pw"});
    std::vector<formattest::VideoPacket> whole, cut;
    ASSERT_TRUE(formattest::ReadVideoPackets(path, whole, list.data(), 1));
    ASSERT_EQ(20u, whole.size());

    // Halving the file cuts through the middle of the encrypted stream.
    fs::resize_file(path, fs::file_size(path) / 2);
    ASSERT_TRUE(formattest::ReadVideoPackets(path, cut, list.data(), 1));
    ASSERT_GT(cut.size(), 3u);
    ASSERT_LT(cut.size(), whole.size());
    // What is left is the beginning of the same recording.
    for (std::size_t i = 0; i + 1 < cut.size(); ++i)
        EXPECT_EQ(whole[i].telemetry.ullStamp, cut[i].telemetry.ullStamp);
}

TEST(CryptoIo, AHeaderAskingForTooMuchWorkIsRefusedAtOnce)
{
    TempDir dir;
    const std::string path = WriteProtected(dir, "pw", Pattern(1000));
    // The crafted header claims ten million derivation rounds: each password would cost seconds.
    std::string bytes = ReadFile(path);
    const std::uint32_t iterations = 10000000;
    // The count is written in native byte order at the field's offset, leaving the rest of the
    // header valid.
    std::memcpy(bytes.data() + offsetof(strova::MDVX_HEADER, dwIterations), &iterations, sizeof iterations);
    WriteFile(path, bytes);
    const auto list = Passwords({"a", "b", "c", "pw"});
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<CCryptoFile> file;
    EXPECT_EQ(strova::CRYPTO_IO_ERROR, CCryptoFile::Open(path, list.data(), 4, file));
    // Open must fail within a second although four passwords are listed, so the count is rejected
    // before any password is derived.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}
