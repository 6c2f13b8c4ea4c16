/*
 * Provides the shared setup for the chart tests: the environment, an offscreen canvas, synthetic
 * mouse input, timestamp helpers, and a way to feed frame data into the charts. ChartEnv prepares
 * settings, texts, the speed unit and the resource tables, then creates the popup host window that
 * the charts are parented to. Canvas owns a memory DC with a filled bitmap, and reads its pixels
 * through a QImage in RGB32 format. FileInfo and StampAfter build stamps in microseconds: a
 * duration in milliseconds is multiplied by 1000, and seconds by 1000000. FeedFrame splits one
 * frame and routes its GPS, G-sensor and status parts to whichever charts are non-null.
 */
#include "ChartTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/win/GdiBridge.h"
#include "platform/win/WinProfile.h"
#include "libs/strova/RecordingName.h"
#include "res/ResourceTables.h"
#include "shell/FrameData.h"
#include "shell/ShellText.h"
#include "telemetry/WndChannelRecord.h"
#include "telemetry/WndIO.h"
#include "telemetry/WndSensor.h"
#include "telemetry/WndSpeedCurve.h"
#include "tests/support/TestPaths.h"

namespace charttest
{
std::string Utf8(const CString& text)
{
    // The wide text goes through QString to get UTF-8, so expectations can be written as plain
    // narrow literals.
    return QString::fromStdWString(text.Str()).toStdString();
}

ChartEnv::ChartEnv()
{
    CSetting::GetInstance()->Load(L"");
    apptest::UseEnglishTexts();
    // Every test starts from unit 1, which the speed chart's unit test shows as "km/h".
    SetSpeedUnit(1);
    vantor::res::RegisterResourceTables();
    // A visible 1000x400 popup at the origin; the test fixtures create each chart as a child of
    // it.
    m_host.CreateEx(0, nullptr, L"charts", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 400, nullptr, nullptr);
}

ChartEnv::~ChartEnv()
{
    // The handle check lets destruction pass when the window was never created or is already gone.
    if (m_host.GetSafeHwnd())
        m_host.DestroyWindow();
}

void ChartEnv::SetSeekGraphs(int value)
{
    // The value is written as decimal text into the ini file, so it outlives this object; a test
    // that changes it must write it back.
    const std::wstring path = CSetting::GetMapTypeIniPath().GetString();
    ::WritePrivateProfileString(L"CONFIG", L"SeekGraphs", std::to_wstring(value).c_str(), path.c_str());
}

void ChartEnv::SetSpeedUnit(int unit)
{
    CSetting::GetInstance()->SetSpeedUnit(unit);
}

Canvas::Canvas(int width, int height, COLORREF background)
    : m_width(width), m_height(height), m_background(background)
{
    m_dc = ::CreateCompatibleDC(nullptr);
    m_bitmap = ::CreateCompatibleBitmap(m_dc, width, height);
    // The previous object is kept so the destructor can select it back, because a bitmap must not
    // be deleted while it is selected into a DC.
    m_old = ::SelectObject(m_dc, m_bitmap);
    // The brush is only needed for the initial fill, so it is deleted right away.
    HBRUSH brush = ::CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    ::FillRect(m_dc, &all, brush);
    ::DeleteObject(brush);
}

Canvas::~Canvas()
{
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
}

int Canvas::Count(COLORREF c, int x0, int y0, int x1, int y1) const
{
    // The bitmap is converted once per call, not once per pixel. Both ranges are clamped to the
    // canvas, so a partly outside rectangle counts only its overlap. For example, x from -5 to 3
    // on a 10-wide canvas reads columns 0 to 2, and an empty or inverted range returns 0.
    const QImage image = Image();
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, m_height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, m_width); ++x)
            n += PixelOf(image, x, y) == c;
    return n;
}

int Canvas::Ink(int x0, int y0, int x1, int y1) const
{
    const QImage image = Image();
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, m_height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, m_width); ++x)
            n += PixelOf(image, x, y) != m_background;
    return n;
}

QImage Canvas::Image() const
{
    QImage* image = vantor::gdi::ImageOf(m_bitmap);
    // A null image from the bridge yields an empty QImage.
    return image ? image->convertToFormat(QImage::Format_RGB32) : QImage();
}

void Canvas::Save(const std::string& name) const
{
    const auto path = vantor::test::ArtifactDir() / name;
    // The parent folders are created first, so names containing subfolders save without setup.
    std::filesystem::create_directories(path.parent_path());
    Image().save(QString::fromStdString(path.string()));
}

void MouseDown(HWND hwnd, int x, int y)
{
    vantor::test::SendMouse(hwnd, x, y, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
}

void MouseMoveHeld(HWND hwnd, int x, int y)
{
    vantor::test::SendMouse(hwnd, x, y, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
}

void MouseUp(HWND hwnd, int x, int y)
{
    vantor::test::SendMouse(hwnd, x, y, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

FILE_INFO FileInfo(int year, int month, int day, int hour, int minute, int second, int durationMs)
{
    FILE_INFO info{};
    info.stStart.wYear = static_cast<WORD>(year);
    info.stStart.wMonth = static_cast<WORD>(month);
    info.stStart.wDay = static_cast<WORD>(day);
    info.stStart.wHour = static_cast<WORD>(hour);
    info.stStart.wMinute = static_cast<WORD>(minute);
    info.stStart.wSecond = static_cast<WORD>(second);
    info.nDurationMs = durationMs;
    // The end stamp is the start plus durationMs times 1000. For 600000 ms that places it
    // 600000000 units later.
    info.ullStartStamp = strova::StampFromLocalTime(info.stStart);
    info.ullEndStamp = info.ullStartStamp + static_cast<ULONGLONG>(durationMs) * 1000;
    return info;
}

ULONGLONG StampAfter(const FILE_INFO& info, double seconds)
{
    // The sum is signed, so negative seconds land before the start. For example, -0.5 gives the
    // start minus 500000, and the cast truncates any sub-microsecond part.
    return static_cast<ULONGLONG>(static_cast<long long>(info.ullStartStamp) +
                                  static_cast<long long>(seconds * 1000000.0));
}

void FeedFrame(const BYTE* block, int length, ULONGLONG stamp, CWndSpeedCurve* speed, CWndSensor* sensor,
               CWndIO* io)
{
    FRAME_PARTS parts{};
    // A block that does not split is ignored, and no chart receives anything from it.
    if (!SplitFrameData(block, length, &parts))
        return;
    GPS_DATA gps{};
    // A speed sample is fed only when the GPS part exists and is marked valid. The integer
    // division by 100 truncates.
    if (speed && GetFrameGps(parts, &gps) && gps.nValid)
        speed->AddPoint(stamp, static_cast<unsigned>(SpeedToKmh(gps.wSpeed, gps.nSpeedUnit) / 100));
    GSENSOR_DATA g{};
    // A zero divisor skips the sample. Otherwise each axis is scaled so a reading equal to the
    // divisor becomes 1024: with nX 512 and divisor 256, the chart gets 2048.
    if (sensor && GetFrameGSensor(parts, &g) && g.nDivisor != 0)
        sensor->AddSample(stamp, g.nX * 1024 / g.nDivisor, g.nY * 1024 / g.nDivisor,
                          g.nZ * 1024 / g.nDivisor);
    STATUS_DATA st{};
    if (io && GetFrameStatus(parts, &st))
        io->AddSample(stamp, st.byIoInputs, 0);
}

std::vector<Span> Spans(CDrawColorCell& row)
{
    std::vector<Span> out;
    // Segments are copied in the row's own order, so comparisons also check ordering.
    for (const COLOR_SEGMENT& s : row.GetSegments())
        out.push_back({s.nStart, s.nEnd, s.crColor});
    return out;
}

std::string SpanText(const std::vector<Span>& spans)
{
    std::string s;
    for (const Span& x : spans) {
        // Appended, not added: GCC 12 sees a false overlap in a literal plus a temporary at -O3.
        s += '[';
        s += std::to_string(x.start);
        s += ',';
        s += std::to_string(x.end);
        // An alarm-coloured run adds " red", so spans (10,20,alarm) and (30,40,other) read "[10,20
        // red][30,40]".
        s += x.color == CWndChannelRecord::kAlarmColor ? " red]" : "]";
    }
    return s;
}
} // namespace charttest
