// One running copy per user: copies of a small program race for the lock.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/WinSingleInstance.h"
#include "tests/support/TestPaths.h"

extern char** environ;

namespace
{
// A started copy of the probe with its standard output on a pipe.
struct Probe
{
    pid_t pid = -1;
    int out = -1;

    explicit Probe(const std::string& lockName)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const char* argv[] = {VANTOR_LOCK_PROBE, lockName.c_str(), nullptr};
        if (posix_spawn(&pid, VANTOR_LOCK_PROBE, &actions, nullptr, const_cast<char* const*>(argv),
                        environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out = fds[0];
    }
    ~Probe()
    {
        Kill();
        if (out >= 0)
            close(out);
    }

    // The probe's one line: "got" or "busy".
    std::string Answer() const
    {
        std::string line;
        char c = 0;
        while (read(out, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }

    void Kill()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(SingleInstance, ExactlyOneOfTwoStartsGetsTheLockAndAKillReleasesIt)
{
    vantor::test::TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Str());

    Probe first("race");
    Probe second("race");
    ASSERT_GT(first.pid, 0);
    ASSERT_GT(second.pid, 0);
    const std::string a = first.Answer();
    const std::string b = second.Answer();
    ASSERT_TRUE((a == "got" && b == "busy") || (a == "busy" && b == "got")) << a << " / " << b;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "vantor" / "race.lock"));
    // The folder is the user's alone.
    const auto perms = std::filesystem::status(dir.Path() / "vantor").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    Probe& holder = a == "got" ? first : second;
    holder.Kill(); // SIGKILL: no chance to clean up
    Probe next("race");
    EXPECT_EQ(next.Answer(), "got");

    // Another name is another lock.
    Probe other("other");
    EXPECT_EQ(other.Answer(), "got");
}

TEST(SingleInstance, ThisProcessHoldsItUntilItLetsGo)
{
    vantor::test::TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Str());
    EXPECT_FALSE(AcquireSingleInstanceLock(L"../escape"));
    EXPECT_FALSE(AcquireSingleInstanceLock(L""));
    ASSERT_TRUE(AcquireSingleInstanceLock(L"self"));
    EXPECT_TRUE(AcquireSingleInstanceLock(L"self")); // held already
    {
        Probe probe("self");
        EXPECT_EQ(probe.Answer(), "busy");
    }
    ReleaseSingleInstanceLock();
    Probe probe("self");
    EXPECT_EQ(probe.Answer(), "got");
}
} // namespace

namespace
{
// Without a runtime folder the lock goes to the temporary folder's vantor-<uid>; when that
// name is not a private folder of ours, to the user's state folder; with neither the
// test cannot be made, and the caller is told so rather than told "busy".
TEST(SingleInstance, AnUnusableSharedFolderFallsBackToOneOfTheUsersOwn)
{
    vantor::test::TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    ScopedEnv tmp("TMPDIR", dir.Str());
    ScopedEnv state("XDG_STATE_HOME", dir.Child("state"));
    // Someone left a file where the shared folder would go.
    vantor::test::WriteFile(dir.Child("vantor-" + std::to_string(geteuid())), "taken");

    ASSERT_EQ(TrySingleInstanceLock(L"fallback"), INSTANCE_LOCK_TAKEN);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "state" / "vantor" / "run" / "fallback.lock"));
    EXPECT_EQ(GetSingleInstanceFolder(), (dir.Path() / "state" / "vantor" / "run").wstring() + L"/");
    {
        Probe probe("fallback");
        EXPECT_EQ(probe.Answer(), "busy");
    }
    ReleaseSingleInstanceLock();

    // The state folder is unusable too.
    ScopedEnv noState("XDG_STATE_HOME", dir.Child("vantor-" + std::to_string(geteuid())));
    EXPECT_EQ(TrySingleInstanceLock(L"fallback"), INSTANCE_LOCK_UNUSABLE);
    EXPECT_FALSE(QueueInstanceMessage("x"));
}

// The queue: messages come back whole, oldest first, each to one reader only.
TEST(SingleInstance, QueuedMessagesComeBackWholeAndOldestFirst)
{
    vantor::test::TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Str());
    const std::string messages[] = {std::string("2\n/a\0b", 6), "1\n\r\n\t \\ ", std::string(70000, 'x'), ""};
    for (const std::string& m : messages)
        ASSERT_TRUE(QueueInstanceMessage(m));
    std::string got;
    for (const std::string& m : messages) {
        ASSERT_TRUE(TakeInstanceMessage(&got));
        EXPECT_EQ(got, m);
    }
    EXPECT_FALSE(TakeInstanceMessage(&got));
    // A sender that keeps the numbering locked makes the next one give up, not hang.
    {
        const std::string counter = dir.Child("vantor") + "/handover.seq";
        const int held = open(counter.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        EXPECT_FALSE(QueueInstanceMessage("blocked"));
        close(held);
    }
    EXPECT_FALSE(TakeInstanceMessage(&got));
    // A copy that takes the lock drops what was left for a copy that has ended.
    ASSERT_TRUE(QueueInstanceMessage("stale"));
    ASSERT_EQ(TrySingleInstanceLock(L"queue"), INSTANCE_LOCK_TAKEN);
    EXPECT_FALSE(TakeInstanceMessage(&got));
    ReleaseSingleInstanceLock();
}
} // namespace
