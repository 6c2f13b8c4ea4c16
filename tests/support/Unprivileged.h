#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace vantor::test
{
// File permissions do not bind the superuser, and CI runs the tests as root. A test
// of unreadable files or read-only folders runs its checks through this: as root it
// hands `trees` to the user nobody, runs `check` in a child process that has
// dropped to that user, and fails the calling test when the child reports a
// failure (the child prints it); as anyone else it runs `check` here.
void RunUnprivileged(const std::vector<std::filesystem::path>& trees, const std::function<void()>& check);
} // namespace vantor::test
