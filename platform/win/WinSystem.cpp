/*
 * Answers Win32 system queries from Linux sources: host and user names, memory and processor
 * figures from sysinfo, /proc and sched_getaffinity, and the version from the kernel release and
 * os-release. It also makes random GUIDs and does LCMapString case and Chinese-form mapping.
 * Chinese mapping loads ICU's transliterators at run time through dlopen, tries this once per
 * process, and fails the call when they are not available. Module and file-version queries return
 * fixed answers and never find version resources. The last functions read a process's /proc cgroup
 * file to find its systemd service, and find the lowest pid running a named service.
 */
#include "platform/win/WinSystem.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <link.h>
#include <mutex>
#include <pwd.h>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/win/WinError.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinText.h"

namespace
{
// Copies text into a caller's buffer of *size characters with the Win32 size rules.
BOOL CopyName(const std::wstring& text, LPWSTR buffer, LPDWORD size, DWORD overflowError)
{
    // On success, *size becomes the length without the terminator. When the buffer is missing or
    // too small, it becomes the length with the terminator: for "node1", a size of 5 fails and
    // reports 6, while a size of 6 copies the name and reports 5.
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!buffer || *size < text.size() + 1) {
        *size = static_cast<DWORD>(text.size() + 1);
        SetLastError(overflowError);
        return FALSE;
    }
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<DWORD>(text.size());
    return TRUE;
}

// "6.1.0-18-amd64" gives 6, 1 and 0; missing parts stay 0.
void ParseRelease(const char* release, DWORD* major, DWORD* minor, DWORD* build)
{
    unsigned a = 0, b = 0, c = 0;
    // sscanf stops at the first part that does not match, so "6.1" leaves build at 0, and a
    // release without a leading number leaves all three at 0.
    std::sscanf(release, "%u.%u.%u", &a, &b, &c);
    *major = a;
    *minor = b;
    *build = c;
}

std::wstring PrettySystemName()
{
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // rfind from position 0 only tests for a prefix.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string value = line.substr(12);
            // Strips one pair of enclosing quotes, so PRETTY_NAME="My OS 1" gives My OS 1; an
            // unquoted value is used as it stands.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                value = value.substr(1, value.size() - 2);
            return vantor::win::Utf8ToWide(value);
        }
    }
    // Used when the file is missing or has no PRETTY_NAME line.
    return L"Linux";
}

// ---- Chinese character forms through the system's ICU, found at run time ----
// The ICU libraries come with the Qt runtime; their headers are not needed.

using UChar16 = char16_t;
using OpenFn = void* (*)(const UChar16*, int32_t, int, const UChar16*, int32_t, void*, int*);
using TransFn = void (*)(const void*, UChar16*, int32_t*, int32_t, int32_t, int32_t*, int*);
using CloseFn = void (*)(void*);

// Filled once by Icu(). loaded is true only when both directions opened, and it is the only field
// MapChinese checks before mapping.
struct IcuTransliterators
{
    bool loaded = false;
    TransFn trans = nullptr;
    void* toTraditional = nullptr;
    void* toSimplified = nullptr;
    std::mutex lock; // a transliterator is used by one thread at a time
};

struct LoadedLibraries
{
    std::string icu;  // a loaded libicui18n, when the Qt runtime brought it in
    std::string libc; // the C library, whose folder holds the system's libraries
};

// dl_iterate_phdr callback that keeps the last loaded object whose path contains each pattern.
// Returning 0 keeps the walk going over every object.
int FindLoadedLibraries(dl_phdr_info* info, size_t, void* data)
{
    auto* found = static_cast<LoadedLibraries*>(data);
    const char* name = info->dlpi_name;
    if (name && std::strstr(name, "libicui18n.so."))
        found->icu = name;
    if (name && std::strstr(name, "/libc.so."))
        found->libc = name;
    return 0;
}

// The newest libicui18n.so.N in folder, by its major version N.
std::string FindIcuInFolder(const std::string& folder)
{
    // Only names made of the prefix followed by digits alone count: libicui18n.so.72 gives 72,
    // while libicui18n.so.72.1 and libicui18n.so. are skipped. Between 70 and 72, 72 wins.
    std::string best;
    unsigned long bestVersion = 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return best;
    const std::string prefix = "libicui18n.so.";
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        const unsigned long version = std::strtoul(name.c_str() + prefix.size(), nullptr, 10);
        if (version > bestVersion) {
            bestVersion = version;
            best = folder + "/" + name;
        }
    }
    closedir(dir);
    return best;
}

void* OpenIcu(std::string* path)
{
    LoadedLibraries found;
    dl_iterate_phdr(FindLoadedLibraries, &found);
    if (!found.icu.empty()) {
        *path = found.icu;
        return dlopen(path->c_str(), RTLD_LAZY | RTLD_NOLOAD);
    }
    if (found.libc.empty())
        return nullptr;
    *path = FindIcuInFolder(found.libc.substr(0, found.libc.rfind('/')));
    return path->empty() ? nullptr : dlopen(path->c_str(), RTLD_LAZY | RTLD_LOCAL);
}

// Tries the versioned name first, then the plain one.
void* IcuSymbol(void* lib, const char* base, const std::string& suffix)
{
    void* sym = dlsym(lib, (base + suffix).c_str());
    return sym ? sym : dlsym(lib, base);
}

IcuTransliterators& Icu()
{
    static IcuTransliterators icu;
    static std::once_flag once;
    // call_once runs the load a single time even with concurrent callers. A failure is never
    // retried and leaves loaded false, so later calls fail at once.
    std::call_once(once, [] {
        std::string path;
        void* lib = OpenIcu(&path);
        if (!lib)
            return;
        // ICU versions its C symbols: utrans_openU_72 for libicui18n.so.72.
        const std::string version = path.substr(path.find(".so.") + 4);
        // Built in two steps: g++ 12 warns falsely (-Wrestrict) on "_" + std::string.
        std::string suffix = "_";
        // libicui18n.so.72 gives version 72 and suffix _72. A path ending in .so.72.1 also gives
        // _72, because only the text before the first dot is kept.
        suffix += version.substr(0, version.find('.'));
        auto open = reinterpret_cast<OpenFn>(IcuSymbol(lib, "utrans_openU", suffix));
        icu.trans = reinterpret_cast<TransFn>(IcuSymbol(lib, "utrans_transUChars", suffix));
        if (!open || !icu.trans)
            return;
        int status = 0;
        icu.toTraditional = open(u"Simplified-Traditional", -1, 0, nullptr, 0, nullptr, &status);
        // ICU reports errors as positive status codes; a direction that failed to open is left
        // null.
        if (status > 0)
            icu.toTraditional = nullptr;
        status = 0;
        icu.toSimplified = open(u"Traditional-Simplified", -1, 0, nullptr, 0, nullptr, &status);
        if (status > 0)
            icu.toSimplified = nullptr;
        icu.loaded = icu.toTraditional && icu.toSimplified;
    });
    return icu;
}

// wchar_t holds whole code points here. Code points above U+FFFF become a surrogate pair (U+1F600
// gives D83D DE00), and all others are copied as one unit.
std::u16string ToUtf16(const std::wstring& text)
{
    std::u16string out;
    for (wchar_t c : text) {
        const char32_t cp = static_cast<char32_t>(c);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Joins a high surrogate and a following low one into one code point; a lone surrogate is copied
// through unchanged.
std::wstring FromUtf16(const std::u16string& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t hi = text[i];
        if (hi >= 0xD800 && hi <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((hi - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<wchar_t>(hi);
        }
    }
    return out;
}

// Transliterates in place in a buffer larger than the text. workLength and limit go in as the
// text's length, and workLength comes out as the length after mapping.
bool MapChinese(bool toTraditional, const std::wstring& in, std::wstring* out)
{
    IcuTransliterators& icu = Icu();
    if (!icu.loaded)
        return false;
    std::u16string text = ToUtf16(in);
    const int32_t length = static_cast<int32_t>(text.size());
    // Room for forms that grow; ICU reports a buffer overflow (15) otherwise.
    for (int32_t capacity = length * 2 + 16;; capacity *= 2) {
        // Each try starts again from a fresh copy of the source text. For 10 units, the capacities
        // run 36, 72, 144 and so on.
        std::u16string work = text;
        work.resize(static_cast<size_t>(capacity));
        int32_t workLength = length;
        int32_t limit = length;
        int status = 0;
        {
            std::lock_guard<std::mutex> guard(icu.lock);
            icu.trans(toTraditional ? icu.toTraditional : icu.toSimplified, work.data(), &workLength,
                      capacity, 0, &limit, &status);
        }
        // Retries with double the room on overflow until the capacity reaches 2^24. Past that, or
        // on any other error, the mapping fails.
        if (status == 15 && capacity < (1 << 24))
            continue;
        if (status > 0)
            return false;
        work.resize(static_cast<size_t>(workLength));
        *out = FromUtf16(work);
        return true;
    }
}

bool IsServiceUnit(const std::string& unit)
{
    const std::string suffix = ".service";
    return unit.size() > suffix.size() &&
           unit.compare(unit.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           unit.rfind("user@", 0) != 0;
}
} // namespace

// Whatever flags and name or address are given, the result is the main program's handle from
// GetModuleHandleW(nullptr).
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR nameOrAddress, HMODULE* module)
{
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = GetModuleHandleW(nullptr);
    return TRUE;
}

// Reports a single module, whose handle is written as nullptr, needing sizeof(HMODULE) bytes. With
// a smaller or missing buffer only the size is given, and the call still succeeds.
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, LPDWORD bytesNeeded)
{
    if (!bytesNeeded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The process must exist and be ours to look into.
    if (process != GetCurrentProcess() && GetProcessId(process) == 0)
        return FALSE;
    *bytesNeeded = sizeof(HMODULE);
    if (modules && bytes >= sizeof(HMODULE))
        modules[0] = nullptr;
    return TRUE;
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size)
{
    char host[256] = {};
    // The array is zeroed and one byte is held back, so the name stays terminated even when
    // gethostname fills the rest.
    if (gethostname(host, sizeof host - 1) != 0)
        return vantor::win::FailWithErrno(errno);
    // Windows gives the short name of the machine.
    std::string name(host);
    // find returns npos when there is no dot, and substr then keeps the whole name.
    name = name.substr(0, name.find('.'));
    return CopyName(vantor::win::Utf8ToWide(name), buffer, size, ERROR_BUFFER_OVERFLOW);
}

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size)
{
    passwd entry{};
    passwd* found = nullptr;
    char text[4096];
    std::string name;
    // The account of the effective user comes first. USER is the fallback when the lookup fails or
    // finds no entry.
    if (getpwuid_r(geteuid(), &entry, text, sizeof text, &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    else if (const char* env = std::getenv("USER"))
        name = env;
    if (name.empty()) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    return CopyName(vantor::win::Utf8ToWide(name), buffer, size, ERROR_INSUFFICIENT_BUFFER);
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status)
{
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct sysinfo si
    {
    };
    if (sysinfo(&si) != 0)
        return vantor::win::FailWithErrno(errno);
    // sysinfo counts memory in units of mem_unit bytes; a mem_unit of 0 is read as 1.
    const DWORDLONG unit = si.mem_unit ? si.mem_unit : 1;
    DWORDLONG total = si.totalram * unit;
    DWORDLONG avail = si.freeram * unit + si.bufferram * unit;
    // MemAvailable counts reclaimable caches, as Windows counts its standby list.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    DWORDLONG kb = 0;
    std::string unitText;
    // Reads the file as key, number and unit triples. MemAvailable, when present, replaces the
    // estimate of free plus buffer memory.
    while (meminfo >> key >> kb >> unitText) {
        if (key == "MemAvailable:")
            avail = kb * 1024;
    }
    // Clamped so that total minus available cannot wrap. For example, 8 GiB total with 2 GiB
    // available gives a load of 75.
    avail = std::min(avail, total);
    status->dwMemoryLoad = total ? static_cast<DWORD>((total - avail) * 100 / total) : 0;
    status->ullTotalPhys = total;
    status->ullAvailPhys = avail;
    // The page-file figures add swap to physical memory.
    status->ullTotalPageFile = total + si.totalswap * unit;
    status->ullAvailPageFile = avail + si.freeswap * unit;
    // The virtual figures are fixed at 2^47 bytes, all of it reported available.
    status->ullTotalVirtual = DWORDLONG(1) << 47;
    status->ullAvailVirtual = status->ullTotalVirtual;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    *info = SYSTEM_INFO{};
#if defined(__x86_64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#elif defined(__i386__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
#elif defined(__aarch64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__arm__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
#else
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    const long page = sysconf(_SC_PAGESIZE);
    info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    // Never smaller than the page size or 65536 bytes.
    info->dwAllocationGranularity = std::max<DWORD>(info->dwPageSize, 65536);
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(info->dwPageSize));
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>((UINT_PTR(1) << 47) - 1);
    // The processors this process may use, as a thread pool would size itself.
    cpu_set_t set;
    CPU_ZERO(&set);
    DWORD count = 0;
    // The count covers the whole affinity set, but the mask holds only as many processors as
    // DWORD_PTR has bits.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        count = static_cast<DWORD>(CPU_COUNT(&set));
        for (unsigned i = 0; i < sizeof(DWORD_PTR) * 8 && i < CPU_SETSIZE; ++i) {
            if (CPU_ISSET(i, &set))
                info->dwActiveProcessorMask |= DWORD_PTR(1) << i;
        }
    }
    // Falls back to the online processor count, and to 1 if even that fails.
    if (count == 0) {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 ? static_cast<DWORD>(online) : 1;
    }
    info->dwNumberOfProcessors = count;
}

BOOL GetVersionExW(LPOSVERSIONINFOW info)
{
    // Both the plain and the extended record are accepted, told apart by dwOSVersionInfoSize; any
    // other size fails.
    if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                  info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    utsname name{};
    if (uname(&name) != 0)
        return vantor::win::FailWithErrno(errno);
    ParseRelease(name.release, &info->dwMajorVersion, &info->dwMinorVersion, &info->dwBuildNumber);
    info->dwPlatformId = VER_PLATFORM_LINUX;
    const std::wstring pretty = PrettySystemName();
    // At most 127 characters are copied, with the terminator right after them.
    const size_t n = std::min<size_t>(pretty.size(), 127);
    std::wmemcpy(info->szCSDVersion, pretty.c_str(), n);
    info->szCSDVersion[n] = L'\0';
    if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
        auto* ex = reinterpret_cast<OSVERSIONINFOEXW*>(info);
        ex->wServicePackMajor = 0;
        ex->wServicePackMinor = 0;
        ex->wSuiteMask = 0;
        ex->wProductType = 1; // a workstation
        ex->wReserved = 0;
    }
    return TRUE;
}

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return static_cast<HRESULT>(0x80070057); // E_INVALIDARG
    // One shared random_device, used under the lock, fills the 16 bytes four at a time.
    static std::mutex lock;
    static std::random_device device;
    BYTE bytes[16];
    {
        std::lock_guard<std::mutex> guard(lock);
        for (size_t i = 0; i < sizeof bytes; i += 4) {
            const unsigned v = device();
            std::memcpy(bytes + i, &v, 4);
        }
    }
    bytes[6] = static_cast<BYTE>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // Data1 to Data3 are built big-endian from the bytes, so the version nibble ends up at the top
    // of Data3.
    guid->Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
    guid->Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}

// No file has version information here: the size is always 0, with ERROR_RESOURCE_TYPE_NOT_FOUND,
// or ERROR_INVALID_PARAMETER for a null path.
DWORD GetFileVersionInfoSizeW(LPCWSTR path, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    SetLastError(path ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return 0;
}

BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, LPVOID data)
{
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length)
{
    if (length)
        *length = 0;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

int LCMapStringW(LCID locale, DWORD flags, LPCWSTR src, int srcLen, LPWSTR dst, int dstLen)
{
    if (!src || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative srcLen takes the text up to and including its terminator, so the count returned
    // includes the terminator too.
    std::wstring text = srcLen < 0 ? std::wstring(src, std::wcslen(src) + 1) : std::wstring(src, srcLen);
    // Chinese forms are mapped first, then case. Traditional wins when both Chinese flags are set,
    // and lowercase wins over uppercase.
    if (flags & (LCMAP_SIMPLIFIED_CHINESE | LCMAP_TRADITIONAL_CHINESE)) {
        std::wstring mapped;
        if (!MapChinese((flags & LCMAP_TRADITIONAL_CHINESE) != 0, text, &mapped)) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0;
        }
        text = std::move(mapped);
    }
    if (flags & LCMAP_LOWERCASE)
        std::transform(text.begin(), text.end(), text.begin(), vantor::win::ToLower);
    else if (flags & LCMAP_UPPERCASE)
        std::transform(text.begin(), text.end(), text.begin(), vantor::win::ToUpper);
    const int needed = static_cast<int>(text.size());
    // A dstLen of 0 only asks for the size needed.
    if (dstLen == 0)
        return needed;
    // When the buffer is short, as much as fits is copied and terminated, yet the call still
    // returns 0.
    if (needed > dstLen) {
        std::wmemcpy(dst, text.data(), static_cast<size_t>(dstLen - 1));
        dst[dstLen - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wmemcpy(dst, text.data(), text.size());
    return needed;
}

int LCMapStringA(LCID locale, DWORD flags, LPCSTR src, int srcLen, LPSTR dst, int dstLen)
{
    if (!src || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Works in bytes: the text is turned into wide characters, sized and then mapped by
    // LCMapStringW, and turned back into UTF-8, so the count returned is in UTF-8 bytes.
    const size_t bytes = srcLen < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
    const std::wstring wide = vantor::win::Utf8ToWide(src, bytes);
    const int n = LCMapStringW(locale, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0);
    if (n <= 0)
        return 0;
    std::wstring mapped(static_cast<size_t>(n), L'\0');
    LCMapStringW(locale, flags, wide.data(), static_cast<int>(wide.size()), mapped.data(), n);
    const std::string out = vantor::win::WideToUtf8(mapped);
    const int needed = static_cast<int>(out.size());
    if (dstLen == 0)
        return needed;
    if (needed > dstLen) {
        // Cut on a character boundary so the part kept is still valid UTF-8.
        size_t keep = static_cast<size_t>(dstLen - 1);
        // Steps back over continuation bytes (10xxxxxx) to the lead byte of the cut character. For
        // a, é, € (61 C3 A9 E2 82 AC) and a dstLen of 3, keep starts at 2, a continuation byte,
        // and stops at 1, leaving "a".
        while (keep > 0 && (static_cast<unsigned char>(out[keep]) & 0xC0) == 0x80)
            --keep;
        std::memcpy(dst, out.data(), keep);
        dst[keep] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, out.data(), out.size());
    return needed;
}

namespace vantor::win
{
// Takes the text after each line's second colon and the last path part of it:
// 0::/system.slice/cron.service gives cron.service. The first line whose part is a service unit
// wins, and name receives that part without .service, here cron.
bool ServiceFromCgroup(const std::string& cgroupFile, std::wstring* name)
{
    std::istringstream in(cgroupFile);
    std::string line;
    while (std::getline(in, line)) {
        // cgroup v2: "0::/system.slice/cron.service"; v1 lines name their controller.
        const size_t first = line.find(':');
        const size_t colon = first == std::string::npos ? first : line.find(':', first + 1);
        if (colon == std::string::npos)
            continue;
        const std::string cgroup = line.substr(colon + 1);
        const std::string unit = cgroup.substr(cgroup.rfind('/') + 1);
        if (IsServiceUnit(unit)) {
            // 8 is the length of ".service".
            if (name)
                *name = Utf8ToWide(unit.substr(0, unit.size() - 8));
            return true;
        }
    }
    return false;
}

// Fails when /proc has no readable cgroup file for the pid, for example once the process has
// ended.
bool ServiceOfProcess(DWORD pid, std::wstring* name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cgroup");
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    return ServiceFromCgroup(content.str(), name);
}

// Walks /proc and keeps the lowest numeric pid whose service name matches case-insensitively;
// entries that are not all digits are skipped. *pid is set to 0 when nothing matches.
bool ServiceMainProcess(const std::wstring& name, DWORD* pid)
{
    DIR* dir = opendir("/proc");
    if (!dir)
        return false;
    DWORD best = 0;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(entry->d_name, &end, 10);
        if (!end || *end || id == 0)
            continue;
        std::wstring service;
        if (ServiceOfProcess(static_cast<DWORD>(id), &service) &&
            _wcsicmp(service.c_str(), name.c_str()) == 0 && (best == 0 || id < best))
            best = static_cast<DWORD>(id);
    }
    closedir(dir);
    if (pid)
        *pid = best;
    return best != 0;
}

bool CanSignalAnyProcess()
{
    // Only an effective user id of 0 counts.
    return geteuid() == 0;
}
} // namespace vantor::win
