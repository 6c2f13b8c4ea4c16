// Feeds arbitrary bytes, as a file that people edit by hand, to the INI parser and the
// profile calls in memory: reads every way the program makes them and writes of every
// kind, each result parsed back. Then once through a real file, with and without a
// write cut short as on a full disk: the file gives the same answer as memory, and a
// write either replaces the file whole or leaves it byte for byte as it was, and never
// leaves a temporary file. The file lies in a memory file system (/dev/shm where there
// is one), so that no input waits for a disk.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "platform/win/IniDocument.h"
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

// The parser alone: it keeps the bytes, answers the same after a round trip, and a
// plain key written reads back, in a copy parsed from the written bytes too.
void ParseInMemory(const std::string& bytes, const std::wstring& section, const std::wstring& key,
                   const std::wstring& value)
{
    vantor::win::detail::IniDocument doc;
    doc.Parse(bytes);
    Check(doc.Bytes() == bytes);
    const auto names = doc.SectionNames();
    for (const auto& name : names)
        Check(doc.HasSection(name));
    const auto found = doc.Value(section, key);
    doc.Entries(section);
    doc.SectionLines(section);
    doc.SectionsStartingWith(section.substr(0, 1));

    vantor::win::detail::IniDocument copy;
    copy.Parse(doc.Bytes());
    Check(copy.SectionNames() == names && copy.Value(section, key) == found);

    if (Plain(section) && Plain(key) && Plain(value)) {
        doc.SetValue(section, key, value);
        Check(doc.Value(section, key) == value);
        copy.Parse(doc.Bytes());
        Check(copy.Value(section, key) == value);
        const size_t sections = doc.SectionNames().size();
        Check(doc.DeleteKey(section, key) && doc.DeleteSection(section));
        Check(doc.SectionNames().size() == sections - 1);
    }
    std::vector<std::wstring> lines{key + L"=" + value, value};
    doc.ReplaceSection(section, lines);
    copy.Parse(doc.Bytes());
    Check(copy.Bytes() == doc.Bytes());
}

using vantor::win::detail::IniDocument;

// Every read the program makes, at buffer sizes from one up, on the parsed file:
// nothing is written past the buffer and a value is always terminated.
void ReadEveryWay(const IniDocument& doc, const std::wstring& section, const std::wstring& key)
{
    using namespace vantor::win::detail;
    static std::vector<wchar_t> buf;
    for (DWORD size : {1u, 2u, 3u, 17u, 300u}) {
        buf.assign(size + 1, L'#');
        const DWORD n = ProfileString(&doc, section.c_str(), key.c_str(), L"default", buf.data(), size);
        Check(n < size && buf[size] == L'#' && buf[n] == 0);
        ProfileString(&doc, nullptr, nullptr, L"", buf.data(), size);
        Check(buf[size] == L'#');
        ProfileString(&doc, section.c_str(), nullptr, L"", buf.data(), size);
        Check(buf[size] == L'#');
        ProfileSection(&doc, section.c_str(), buf.data(), size);
        Check(buf[size] == L'#');
    }
    ProfileInt(&doc, section.c_str(), key.c_str(), 7);
}

// The profile writes on the parsed file: the result parses back to the same answers.
void EditEveryWay(IniDocument& doc, const std::wstring& section, const std::wstring& key,
                  const std::wstring& value)
{
    using namespace vantor::win::detail;
    IniDocument copy;
    auto reparsed = [&] {
        copy.Parse(doc.Bytes());
        Check(copy.Bytes() == doc.Bytes() && copy.SectionNames() == doc.SectionNames() &&
              copy.Value(section, key) == doc.Value(section, key) &&
              copy.SectionLines(section) == doc.SectionLines(section));
    };
    EditProfileString(doc, section.c_str(), key.c_str(), value.c_str());
    if (Plain(section) && Plain(key) && Plain(value)) {
        wchar_t buf[64] = {};
        ProfileString(&doc, section.c_str(), key.c_str(), L"", buf, 64);
        Check(value == buf);
    }
    reparsed();
    // A section replaced by lines, a key and a section deleted.
    std::wstring lines = key + L"=" + value;
    lines.push_back(0);
    lines += value;
    lines.push_back(0);
    lines.push_back(0);
    EditProfileSection(doc, section.c_str(), lines.c_str());
    reparsed();
    EditProfileString(doc, section.c_str(), key.c_str(), nullptr);
    reparsed();
    EditProfileString(doc, section.c_str(), nullptr, nullptr);
    reparsed();
    ReadEveryWay(doc, section, key);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string folder = "/dev/shm/ini-fuzz-XXXXXX";
    if (!mkdtemp(folder.data())) {
        folder = "/tmp/ini-fuzz-XXXXXX";
        if (!mkdtemp(folder.data()))
            std::abort();
    }
    g_folder = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_folder, ec);
    });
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
    // The file system costs more than all the rest: half the inputs go through it.
    const bool throughFile = in.ConsumeBool();
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    ParseInMemory(bytes, section, key, value);

    IniDocument doc;
    doc.Parse(bytes);
    ReadEveryWay(doc, section, key);
    EditEveryWay(doc, section, key, value);

    if (!throughFile)
        return 0;
    // Through the file: the same answer as in memory, and a write cut short leaves the
    // old file as it was.
    const std::filesystem::path path = g_folder / "f.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::wstring file = path.wstring();
    IniDocument original;
    original.Parse(bytes);
    wchar_t fromFile[64] = {}, fromMemory[64] = {};
    GetPrivateProfileStringW(section.c_str(), key.c_str(), L"d", fromFile, 64, file.c_str());
    vantor::win::detail::ProfileString(&original, section.c_str(), key.c_str(), L"d", fromMemory, 64);
    Check(std::wstring(fromFile) == fromMemory);

    vantor::win::SetProfileWriteLimitForTest(writeLimit);
    const BOOL written =
        WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str());
    vantor::win::SetProfileWriteLimitForTest(SIZE_MAX);
    CheckNoLeftovers();
    if (!written)
        Check(ReadAll(path) == bytes);
    else if (Plain(section) && Plain(key) && Plain(value)) {
        wchar_t buf[64] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buf, 64, file.c_str());
        Check(value == buf);
    }
    std::filesystem::remove(path);
    return 0;
}
