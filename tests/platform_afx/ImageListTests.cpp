/*
 * Checks image lists: cutting a bitmap strip into equal square images, masking them by a colour
 * key or by a mask bitmap, filling see-through pixels with a background colour, counting, removing
 * and adding images, and how a CImageList object owns, hands out and gives up its handle. The
 * strip comes from the bitmap_186.bmp asset, either registered under id 186 or loaded from its
 * file. Drawn results are compared pixel for pixel with the same strip read through QImage.
 * Canvas, RefOf and Mismatches turn both sides into COLORREF values so they can be compared.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "platform/afx/ImageList.h"
#include "platform/afx/Afx.h"
#include "platform/win/GdiBridge.h"

namespace
{
// The strip is 13 pixels tall and is cut into 13-wide images. The tests count four of them, so it
// is 52 pixels wide.
const std::string kCheckStrip = std::string(VANTOR_SOURCE_DIR) + "/assets/res/bitmap_186.bmp";
constexpr UINT kCheckStripId = 186;
// Background painted under the drawn images. It differs from the white key, so see-through pixels
// show up.
constexpr COLORREF kBack = RGB(200, 30, 60);
constexpr COLORREF kWhiteKey = RGB(255, 255, 255);

// Each char becomes one wchar_t, with no further conversion.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// A memory DC over a bitmap filled with one colour.
class Canvas
{
public:
    Canvas(int width, int height, COLORREF fill)
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_old = SelectObject(m_dc, ToGdiObject(m_bitmap));
        const RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(m_dc, &all, brush);
        DeleteObject(ToGdiObject(brush));
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(ToGdiObject(m_bitmap));
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Drops the alpha of a QImage pixel so it can be compared with COLORREF values.
COLORREF RefOf(QRgb rgb)
{
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Pixels of image index of a 13-pixel strip that differ from what the strip
// holds, where the key colour shows the background instead.
int Mismatches(const Canvas& canvas, int atX, int atY, const QImage& strip, int index, COLORREF key,
               COLORREF back)
{
    int wrong = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.height(); ++x) {
            // The images are square, so the strip's height serves as the image width too, and
            // image index starts at index * height: image 2 of the 13-tall strip covers x 26..38.
            const COLORREF source = RefOf(strip.pixel(index * strip.height() + x, y));
            // Where the strip holds the key colour, the drawn pixel should show the background
            // instead.
            const COLORREF expected = source == key ? back : source;
            wrong += canvas.At(atX + x, atY + y) != expected ? 1 : 0;
        }
    return wrong;
}

TEST(ImageList, BitmapResourceCutIntoMaskedImages)
{
    const QImage strip(QString::fromStdString(kCheckStrip));
    ASSERT_FALSE(strip.isNull());
    ASSERT_TRUE(RegisterBitmapImage(kCheckStripId, Wide(kCheckStrip).c_str()));
    CImageList list;
    // Creates the list from a resource id with image width 13, a grow step of 1 and a white key;
    // the count of 4 comes from cutting the strip's width.
    ASSERT_TRUE(list.Create(kCheckStripId, 13, 1, kWhiteKey));
    ASSERT_EQ(list.GetImageCount(), 4);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 13);
    EXPECT_EQ(cy, 13);

    Canvas canvas(80, 20, kBack);
    // Images are drawn 18 pixels apart, which leaves a 5-pixel gap between 13-wide images, so
    // drawing outside an image is caught.
    for (int i = 0; i < 4; ++i) {
        CDC* dc = CDC::FromHandle(canvas.Dc());
        ASSERT_TRUE(list.Draw(dc, i, CPoint(2 + i * 18, 3), ILD_NORMAL));
        EXPECT_EQ(Mismatches(canvas, 2 + i * 18, 3, strip, i, kWhiteKey, kBack), 0) << "image " << i;
    }
    // The blank image leaves everything; nothing is drawn outside the images.
    EXPECT_EQ(canvas.At(0, 0), kBack);
    // (19,10) is one pixel left of image 1, which starts at x 20.
    EXPECT_EQ(canvas.At(1 + 18, 10), kBack);
    // Index 4 is past the last of the four images.
    EXPECT_FALSE(list.Draw(CDC::FromHandle(canvas.Dc()), 4, CPoint(0, 0), ILD_NORMAL));
}

TEST(ImageList, MaskKindsAndBackgroundColour)
{
    const QImage strip(QString::fromStdString(kCheckStrip));
    ASSERT_FALSE(strip.isNull());
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImage(nullptr, Wide(kCheckStrip).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    // A mask bitmap that is white wherever the strip is white.
    QImage maskPixels(strip.size(), QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            maskPixels.setPixel(x, y,
                                RefOf(strip.pixel(x, y)) == kWhiteKey ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    HBITMAP mask = vantor::gdi::CreateBitmapFromImage(maskPixels);

    struct Case
    {
        const char* name;
        UINT flags;
        bool maskBitmap;
        COLORREF listBack;
        UINT style;
        COLORREF shows; // where the strip is white
    };
    const Case cases[] = {
        {"colour key", ILC_COLOR24 | ILC_MASK, false, CLR_NONE, ILD_NORMAL, kBack},
        {"mask bitmap", ILC_COLOR24 | ILC_MASK, true, CLR_NONE, ILD_NORMAL, kBack},
        {"no mask keeps white", ILC_COLOR24, false, CLR_NONE, ILD_NORMAL, kWhiteKey},
        {"background colour fills", ILC_COLOR24 | ILC_MASK, false, RGB(0, 0, 255), ILD_NORMAL,
         RGB(0, 0, 255)},
        {"transparent ignores background", ILC_COLOR24 | ILC_MASK, false, RGB(0, 0, 255), ILD_TRANSPARENT,
         kBack},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh 13 x 13 list with an initial size of 4 and a grow step of 1.
        HIMAGELIST list = ImageList_Create(13, 13, c.flags, 4, 1);
        ASSERT_NE(list, nullptr) << c.name;
        // The case decides how the images get their mask: an explicit mask bitmap, a mask built
        // from the white key, or no mask at all.
        const int first = c.maskBitmap           ? ImageList_Add(list, bitmap, mask)
                          : (c.flags & ILC_MASK) ? ImageList_AddMasked(list, bitmap, kWhiteKey)
                                                 : ImageList_Add(list, bitmap, nullptr);
        EXPECT_EQ(first, 0) << c.name;
        ImageList_SetBkColor(list, c.listBack);
        Canvas canvas(20, 20, kBack);
        // Image 2 is drawn at (4,4) and compared with strip image 2, where the key pixels are
        // expected to show c.shows.
        ASSERT_TRUE(ImageList_Draw(list, 2, canvas.Dc(), 4, 4, c.style)) << c.name;
        EXPECT_EQ(Mismatches(canvas, 4, 4, strip, 2, kWhiteKey, c.shows), 0) << c.name;
        ImageList_Destroy(list);
    }
    DeleteObject(ToGdiObject(mask));
    DeleteObject(ToGdiObject(bitmap));
}

TEST(ImageList, CountsRemovalAndStaleHandles)
{
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImage(nullptr, Wide(kCheckStrip).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    // A zero width makes creation fail.
    EXPECT_EQ(ImageList_Create(0, 13, ILC_MASK, 1, 1), nullptr);

    // Images 20 wide: two fit in 52 pixels, the narrower rest is dropped.
    HIMAGELIST list = ImageList_Create(20, 13, ILC_COLOR24 | ILC_MASK, 1, 1);
    // 20-wide images from the 52-wide strip: 52/20 rounds down to 2 images, and the leftover 12
    // columns are dropped. AddMasked returns the index of the first new image.
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, kWhiteKey), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, kWhiteKey), 2) << "appended after the first two";
    EXPECT_TRUE(ImageList_Remove(list, 0));
    // Two adds give 4 images, and removing index 0 leaves 3. Index 3 is then past the end, and -1
    // removes all of them.
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    EXPECT_FALSE(ImageList_Remove(list, 3));
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);

    // An image taller than the bitmap cannot be cut from it.
    HIMAGELIST tall = ImageList_Create(13, 14, ILC_COLOR24, 1, 1);
    // Returns -1 and adds nothing.
    EXPECT_EQ(ImageList_Add(tall, bitmap, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(tall), 0);
    ImageList_Destroy(tall);

    EXPECT_TRUE(ImageList_Destroy(list));
    Canvas canvas(20, 20, kBack);
    // After ImageList_Destroy the handle is stale: the count reads -1 and every call on it fails,
    // including a second destroy.
    EXPECT_EQ(ImageList_GetImageCount(list), -1);
    EXPECT_FALSE(ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_NORMAL));
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, kWhiteKey), -1);
    EXPECT_FALSE(ImageList_Destroy(list));
    DeleteObject(ToGdiObject(bitmap));

    // A bitmap resource that is neither registered nor installed.
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(59999)), nullptr);
    CImageList missing;
    // Creating from an unknown id fails and leaves no handle behind.
    EXPECT_FALSE(missing.Create(59999, 13, 1, kWhiteKey));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

TEST(ImageList, ObjectOwnsItsHandle)
{
    HIMAGELIST handle = nullptr;
    {
        CImageList list;
        ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32, 0, 1));
        handle = list;
        // FromHandle maps a live handle back to the object that owns it.
        EXPECT_EQ(CImageList::FromHandle(handle), &list);
        EXPECT_FALSE(list.Create(8, 8, ILC_COLOR32, 0, 1)) << "a second list would leak the first";
    }
    EXPECT_EQ(ImageList_GetImageCount(handle), -1) << "destroyed with its object";
    EXPECT_EQ(CImageList::FromHandle(handle), nullptr);

    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32, 0, 1));
    // Detach hands the handle out and the object forgets it. FromHandle then finds no owner, and
    // the list must be destroyed by hand.
    HIMAGELIST kept = list.Detach();
    EXPECT_EQ(CImageList::FromHandle(kept), nullptr);
    EXPECT_EQ(ImageList_GetImageCount(kept), 0) << "a detached list lives on";
    EXPECT_TRUE(ImageList_Destroy(kept));
}
} // namespace
