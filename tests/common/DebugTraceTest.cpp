/*
 * Checks the tracing helpers: HexDump into a bounded wide buffer, DebugTrace and ConsoleTrace
 * output captured from stderr and stdout, and named tick timers. TickTimerTest points the timer
 * table's tick source at FakeTick, so elapsed times come from g_tick, and puts GetTickCount back
 * afterwards. DebugStreamOn keeps VANTOR_DEBUG set for the life of a test, because DebugTrace
 * writes only while it is set.
 */
#include "common/DebugTrace.h"

#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "common/LogFile.h"
#include "tests/support/TestPaths.h"

namespace
{
// Value FakeTick returns; each timer test sets it before a call to fix the measured interval.
DWORD g_tick = 0;

DWORD FakeTick()
{
    return g_tick;
}

// The debugger stream is written only while VANTOR_DEBUG asks for it.
struct DebugStreamOn
{
    DebugStreamOn() { setenv("VANTOR_DEBUG", "1", 1); }
    ~DebugStreamOn() { unsetenv("VANTOR_DEBUG"); }
};

// Each byte takes three characters ("00 "). With outChars 8, only one byte is kept, although "00
// AB " plus a terminator would need just 7, so the cut is stricter than the bare text length.
TEST(DebugTraceHexDump, CutToFitTable)
{
    const BYTE bytes[] = {0x00, 0xAB, 0x10, 0xFF, 0x7E};
    const struct
    {
        int outChars;
        int length;
        const wchar_t* expected; // null: buffer untouched
    } cases[] = {
        {100, 3, L"00 AB 10 "},
        {8, 3, L"00 "},
        {100, 5, L"00 AB 10 FF 7E "},
        {3, 5, L""},
        {2, 1, L""},
        {100, 0, L""},
        {-1, 3, nullptr},
        {0, 3, nullptr},
    };
    for (const auto& c : cases) {
        wchar_t out[128];
        // The '#' fill makes any write visible, so the null cases prove that a non-positive
        // outChars leaves the buffer alone.
        std::fill(std::begin(out), std::end(out), L'#');
        HexDump(out, c.outChars, bytes, c.length);
        if (c.expected) {
            EXPECT_STREQ(out, c.expected) << c.outChars << "/" << c.length;
            // The written text plus its terminator always stays within outChars.
            EXPECT_LT(static_cast<int>(std::wcslen(out)), std::max(c.outChars, 1));
        } else {
            EXPECT_EQ(out[0], L'#') << c.outChars;
        }
    }
}

TEST(DebugTraceOutput, TraceGoesToTheDebuggerStream)
{
    const DebugStreamOn debug;
    testing::internal::CaptureStderr();
    // The 600-character argument reaches stderr as 510 characters, so long messages are cut, and
    // each message ends in a single newline.
    DebugTrace(L"%s has %d", L"CWndPicker::LoadItems()", 3);
    DebugTrace(L"%s", std::wstring(600, L'z').c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "CWndPicker::LoadItems() has 3\n" + std::string(510, 'z') + "\n");
}

TEST(DebugTraceOutput, ConsoleTraceKeepsPercentSignsOfItsArguments)
{
    testing::internal::CaptureStdout();
    // The '%' and "%d" in the argument come out verbatim, so the formatted text is not used as a
    // format a second time; each console line carries a millisecond timestamp and ends in CRLF.
    ConsoleTrace(L"%s", L"100% sure %d");
    const BYTE bytes[] = {1, 2};
    ConsoleHexTrace(bytes, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::regex expected(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] 100% sure %d\r\n)"
                              R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] 01 02 \r\n)");
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

class TickTimerTest : public ::testing::Test
{
protected:
    // Every timer call in these tests reads the tick through m_pTick.
    void SetUp() override { GetTickTimerTable()->m_pTick = &FakeTick; }
    void TearDown() override { GetTickTimerTable()->m_pTick = &GetTickCount; }
};

TEST_F(TickTimerTest, StartEndAndLapTrace)
{
    const DebugStreamOn debug;
    testing::internal::CaptureStderr();
    g_tick = 100;
    TickStart(L"load");
    g_tick = 200;
    TickStart(L"load"); // restarts
    g_tick = 450;
    // The second start at 200 replaced the one at 100, so the lap reports 450-200 = 250 ms. The
    // lap also restarts the timer, so the end reports 500-450 = 50 ms.
    TickLapTrace(L"load");
    g_tick = 500;
    TickEndTrace(L"load");
    TickEndTrace(L"load");  // removed: nothing
    TickEndTrace(L"never"); // never started: nothing
    // Unsigned subtraction across the wrap gives 0x10-0xFFFFFFF0 = 0x20 = 32 ms.
    g_tick = 0xFFFFFFF0u;
    TickStart(nullptr);
    g_tick = 0x10;
    TickEndTrace(L""); // the null name is the empty name; measured across the wrap
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "load: 250 ms\nload: 50 ms\n: 32 ms\n");
}

TEST_F(TickTimerTest, ReportsToTheLog)
{
    vantor::test::TempDir dir;
    CLogFile* log = CLogFile::GetInstance();
    log->SetLogFolder(dir.Path().wstring().c_str());
    g_tick = 1000;
    TickStart(L"scan");
    g_tick = 1777;
    // The lap at level 2 logs 1777-1000 = 777 ms, indented and ending in CRLF; the end at level 1
    // would log 1800-1777 = 23 ms and must be absent.
    TickLapLog(L"scan", 2);
    g_tick = 1800;
    TickEndLog(L"scan", 1); // below the level: not written
    // CloseAndRename finishes the log file so its text can be read from the folder.
    log->CloseAndRename();
    log->SetLogFolder(nullptr);
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        text += vantor::test::ReadFile(entry.path());
    }
    EXPECT_NE(text.find("   scan: 777 ms\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("scan: 23 ms"), std::string::npos) << text;
}
} // namespace
