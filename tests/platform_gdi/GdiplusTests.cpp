// GDI+ pictures: reading every format from files and memory, drawing with
// source rectangles, scaling, alpha and wrap modes, and saving.

#include <QImage>
#include <QImageWriter>
#include <QPrinter>
#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "platform/win/GdiBridge.h"
#include "tests/support/Surface.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/FileStamp.h"
#include "tests/support/TestPaths.h"

using namespace Gdiplus;
using vantor::test::Surface;
using vantor::test::TempDir;

namespace
{
// Exercises GDI+ pictures end to end: decoding PNG, BMP, JPEG and GIF from files and memory
// streams, then drawing them onto a GDI surface or another bitmap and checking pixels. The helpers
// build a 40 x 30 test picture with Qt, write it in the wanted format, and look encoders up by
// MIME type. Each test creates its own `TempDir`, so files from one test never reach another.
// Drawn results are saved under platform_gdi/ as PNGs for inspection. Only the first test brackets
// its work with `GdiplusStartup` and `GdiplusShutdown`.
std::wstring Wide(const std::string& s)
{
    // Each char becomes one wchar_t with no decoding, so this suits ASCII paths only.
    return std::wstring(s.begin(), s.end());
}

// A 1 x 1 GIF holding one red pixel.
const unsigned char kGif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0,  0,
                              0,   ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 'D',  1, 0, ';'};

// 40 x 30: left half red, right half blue, with a half-transparent green square at (30,20) in PNG.
QImage TestPicture(bool alpha)
{
    // The alpha flag picks a format with an alpha channel, so the half-transparent square keeps
    // its transparency when saved.
    QImage image(40, 30, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x < 20 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    // The green square covers x 30..39 and y 20..29, the bottom-right 10 x 10 corner, all inside
    // the blue half.
    if (alpha)
        for (int y = 20; y < 30; ++y)
            for (int x = 30; x < 40; ++x)
                image.setPixel(x, y, qRgba(0, 255, 0, 128));
    return image;
}

std::string WritePicture(const TempDir& dir, const char* format)
{
    std::string path = dir.Child(std::string("picture.") + format);
    // GIF is written from the fixed byte table instead of the Qt picture, so a GIF case sees a 1 x
    // 1 picture, not 40 x 30.
    if (std::string(format) == "gif")
        vantor::test::WriteFile(path, std::string(reinterpret_cast<const char*>(kGif), sizeof kGif));
    else
        EXPECT_TRUE(TestPicture(std::string(format) == "png").save(QString::fromStdString(path), format));
    return path;
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    // Each channel is compared on its own and the top byte of the COLORREF is ignored. For
    // example, with tolerance 40 a JPEG red of (230,20,10) still matches (255,0,0).
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

// Returns the encoder's position in the GDI+ list and writes its CLSID, or returns -1 and leaves
// `clsid` untouched. The size is queried first, then the list is fetched into a buffer of exactly
// that size.
int EncoderIndex(const wchar_t* mime, CLSID* clsid)
{
    UINT count = 0, bytes = 0;
    // A zero byte size means no encoders, and an empty buffer cannot be passed on.
    if (GetImageEncodersSize(&count, &bytes) != Ok || bytes == 0)
        return -1;
    // The buffer holds the `ImageCodecInfo` array plus the strings its pointers refer to, so
    // `MimeType` is only read while the buffer lives.
    std::vector<char> buffer(bytes);
    auto* encoders = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GetImageEncoders(count, bytes, encoders) != Ok)
        return -1;
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(encoders[i].MimeType, mime) == 0) {
            *clsid = encoders[i].Clsid;
            return static_cast<int>(i);
        }
    return -1;
}

struct FormatCase
{
    const char* format;
    UINT width, height;
    // Points at the GUID `GetRawFormat` must report for this format.
    const GUID* raw;
    COLORREF left; // at (5,5), drawn 1:1 onto a white DC
    // Allowed per-channel difference when comparing `left` in `Near`.
    int tolerance;
};

TEST(Gdiplus, ReadsEveryFormatAndDrawsItOntoADc)
{
    // Pairs with `GdiplusShutdown` at the end of the test.
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    const FormatCase cases[] = {
        {"png", 40, 30, &ImageFormatPNG, RGB(255, 0, 0), 0},
        {"bmp", 40, 30, &ImageFormatBMP, RGB(255, 0, 0), 0},
        {"jpg", 40, 30, &ImageFormatJPEG, RGB(255, 0, 0), 40},
        {"gif", 1, 1, &ImageFormatGIF, RGB(255, 0, 0), 0},
    };
    TempDir dir;
    for (const FormatCase& c : cases) {
        std::wstring path = Wide(WritePicture(dir, c.format));
        Image image(path.c_str());
        EXPECT_EQ(image.GetLastStatus(), Ok) << c.format;
        EXPECT_EQ(image.GetWidth(), c.width) << c.format;
        EXPECT_EQ(image.GetHeight(), c.height) << c.format;
        EXPECT_EQ(image.GetType(), ImageTypeBitmap);
        GUID raw{};
        image.GetRawFormat(&raw);
        EXPECT_TRUE(raw == *c.raw) << c.format;

        // The surface is larger than the 40 x 30 picture, so pixels past its edges can be checked.
        Surface s(60, 40);
        Graphics g(s.Dc());
        EXPECT_EQ(g.DrawImage(&image, 0, 0), Ok) << c.format;
        s.Save(std::string("platform_gdi/gdiplus_read_") + c.format + ".png");
        // The 1 x 1 GIF has only pixel (0,0); the others are sampled at (5,5) inside the red left
        // half.
        int x = c.width > 1 ? 5 : 0, y = c.width > 1 ? 5 : 0;
        EXPECT_TRUE(Near(s.At(x, y), c.left, c.tolerance)) << c.format << " " << std::hex << s.At(x, y);
        // (width,height) is the first pixel diagonally past the picture, for example (40,30), or
        // (1,1) for the GIF. It has to stay white.
        EXPECT_EQ(s.At(int(c.width), int(c.height)), RGB(255, 255, 255)) << c.format << ": nothing beyond";
    }
    GdiplusShutdown(token);
}

TEST(Gdiplus, MissingAndCorruptFilesFailCleanly)
{
    TempDir dir;
    std::string png = dir.Child("good.png");
    ASSERT_TRUE(TestPicture(true).save(QString::fromStdString(png), "PNG"));
    std::string bytes = vantor::test::ReadFile(png);
    struct Case
    {
        const char* name;
        std::string content; // empty: no file at all
    };
    // Each case must fail to load: no file, 300 filler bytes, a third of a valid PNG, a bare JPEG
    // start marker, and a zero-byte file.
    const Case cases[] = {
        {"missing.png", ""},
        {"garbage.png", std::string(300, '\x5a')},
        {"truncated.png", bytes.substr(0, bytes.size() / 3)},
        {"header_only.jpg", std::string("\xFF\xD8\xFF\xE0", 4)},
        {"empty.bmp", std::string()},
    };
    for (const Case& c : cases) {
        std::string path = dir.Child(c.name);
        // An empty `content` normally means no file at all. `empty.bmp` is singled out so that a
        // zero-byte file is written for it.
        if (!c.content.empty() || std::string(c.name) == "empty.bmp")
            vantor::test::WriteFile(path, c.content);
        // `FromFile` still returns an object on failure, and the failure is reported through its
        // status.
        std::unique_ptr<Image> image(Image::FromFile(Wide(path).c_str()));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_NE(image->GetLastStatus(), Ok) << c.name;
        // The second `GetLastStatus` must read Ok, so reading the status clears it.
        EXPECT_EQ(image->GetLastStatus(), Ok) << c.name << ": the status is reported once";
        EXPECT_EQ(image->GetWidth(), 0u) << c.name;
        EXPECT_EQ(image->GetHeight(), 0u) << c.name;
        EXPECT_EQ(image->GetType(), ImageTypeUnknown) << c.name;
        Surface s(8, 8);
        Graphics g(s.Dc());
        EXPECT_NE(g.DrawImage(image.get(), 0, 0, 8, 8), Ok) << c.name;
        // 8 x 8 = 64 white pixels means the failed draw left the surface untouched.
        EXPECT_EQ(s.Count(RGB(255, 255, 255)), 64) << c.name << " drew something";
        CLSID png{};
        // The return value is ignored. If no PNG encoder exists, the CLSID stays zeroed and `Save`
        // fails anyway.
        EncoderIndex(L"image/png", &png);
        EXPECT_NE(image->Save(Wide(dir.Child("out.png")).c_str(), &png), Ok);
    }
    // Every save above failed, so no output file may exist after the loop.
    EXPECT_FALSE(std::filesystem::exists(dir.Child("out.png")));
}

TEST(Gdiplus, ReadsFromAMemoryStream)
{
    TempDir dir;
    std::string bytes = vantor::test::ReadFile(WritePicture(dir, "png"));
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
    std::unique_ptr<Bitmap> bitmap(Bitmap::FromStream(stream));
    // The reference is released before pixels are read, so the bitmap must not depend on the
    // caller still holding the stream.
    stream->Release();
    EXPECT_EQ(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(bitmap->GetWidth(), 40u);
    Color c;
    // (35,25) lies inside the half-transparent green square.
    EXPECT_EQ(bitmap->GetPixel(35, 25, &c), Ok);
    EXPECT_EQ(c.GetG(), 255);
    EXPECT_NEAR(c.GetA(), 128, 1);
}

TEST(Gdiplus, DrawImageTakesTheSourceRectangleAndHonoursAlpha)
{
    TempDir dir;
    Image image(Wide(WritePicture(dir, "png")).c_str());
    Surface s(40, 30);
    Graphics g(s.Dc());
    // The right half of the picture (blue, with the green square) stretched over the whole surface.
    Rect dest(0, 0, 40, 30);
    // The source rectangle x 20..39 is stretched to width 40, so destination x maps to source 20 +
    // x/2.
    EXPECT_EQ(g.DrawImage(&image, dest, 20, 0, 20, 30, UnitPixel), Ok);
    s.Save("platform_gdi/gdiplus_source_rect.png");
    EXPECT_EQ(s.Count(RGB(255, 0, 0)), 0) << "nothing of the left half";
    EXPECT_EQ(s.At(2, 2), RGB(0, 0, 255));
    // The picture's half-transparent green lets the white surface through.
    EXPECT_TRUE(Near(s.At(30, 26), RGB(127, 255, 127), 3)) << std::hex << s.At(30, 26);
}

TEST(Gdiplus, ScalingIsBilinearUnlessNearestIsAskedFor)
{
    // Two pixels, black then white, so any grey in the result comes only from interpolation.
    Bitmap source(2, 1, PixelFormat32bppRGB);
    source.SetPixel(0, 0, Color(0, 0, 0));
    source.SetPixel(1, 0, Color(255, 255, 255));
    for (InterpolationMode mode : {InterpolationModeDefault, InterpolationModeNearestNeighbor}) {
        Surface s(16, 2);
        Graphics g(s.Dc());
        g.SetInterpolationMode(mode);
        EXPECT_EQ(g.DrawImage(&source, 0, 0, 16, 2), Ok);
        std::set<int> greys;
        for (int x = 0; x < 16; ++x)
            greys.insert(GetRValue(s.At(x, 1)));
        // Nearest neighbour copies pixels, so exactly the two source values 0 and 255 may appear.
        if (mode == InterpolationModeNearestNeighbor)
            EXPECT_EQ(greys, (std::set<int>{0, 255}));
        else
            EXPECT_GT(greys.size(), 4u);
        // Both modes must keep the outermost columns at the pure source colours.
        EXPECT_EQ(GetRValue(s.At(0, 1)), 0);
        EXPECT_EQ(GetRValue(s.At(15, 1)), 255);
    }
}

TEST(Gdiplus, WrapModesDecideWhatTheEdgesBlendWith)
{
    // An all-white 4 x 4 source stretched onto a black surface, so any non-white edge pixel comes
    // from the wrap mode.
    Bitmap source(4, 4, PixelFormat32bppRGB);
    Graphics fill(&source);
    SolidBrush white(Color(255, 255, 255));
    EXPECT_EQ(fill.FillRectangle(&white, 0, 0, 4, 4), Ok);
    struct Case
    {
        WrapMode mode;
        bool edgeStaysWhite;
    };
    // Tiling modes blend the edges with more white. Clamp blends with the colour passed to
    // `SetWrapMode`, here opaque red (alpha 255, red 255).
    for (Case c : {Case{WrapModeTile, true}, Case{WrapModeTileFlipXY, true}, Case{WrapModeClamp, false}}) {
        Surface s(40, 40, RGB(0, 0, 0));
        Graphics g(s.Dc());
        ImageAttributes attributes;
        attributes.SetWrapMode(c.mode, Color(255, 255, 0, 0));
        EXPECT_EQ(g.DrawImage(&source, Rect(0, 0, 40, 40), 0, 0, 4, 4, UnitPixel, &attributes), Ok);
        s.Save("platform_gdi/gdiplus_wrap_" + std::to_string(int(c.mode)) + ".png");
        // The centre is far from every edge and stays pure white in all modes.
        EXPECT_EQ(s.At(20, 20), RGB(255, 255, 255));
        EXPECT_EQ(s.At(0, 20) == RGB(255, 255, 255), c.edgeStaysWhite)
            << c.mode << std::hex << " " << s.At(0, 20);
    }
}

TEST(Gdiplus, EncodersAreFoundByExactMimeType)
{
    CLSID clsid{};
    EXPECT_GE(EncoderIndex(L"image/png", &clsid), 0);
    EXPECT_GE(EncoderIndex(L"image/jpeg", &clsid), 0);
    EXPECT_GE(EncoderIndex(L"image/bmp", &clsid), 0);
    // Lookup is exact, so an upper-case MIME type finds nothing.
    EXPECT_EQ(EncoderIndex(L"IMAGE/PNG", &clsid), -1);
    // A TIFF encoder is expected to be absent from the list.
    EXPECT_EQ(EncoderIndex(L"image/tiff", &clsid), -1);
    UINT count = 0, bytes = 0;
    GetImageEncodersSize(&count, &bytes);
    // A buffer of half the reported size must be rejected rather than partly filled.
    std::vector<char> small(bytes / 2);
    EXPECT_NE(GetImageEncoders(count, bytes / 2, reinterpret_cast<ImageCodecInfo*>(small.data())), Ok);
}

TEST(Gdiplus, SavesJpegWithQualityAndBmpExactly)
{
    TempDir dir;
    Image image(Wide(WritePicture(dir, "png")).c_str());
    CLSID jpeg{}, bmp{};
    ASSERT_GE(EncoderIndex(L"image/jpeg", &jpeg), 0);
    ASSERT_GE(EncoderIndex(L"image/bmp", &bmp), 0);
    std::uintmax_t sizes[2]{};
    // The parameter points at the ULONG in this array, so the value must outlive `Save`.
    ULONG qualities[2] = {5, 100};
    for (int i = 0; i < 2; ++i) {
        EncoderParameters params{};
        params.Count = 1;
        params.Parameter[0] =
            EncoderParameter{EncoderQuality, 1, EncoderParameterValueTypeLong, &qualities[i]};
        std::string path = dir.Child(std::string("q").append(std::to_string(qualities[i])).append(".jpg"));
        ASSERT_EQ(image.Save(Wide(path).c_str(), &jpeg, &params), Ok);
        sizes[i] = std::filesystem::file_size(path);
        Image back(Wide(path).c_str());
        EXPECT_EQ(back.GetWidth(), 40u);
        GUID raw{};
        back.GetRawFormat(&raw);
        EXPECT_TRUE(raw == ImageFormatJPEG);
    }
    // Checked after both saves: the lower-quality file must be smaller.
    EXPECT_LT(sizes[0], sizes[1]) << "quality 5 is smaller than quality 100";

    std::string path = dir.Child("copy.bmp");
    ASSERT_EQ(image.Save(Wide(path).c_str(), &bmp), Ok);
    Bitmap back(Wide(path).c_str());
    Color c;
    back.GetPixel(5, 5, &c);
    // BMP is lossless, so (5,5) in the red half and (25,5) in the blue half must match exactly.
    EXPECT_EQ(c.GetValue(), Color(255, 0, 0).GetValue());
    back.GetPixel(25, 5, &c);
    EXPECT_EQ(c.GetValue(), Color(0, 0, 255).GetValue());

    // An unknown encoder fails and leaves the file that was there.
    CLSID none{};
    // An all-zero CLSID names no encoder.
    EXPECT_NE(image.Save(Wide(path).c_str(), &none), Ok);
    // The failed save must leave the earlier 40 x 30 BMP readable.
    EXPECT_EQ(Bitmap(Wide(path).c_str()).GetWidth(), 40u);

    // Saving into memory.
    IStream* stream = SHCreateMemStream(nullptr, 0);
    EXPECT_EQ(image.Save(stream, &bmp), Ok);
    LARGE_INTEGER zero{};
    // `Save` leaves the stream position at the end, so it is rewound before decoding.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    Image fromMemory(stream);
    stream->Release();
    EXPECT_EQ(fromMemory.GetHeight(), 30u);
}

// A small picture file loaded again comes from what was decoded before, as long as the
// file is unchanged: drawing into one loaded copy leaves the next load as the file has it,
// and a file written over with a picture of the same size is read again.
TEST(Gdiplus, ALoadedFileIsReadAgainOnlyWhenItChanged)
{
    TempDir dir;
    const std::string path = WritePicture(dir, "bmp");
    // A file changed moments ago is always read again; this one has to settle first.
    std::this_thread::sleep_for(std::chrono::nanoseconds(vantor::win::kRacyNs + 100'000'000));
    Color c;
    {
        Bitmap first(Wide(path).c_str());
        ASSERT_EQ(first.GetLastStatus(), Ok);
        Graphics g(&first);
        // Opaque green (ARGB 255,0,255,0) over the whole loaded copy.
        EXPECT_EQ(g.Clear(Color(255, 0, 255, 0)), Ok);
        first.GetPixel(2, 2, &c);
        EXPECT_EQ(c.GetValue(), Color(255, 0, 255, 0).GetValue());
    }
    Bitmap second(Wide(path).c_str());
    second.GetPixel(2, 2, &c);
    // (2,2) is in the file's red left half. Reading red, not green, shows the clear stayed in
    // `first` only.
    EXPECT_EQ(c.GetValue(), Color(255, 255, 0, 0).GetValue()) << "the drawing reached the file's picture";

    QImage changed = TestPicture(false);
    changed.fill(qRgb(0, 0, 255));
    const auto size = std::filesystem::file_size(path);
    ASSERT_TRUE(changed.save(QString::fromStdString(path), "bmp"));
    // The size is the same, so only a changed file stamp can trigger the reread.
    ASSERT_EQ(std::filesystem::file_size(path), size);
    Bitmap third(Wide(path).c_str());
    third.GetPixel(2, 2, &c);
    // The rewritten file is all blue, so `third` must reflect it and not the earlier decode.
    EXPECT_EQ(c.GetValue(), Color(255, 0, 0, 255).GetValue());
}

TEST(Gdiplus, GraphicsOnABitmapAndTheWayToGdiAndBack)
{
    TempDir dir;
    Image picture(Wide(WritePicture(dir, "bmp")).c_str());
    Bitmap canvas(20, 10, PixelFormat32bppARGB);
    Graphics g(&canvas);
    EXPECT_EQ(g.GetLastStatus(), Ok);
    EXPECT_EQ(g.Clear(Color(255, 0, 128, 0)), Ok);
    // The 40 x 30 picture squeezed into 10 x 10 leaves (2,2) red and x 10..19 still the cleared
    // green.
    EXPECT_EQ(g.DrawImage(&picture, 0, 0, 10, 10), Ok);
    Color c;
    canvas.GetPixel(2, 2, &c);
    EXPECT_EQ(c.GetR(), 255);
    canvas.GetPixel(15, 5, &c);
    EXPECT_EQ(c.GetG(), 128);

    HBITMAP hbm = nullptr;
    // Transparent pixels would be composited on white. The caller owns `hbm` and deletes it below.
    ASSERT_EQ(canvas.GetHBITMAP(Color(255, 255, 255), &hbm), Ok);
    BITMAP info{};
    GetObject(hbm, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 20);
    std::unique_ptr<Bitmap> again(Bitmap::FromHBITMAP(hbm, nullptr));
    again->GetPixel(2, 2, &c);
    // The canvas has no transparency, so (2,2) comes back as the same opaque red.
    EXPECT_EQ(c.GetValue(), Color(255, 0, 0).GetValue());
    DeleteObject(hbm);

    Graphics onImage(&picture);
    // `picture` was constructed as an Image, not a Bitmap, and a Graphics on it is refused.
    EXPECT_EQ(onImage.GetLastStatus(), InvalidParameter) << "only bitmaps take a Graphics";
    // 0x999 names no DC that was created, so drawing through it must fail.
    Graphics stale(reinterpret_cast<HDC>(0x999));
    EXPECT_NE(stale.DrawImage(&picture, 0, 0), Ok);
}
} // namespace

namespace
{
TEST(Gdiplus, StrongShrinkingAveragesInsteadOfAliasing)
{
    // A one-pixel checkerboard shrunk about eight times is an even grey, not a moiré.
    Bitmap board(100, 100, PixelFormat32bppRGB);
    // (x + y) odd is white and even is black: a one-pixel checkerboard averaging 127.5.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            board.SetPixel(x, y, (x + y) % 2 ? Color(255, 255, 255) : Color(0, 0, 0));
    Surface s(13, 13);
    Graphics g(s.Dc());
    // 100 to 13 is a factor of about 7.7, so each target pixel covers roughly 60 source pixels.
    ASSERT_EQ(g.DrawImage(&board, 0, 0, 13, 13), Ok);
    s.Save("platform_gdi/gdiplus_shrink_checkerboard.png");
    // The border row and column are skipped because they also blend with what lies outside the
    // board.
    for (int y = 1; y < 12; ++y)
        for (int x = 1; x < 12; ++x)
            EXPECT_NEAR(GetRValue(s.At(x, y)), 128, 24) << x << "," << y;
}
} // namespace

namespace
{
TEST(Gdiplus, OnAPrinterThePageUnitIsAHundredthOfAnInch)
{
    TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.Child("page.pdf")));
    // At 300 dpi one hundredth of an inch is 3 device pixels.
    printer.setResolution(300);
    HDC dc = vantor::gdi::CreateDcForPrinter(&printer);
    ASSERT_NE(dc, nullptr);
    {
        Graphics g(dc);
        // On a printer DC the page unit starts as `UnitDisplay`.
        EXPECT_EQ(g.GetPageUnit(), UnitDisplay);
        EXPECT_EQ(g.GetDpiX(), 300.0f);
        PointF p(100, 50);
        EXPECT_EQ(g.TransformPoints(CoordinateSpaceDevice, CoordinateSpacePage, &p, 1), Ok);
        // (100,50) in hundredths of an inch times 3 gives device (300,150).
        EXPECT_FLOAT_EQ(p.X, 300);
        EXPECT_FLOAT_EQ(p.Y, 150);
        Bitmap picture(4, 4, PixelFormat32bppRGB);
        EXPECT_EQ(g.DrawImage(&picture, 100, 100, 200, 100), Ok);
        g.SetPageUnit(UnitPixel);
        p = PointF(100, 50);
        g.TransformPoints(CoordinateSpaceDevice, CoordinateSpacePage, &p, 1);
        // With `UnitPixel` page and device coordinates coincide, so 100 stays 100.
        EXPECT_FLOAT_EQ(p.X, 100);
        // `UnitWorld` is not accepted as a page unit.
        EXPECT_EQ(g.SetPageUnit(UnitWorld), InvalidParameter);
    }
    // The block has destroyed the Graphics, so the document is ended only after it is done with
    // the DC.
    EndDoc(dc);
    vantor::gdi::ReleaseBridgeDc(dc);
    // More than 300 bytes shows the page with the drawn picture was written.
    EXPECT_GT(std::filesystem::file_size(dir.Child("page.pdf")), 300u);

    // On screens and bitmaps the display unit is the pixel.
    Surface s(4, 4);
    Graphics screen(s.Dc());
    PointF q(7, 9);
    screen.TransformPoints(CoordinateSpaceDevice, CoordinateSpacePage, &q, 1);
    // On a memory surface the display unit is one pixel, so (7,9) is unchanged.
    EXPECT_FLOAT_EQ(q.X, 7);
    EXPECT_FLOAT_EQ(q.Y, 9);
}
} // namespace
