#include "platform/win/LogBridge.h"

#include <string>
#include <utility>
#include <vector>

#include <QtCore/QtGlobal>

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

namespace
{
std::vector<std::pair<int, std::wstring>> g_received;

void Collect(int level, const wchar_t* text)
{
    g_received.emplace_back(level, text);
}

class LogBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_received.clear();
        m_previous = vantor::win::GetLibraryLogSink();
        vantor::win::SetLibraryLogSink(nullptr);
        vantor::win::SetLibraryLogSink(&Collect);
    }
    void TearDown() override
    {
        vantor::win::SetLibraryLogSink(nullptr);
        vantor::win::SetLibraryLogSink(m_previous);
    }
    vantor::win::LibraryLogSink m_previous = nullptr;
};

TEST_F(LogBridgeTest, QtMessagesArriveWithTheirLevels)
{
    qWarning("disk %d is \xc3\xa4 full", 3);
    qInfo("just so");
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0], (std::pair<int, std::wstring>{2, L"[Qt] disk 3 is \u00e4 full"}));
    EXPECT_EQ(g_received[1].first, 1);

    vantor::win::SetLibraryLogSink(nullptr);
    qDebug("not routed");
    EXPECT_EQ(g_received.size(), 2u);
}

TEST_F(LogBridgeTest, FfmpegMessagesArriveAsWholeLines)
{
    vantor::win::SetLibraryLogSink(nullptr);
    vantor::win::SetLibraryLogSink(&Collect);
    av_log(nullptr, AV_LOG_WARNING, "broken frame %d, ", 7);
    av_log(nullptr, AV_LOG_WARNING, "skipped\n");
    av_log(nullptr, AV_LOG_ERROR, "no decoder\n");
    av_log(nullptr, AV_LOG_DEBUG, "chatter\n");
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0], (std::pair<int, std::wstring>{2, L"[FFmpeg] broken frame 7, skipped"}));
    EXPECT_EQ(g_received[1], (std::pair<int, std::wstring>{3, L"[FFmpeg] no decoder"}));
}
} // namespace
