// The system's wording of the error codes the layer reports.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win/Win32.h"

namespace
{
// Every case reads the system's own message table, and inserts are ignored, so no argument list is
// needed.
constexpr DWORD kFromSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

std::wstring Wide(const char* utf8)
{
    return vantor::win::Utf8ToWide(std::string(utf8));
}
} // namespace

// Each code words the POSIX error it stands for; where several errors give one code, the one
// whose text fits them all.
TEST(FormatMessageTest, CodesTheLayerReportsAreWordedByTheSystem)
{
    const struct
    {
        DWORD code;
        int err;
    } cases[] = {
        {ERROR_ACCESS_DENIED, EACCES},  {ERROR_FILE_NOT_FOUND, ENOENT},
        {ERROR_PATH_NOT_FOUND, ENOENT}, {ERROR_DISK_FULL, ENOSPC},
        {ERROR_FILE_TOO_LARGE, EFBIG},  {ERROR_ALREADY_EXISTS, EEXIST},
        {ERROR_FILE_EXISTS, EEXIST},    {ERROR_SHARING_VIOLATION, EBUSY},
        {ERROR_GEN_FAILURE, EIO},       {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        wchar_t text[256] = {};
        // Language 0 with room for 256 wide characters; n is the count written without the
        // terminator.
        const DWORD n = ::FormatMessage(kFromSystem, nullptr, c.code, 0, text, 256, nullptr);
        // The expected wording is the C library's strerror for the matching errno, widened from
        // UTF-8, so it follows whatever wording that library gives.
        const std::wstring want = Wide(std::strerror(c.err));
        EXPECT_EQ(want, std::wstring(text));
        EXPECT_EQ(want.size(), n);
    }
}

TEST(FormatMessageTest, WhatCannotBeWordedLeavesTheBufferAlone)
{
    // Each case must return 0, set the given last error and write nothing.
    const struct
    {
        const char* name;
        DWORD flags;
        DWORD code;
        DWORD size;
        DWORD lastError;
    } cases[] = {
        {"a code the layer never reports", kFromSystem, 4242, 256, ERROR_MR_MID_NOT_FOUND},
        {"a buffer one short of the text and its end", kFromSystem, ERROR_ACCESS_DENIED,
         static_cast<DWORD>(std::strlen(std::strerror(EACCES))), ERROR_INSUFFICIENT_BUFFER},
        {"no buffer room at all", kFromSystem, ERROR_ACCESS_DENIED, 0, ERROR_INVALID_PARAMETER},
        {"a message from a string, not the system", 0x00000400, ERROR_ACCESS_DENIED, 256,
         ERROR_INVALID_PARAMETER},
    };
    // For the short buffer, size equals strlen of the text, leaving no room for the terminator, so
    // even a text that otherwise fits is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting the buffer as "x" makes any write, even a partial one, show up in the last
        // check.
        wchar_t text[256] = {L'x', 0};
        ::SetLastError(ERROR_SUCCESS);
        // The last error was reset to ERROR_SUCCESS just before this call, so the value checked
        // next comes from it.
        EXPECT_EQ(0u, ::FormatMessage(c.flags, nullptr, c.code, 0, text, c.size, nullptr));
        EXPECT_EQ(c.lastError, ::GetLastError());
        EXPECT_EQ(std::wstring(L"x"), std::wstring(text));
    }
}
