/*
 * Exercises the picture object that CImgBase::Create returns against files the fixture writes into
 * a temporary folder. These are GDI+-encoded PNG, BMP and JPEG quadrant pictures, a 1 x 1 GIF, and
 * three files that must not decode. The tests check that Load, LoadFromMemory and LoadA report
 * success together with IsValid, size and type, and that a failed load leaves the held picture in
 * place. They also check that Save and SaveScaled write only the formats they accept. Two
 * stand-alone tests cover the encoder lookup by MIME type and the GDI+ session token.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ImgBase.h"
#include "platform/win/WinGdi.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// A 1 x 1 GIF whose one pixel is red.
const unsigned char kRedGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// Writes a picture whose four quadrants are red, green, blue and yellow.
void WriteQuadrants(const std::filesystem::path& path, const wchar_t* mime, int w, int h)
{
    Gdiplus::Bitmap bitmap(w, h, Gdiplus::PixelFormat32bppRGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The borders sit at w/2 and h/2 with integer division. For the 6 x 2 BMP, columns 3
            // to 5 are right and row 1 is lower, so its top row reads red, red, red, green, green,
            // green.
            const bool right = x >= w / 2;
            const bool lower = y >= h / 2;
            const COLORREF c = lower ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
            bitmap.SetPixel(x, y, Gdiplus::Color(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    CLSID encoder{};
    // An ASSERT in a void helper returns only from WriteQuadrants. The failure still marks the
    // test, but SetUp goes on to the next file.
    ASSERT_GE(GetEncoderClsid(mime, &encoder), 0);
    ASSERT_EQ(bitmap.Save(path.wstring().c_str(), &encoder), Gdiplus::Ok);
}

// Owns what Create returns, so each case gets a fresh instance that is deleted at the end of its
// scope.
std::unique_ptr<CImgBase> Holder()
{
    return std::unique_ptr<CImgBase>(CImgBase::Create());
}

class ImgBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteQuadrants(Path("quad.png"), L"image/png", 4, 4);
        WriteQuadrants(Path("quad.bmp"), L"image/bmp", 6, 2);
        WriteQuadrants(Path("quad.jpg"), L"image/jpeg", 16, 8);
        // sizeof covers the whole byte array, because it is an array and not a string literal, so
        // no trailing zero is added or lost.
        WriteFile(Path("red.gif"), std::string(reinterpret_cast<const char*>(kRedGif), sizeof(kRedGif)));
        const std::string png = ReadFile(Path("quad.png"));
        // The first half of a valid PNG has a readable header but data that ends early; the table
        // below expects it to fail to load.
        WriteFile(Path("cut.png"), png.substr(0, png.size() / 2));
        WriteFile(Path("text.png"), "not a picture at all");
        WriteFile(Path("empty.jpg"), "");
    }
    std::filesystem::path Path(const std::string& name) const { return m_dir.Path() / name; }
    std::wstring WPath(const std::string& name) const { return Path(name).wstring(); }

    TempDir m_dir;
};

TEST_F(ImgBaseTest, LoadsTheSkinFormatsAndRefusesWhatDoesNotDecode)
{
    struct Case
    {
        const char* file;
        BOOL loads;
        UINT width, height;
    };
    // Failing cases expect 0 x 0 and ImageTypeUnknown from an instance that never loaded. The
    // empty name resolves to the temporary folder itself, which exists but is no picture.
    const Case cases[] = {
        {"quad.png", TRUE, 4, 4},   {"quad.bmp", TRUE, 6, 2},     {"quad.jpg", TRUE, 16, 8},
        {"red.gif", TRUE, 1, 1},    {"cut.png", FALSE, 0, 0},     {"text.png", FALSE, 0, 0},
        {"empty.jpg", FALSE, 0, 0}, {"missing.png", FALSE, 0, 0}, {"", FALSE, 0, 0} /* the folder itself */,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto img = Holder();
        ASSERT_TRUE(img);
        // Load returns BOOL and is compared with TRUE exactly, so a different non-zero success
        // value would not pass.
        EXPECT_EQ(img->Load(WPath(c.file).c_str()), c.loads);
        EXPECT_EQ(img->IsValid(), c.loads);
        EXPECT_EQ(img->GetWidth(), c.width);
        EXPECT_EQ(img->GetHeight(), c.height);
        EXPECT_EQ(img->GetType(), c.loads ? Gdiplus::ImageTypeBitmap : Gdiplus::ImageTypeUnknown);
    }
    auto img = Holder();
    // A null or an empty wide path fails before any file is involved.
    EXPECT_FALSE(img->Load(nullptr));
    EXPECT_FALSE(img->Load(L""));
}

TEST_F(ImgBaseTest, AFailedLoadKeepsThePreviousPicture)
{
    auto img = Holder();
    ASSERT_TRUE(img->Load(WPath("quad.png").c_str()));
    // Truncated, undecodable and missing files each fail in turn, yet the 4 x 4 PNG loaded first
    // stays valid after every one.
    for (const char* bad : {"cut.png", "text.png", "missing.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(img->Load(WPath(bad).c_str()));
        EXPECT_TRUE(img->IsValid());
        EXPECT_EQ(img->GetWidth(), 4u);
    }
    EXPECT_EQ(img->GetHeight(), 4u);
    // A good file replaces it.
    EXPECT_TRUE(img->Load(WPath("quad.bmp").c_str()));
    // A successful load does replace the picture, so the BMP's 6 x 2 size shows.
    EXPECT_EQ(img->GetWidth(), 6u);
    EXPECT_EQ(img->GetHeight(), 2u);
}

TEST_F(ImgBaseTest, LoadsFromMemoryAndFromAnAnsiPath)
{
    // The BMP's bytes held in memory must decode the same as the file, giving width 6.
    const std::string bytes = ReadFile(Path("quad.bmp"));
    auto img = Holder();
    EXPECT_TRUE(
        img->LoadFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())));
    EXPECT_EQ(img->GetWidth(), 6u);
    // Four bytes that are no picture, and a null buffer with a non-zero length, both fail and
    // leave the 6-wide picture held.
    EXPECT_FALSE(img->LoadFromMemory(reinterpret_cast<const BYTE*>("junk"), 4));
    EXPECT_FALSE(img->LoadFromMemory(nullptr, 10));
    EXPECT_EQ(img->GetWidth(), 6u);

    // An 8-bit path is UTF-8 here.
    const std::string utf8Name = "bild-\xC3\xBC.png";
    // u8path creates the copy under the UTF-8 name, so LoadA must read its 8-bit argument the same
    // way to find it.
    std::filesystem::copy_file(Path("quad.png"), m_dir.Path() / std::filesystem::u8path(utf8Name));
    auto byName = Holder();
    EXPECT_TRUE(byName->LoadA((m_dir.Str() + "/" + utf8Name).c_str()));
    EXPECT_EQ(byName->GetWidth(), 4u);
    EXPECT_FALSE(byName->LoadA(nullptr));
}

TEST_F(ImgBaseTest, SavesInTheThreeFormatsAndRefusesOthers)
{
    auto img = Holder();
    ASSERT_TRUE(img->Load(WPath("quad.png").c_str()));
    struct Case
    {
        int type;
        const char* file;
        int width, height;
        BOOL saved;
        UINT wantW, wantH;
    };
    // Zero for both sizes keeps the source's 4 x 4, and a given width and height scale to exactly
    // that. Width 10 with height -1 comes back 10 x 4. The types 4 and 0 are refused.
    const Case cases[] = {
        {CImgBase::SAVE_JPEG, "out.jpg", 0, 0, TRUE, 4, 4},
        {CImgBase::SAVE_BMP, "out.bmp", 0, 0, TRUE, 4, 4},
        {CImgBase::SAVE_PNG, "out.png", 0, 0, TRUE, 4, 4},
        {CImgBase::SAVE_PNG, "big.png", 12, 8, TRUE, 12, 8},
        {CImgBase::SAVE_BMP, "wide.bmp", 10, -1, TRUE, 10, 4},
        {4, "four.png", 0, 0, FALSE, 0, 0},
        {0, "zero.png", 9, 9, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::wstring path = WPath(c.file);
        const BOOL saved = c.width || c.height ? img->SaveScaled(c.type, path.c_str(), c.width, c.height)
                                               : img->SaveScaled(c.type, path.c_str(), 0, 0);
        EXPECT_EQ(saved, c.saved);
        // A refused save must not leave a file behind, not even an empty one.
        EXPECT_EQ(std::filesystem::exists(Path(c.file)), c.saved == TRUE);
        if (!c.saved)
            continue;
        auto back = Holder();
        EXPECT_TRUE(back->Load(path.c_str()));
        EXPECT_EQ(back->GetWidth(), c.wantW);
        EXPECT_EQ(back->GetHeight(), c.wantH);
    }
    EXPECT_FALSE(img->Save(4, WPath("x.png").c_str()));
    auto empty = Holder();
    // An instance that never loaded refuses both Save and SaveScaled, and no file appears.
    EXPECT_FALSE(empty->Save(CImgBase::SAVE_PNG, WPath("e.png").c_str()));
    EXPECT_FALSE(empty->SaveScaled(CImgBase::SAVE_PNG, WPath("e.png").c_str(), 5, 5));
    EXPECT_FALSE(std::filesystem::exists(Path("e.png")));
}

// A MIME string must match an installed encoder exactly. A different case, a prefix or an empty
// string each give a negative index, and a hit fills in a non-zero CLSID.
TEST(ImgBase, EncoderLookupIsExactAndCaseSensitive)
{
    struct Case
    {
        const wchar_t* mime;
        bool found;
    };
    const Case cases[] = {{L"image/png", true},  {L"image/jpeg", true}, {L"image/bmp", true},
                          {L"IMAGE/PNG", false}, {L"image/pn", false},  {L"", false}};
    std::vector<int> indexes;
    for (const Case& c : cases) {
        CLSID clsid{};
        const int index = GetEncoderClsid(c.mime, &clsid);
        EXPECT_EQ(index >= 0, c.found);
        if (c.found) {
            EXPECT_NE(clsid, CLSID{});
            indexes.push_back(index);
        }
    }
    // Null for both the MIME string and the output gives -1.
    EXPECT_EQ(GetEncoderClsid(nullptr, nullptr), -1);
    ASSERT_EQ(indexes.size(), 3u);
    // The three hits must have different indexes; neighbours are compared, PNG with JPEG and JPEG
    // with BMP.
    EXPECT_NE(indexes[0], indexes[1]);
    EXPECT_NE(indexes[1], indexes[2]);
}

TEST(ImgBase, GdiPlusSessionKeepsItsToken)
{
    // InitGdiPlus stores a non-zero token that GetGdiPlusToken reports, and UninitGdiPlus sets it
    // back to 0.
    EXPECT_EQ(InitGdiPlus(), Gdiplus::Ok);
    EXPECT_NE(GetGdiPlusToken(), 0u);
    EXPECT_EQ(UninitGdiPlus(), Gdiplus::Ok);
    EXPECT_EQ(GetGdiPlusToken(), 0u);
}
} // namespace
