#include "platform/win/LogBridge.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QtGlobal>

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include "platform/win/WinText.h"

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

// Texts as a disk or another program may give them, and how a log line must show them.
struct Hostile
{
    const char* what;
    std::string text;
    std::string logged;
    // Broken bytes have no wide form: wide text holds replacement characters instead.
    bool validUtf8 = true;
};

const std::vector<Hostile>& HostileTexts()
{
    static const std::vector<Hostile> texts = {
        {"line feed", "a\n2026-01-01   00:00:00   forged", "a\\n2026-01-01   00:00:00   forged"},
        {"carriage return", "a\rb", "a\\rb"},
        {"tab", "a\tb", "a\\tb"},
        {"escape", "\x1b[2Jclear", "\\x1B[2Jclear"},
        {"other C0", "\x01\x08\x0b\x0c\x1f", "\\x01\\x08\\x0B\\x0C\\x1F"},
        {"delete", "a\x7f", "a\\x7F"},
        {"C1 controls", "\xc2\x80\xc2\x85\xc2\x9b\xc2\x9f", "\\x80\\x85\\x9B\\x9F"},
        {"backslash", "C:\\n\\x41", "C:\\\\n\\\\x41"},
        {"UTF-8 text", "\xe8\xa1\x8c\xe8\xbd\xa6 \xc3\xa4 \xc2\xa0 \xf0\x9f\x98\x80 \xe2\x80\xa8",
         "\xe8\xa1\x8c\xe8\xbd\xa6 \xc3\xa4 \xc2\xa0 \xf0\x9f\x98\x80 \xe2\x80\xa8"},
        {"broken UTF-8", "\xff\xc0\xaf\xed\xa0\x80\xe8\xa1", "\\xFF\\xC0\\xAF\\xED\\xA0\\x80\\xE8\\xA1",
         false},
    };
    return texts;
}

// No character that a reader of the log file could take as a line end or a terminal command.
bool IsOneLine(const std::wstring& text)
{
    for (const wchar_t c : text) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return false;
    }
    return true;
}

TEST_F(LogBridgeTest, HostileMessagesArriveAsOneLineEach)
{
    for (const Hostile& h : HostileTexts()) {
        SCOPED_TRACE(h.what);
        g_received.clear();
        av_log(nullptr, AV_LOG_ERROR, "open '%s' failed\n", h.text.c_str());
        av_log(nullptr, AV_LOG_WARNING, "in %s ", h.text.c_str());
        av_log(nullptr, AV_LOG_WARNING, "two pieces\n");
        qWarning("settings %s", h.text.c_str());
        ASSERT_EQ(3u, g_received.size());
        const std::wstring logged = vantor::win::Utf8ToWide(h.logged);
        EXPECT_EQ(g_received[0],
                  (std::pair<int, std::wstring>{3, L"[FFmpeg] open '" + logged + L"' failed"}));
        EXPECT_EQ(g_received[1],
                  (std::pair<int, std::wstring>{2, L"[FFmpeg] in " + logged + L" two pieces"}));
        EXPECT_EQ(g_received[2].first, 2);
        if (h.validUtf8) {
            EXPECT_EQ(g_received[2].second, L"[Qt] settings " + logged);
        }
        for (const auto& [level, text] : g_received)
            EXPECT_TRUE(IsOneLine(text)) << text;
    }
}

// A message longer than any buffer of the bridge comes whole, and the next one on its own.
TEST_F(LogBridgeTest, ALongMessageIsNeitherCutNorGluedOntoTheNext)
{
    for (const std::size_t length : {1000u, 1023u, 1024u, 3000u, 5000u, 20000u}) {
        SCOPED_TRACE(length);
        g_received.clear();
        const std::string body(length, 'x');
        av_log(nullptr, AV_LOG_ERROR, "%s<end>\n", body.c_str());
        av_log(nullptr, AV_LOG_ERROR, "next\n");
        ASSERT_EQ(2u, g_received.size());
        EXPECT_EQ(g_received[0].second, L"[FFmpeg] " + std::wstring(length, L'x') + L"<end>");
        EXPECT_EQ(g_received[1].second, L"[FFmpeg] next");
    }
}

// A line its writer escaped already is carried as it is: escaped twice, a backslash would
// read as two. A line that is only partly escaped already is escaped whole.
TEST_F(LogBridgeTest, LinesEscapedByTheirWriterAreNotEscapedAgain)
{
    void* escaped = vantor::win::EscapedFfmpegLogContext();
    av_log(escaped, AV_LOG_ERROR, "%s\n", vantor::win::EscapeLogText(std::string_view("a\\b\nc")).c_str());
    av_log(nullptr, AV_LOG_ERROR, "raw \\ ");
    av_log(escaped, AV_LOG_ERROR, "x\\ny\n");
    ASSERT_EQ(2u, g_received.size());
    EXPECT_EQ(g_received[0].second, L"[FFmpeg] a\\\\b\\nc");
    EXPECT_EQ(g_received[1].second, L"[FFmpeg] raw \\\\ x\\\\ny");
}

// The platform's own reports (a settings file it cannot use) keep to one line too.
TEST_F(LogBridgeTest, ThePlatformsOwnTextsAreEscapedOnce)
{
    for (const Hostile& h : HostileTexts()) {
        SCOPED_TRACE(h.what);
        g_received.clear();
        vantor::win::LogLibraryText(2, L"settings file " + vantor::win::Utf8ToWide(h.text) +
                                           L" is a folder\r\n");
        ASSERT_EQ(1u, g_received.size());
        EXPECT_TRUE(IsOneLine(g_received[0].second)) << g_received[0].second;
        if (h.validUtf8) {
            EXPECT_EQ(g_received[0].second,
                      L"settings file " + vantor::win::Utf8ToWide(h.logged) + L" is a folder");
        }
    }
}

// The rule itself: the same for UTF-8 and wide text, and into a fixed buffer cut only
// between whole characters and escapes.
TEST(LogEscape, OneRuleForEveryForm)
{
    for (const Hostile& h : HostileTexts()) {
        SCOPED_TRACE(h.what);
        EXPECT_EQ(vantor::win::EscapeLogText(std::string_view(h.text)), h.logged);
        char buffer[256];
        EXPECT_EQ(vantor::win::EscapeLogText(h.text, buffer, sizeof buffer), h.logged.size());
        EXPECT_STREQ(buffer, h.logged.c_str());
        const std::wstring wide = vantor::win::Utf8ToWide(h.text);
        EXPECT_EQ(vantor::win::EscapeLogText(std::wstring_view(wide)),
                  vantor::win::Utf8ToWide(vantor::win::EscapeLogText(vantor::win::WideToUtf8(wide))));
    }
    EXPECT_EQ(vantor::win::EscapeLogText(std::string_view("nul\0in", 6)), "nul\\x00in");
    EXPECT_EQ(vantor::win::EscapeLogText(std::wstring_view(L"\u0085\u009f\u00a0\u2028")),
              L"\\x85\\x9F\u00a0\u2028");
}

TEST(LogEscape, AFixedBufferIsCutBetweenWholePieces)
{
    struct Case
    {
        std::string text;
        std::size_t size;
        std::string written;
    };
    // Each case is one byte short of a whole escape or character, or just enough for it.
    const Case cases[] = {
        {"ab\ncd", 3, "ab"},   {"ab\ncd", 5, "ab\\n"},        {"a\x01", 5, "a"}, {"a\x01", 6, "a\\x01"},
        {"a\xc3\xa4", 3, "a"}, {"a\xc3\xa4", 4, "a\xc3\xa4"}, {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string buffer(c.size + 1, '#');
        EXPECT_EQ(vantor::win::EscapeLogText(c.text, buffer.data(), c.size), c.written.size());
        EXPECT_STREQ(buffer.c_str(), c.written.c_str());
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
    }
    char untouched = '#';
    EXPECT_EQ(vantor::win::EscapeLogText("abc", &untouched, 0), 0u);
    EXPECT_EQ(untouched, '#');
}
} // namespace
