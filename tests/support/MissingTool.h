#pragma once

// Tests that need an outside tool (a PDF rasteriser, a spreadsheet reader, ...) skip
// where it is missing on a developer's machine; under CI, where scripts/deps.sh has
// installed every tool, a missing tool is a failure, so no check vanishes in silence.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace vantor::test
{
// True when the CI environment variable is set to anything but "", "0" or "false".
inline bool UnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}
} // namespace vantor::test

// Ends the test: skipped, or failed under CI. `why` says which tool is missing.
#define VANTOR_SKIP_WITHOUT_TOOL(why)                                                                        \
    do {                                                                                                     \
        if (vantor::test::UnderCi())                                                                         \
            FAIL() << (why) << " (CI is set: scripts/deps.sh installs it)";                                  \
        else                                                                                                 \
            GTEST_SKIP() << (why);                                                                           \
    } while (0)
