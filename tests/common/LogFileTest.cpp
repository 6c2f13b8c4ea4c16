/*
 * Drives CLogFile against a temporary folder, with a fake tick counter and a fake local time
 * injected through SetClock so that names, timestamps and re-reads of LOG.INI are predictable.
 * MakeWriter writes the optional LOG.INI, builds a writer on the Log subfolder and sets the module
 * name. The tests then read back every file in that folder. They cover level and size settings,
 * the line layout, rotation past 1 MiB and renaming, and cleanup of old files. They also cover
 * concurrency within and across writers, escaping of control characters, and FFmpeg messages
 * reaching the process-wide writer.
 */
#include "common/LogFile.h"

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/win/WinText.h"
#include "tests/support/TestPaths.h"

namespace
{
namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::TempDir;
using vantor::test::WriteFile;

// Read by FakeTick; SetUp resets it to 1000 so each test starts from the same tick.
DWORD g_tick = 1000;
// Copied out by FakeLocalTime and filled by SetNow; every line's timestamp and every time in a
// file name come from it.
SYSTEMTIME g_now{};

DWORD FakeTick()
{
    return g_tick;
}

void FakeLocalTime(SYSTEMTIME* out)
{
    *out = g_now;
}

void SetNow(int hour, int minute, int second)
{
    g_now = SYSTEMTIME{};
    g_now.wYear = 2026;
    g_now.wMonth = 3;
    g_now.wDay = 29;
    g_now.wHour = static_cast<WORD>(hour);
    g_now.wMinute = static_cast<WORD>(minute);
    g_now.wSecond = static_cast<WORD>(second);
}

class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_tick = 1000;
        SetNow(10, 0, 0);
    }

    // A writer over the temporary folder, LOG.INI holding iniText (none when null).
    std::unique_ptr<CLogFile> MakeWriter(const char* iniText)
    {
        // With null, no LOG.INI is written and the writer's defaults apply. A LOG.INI from an
        // earlier case stays unless the test removes it.
        if (iniText) {
            WriteFile(Ini(), iniText);
        }
        // The clock and module name are set before any Log call, so every name and timestamp uses
        // the fake clock.
        auto writer = std::make_unique<CLogFile>(LogDir().wstring().c_str(), Ini().wstring().c_str());
        writer->SetClock(&FakeTick, &FakeLocalTime);
        writer->SetModuleName(L"vantor");
        return writer;
    }

    fs::path Ini() const { return m_dir.Path() / "LOG.INI"; }
    fs::path LogDir() const { return m_dir.Path() / "Log"; }

    // Sorted by path so that tests can index files in name order. A missing folder yields an empty
    // list through the error code instead of an exception.
    std::vector<fs::path> LogFiles() const
    {
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(LogDir(), error)) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    std::string AllText() const
    {
        std::string text;
        for (const auto& f : LogFiles()) {
            text += ReadFile(f);
        }
        return text;
    }

    TempDir m_dir;
};

struct LevelCase
{
    const char* ini;
    int level;
    bool written;
};

TEST_F(LogFileTest, LevelTable)
{
    // Without LOG.INI, level 2 is written and level 1 is not. A LEVEL key under the LOG section
    // sets the threshold, even with a lower-case section and key and spaces round the equals sign,
    // down to 0 and -1. A LEVEL under another section is ignored. In each case, a message is
    // written when its level is not below the setting.
    const LevelCase cases[] = {
        {nullptr, 1, false},
        {nullptr, 2, true},
        {"[LOG]\r\nLEVEL=5\r\n", 4, false},
        {"[LOG]\r\nLEVEL=5\r\n", 5, true},
        {"[log]\nlevel = 0\n", 0, true},
        {"[LOG]\nLEVEL=-1\n", -1, true},
        {"[OTHER]\nLEVEL=9\n", 2, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(LogDir());
        fs::remove(Ini());
        auto writer = MakeWriter(c.ini);
        writer->Log(c.level, L"message %d", c.level);
        // CloseAndRename closes the file before it is read back.
        writer->CloseAndRename();
        const std::string text = AllText();
        EXPECT_EQ(text.find("message") != std::string::npos, c.written) << (c.ini ? c.ini : "(no file)");
        if (!c.written) {
            EXPECT_TRUE(LogFiles().empty()) << "no file while nothing passes the level";
        }
    }
}

TEST_F(LogFileTest, SizeTable)
{
    const struct
    {
        const char* ini;
        int size;
    } cases[] = {
        {"[LOG]\nSIZE=3\n", 5},    {"[LOG]\nSIZE=6\n", 6}, {"[LOG]\nSIZE=1024\n", 1024},
        {"[LOG]\nSIZE=1025\n", 5}, {"[LOG]\n", 5},         {"[LOG]\nSIZE=abc\n", 5},
    };
    // SIZE is kept from 6 to 1024. The values 3 and 1025, a missing key and a non-number all fall
    // back to 5. SetSize applies the same range, so 7 is kept and 2000 becomes 5.
    for (const auto& c : cases) {
        auto writer = MakeWriter(c.ini);
        EXPECT_EQ(writer->GetSize(), c.size) << c.ini;
    }
    auto writer = MakeWriter("[LOG]\n");
    writer->SetSize(7);
    EXPECT_EQ(writer->GetSize(), 7);
    writer->SetSize(2000);
    EXPECT_EQ(writer->GetSize(), 5);
}

TEST_F(LogFileTest, ConfigurationIsReadAgainAfterSixtySeconds)
{
    // Start just before the tick counter wraps, so the minute spans the wrap.
    g_tick = 0xFFFFF000u;
    auto writer = MakeWriter("[LOG]\nLEVEL=2\n");
    writer->Log(2, L"first");
    WriteFile(Ini(), "[LOG]\nLEVEL=5\n");
    // 0xFFFFF000 plus 59,999 wraps past zero, but the unsigned difference from the start is still
    // 59,999. That is one tick short of the minute, so LEVEL stays 2 and second is written.
    g_tick += 59999;
    writer->Log(2, L"second");
    EXPECT_EQ(writer->GetLevel(), 2);
    // At exactly 60,000 ticks LOG.INI is read before this message, so third, at level 2, is
    // dropped under the new level 5.
    g_tick += 1;
    writer->Log(2, L"third");
    EXPECT_EQ(writer->GetLevel(), 5);
    writer->Log(5, L"fourth");
    writer->CloseAndRename();
    const std::string text = AllText();
    EXPECT_NE(text.find("first"), std::string::npos);
    EXPECT_NE(text.find("second"), std::string::npos);
    EXPECT_EQ(text.find("third"), std::string::npos);
    EXPECT_NE(text.find("fourth"), std::string::npos);
}

TEST_F(LogFileTest, LineFormat)
{
    auto writer = MakeWriter(nullptr);
    SetNow(9, 5, 7);
    // %s takes a wide string and %S a narrow one; the wide text is written as UTF-8.
    writer->Log(2, L"%s=%d %S", L"w\u00e4rme", 42, "narrow");
    // LogText takes its text as is, so the percent sign is no format.
    writer->LogText(2, L"100% literal");
    const BYTE bytes[] = {0x00, 0xAB, 0x10};
    writer->LogHex(2, bytes, 3, L"dump of %d", 3);
    writer->CloseAndRename();
    // Each line is the date, three spaces, the time and three spaces, 24 bytes in all, then the
    // message and CR LF. LogHex adds two spaces, then each byte as two upper-case hex digits and a
    // space.
    EXPECT_EQ(AllText(), "2026-03-29   09:05:07   w\xc3\xa4rme=42 narrow\r\n"
                         "2026-03-29   09:05:07   100% literal\r\n"
                         "2026-03-29   09:05:07   dump of 3  00 AB 10 \r\n");
}

TEST_F(LogFileTest, RotatesPastOneMebibyteWithTheTimeSpanInTheName)
{
    auto writer = MakeWriter(nullptr);
    SetNow(10, 0, 0);
    const std::wstring line(10000, L'x');
    int count = 0;
    writer->Log(2, L"%s", line.c_str());
    const std::wstring openName = writer->GetFileName();
    // The open file's name carries the module name and a first and a last time, equal after one
    // line.
    EXPECT_NE(openName.find(L"vantor----2026-03-29 10-00-00----2026-03-29 10-00-00.log"), std::wstring::npos);
    // Each line is 10,026 bytes; the 105th brings the file past 1 MiB.
    while (!writer->GetFileName().empty()) {
        // Each line after the first moves the clock one second on from 10:01:00. Count 103, the
        // last, is stamped 10:02:43, and that becomes the end time in the renamed file.
        SetNow(10, 1 + count / 60, count % 60);
        writer->Log(2, L"%s", line.c_str());
        ++count;
        ASSERT_LT(count, 200);
    }
    // The loop's 104 lines plus the first make 105. 104 x 10,026 is 1,042,704, under 1,048,576,
    // while 105 x 10,026 is 1,052,730, over it. So the file closes after the crossing line and
    // GetFileName turns empty.
    EXPECT_EQ(count, 104);
    auto files = LogFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(name.ends_with("----vantor----2026-03-29 10-00-00----2026-03-29 10-02-43.log")) << name;
    EXPECT_GT(fs::file_size(files[0]), 1048576u);
    EXPECT_EQ(fs::file_size(files[0]), 105u * 10026u) << "the crossing line stays in the old file";

    SetNow(11, 0, 0);
    // The first message after a rotation opens a new file, which sorts after the renamed one.
    writer->Log(2, L"next");
    writer->CloseAndRename();
    files = LogFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(ReadFile(files[1]), "2026-03-29   11:00:00   next\r\n");
}

TEST_F(LogFileTest, ExistingNameIsAppendedAndRenameNeverOverwrites)
{
    auto writer = MakeWriter(nullptr);
    SetNow(12, 0, 0);
    writer->Log(2, L"probe");
    const fs::path openPath = writer->GetFileName();
    writer->CloseAndRename(); // same second: the name does not change
    ASSERT_TRUE(fs::exists(openPath));
    // Nearly 1 MiB already there: it counts toward the rotation.
    WriteFile(openPath, std::string(1048576 - 50, 'o'));
    // The name the file would be renamed to is taken by another file.
    std::string taken = openPath.string();
    // The name's last 12 characters are the end time and .log. Replacing the first 8 turns
    // 12-00-00 into 12-00-05, the name a rotation at 12:00:05 would pick.
    taken.replace(taken.size() - 12, 8, "12-00-05");
    WriteFile(taken, "someone else's");

    SetNow(12, 0, 0);
    // In the same second the writer reuses the existing name and appends. The 32-byte line leaves
    // the file 18 bytes under 1 MiB.
    writer->Log(2, L"on top");
    EXPECT_EQ(writer->GetFileName(), openPath.wstring()) << "appended to the same file";
    SetNow(12, 0, 5);
    // The 40-byte line passes the limit, so the file closes. Its rename target is taken, so the
    // other file stays untouched and the log keeps its name.
    writer->Log(2, L"past the limit");
    EXPECT_TRUE(writer->GetFileName().empty()) << "rotated";
    EXPECT_EQ(ReadFile(taken), "someone else's");
    const std::string kept = ReadFile(openPath);
    EXPECT_NE(kept.find("past the limit"), std::string::npos) << "the file stays under its old name";
}

TEST_F(LogFileTest, LongNonAsciiMessageKeepsItsText)
{
    auto writer = MakeWriter(nullptr);
    std::wstring message;
    // Each pass adds three characters, the last of them outside the basic plane, until the message
    // reaches 20,000 code units, more than one line may hold.
    while (message.size() < 20000) {
        message += L"\u00e4\u4e2d\U0001F600";
    }
    writer->LogText(2, message.c_str());
    writer->Log(2, L"%s", message.c_str());
    writer->CloseAndRename();
    const std::string text = AllText();
    const std::string expectedStart = "2026-03-29   10:00:00   \xc3\xa4\xe4\xb8\xad\xf0\x9f\x98\x80";
    size_t start = 0;
    for (int i = 0; i < 2; ++i) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind(expectedStart, 0), 0u);
        // The line with its CR LF stays within 10,240 bytes yet holds over 10,000, so the message
        // is cut, not dropped.
        EXPECT_LE(line.size() + 2, 10240u);
        EXPECT_GT(line.size(), 10000u);
        // Only whole characters: the text is the message's own, cut at a boundary.
        const std::string body = line.substr(24);
        std::string whole;
        for (wchar_t c : message) {
            const std::string utf8 = vantor::win::WideToUtf8(std::wstring(1, c));
            if (whole.size() + utf8.size() > body.size()) {
                break;
            }
            whole += utf8;
        }
        EXPECT_EQ(body, whole);
        start = end + 2;
    }

    // A text that cannot be converted whole is written as far as it goes.
    fs::remove_all(LogDir());
    auto second = MakeWriter(nullptr);
    // 0xD800 is a high surrogate with no low one after it, so the text cannot be converted as a
    // whole.
    const wchar_t broken[] = {L'o', L'k', static_cast<wchar_t>(0xD800), L'!', 0};
    second->LogText(2, broken);
    second->CloseAndRename();
    const std::string brokenLine = AllText();
    // The part before the surrogate is kept, and the line still ends in CR LF.
    EXPECT_EQ(brokenLine.rfind("2026-03-29   10:00:00   ok", 0), 0u) << brokenLine;
    EXPECT_TRUE(brokenLine.ends_with("\r\n"));
}

TEST_F(LogFileTest, CleanupKeepsTheNewestFiles)
{
    fs::create_directories(LogDir());
    std::vector<fs::path> old;
    const auto now = fs::file_time_type::clock::now();
    // Four 2 MiB log files, 8 MiB in all, aged 10, 9, 8 and 7 days, named the way the writer names
    // its own files.
    for (int i = 0; i < 4; ++i) {
        const fs::path p = LogDir() / ("vantor----vantor----2026-01-0" + std::to_string(i + 1) +
                                       " 00-00-00----2026-01-0" + std::to_string(i + 1) + " 01-00-00.log");
        WriteFile(p, std::string(2 * 1048576, 'a' + i));
        fs::last_write_time(p, now - std::chrono::hours(24 * (10 - i)));
        old.push_back(p);
    }
    // A 3 MiB file older than all of them, whose name is not a log name, must survive.
    const fs::path other = LogDir() / "notes.txt";
    WriteFile(other, std::string(3 * 1048576, 'n'));
    fs::last_write_time(other, now - std::chrono::hours(24 * 30));

    // With SIZE=6 the kept old files must total under 6 MiB, so at least the two oldest have gone
    // by the time this line is logged.
    auto writer = MakeWriter("[LOG]\nSIZE=6\n");
    writer->Log(2, L"after cleanup");
    writer->CloseAndRename();

    EXPECT_TRUE(fs::exists(other)) << "only the program's own log files are deleted";
    EXPECT_FALSE(fs::exists(old[0])) << "the oldest goes first";
    EXPECT_TRUE(fs::exists(old[3])) << "the newest stays";
    bool seenKept = false;
    uintmax_t total = 0;
    // Walking from oldest to newest, once a kept file is seen no later file may be missing.
    for (const auto& p : old) {
        if (fs::exists(p)) {
            seenKept = true;
            total += fs::file_size(p);
        } else {
            EXPECT_FALSE(seenKept) << "a newer file went before an older one: " << p;
        }
    }
    EXPECT_LT(total, 6u * 1048576u);
    EXPECT_NE(AllText().find("after cleanup"), std::string::npos);
}

TEST_F(LogFileTest, LinesFromManyThreadsNeverInterleave)
{
    auto writer = MakeWriter(nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread writes 200 lines whose body has its own length and letter, so any mixing
        // shows up as a line that does not match.
        threads.emplace_back([&writer, t] {
            const std::wstring body(300 + t * 50, static_cast<wchar_t>(L'a' + t));
            for (int i = 0; i < 200; ++i) {
                writer->Log(2, L"%d:%s", t, body.c_str());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    writer->CloseAndRename();
    const std::string text = AllText();
    int lines = 0;
    for (size_t start = 0; start < text.size(); ++lines) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        // Skips the 24-byte timestamp; the first character then names the thread.
        const std::string line = text.substr(start + 24, end - start - 24);
        const int t = line[0] - '0';
        ASSERT_TRUE(t >= 0 && t < 4) << line;
        EXPECT_EQ(line, std::to_string(t).append(":").append(300 + t * 50, static_cast<char>('a' + t)));
        start = end + 2;
    }
    // 4 x 200 lines, none lost or split.
    EXPECT_EQ(lines, 800);
}

// Two programs started within one second write to the same file name: each line of both
// stays in the file, none written over by the other's.
TEST_F(LogFileTest, TwoProcessesSharingOneNameLoseNoLine)
{
    // Two writers on one folder in the same fake second act as two processes and open the same
    // file name.
    auto first = MakeWriter(nullptr);
    auto second = MakeWriter(nullptr);
    std::vector<std::thread> threads;
    for (CLogFile* writer : {first.get(), second.get()}) {
        threads.emplace_back([writer, tag = writer == first.get() ? L'A' : L'B'] {
            for (int i = 0; i < 2000; ++i)
                writer->Log(2, L"%c%d", tag, i);
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_EQ(first->GetFileName(), second->GetFileName());
    // Destroying the writers closes the file before it is read.
    first.reset();
    second.reset();
    const std::string text = AllText();
    std::set<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        lines.insert(text.substr(start + 24, end - start - 24));
        start = end + 2;
    }
    // 4,000 distinct lines mean neither writer wrote over the other. The samples check the first,
    // middle and last line of each tag.
    EXPECT_EQ(lines.size(), 4000u);
    for (const char tag : {'A', 'B'})
        for (const int i : {0, 999, 1999})
            EXPECT_TRUE(lines.count(tag + std::to_string(i))) << tag << i;
}

TEST_F(LogFileTest, UnwritableFolderDropsMessagesQuietly)
{
    // A plain file stands where the writer would create its folder, so the folder cannot be made.
    WriteFile(m_dir.Path() / "blocker", "a file where the folder should be");
    CLogFile writer((m_dir.Path() / "blocker" / "Log").wstring().c_str(), Ini().wstring().c_str());
    writer.Log(2, L"dropped");
    EXPECT_TRUE(writer.GetFileName().empty());
    // The message is lost without an error: no file is open and the blocking file is unchanged.
    EXPECT_EQ(ReadFile(m_dir.Path() / "blocker"), "a file where the folder should be");
}

// The lines of a log text as a reader splits them: at every line feed. Each must end in CR LF.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        EXPECT_TRUE(line.ends_with("\r")) << "a line without its CR LF: " << line;
        if (line.ends_with("\r")) {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Names as a disk or a command line may give them, and how each line must show them.
struct HostileName
{
    const char* what;
    const wchar_t* name;
    const char* logged;
};

// Each name carries characters that could break a line or drive a terminal. The logged form writes
// LF, CR and tab as backslash-n, backslash-r and backslash-t, and other C0 controls, DEL and C1
// controls as backslash-x with two upper-case hex digits. A backslash is doubled so that no escape
// can be forged, and other non-ASCII text passes through as UTF-8.
const HostileName kHostileNames[] = {
    {"line feed", L"/media/a\n2026-03-29   10:00:00   forged", "/media/a\\n2026-03-29   10:00:00   forged"},
    {"carriage return", L"/media/a\rb", "/media/a\\rb"},
    {"tab", L"/media/a\tb", "/media/a\\tb"},
    {"escape", L"/media/\x1b[2Jclear", "/media/\\x1B[2Jclear"},
    {"other C0", L"/media/\x01\x08\x0b\x0c\x1f", "/media/\\x01\\x08\\x0B\\x0C\\x1F"},
    {"delete", L"/media/a\x7f", "/media/a\\x7F"},
    {"C1 controls", L"/media/\u0080\u0085\u009b\u009f", "/media/\\x80\\x85\\x9B\\x9F"},
    {"backslash", L"C:\\n\\x41", "C:\\\\n\\\\x41"},
    {"UTF-8 text", L"/media/\u884c\u8f66 \u00e4 \U0001F600",
     "/media/\xe8\xa1\x8c\xe8\xbd\xa6 \xc3\xa4 \xf0\x9f\x98\x80"},
};

TEST_F(LogFileTest, HostileNamesStayOneLinePerEntry)
{
    auto writer = MakeWriter(nullptr);
    // Line feed and carriage return values as data, which LogHex must show as hex digits.
    const BYTE bytes[] = {0x0A, 0x0D};
    for (const HostileName& n : kHostileNames) {
        writer->Log(2, L"open %s", n.name);
        writer->LogText(2, n.name);
        writer->LogHex(2, bytes, 2, L"read %s", n.name);
    }
    writer->CloseAndRename();
    const std::vector<std::string> lines = SplitLines(AllText());
    // Exactly three lines per name, from Log, LogText and LogHex; a raw line break in any of them
    // would add lines.
    ASSERT_EQ(lines.size(), 3 * std::size(kHostileNames));
    const std::string prefix = "2026-03-29   10:00:00   ";
    for (size_t i = 0; i < std::size(kHostileNames); ++i) {
        const HostileName& n = kHostileNames[i];
        SCOPED_TRACE(n.what);
        EXPECT_EQ(lines[3 * i], prefix + "open " + n.logged);
        EXPECT_EQ(lines[3 * i + 1], prefix + n.logged);
        EXPECT_EQ(lines[3 * i + 2], prefix + "read " + n.logged + "  0A 0D ");
    }
}

// The program's own writer takes FFmpeg's messages through the log bridge: a name in one
// of them stays on its line, escaped once.
TEST(LogFileLibraries, AnFfmpegLineWithAHostileNameStaysOneLine)
{
    TempDir dir;
    // The process-wide writer receives av_log output through the bridge. Pointing it at the
    // temporary folder collects those lines there, and it is set back to null afterwards.
    CLogFile* log = CLogFile::GetInstance();
    log->SetLogFolder(dir.Path().wstring().c_str());
    for (const HostileName& n : kHostileNames) {
        av_log(nullptr, AV_LOG_ERROR, "cannot open '%s'\n", vantor::win::WideToUtf8(n.name).c_str());
    }
    const std::wstring file = log->GetFileName();
    log->CloseAndRename();
    log->SetLogFolder(nullptr);
    ASSERT_FALSE(file.empty());
    std::string text;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        text += ReadFile(entry.path());
    }
    const std::vector<std::string> lines = SplitLines(text);
    ASSERT_EQ(lines.size(), std::size(kHostileNames));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(kHostileNames[i].what);
        ASSERT_GE(lines[i].size(), 24u);
        // FFmpeg's trailing line feed does not add a line; each message follows a [FFmpeg] tag,
        // with the name escaped once.
        EXPECT_EQ(lines[i].substr(24), std::string("[FFmpeg] cannot open '") + kHostileNames[i].logged + "'");
    }
}
} // namespace
