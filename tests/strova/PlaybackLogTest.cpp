// The playback library's lines in the program's log: a name from a disk cannot split or forge
// an entry, and a search that leaves recordings out says how many and why.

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
#include "tests/support/TestRecording.h"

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

// A disk with a folder named so that its recordings' full paths come right to the limit
// of a record: a name one byte longer no longer fits.
class LeftOutDisk
{
public:
    // `folder` is `root`/padding/YYYYMMDD, with the padding long enough that
    // folder + "/" + a ".mdv" name is 259 bytes, one byte short of the limit.
    explicit LeftOutDisk(const fs::path& root)
    {
        const std::string probe = (root / "p" / "20261201" / kFits).string();
        m_padded = root / std::string(259 - probe.size() + 1, 'p');
        m_day = m_padded / "20261201";
        fs::create_directories(m_day);
        WriteFile(m_day / kFits, "x");
        for (const char* name : kTooLong)
            WriteFile(m_day / name, "x");
    }
    std::string Root() const { return m_padded.string(); }
    std::string Day() const { return m_day.string(); }
    std::string FittingPath() const { return (m_day / kFits).string(); }

    static constexpr const char* kFits = "CH01_20261201_080000_00010000_00000000.mdv";
    static constexpr const char* kTooLong[] = {
        "CH02_20261201_080000_00010000_00000000.mdvx", // beside the fitting one, one byte longer
        "CH01_20261201_090000_00010000_00000000.mdvx", // a group of its own, all of it too long
    };

private:
    fs::path m_padded;
    fs::path m_day;
};

std::vector<FILE_GROUP> SearchFiles(const std::string& path)
{
    std::vector<FILE_GROUP> groups;
    PLUGIN_NAME plugin{};
    EXPECT_EQ(0, STROVA_SearchFile(path.c_str(), &plugin, &groups, [](const FILE_GROUP* g, void* user) {
                  static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*g);
                  return 0;
              }));
    return groups;
}

int CountDays(const std::string& path)
{
    int days = 0;
    PLUGIN_NAME plugin{};
    STROVA_SearchDay(path.c_str(), &plugin, &days, [](const DAY_RECORD*, void* user) {
        ++*static_cast<int*>(user);
        return 0;
    });
    return days;
}

TEST(PlaybackLog, ASearchThatLeavesRecordingsOutSaysHowManyAndWhy)
{
    TempDir dir;
    const LeftOutDisk disk(dir.Path());
    ASSERT_EQ(259u, disk.FittingPath().size());
    const std::string why = "2 recordings whose full path reaches the 260-byte limit of a record";
    struct Case
    {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"the disk's root", disk.Root()},
        {"the day folder", disk.Day()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaybackLogLines log;
        // Searched twice: a line for each search, though the same recordings were left out.
        for (int search = 1; search <= 2; ++search) {
            EXPECT_EQ(1, CountDays(c.path));
            const std::vector<FILE_GROUP> groups = SearchFiles(c.path);
            ASSERT_EQ(1u, groups.size()) << "the recording that fits is still listed";
            EXPECT_EQ(1, groups[0].nCount);
            EXPECT_EQ(disk.FittingPath(), groups[0].szPath[0]);
            EXPECT_EQ(search,
                      log.Count({"playback: recordings left out of the search: " + c.path + ": " + why}));
        }
        EXPECT_EQ(2u, log.Take().size()) << "nothing else was logged";
    }
}

// Plain videos left out for their path say so too; one that fits is listed.
TEST(PlaybackLog, APlainFolderSearchSaysHowManyVideosItLeftOut)
{
    TempDir dir;
    const fs::path folder = dir.Path() / "plain";
    fs::create_directories(folder);
    const std::string clip = vantor::test::RecordingBuilder(folder.string())
                                 .FileName("trip.mdv")
                                 .Start({2026, 12, 0, 5, 9, 0, 0, 0})
                                 .Duration(2000)
                                 .Fps(5)
                                 .Write();
    ASSERT_EQ((folder / "trip.mdv").string(), clip);
    const std::size_t room = 259 - (folder.string().size() + 1);
    WriteFile(folder / (std::string(room - 4, 'a') + ".mp4"), "x"); // 259 bytes: examined, no video
    WriteFile(folder / (std::string(room - 3, 'b') + ".mp4"), "x"); // 260 bytes
    WriteFile(folder / (std::string(room - 3, 'c') + ".avi"), "x"); // 260 bytes
    WriteFile(folder / (std::string(250, 'd') + ".mp4"), "x");      // well beyond
    PlaybackLogLines log;
    const std::vector<FILE_GROUP> groups = SearchFiles(folder.string());
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ((folder / "trip.mdv").string(), groups[0].szPath[0]);
    EXPECT_EQ(1, log.Count({"playback: recordings left out of the search: " + folder.string() +
                            ": 3 recordings whose full path reaches the 260-byte limit of a record"}));
    EXPECT_EQ(1, log.Count({"playback: plain video left out of the list: ", std::string(room - 4, 'a')}));
}
} // namespace
