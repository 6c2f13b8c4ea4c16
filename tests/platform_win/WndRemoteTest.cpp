// Where a second start looks for the running copy's windows: only in a folder of the user's
// own. A link planted at the shared name in the temporary folder, or a folder someone else
// made there, is neither used nor changed.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/WndRemote.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::ScopedEnv;
using vantor::test::TempDir;

namespace
{
struct Entry
{
    std::string name;
    mode_t mode;
    uid_t owner;
};

// What a folder holds, with its own mode and owner first.
std::vector<Entry> Contents(const std::string& folder)
{
    std::vector<Entry> out;
    struct stat st
    {
    };
    if (::lstat(folder.c_str(), &st) == 0)
        out.push_back({".", st.st_mode, st.st_uid});
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (::lstat(e.path().c_str(), &st) == 0)
            out.push_back({e.path().lexically_relative(folder).string(), st.st_mode, st.st_uid});
    return out;
}

bool operator==(const Entry& a, const Entry& b)
{
    return a.name == b.name && a.mode == b.mode && a.owner == b.owner;
}
} // namespace

// Without a runtime folder the shared name is $TMPDIR/vantor-<uid>. Another user got there
// first: with a link to a folder of theirs, or with a folder of their own holding a window
// list that names the program's window class. Neither is read, nor made private to this
// user, nor written into.
TEST(RemoteWindows, APlantedLinkOrAForeignFolderAtTheSharedNameIsNotUsed)
{
    TempDir dir;
    fs::permissions(dir.Path(), fs::perms::owner_all);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    const ScopedEnv tmp("TMPDIR", dir.Str());
    const ScopedEnv state("XDG_STATE_HOME", dir.Child("state"));
    const std::string shared = dir.Child("vantor-" + std::to_string(geteuid()));
    // Someone else's: as root, owned by nobody; otherwise open to everyone.
    const uid_t other = geteuid() == 0 ? 65534 : geteuid();
    const mode_t openMode = geteuid() == 0 ? 0755 : 0777;

    // The attacker's folder, with a list of a "window" in a live process (this one's parent).
    const auto plant = [&](const std::string& folder) {
        fs::create_directories(folder + "/vantor-windows");
        vantor::test::WriteFile(folder + "/vantor-windows/" + std::to_string(getppid()) + ".wnd",
                                "7f000010\tQuorlan\tplanted\n");
        for (const std::string& f : {folder, folder + "/vantor-windows"}) {
            ASSERT_EQ(::chmod(f.c_str(), openMode), 0);
            if (geteuid() == 0) {
                ASSERT_EQ(::lchown(f.c_str(), other, other), 0);
            }
        }
    };
    const struct
    {
        const char* name;
        std::function<std::string()> make; // the attacker's folder
    } cases[] = {
        {"a link to another user's folder",
         [&] {
             const std::string target = dir.Child("elsewhere");
             plant(target);
             fs::create_directory_symlink(target, shared);
             return target;
         }},
        {"a folder another user made",
         [&] {
             plant(shared);
             return shared;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(shared, ec);
        fs::remove_all(dir.Child("elsewhere"), ec);
        const std::string theirs = c.make();
        const std::vector<Entry> before = Contents(theirs);

        EXPECT_EQ(vantor::win::FindRemoteWindow(L"Quorlan", nullptr), nullptr)
            << "a window list of the other user's folder was taken";
        EXPECT_EQ(vantor::win::FindRemoteWindow(L"Quorlan", L"planted"), nullptr);

        EXPECT_TRUE(Contents(theirs) == before) << "the other user's folder was changed";
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(theirs.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, openMode);
    }
}
