// The channel-record timeline's date over its cursor and the time labels under it: the
// date stands on its line above the labels and hides none of them.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <QImage>

#include "ChartTestEnv.h"
#include "telemetry/DrawTimeScale.h"
#include "telemetry/WndChannelRecord.h"
#include "tests/support/TestPump.h"
#include "tests/support/TestTime.h"
#include "tests/support/WindowInput.h"

using namespace charttest;
using vantor::test::PumpUntil;

namespace
{
bool Meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Dark pixels in the lower half of a label's line: the ink of the label's digits, below
// where the text over the cursor can reach.
int DarkPixels(const QImage& picture, const RECT& r)
{
    int n = 0;
    for (int y = std::max(0, int(r.top + r.bottom) / 2); y < std::min(picture.height(), int(r.bottom)); ++y)
        for (int x = std::max(0, int(r.left)); x < std::min(picture.width(), int(r.right)); ++x)
            n += qGray(picture.pixel(x, y)) < 110 ? 1 : 0;
    return n;
}

class ChannelRecordLabelsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (m_chart.GetSafeHwnd())
            m_chart.DestroyWindow();
    }

    ChartEnv m_env;
    CWndChannelRecord m_chart;
};
} // namespace

// As wide as the file page's timeline in a restored window, at 1093 pixels and at 1366:
// the cursor at midnight carries the day's date, and every time label still shows whole.
TEST_F(ChannelRecordLabelsTest, TheDateOverTheCursorHidesNoTimeLabel)
{
    ASSERT_TRUE(m_chart.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_env.Host(),
                               CWndChannelRecord::kChannelRows));
    SEARCH_FILE_RECORD record{};
    record.group.stStart = vantor::test::MakeTime(2015, 3, 5, 8, 0, 0);
    record.group.nDurationMs = 600000;
    record.group.nCount = 1;
    record.group.nChannel[0] = 1;
    const std::vector<SEARCH_FILE_RECORD> list{record};
    m_chart.SetFileList(&list);
    m_chart.Reset();
    std::thread worker([this] { m_chart.LoadRecords(); });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return !m_chart.GetSummaryRow().IsEmpty(); }, 5000));
    EXPECT_EQ(Utf8(m_chart.GetCursorText()), "2015-03-05 00:00:00");

    for (int width : {712, 1085, 1358}) {
        SCOPED_TRACE(width);
        m_chart.MoveWindow(0, 0, width, 110);
        const QImage picture = Grab(m_chart.m_hWnd).convertToFormat(QImage::Format_RGB32);
        picture.save(QString::fromStdString(
            (vantor::test::ArtifactDir() / ("channel-record-labels-" + std::to_string(width) + ".png"))
                .string()));
        const RECT tag = m_chart.GetCursorTagRect();
        ASSERT_LT(tag.left, tag.right) << "the cursor shows its date";
        const std::vector<RECT>& labels = m_chart.GetTimeScale().GetLabelRects();
        ASSERT_GE(labels.size(), 12u);
        for (size_t i = 0; i < labels.size(); ++i) {
            const RECT& label = labels[i];
            EXPECT_FALSE(Meet(tag, label)) << "the date's tag covers label " << i << " at x " << label.left;
            EXPECT_GT(DarkPixels(picture, label), 8)
                << "label " << i << " at x " << label.left << " is not seen";
        }
    }
}
