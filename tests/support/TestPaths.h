#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace vantor::test
{
// A fresh private folder under the system's temporary folder, removed when the
// object goes. Tests that write files work only inside such a folder.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }
    // Path of a file or folder inside this one.
    std::string Child(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The folder where tests leave pictures and files for a person to look at.
std::filesystem::path ArtifactDir();

// Writes `bytes` to `path`, creating parent folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// The lines that hold `text` in the files of `folders` (missing folders count as empty). A
// program that ends renames its log, and programs started in the same second share one file:
// a file renamed while the folders are listed is read once.
std::vector<std::string> LinesHolding(std::initializer_list<std::filesystem::path> folders,
                                      const std::string& text);
} // namespace vantor::test
