/*
 * Filesystem helpers for tests: a private temporary folder, the artifact folder, whole-file writes
 * and reads, and a search for lines across folders. Failures mostly go through error codes, so
 * callers get empty results rather than exceptions; the TempDir constructor is the one place that
 * throws.
 */
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace vantor::test
{
TempDir::TempDir()
{
    std::string base = std::filesystem::temp_directory_path().string() + "/vantor-test-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder; on failure it returns
    // null.
    if (!mkdtemp(base.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = base;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner rights are added back first, so a test that took them away does not stop the removal;
    // errors are ignored.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path ArtifactDir()
{
    std::filesystem::path dir = VANTOR_ARTIFACT_DIR;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> LinesHolding(std::initializer_list<std::filesystem::path> folders,
                                      const std::string& text)
{
    std::vector<std::string> lines;
    // Files already read are keyed by device and inode, so one file met under two names during the
    // listing contributes its lines once.
    std::set<std::pair<dev_t, ino_t>> read;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        // The error-code overload makes a missing folder yield no entries instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            struct stat st
            {
            };
            if (::stat(entry.path().c_str(), &st) != 0 || !read.emplace(st.st_dev, st.st_ino).second)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string line;
            while (std::getline(in, line))
                if (line.find(text) != std::string::npos)
                    lines.push_back(line);
        }
    }
    return lines;
}
} // namespace vantor::test
