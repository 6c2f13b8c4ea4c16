/*
 * Tests Win32 system-information and string-mapping calls as answered on Linux, comparing each
 * result with its Linux source, such as the password database, the CPU affinity mask, sysconf or
 * the kernel version. Windows conventions are checked as well: size fields that must be filled in
 * first, size-query calls and last-error codes. Two tables drive parameterised suites, and each
 * case's name field becomes the test name.
 */
#include "platform/win/WinSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <pwd.h>
#include <sched.h>
#include <ostream>
#include <string>
#include <unistd.h>

#include "platform/win/Win32.h"
#include "tests/support/CaseNames.h"

namespace
{
using vantor::test::PrintTo;

TEST(WinSystem, ComputerAndUserNameFollowTheSizeProtocol)
{
    // A size query first, then the real call with exactly that size.
    DWORD size = 0;
    // A null buffer fails and sets size to the needed count including the terminator. After a
    // successful call the count excludes it, hence size - 1.
    EXPECT_FALSE(GetUserNameW(nullptr, &size));
    ASSERT_GT(size, 1u);
    std::wstring user(size, L'\0');
    DWORD got = size;
    ASSERT_TRUE(GetUserNameW(user.data(), &got));
    EXPECT_EQ(got, size - 1);
    user.resize(got);
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(vantor::win::WideToUtf8(user), entry->pw_name);

    wchar_t tiny[1];
    DWORD tinySize = 1;
    // The one-character buffer is too small, so the call fails and sets tinySize to the needed
    // length including the terminator. That is why the real length plus one must equal it.
    EXPECT_FALSE(GetComputerNameW(tiny, &tinySize));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    wchar_t host[256];
    DWORD hostSize = 256;
    ASSERT_TRUE(GetComputerNameW(host, &hostSize));
    EXPECT_EQ(hostSize + 1, tinySize);
    // The name has no dot, so no domain part is appended.
    EXPECT_EQ(std::wstring(host).find(L'.'), std::wstring::npos);
}

TEST(WinSystem, MemoryStatusIsConsistent)
{
    MEMORYSTATUSEX status{};
    // A zero dwLength is rejected.
    EXPECT_FALSE(GlobalMemoryStatusEx(&status)) << "dwLength must be set";
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    // The page-file total includes physical memory, so it is at least ullTotalPhys.
    EXPECT_GE(status.ullTotalPageFile, status.ullTotalPhys);
}

TEST(WinSystem, ProcessorCountIsWhatThisProcessMayUse)
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    // Only CPUs in this process's affinity mask count, not every CPU installed.
    EXPECT_EQ(info.dwNumberOfProcessors, static_cast<DWORD>(CPU_COUNT(&set)));
    EXPECT_EQ(info.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
}

TEST(WinSystem, VersionIsTheKernelsAndNotWindows)
{
    OSVERSIONINFOW info{};
    EXPECT_FALSE(GetVersionExW(&info)) << "the size field must be set";
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_LINUX));
    EXPECT_GE(info.dwMajorVersion, 3u);

    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    // The larger EX structure is accepted through a base pointer, because its size field says
    // which structure it is.
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, info.dwMajorVersion);
}

TEST(WinSystem, GuidsAreRandomVersionFour)
{
    GUID a{};
    GUID b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    // The top nibble of Data3 holds version 4, and the top two bits of Data4[0] are 10. Two draws
    // must differ.
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
    EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(WinSystem, NoVersionResources)
{
    DWORD handle = 7;
    // The lookup fails even for a file that exists, sets the handle to zero and reports
    // ERROR_RESOURCE_TYPE_NOT_FOUND.
    EXPECT_EQ(GetFileVersionInfoSizeW(L"/bin/sh", &handle), 0u);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

struct MapCase
{
    const char* name;
    DWORD flags;
    std::wstring in;
    std::wstring out;
};

class LCMapString : public testing::TestWithParam<MapCase>
{
};

TEST_P(LCMapString, MapsAndSizes)
{
    const MapCase& c = GetParam();
    const int srcLen = static_cast<int>(c.in.size());
    // A null output with size 0 returns the needed length. srcLen excludes the terminator, so the
    // length matches out exactly and the second call fills every slot.
    const int needed = LCMapStringW(LOCALE_CHINESE_SIMPLIFIED, c.flags, c.in.c_str(), srcLen, nullptr, 0);
    ASSERT_EQ(needed, static_cast<int>(c.out.size()));
    std::wstring got(static_cast<size_t>(needed), L'\0');
    ASSERT_EQ(LCMapStringW(LOCALE_CHINESE_SIMPLIFIED, c.flags, c.in.c_str(), srcLen, got.data(), needed),
              needed);
    EXPECT_EQ(got, c.out);
}

const MapCase kMaps[] = {
    {"Upper", LCMAP_UPPERCASE, L"abc\u00e9", L"ABC\u00c9"},
    {"Lower", LCMAP_LOWERCASE, L"ABC\u00c9", L"abc\u00e9"},
    {"ToTraditional", LCMAP_TRADITIONAL_CHINESE, L"\u4e2d\u56fd\u8f66\u8f86", L"\u4e2d\u570b\u8eca\u8f1b"},
    {"ToSimplified", LCMAP_SIMPLIFIED_CHINESE, L"\u4e2d\u570b\u8eca\u8f1b", L"\u4e2d\u56fd\u8f66\u8f86"},
    {"OtherTextUnchanged", LCMAP_TRADITIONAL_CHINESE, L"GPS 12:00", L"GPS 12:00"},
};

INSTANTIATE_TEST_SUITE_P(Table, LCMapString, testing::ValuesIn(kMaps),
                         [](const testing::TestParamInfo<MapCase>& info) { return info.param.name; });

TEST(WinSystem, LCMapStringTooSmallIsTerminated)
{
    wchar_t out[3] = {L'x', L'x', L'x'};
    // A length of -1 counts the terminator. A 3-slot buffer gets two characters plus a terminator,
    // and the call returns 0.
    EXPECT_EQ(LCMapStringW(0, LCMAP_UPPERCASE, L"abcdef", -1, out, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::wstring(out), L"AB");

    char narrow[5];
    // Two three-byte characters do not fit into five bytes: the second is left out whole.
    EXPECT_EQ(LCMapStringA(0, LCMAP_TRADITIONAL_CHINESE, "\xe4\xb8\xad\xe5\x9b\xbd", -1, narrow, 5), 0);
    EXPECT_STREQ(narrow, "\xe4\xb8\xad");
    char fits[16];
    // Six bytes plus the terminator make 7.
    EXPECT_EQ(LCMapStringA(0, LCMAP_TRADITIONAL_CHINESE, "\xe4\xb8\xad\xe5\x9b\xbd", -1, fits, 16), 7);
    EXPECT_STREQ(fits, "\xe4\xb8\xad\xe5\x9c\x8b");
}

struct CgroupCase
{
    const char* name;
    std::string file;
    bool found;
    std::wstring service;
};

class ServiceFromCgroup : public testing::TestWithParam<CgroupCase>
{
};

TEST_P(ServiceFromCgroup, NamesTheUnit)
{
    const CgroupCase& c = GetParam();
    std::wstring service = L"untouched";
    // When no service is found, the output string is left untouched.
    EXPECT_EQ(vantor::win::ServiceFromCgroup(c.file, &service), c.found);
    EXPECT_EQ(service, c.found ? c.service : L"untouched");
}

// Each row gives /proc/self/cgroup text. A name comes only from a .service unit other than the
// user@ manager: session and init scopes, the root path and lines without colons give none. In the
// version-one case the name=systemd line is the one that gives it.
const CgroupCase kCgroups[] = {
    {"SystemService", "0::/system.slice/cron.service\n", true, L"cron"},
    {"UserService", "0::/user.slice/user-1000.slice/user@1000.service/app.slice/vantor-helper.service\n",
     true, L"vantor-helper"},
    {"UserManagerItself", "0::/user.slice/user-1000.slice/user@1000.service/init.scope\n", false, L""},
    {"LoginSession", "0::/user.slice/user-1000.slice/session-3.scope\n", false, L""},
    {"VersionOneHierarchy", "12:pids:/\n1:name=systemd:/system.slice/ssh.service\n", true, L"ssh"},
    {"Container", "0::/\n", false, L""},
    {"Garbage", "no colons here\n\n", false, L""},
};

INSTANTIATE_TEST_SUITE_P(Table, ServiceFromCgroup, testing::ValuesIn(kCgroups),
                         [](const testing::TestParamInfo<CgroupCase>& info) { return info.param.name; });

TEST(WinSystem, ProcessWithoutServiceHasNone)
{
    std::wstring name = L"untouched";
    // ServiceOfProcess leaves the name untouched on failure, while ServiceMainProcess sets its
    // out-pid to 0.
    EXPECT_FALSE(vantor::win::ServiceOfProcess(0x7FFFFFF0u, &name));
    EXPECT_EQ(name, L"untouched");
    DWORD pid = 1;
    EXPECT_FALSE(vantor::win::ServiceMainProcess(L"vantor-no-such-service", &pid));
    EXPECT_EQ(pid, 0u);
}
} // namespace
