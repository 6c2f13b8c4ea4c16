// Feeds arbitrary bytes to the INI profile functions as a file that people edit
// by hand, then reads it every way the program does and writes to it, with and
// without a write cut short as on a full disk. A write either replaces the file
// whole or leaves it byte for byte as it was, and never leaves a temporary file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "platform/win/WinProfile.h"
#include "platform/win/WinText.h"

namespace
{
std::filesystem::path g_folder;

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Any 16-bit characters, NULs cut the text as in a C string.
std::wstring Text(FuzzedDataProvider& in)
{
    std::wstring text;
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, 24);
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i)
        text += static_cast<wchar_t>(in.ConsumeIntegralInRange<uint16_t>(1, 0xD7FF));
    return text;
}

// Letters and digits only: such a key and value must read back as written.
bool Plain(const std::wstring& text)
{
    if (text.empty())
        return false;
    for (wchar_t c : text)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')))
            return false;
    return true;
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Only the file itself: a write that failed removed its temporary file.
void CheckNoLeftovers()
{
    for (const auto& entry : std::filesystem::directory_iterator(g_folder))
        Check(entry.path().filename() == "f.ini");
}

void ReadEveryWay(const std::wstring& file, const std::wstring& section, const std::wstring& key)
{
    for (DWORD size : {1u, 2u, 3u, 17u, 4096u}) {
        std::vector<wchar_t> buf(size + 1, L'#');
        const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"default", buf.data(), size,
                                                 file.c_str());
        Check(n < size && buf[size] == L'#' && buf[n] == 0);
        GetPrivateProfileStringW(nullptr, nullptr, L"", buf.data(), size, file.c_str());
        Check(buf[size] == L'#');
        GetPrivateProfileStringW(section.c_str(), nullptr, L"", buf.data(), size, file.c_str());
        Check(buf[size] == L'#');
        GetPrivateProfileSectionW(section.c_str(), buf.data(), size, file.c_str());
        Check(buf[size] == L'#');
        GetPrivateProfileSectionNamesW(buf.data(), size, file.c_str());
        Check(buf[size] == L'#');
    }
    GetPrivateProfileIntW(section.c_str(), key.c_str(), 7, file.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/ini-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    g_folder = folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    FuzzedDataProvider in(data, size);
    const std::wstring section = Text(in);
    const std::wstring key = Text(in);
    const std::wstring value = Text(in);
    const size_t writeLimit = in.ConsumeBool() ? in.ConsumeIntegralInRange<size_t>(0, 4096) : SIZE_MAX;
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    const std::filesystem::path path = g_folder / "f.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::wstring file = path.wstring();
    ReadEveryWay(file, section, key);

    // A write cut short leaves the old file as it was.
    vantor::win::SetProfileWriteLimitForTest(writeLimit);
    const std::string before = ReadAll(path);
    const BOOL written =
        WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str());
    vantor::win::SetProfileWriteLimitForTest(SIZE_MAX);
    CheckNoLeftovers();
    if (!written)
        Check(ReadAll(path) == before);
    else if (Plain(section) && Plain(key) && Plain(value)) {
        wchar_t buf[64] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buf, 64, file.c_str());
        Check(value == buf);
    }
    ReadEveryWay(file, section, key);

    // The other writes: a section replaced by lines, a key and a section deleted.
    std::wstring lines = key + L"=" + value;
    lines.push_back(0);
    lines += value;
    lines.push_back(0);
    lines.push_back(0);
    WritePrivateProfileSectionW(section.c_str(), lines.c_str(), file.c_str());
    WritePrivateProfileStringW(section.c_str(), key.c_str(), nullptr, file.c_str());
    ReadEveryWay(file, section, key);
    WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, file.c_str());
    CheckNoLeftovers();
    std::filesystem::remove(path);
    return 0;
}
