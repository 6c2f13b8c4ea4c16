/*
 * Checks that CWnd windows paint through their message maps into the Qt widgets that the window
 * table ties to each handle. CFillWnd fills its client area with one colour in OnPaint and counts
 * its paint and erase calls. Grab looks up a handle's widget, renders it to an RGB32 image and
 * saves a copy as an artifact; the tests then probe single pixels. The cases cover child clipping
 * by a window region, drawing through a client DC that lasts until the next repaint, and static
 * controls that take their brush and text colour from the parent's OnCtlColor.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "WindowTestSupport.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// Counts messages so tests can tell that painting really ran through WM_PAINT and WM_ERASEBKGND.
class CFillWnd : public CWnd
{
public:
    explicit CFillWnd(COLORREF color) : m_color(color) {}
    int paints = 0;
    int erases = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint()
    {
        // Created only inside OnPaint, where it brackets the paint of the update region.
        CPaintDC dc(this);
        ++paints;
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, m_color);
    }
    // Returning TRUE marks the background as done, so the colour comes only from OnPaint's fill.
    BOOL OnEraseBkgnd(CDC*)
    {
        ++erases;
        return TRUE;
    }

private:
    COLORREF m_color;
};

BEGIN_MESSAGE_MAP(CFillWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

QImage Grab(HWND hwnd, const char* artifact)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    // An unknown handle gives a null image, so the caller's size assertion fails instead of
    // dereferencing null.
    if (!e)
        return {};
    // Converting to RGB32 makes the pixels compare exactly with opaque QColor values.
    QImage image = e->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(QString::fromStdString((ArtifactDir() / artifact).string()));
    return image;
}

QColor At(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

TEST(Paint, WindowsPaintThroughWmPaintAndRegionsClipChildren)
{
    CFillWnd parent(RGB(0, 0, 255));
    CFillWnd child(RGB(255, 0, 0));
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
    ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(20, 10, 100, 70), &parent, 1));
    // The ellipse is in the child's own coordinates, 80 x 60, the child's full size. It is
    // detached when passed on, so this CRgn does not free a region the window now owns.
    CRgn ellipse;
    ellipse.CreateEllipticRgn(0, 0, 80, 60);
    // The window takes the region over.
    EXPECT_TRUE(child.SetWindowRgn(reinterpret_cast<HRGN>(ellipse.Detach()), TRUE));

    const QImage image = Grab(parent.m_hWnd, "paint_region.png");
    ASSERT_EQ(image.size(), QSize(120, 80));
    EXPECT_GT(parent.paints, 0);
    EXPECT_GT(parent.erases, 0);
    struct Probe
    {
        int x, y;
        QColor color;
    };
    // Child-local (1,1) and (79,59) fall outside the ellipse, so the parent's blue shows through
    // there.
    const Probe probes[] = {
        {5, 5, QColor(0, 0, 255)},    // parent only
        {60, 40, QColor(255, 0, 0)},  // the child's middle
        {21, 11, QColor(0, 0, 255)},  // the child's corner, cut off by its region
        {99, 69, QColor(0, 0, 255)},  // the other corner
        {100, 40, QColor(0, 0, 255)}, // right of the child: its right edge is exclusive
    };
    for (const Probe& p : probes)
        EXPECT_EQ(At(image, p.x, p.y), p.color) << p.x << "," << p.y;
    parent.DestroyWindow();
}

TEST(Paint, ClientDcDrawingShowsUntilTheNextRepaint)
{
    CFillWnd w(RGB(0, 128, 0));
    ASSERT_TRUE(w.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr));
    {
        // Scoped so the DC is released before the grab.
        CClientDC dc(&w);
        dc.FillSolidRect(0, 0, 10, 10, RGB(255, 255, 0));
    }
    const QImage marked = Grab(w.m_hWnd, "client_dc_marked.png");
    EXPECT_EQ(At(marked, 5, 5), QColor(255, 255, 0));
    EXPECT_EQ(At(marked, 20, 20), QColor(0, 128, 0));
    // Repainting runs OnPaint again, and the full green fill covers the client-DC mark.
    w.Invalidate();
    const QImage repainted = Grab(w.m_hWnd, "client_dc_repainted.png");
    EXPECT_EQ(At(repainted, 5, 5), QColor(0, 128, 0));
    w.DestroyWindow();
}
} // namespace

#include "platform/win/GdiBridge.h"

namespace
{
// Host whose OnCtlColor gives static children a light-blue brush and red text. The brush is made
// when the host is built and freed in its destructor.
class CHost : public CFillWnd
{
public:
    CHost() : CFillWnd(RGB(255, 255, 255)) {}
    HBRUSH back = CreateSolidBrush(RGB(200, 230, 255));
    ~CHost() override { DeleteObject(back); }

protected:
    DECLARE_MESSAGE_MAP()
    HBRUSH OnCtlColor(CDC* pDC, CWnd*, UINT type)
    {
        // Other control types get nullptr, which here means no colours are supplied for them.
        if (type != CTLCOLOR_STATIC)
            return nullptr;
        pDC->SetTextColor(RGB(200, 0, 0));
        return back;
    }
};

BEGIN_MESSAGE_MAP(CHost, CFillWnd)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(Paint, StaticsDrawTheirTextAndBitmapsWithTheParentsColours)
{
    CHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 160, 60, nullptr, nullptr));
    CStatic text;
    CStatic picture;
    ASSERT_TRUE(text.Create(L"Wide text", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(4, 4, 100, 24), &host, 1));
    ASSERT_TRUE(picture.Create(L"", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE,
                               CRect(110, 4, 150, 44), &host, 2));
    // 20 x 20 green image with a black 10 x 10 top-left quarter, so its placement can be read from
    // single pixels.
    QImage checker(20, 20, QImage::Format_RGB32);
    checker.fill(QColor(0, 160, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            checker.setPixelColor(x, y, QColor(0, 0, 0));
    HBITMAP bitmap = vantor::gdi::CreateBitmapFromImage(checker);
    // SetBitmap returns the previous bitmap, which is none the first time.
    EXPECT_EQ(picture.SetBitmap(bitmap), nullptr);
    EXPECT_EQ(picture.GetBitmap(), bitmap);

    const QImage image = Grab(host.m_hWnd, "statics.png");
    // The text static fills with the parent's brush and writes in its text colour.
    EXPECT_EQ(At(image, 98, 22), QColor(200, 230, 255));
    bool red = false;
    // The text's exact pixels are unknown, so any clearly red pixel in the control counts as drawn
    // text.
    for (int x = 4; x < 100 && !red; ++x)
        for (int y = 4; y < 24 && !red; ++y)
            red = At(image, x, y).red() > 150 && At(image, x, y).green() < 80;
    EXPECT_TRUE(red);
    // The picture is centred: 40 x 40 control, 20 x 20 image.
    EXPECT_EQ(At(image, 110 + 10 + 2, 4 + 10 + 2), QColor(0, 0, 0));
    EXPECT_EQ(At(image, 110 + 10 + 15, 4 + 10 + 15), QColor(0, 160, 0));
    // One pixel inside the control but outside the image shows the host's brush.
    EXPECT_EQ(At(image, 111, 5), QColor(200, 230, 255));
    host.DestroyWindow();
    DeleteObject(bitmap);
}
} // namespace
