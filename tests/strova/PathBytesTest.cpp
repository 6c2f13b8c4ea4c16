// Paths name their files byte for byte: on this system a backslash is a character of a name,
// never a separator, whether in a folder searched, a file checked or copied, or a
// conversion's destination.

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/strova/strova_convert.h"
#include "libs/strova/strova_search.h"
#include "tests/support/TestPaths.h"
#include "tools/mkrecorder/Mkrecorder.h"

namespace fs = std::filesystem;
using vantor::test::TempDir;

namespace
{
struct Found
{
    std::vector<DAY_RECORD> days;
    std::vector<FILE_GROUP> groups;
};

Found Search(const std::string& folder)
{
    Found f;
    PLUGIN_NAME plugin{};
    STROVA_SearchDay(folder.c_str(), &plugin, &f, [](const DAY_RECORD* d, void* user) {
        static_cast<Found*>(user)->days.push_back(*d);
        return 0;
    });
    STROVA_SearchFile(folder.c_str(), &plugin, &f, [](const FILE_GROUP* g, void* user) {
        static_cast<Found*>(user)->groups.push_back(*g);
        return 0;
    });
    return f;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// One day, two channels, two short spans, under `root`.
mkrecorder::DiskSummary MakeDisk(const std::string& root)
{
    mkrecorder::DiskOptions o;
    o.root = root;
    o.seed = 5;
    o.days = 1;
    o.channels = 2;
    o.spansPerDay = 2;
    o.spanSeconds = 1;
    o.width = 128;
    o.height = 64;
    o.fps = 5;
    o.gop = 5;
    o.iterations = 1000;
    mkrecorder::DiskSummary summary;
    std::string error;
    EXPECT_TRUE(mkrecorder::WriteDisk(o, &summary, &error)) << error;
    return summary;
}

struct Finish
{
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    int result = -999;
};
} // namespace

// A disk whose folder, and a folder of copied recordings whose name, hold backslashes: both
// are recognised, searched, and their records and days name the folders as they are.
TEST(PathBytes, FoldersWithBackslashesInTheirNamesAreSearchedAsNamed)
{
    TempDir dir;
    const std::string root = dir.Child("disk\\of\\the\\bus");
    const mkrecorder::DiskSummary summary = MakeDisk(root);
    ASSERT_FALSE(summary.files.empty());
    const std::string copied = dir.Child("day\\with\\backslash");
    fs::create_directory(copied);
    for (const std::string& file : summary.files)
        fs::copy_file(file, fs::path(copied) / fs::path(file).filename());
    // The same names read with slashes would be other folders, which hold nothing.
    fs::create_directories(dir.Child("day/with/backslash"));

    const struct
    {
        const char* name;
        std::string folder;
        int kind;
    } cases[] = {
        {"a disk", root, STROVA_FOLDER_ROOT},
        {"a folder of copied recordings", copied, STROVA_FOLDER_FILES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PLUGIN_NAME plugin{};
        FOLDER_INFO info{};
        ASSERT_EQ(STROVA_CheckFolder(c.folder.c_str(), 0, 0, 0, &plugin, &info, nullptr), 0);
        EXPECT_EQ(info.nKind, c.kind);
        const Found f = Search(c.folder);
        ASSERT_EQ(f.days.size(), 1u);
        EXPECT_TRUE(StartsWith(f.days[0].szDir, c.folder + "/")) << f.days[0].szDir;
        ASSERT_EQ(f.groups.size(), 2u);
        for (const FILE_GROUP& g : f.groups) {
            ASSERT_EQ(g.nCount, 2);
            EXPECT_TRUE(StartsWith(g.szPath[0], c.folder + "/")) << g.szPath[0];
            EXPECT_EQ(STROVA_CheckFileName(g.szPath[0], &plugin), 0) << g.szPath[0];
        }
    }
}

// A copy and a conversion into a folder named out\dir land there, not in out/dir.
TEST(PathBytes, ACopyAndAConversionWriteIntoTheFolderOfThatName)
{
    TempDir dir;
    const mkrecorder::DiskSummary summary = MakeDisk(dir.Child("disk"));
    ASSERT_FALSE(summary.files.empty());
    const std::string source = summary.files[0];
    fs::create_directory(dir.Child("out\\dir"));
    fs::create_directories(dir.Child("out/dir"));

    const std::string copy = dir.Child("out\\dir/copy.mdv");
    EXPECT_EQ(STROVA_CopyFile(nullptr, source.c_str(), copy.c_str(), 0), 0);
    std::error_code ec;
    EXPECT_EQ(fs::file_size(copy, ec), fs::file_size(source)) << "the copy is not in out\\dir";

    PLUGIN_NAME plugin{};
    std::vector<FILE_GROUP> groups;
    STROVA_SearchFile(dir.Child("disk").c_str(), &plugin, &groups, [](const FILE_GROUP* g, void* user) {
        static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*g);
        return 0;
    });
    ASSERT_FALSE(groups.empty());
    const FILE_GROUP& group = groups[0];
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(STROVA_OpenConvert(nullptr, &group, group.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h),
              0);
    Finish finish;
    STROVA_SetConvertCallBack(h, &finish, [](int type, int value, void* user) {
        auto* f = static_cast<Finish*>(user);
        if (type != STROVA_CONVERT_FINISHED)
            return;
        std::lock_guard lock(f->mutex);
        f->done = true;
        f->result = value;
        f->cv.notify_all();
    });
    const std::string clip = dir.Child("out\\dir/clip.mp4");
    ASSERT_EQ(STROVA_StartConvert(h, 0, group.nDurationMs, clip.c_str(), 300000), 0);
    {
        std::unique_lock lock(finish.mutex);
        EXPECT_TRUE(finish.cv.wait_for(lock, std::chrono::seconds(120), [&] { return finish.done; }));
    }
    STROVA_CloseConvert(h);
    EXPECT_EQ(finish.result, 0);
    EXPECT_TRUE(fs::is_regular_file(clip)) << "the conversion is not in out\\dir";
    EXPECT_GT(fs::file_size(clip, ec), 0u);
    EXPECT_NE(fs::file_size(clip, ec), static_cast<std::uintmax_t>(-1));

    // Nothing went to the folder the name would give with slashes.
    EXPECT_TRUE(fs::is_empty(dir.Child("out/dir")));
}
