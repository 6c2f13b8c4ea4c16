// The playback library's lines in the program's log: a name from a disk cannot split or forge
// an entry.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlaybackLogLines.h"
#include "libs/strova/strova_search.h"
#include "platform/win/LogBridge.h"
#include "platform/win/WinText.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
// A name as a disk may hold it, and how a log line must show it.
struct HostileName
{
    const char* what;
    std::string name;
    std::string logged;
};

const std::vector<HostileName>& HostileNames()
{
    static const std::vector<HostileName> names = {
        {"line feed", "new\nplayback: forged", "new\\nplayback: forged"},
        {"carriage return", "cr\rback", "cr\\rback"},
        {"tab", "tab\there", "tab\\there"},
        {"escape", "esc\x1b[31mred", "esc\\x1B[31mred"},
        {"bell and unit separator", "bell\x07\x1f", "bell\\x07\\x1F"},
        {"delete", "del\x7f", "del\\x7F"},
        {"C1 next line", "c1\xc2\x85next", "c1\\x85next"},
        {"backslash", "back\\nslash", "back\\\\nslash"},
        {"UTF-8 text", "\xe8\xa1\x8c\xe8\xbd\xa6 \xc3\xa4", "\xe8\xa1\x8c\xe8\xbd\xa6 \xc3\xa4"},
        {"broken UTF-8", "bad\xff\xc3", "bad\\xFF\\xC3"},
    };
    return names;
}

// No byte that a reader of the log file could take as the end of a line or a terminal command.
bool HoldsNoControl(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return false;
    }
    return true;
}

// Fails a plain video in `folder`: the library writes one line naming its path.
void FailAPlainVideoIn(const fs::path& folder)
{
    const fs::path file = folder / "x.mp4";
    WriteFile(file, "Dear all,\n");
    PLUGIN_NAME plugin{};
    EXPECT_EQ(STROVA_ERR_DAMAGED, STROVA_CheckFileName(file.string().c_str(), &plugin));
}

std::vector<std::wstring> g_carried;
void Carry(int, const wchar_t* text)
{
    g_carried.emplace_back(text);
}

// The lines that hold `part`.
template <class Line> std::vector<Line> Holding(const std::vector<Line>& lines, const Line& part)
{
    std::vector<Line> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const Line& line) { return line.find(part) != Line::npos; });
    return out;
}

TEST(PlaybackLog, HostileNamesStayOneLineEach)
{
    TempDir dir;
    ASSERT_TRUE(HoldsNoControl(dir.Str()) && dir.Str().find('\\') == std::string::npos);
    // Each failure is written once per process: every route has its own folders.
    for (const char* route : {"FFmpeg's log", "the log bridge"}) {
        const bool bridged = std::string(route) == "the log bridge";
        for (const HostileName& n : HostileNames()) {
            SCOPED_TRACE(std::string(route) + ", " + n.what);
            const fs::path folder = dir.Path() / route / n.name;
            fs::create_directories(folder);
            const std::string logged = (dir.Path() / route).string() + "/" + n.logged + "/x.mp4";
            if (!bridged) {
                PlaybackLogLines log;
                FailAPlainVideoIn(folder);
                const std::vector<std::string> lines = log.Take();
                ASSERT_EQ(1u, lines.size());
                const std::string& line = lines[0];
                ASSERT_TRUE(line.ends_with("\n"));
                EXPECT_TRUE(HoldsNoControl(line.substr(0, line.size() - 1))) << line;
                EXPECT_EQ(1u, Holding(lines, "playback: cannot open plain video: " + logged + ": ").size())
                    << line;
                continue;
            }
            g_carried.clear();
            vantor::win::SetLibraryLogSink(&Carry);
            FailAPlainVideoIn(folder);
            vantor::win::SetLibraryLogSink(nullptr);
            ASSERT_EQ(1u, g_carried.size());
            EXPECT_TRUE(HoldsNoControl(vantor::win::WideToUtf8(g_carried[0]))) << g_carried[0];
            // Escaped once, where the line was made: the bridge carries it as it is.
            const std::wstring expected =
                L"[FFmpeg] playback: cannot open plain video: " + vantor::win::Utf8ToWide(logged) + L": ";
            EXPECT_EQ(0u, g_carried[0].find(expected)) << g_carried[0];
        }
    }
}
} // namespace
