/*
 * Runs a test check as the user nobody when the test process is root, and runs it in place for
 * anyone else. As root, each tree is first handed to nobody's ids, entry by entry; then a forked
 * child drops its groups, group and user, runs the check and exits with a code, and the parent
 * turns that code into a test result. The child exits 0 on a pass, 1 on a recorded failure, 2 when
 * it cannot drop privileges and 3 on an exception.
 */
#include "tests/support/Unprivileged.h"

#include <cstdio>
#include <cstring>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vantor::test
{
namespace
{
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

void GiveAway(const std::filesystem::path& tree)
{
    // lchown changes a symbolic link itself rather than whatever it points at.
    ASSERT_EQ(::lchown(tree.c_str(), kNobody, kNoGroup), 0) << tree << ": " << std::strerror(errno);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(tree, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        ASSERT_EQ(::lchown(it->path().c_str(), kNobody, kNoGroup), 0)
            << it->path() << ": " << std::strerror(errno);
    ASSERT_FALSE(ec) << tree << ": " << ec.message();
}

[[noreturn]] void RunInChild(const std::function<void()>& check)
{
    int status = 0;
    // Order matters: the extra groups and the group id can only be changed while still root, so
    // setuid has to come last.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) {
        std::fprintf(stderr, "cannot become the user nobody: %s\n", std::strerror(errno));
        status = 2;
    } else {
        try {
            check();
            // Failures the check records without throwing reach the parent only through this exit
            // code.
            status = ::testing::Test::HasFailure() ? 1 : 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception: %s\n", e.what());
            status = 3;
        } catch (...) {
            status = 3;
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // No exit handlers: they belong to the parent's test run.
    ::_exit(status);
}
} // namespace

void RunUnprivileged(const std::vector<std::filesystem::path>& trees, const std::function<void()>& check)
{
    if (::geteuid() != 0) {
        check();
        return;
    }
    for (const auto& tree : trees) {
        GiveAway(tree);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Output is flushed before the fork so that text still in the buffers is not printed twice,
    // once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0)
        RunInChild(check);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged check died with status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed as the user nobody (see above)";
}
} // namespace vantor::test
