/*
 * Tests the ZIP helpers by compressing buffers and reading them back, through the raw new[] buffer
 * forms and the vector forms. Bytes builds repeatable input, either a repeating text pattern that
 * compresses well or seeded random bytes that do not. Find and Put32 locate and patch
 * little-endian header fields, which StateSize uses to make an archive claim a wrong uncompressed
 * size. The failure tests expect both unzip forms to fail without touching their outputs, and the
 * folder test expects entry names or links leading outside the target to be refused.
 */
#include "common/ZipUtil.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestText.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::TempDir;
using vantor::test::Wide;

namespace
{
std::vector<BYTE> Bytes(size_t size, bool random)
{
    std::vector<BYTE> out(size);
    // A fixed seed makes every call with the same size return the same bytes.
    std::mt19937 gen(7);
    for (size_t i = 0; i < size; ++i)
        out[i] = random ? static_cast<BYTE>(gen()) : static_cast<BYTE>("recording "[i % 10]);
    return out;
}

std::vector<BYTE> Zip(const std::vector<BYTE>& data, const wchar_t* name)
{
    std::vector<BYTE> archive;
    // A failed zip is recorded as a test failure, but the possibly empty archive is still
    // returned.
    EXPECT_TRUE(ZipBufferToVector(data.data(), static_cast<int>(data.size()), name, archive));
    return archive;
}

// Offset of the first occurrence of a 4-byte little-endian signature.
size_t Find(const std::vector<BYTE>& zip, uint32_t signature, size_t from = 0)
{
    // i + 4 <= size keeps the 4-byte read inside the buffer; npos means no match from that offset
    // on.
    for (size_t i = from; i + 4 <= zip.size(); ++i) {
        uint32_t v;
        // memcpy reads the four bytes without needing an aligned address.
        std::memcpy(&v, zip.data() + i, 4);
        if (v == signature)
            return i;
    }
    return std::string::npos;
}

void Put32(std::vector<BYTE>& zip, size_t at, uint32_t value)
{
    std::memcpy(zip.data() + at, &value, 4);
}

// Sets the uncompressed size an archive states for its (only) entry, in the local
// header and in the central directory.
void StateSize(std::vector<BYTE>& zip, uint32_t size)
{
    // The first local header and first central directory record; with a single entry both belong
    // to it.
    const size_t local = Find(zip, 0x04034b50);
    const size_t central = Find(zip, 0x02014b50);
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // In the ZIP format the uncompressed size sits at offset 22 of the local header and 24 of the
    // central record; both copies are patched so neither agrees with the data.
    Put32(zip, local + 22, size);
    Put32(zip, central + 24, size);
}
} // namespace

TEST(ZipUtil, RoundTrip)
{
    struct Case
    {
        size_t size;
        bool random;
        const wchar_t* name;
    };
    // Sizes 0 and 1 test the edges, 200000 repeating bytes a large well-compressed entry, and
    // 70000 random bytes an entry under a non-ASCII folder name.
    const Case cases[] = {
        {0, false, L"empty.txt"},
        {1, false, L"one.txt"},
        {200000, false, L"text/long.txt"},
        {70000, true, L"通道/数据.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<BYTE> data = Bytes(c.size, c.random);
        BYTE* zip = nullptr;
        int zipLength = 0;
        ASSERT_TRUE(ZipBufferToMemory(data.data(), static_cast<int>(data.size()), c.name, &zip, &zipLength));
        // Reading zip[zipLength] is one past the stated length, so the helper is expected to
        // allocate one extra zero byte.
        EXPECT_EQ(zip[zipLength], 0) << "one zero byte after the archive";

        BYTE* out = nullptr;
        // Starting at -1 shows whether the call wrote a length.
        int outLength = -1;
        ASSERT_TRUE(UnzipToMemory(zip, zipLength, c.name, &out, &outLength));
        EXPECT_EQ(std::vector<BYTE>(out, out + outLength), data);
        EXPECT_EQ(out[outLength], 0);
        // Both raw buffers are released with delete[], as they are expected to come from new[].
        delete[] out;

        std::vector<BYTE> appended = {1, 2, 3};
        // The vector form appends: the three bytes already there stay in front and the data
        // follows them.
        ASSERT_TRUE(UnzipToVector(zip, zipLength, c.name, appended));
        ASSERT_EQ(appended.size(), 3 + data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), appended.begin() + 3));
        delete[] zip;
    }
}

TEST(ZipUtil, VectorFormAppendsTheArchive)
{
    const std::vector<BYTE> data = Bytes(5000, false);
    std::vector<BYTE> out = {9, 9};
    ASSERT_TRUE(ZipBufferToVector(data.data(), 5000, L"a.txt", out));
    EXPECT_EQ(out[0], 9);
    std::vector<BYTE> back;
    // The archive begins after the two 9s, so reading it back skips them.
    ASSERT_TRUE(UnzipToVector(out.data() + 2, static_cast<int>(out.size() - 2), L"a.txt", back));
    EXPECT_EQ(back, data);
}

TEST(ZipUtil, MissingEntryAllocatesNothing)
{
    const std::vector<BYTE> zip = Zip(Bytes(100, false), L"a.txt");
    BYTE* out = nullptr;
    int outLength = -1;
    EXPECT_FALSE(UnzipToMemory(zip.data(), static_cast<int>(zip.size()), L"b.txt", &out, &outLength));
    EXPECT_FALSE(UnzipToMemory(zip.data(), static_cast<int>(zip.size()), L"A.TXT", &out, &outLength))
        << "names compare with regard to case";
    // Neither failed call may touch its outputs: the pointer stays null and the -1 stays.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outLength, -1);
}

TEST(ZipUtil, CorruptArchivesFail)
{
    // Random data barely compresses, so the compressed stream is about as long as the input and
    // offset 1000 past the payload start lies inside it.
    const std::vector<BYTE> data = Bytes(50000, true);
    const std::vector<BYTE> good = Zip(data, L"a.bin");
    const size_t local = Find(good, 0x04034b50);
    const size_t payload = local + 30 + 5; // after the header and the name "a.bin"

    struct Case
    {
        const char* what;
        std::vector<BYTE> zip;
    };
    std::vector<Case> cases;
    {
        auto zip = good;
        // XOR with 0x55 flips four bits of that byte, so the byte always changes.
        zip[payload + 1000] ^= 0x55;
        cases.push_back({"a damaged byte in the data", zip});
    }
    {
        auto zip = good;
        zip.resize(zip.size() / 2);
        cases.push_back({"cut in half", zip});
    }
    {
        auto zip = good;
        // This case claims 10 bytes more than the data holds and the next one 10 fewer; each is
        // expected to fail.
        StateSize(zip, static_cast<uint32_t>(data.size() + 10));
        cases.push_back({"stated size larger than the data", zip});
    }
    {
        auto zip = good;
        StateSize(zip, static_cast<uint32_t>(data.size() - 10));
        cases.push_back({"stated size smaller than the data", zip});
    }
    {
        auto zip = good;
        StateSize(zip, 0x7FFFFFF0u);
        cases.push_back({"a size no compressed data could hold", zip});
    }
    {
        // 200 equal bytes that contain no header signature at all.
        std::vector<BYTE> zip(200, 0x50);
        cases.push_back({"not an archive", zip});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BYTE* out = nullptr;
        int outLength = -1;
        EXPECT_FALSE(UnzipToMemory(c.zip.data(), static_cast<int>(c.zip.size()), L"a.bin", &out, &outLength));
        EXPECT_EQ(out, nullptr);
        // A one-byte vector shows whether a failed unzip appended anything.
        std::vector<BYTE> vec = {7};
        EXPECT_FALSE(UnzipToVector(c.zip.data(), static_cast<int>(c.zip.size()), L"a.bin", vec));
        EXPECT_EQ(vec, std::vector<BYTE>{7}) << "unchanged on failure";
    }
}

TEST(ZipUtil, EntryNamesStayInsideTheTarget)
{
    TempDir dir;
    const fs::path target = dir.Path() / "target";
    struct Case
    {
        const wchar_t* name;
        bool safe;
        const char* lands; // path below dir where a safe entry lands
    };
    // a..b has dots but no parent step, so it is expected to extract; parent steps, absolute
    // paths, backslash separators and a drive prefix are all refused.
    const Case cases[] = {
        {L"clip.txt", true, "target/clip.txt"},     {L"day/ch01.txt", true, "target/day/ch01.txt"},
        {L"a..b/x.txt", true, "target/a..b/x.txt"}, {L"../escape.txt", false, nullptr},
        {L"day/../../escape.txt", false, nullptr},  {L"/tmp/escape.txt", false, nullptr},
        {L"..\\escape.txt", false, nullptr},        {L"C:/escape.txt", false, nullptr},
    };
    const std::vector<BYTE> data = Bytes(100, false);
    // Every case extracts into the same target, so the safe entries accumulate there.
    for (const Case& c : cases) {
        SCOPED_TRACE(vantor::test::Utf8(c.name));
        const std::vector<BYTE> zip = Zip(data, c.name);
        EXPECT_EQ(UnzipToFolder(zip.data(), static_cast<int>(zip.size()), Wide(target.string()).c_str()),
                  c.safe ? TRUE : FALSE);
        if (c.lands) {
            EXPECT_EQ(ReadFile(dir.Path() / c.lands), std::string(data.begin(), data.end()));
        }
    }
    // The refused names must have written nothing beside the target or at the absolute path.
    EXPECT_FALSE(fs::exists(dir.Path() / "escape.txt"));
    EXPECT_FALSE(fs::exists("/tmp/escape.txt"));

    // A link inside the target is not a way out either.
    fs::create_directory(dir.Path() / "elsewhere");
    // The link leads from inside target to a sibling folder, so an entry written through it would
    // land outside the target.
    fs::create_directory_symlink(dir.Path() / "elsewhere", target / "link");
    const std::vector<BYTE> zip = Zip(data, L"link/x.txt");
    EXPECT_FALSE(UnzipToFolder(zip.data(), static_cast<int>(zip.size()), Wide(target.string()).c_str()));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "elsewhere"));
}
