/*
 * Backs the bar and slider tests with two tools. ReportWindow logs each watched message its
 * children send, along with what the probe callback returns at that moment. The skin writers paint
 * pictures on the light face colour and save them in the format the file extension picks. Tests
 * read the log with Of, which leaves it in place, or with Take, which pumps first and then empties
 * it.
 */
#include "BarsTestSupport.h"

#include <QImage>
#include <QPainter>

#include "UikitTestSupport.h"

namespace vantor::test
{
namespace
{
QColor ToQColor(COLORREF c)
{
    // COLORREF packs its three channels into one value, so each channel is unpacked with its
    // Get*Value macro; the QColor that results is fully opaque.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

void Save(const QImage& image, const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    // ".png" gives PNG and ".jpg" gives JPG; any other extension, ".jpeg" included, or none at all
    // gives BMP data.
    const char* format = file.extension() == ".png" ? "PNG" : file.extension() == ".jpg" ? "JPG" : "BMP";
    image.save(QString::fromStdString(file.string()), format);
}
} // namespace

BOOL ReportWindow::Open(int width, int height)
{
    return CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
}

LRESULT ReportWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only watched messages are logged. The probe runs while the message is being delivered, so
    // probed shows the sender's state at that moment, and it is 0 when no probe is set. Every
    // message, logged or not, still goes on to the default handling.
    if (m_watched.count(message))
        reports.push_back({message, wParam, lParam, probe ? probe() : 0});
    return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<Report> ReportWindow::Take()
{
    // Pumping for 30 ms first lets posted messages arrive before the log is drained; the swap
    // leaves reports empty for the next round.
    PumpFor(30);
    std::vector<Report> out;
    out.swap(reports);
    return out;
}

std::vector<Report> ReportWindow::Of(UINT message) const
{
    std::vector<Report> out;
    for (const Report& r : reports)
        if (r.message == message)
            out.push_back(r);
    return out;
}

void WriteBarSkin(const std::filesystem::path& file, int width, int height, QColor fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(kSkinFace));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A radius of half the height gives fully round ends: a 40 x 20 bar gets radius 10.
    p.drawRoundedRect(QRectF(0, 0, width, height), height / 2.0, height / 2.0);
    p.end();
    Save(image, file);
}

void WriteKnobSkin(const std::filesystem::path& file, int size, QColor fill, QColor ring)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(ToQColor(kSkinFace));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ring, 2));
    p.setBrush(fill);
    // Inset by one pixel so that the 2-pixel ring is not clipped at the picture's edges.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    p.end();
    Save(image, file);
}

void WriteFlatSkin(const std::filesystem::path& file, int width, int height, QColor fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    Save(image, file);
}
} // namespace vantor::test
