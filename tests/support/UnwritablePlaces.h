#pragma once

// Places a Save As cannot write to, even for the superuser whom permission bits do not bind.
// Each one starts as a folder holding the chosen file, so the dialog asks whether to replace
// it; the case then spoils the place before or while that question is open, as another
// program or a pulled disk would. The folder's name holds a line feed, which the log must keep
// on one line.

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <cerrno>

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include "platform/afx/FileDialog.h"
#include "platform/afx/String.h"
#include "common/Language.h"
#include "common/LogFile.h"
#include "tests/support/SaveAnswer.h"
#include "tests/support/TestPaths.h"

namespace vantor::test
{
struct UnwritablePlace
{
    const char* name;
    // Once the file is there, before the dialog opens.
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& file)> ready;
    // While the dialog asks whether to replace the file.
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& file)> whileAsked;
    // The POSIX error whose wording the failure box shows.
    int reason;
};

inline std::vector<UnwritablePlace> UnwritablePlaces()
{
    namespace fs = std::filesystem;
    using Step = std::function<void(const fs::path&, const fs::path&)>;
    const Step none;
    return {
        {"write-protected-file",
         [](const fs::path&, const fs::path& file) {
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         none, EACCES},
        {"folder-removed", none, [](const fs::path& folder, const fs::path&) { fs::remove_all(folder); },
         ENOENT},
        {"folder-became-a-file", none,
         [](const fs::path& folder, const fs::path&) {
             fs::remove_all(folder);
             WriteFile(folder, "not a folder");
         },
         ENOENT},
        {"file-became-a-folder", none,
         [](const fs::path&, const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         },
         EACCES},
    };
}

// The folder of a case under `root`: its name holds a line feed.
inline std::filesystem::path UnwritableFolder(const std::filesystem::path& root, const UnwritablePlace& place)
{
    return root / (std::string("place\n") + place.name);
}

// Makes the case's folder and file (an old picture the save would replace), then its ready step.
inline void ReadyPlace(const UnwritablePlace& place, const std::filesystem::path& folder,
                       const std::filesystem::path& file)
{
    WriteFile(file, "an older picture");
    if (place.ready)
        place.ready(folder, file);
}

// The system's wording of a POSIX error, UTF-8.
inline std::string ReasonText(int err)
{
    return std::strerror(err);
}

// The lines of the program's current log file that hold `text`.
inline std::vector<std::string> LogLinesHolding(const std::string& text)
{
    const std::string log = ReadFile(std::filesystem::path(CLogFile::GetInstance()->GetFileName()));
    std::vector<std::string> lines;
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find("\r\n", start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// Answers the save dialog with `path` and, while it asks whether to replace the file, runs
// `whileAsked`, then says yes.
class CSpoilingAnswer : public CSaveAnswer
{
public:
    BOOL ConfirmOverwrite(const CString&) override
    {
        ++asked;
        if (whileAsked)
            whileAsked();
        return TRUE;
    }
    std::function<void()> whileAsked;
    int asked = 0;
};

// Saves into each unwritable place under `root` in turn, as `fileName`, through `save` (which
// must open the save dialog once), and checks that each failure is told: one box holding
// language text 10509 with the path and the system's reason on the next line, and one log
// line of `step` naming the path, escaped, and the reason. `whileAsked` checks more while the
// dialog asks to replace the file, before the place is spoilt; `afterEach` after the save.
inline void ExpectEveryUnwritablePlaceTold(const std::filesystem::path& root, const std::string& fileName,
                                           const std::string& step, std::vector<std::wstring>& boxes,
                                           const std::function<void()>& save,
                                           const std::function<void()>& whileAsked = {},
                                           const std::function<void()>& afterEach = {})
{
    CSpoilingAnswer answer;
    AfxSetFileDialogResponder(&answer);
    for (const UnwritablePlace& place : UnwritablePlaces()) {
        SCOPED_TRACE(place.name);
        const std::filesystem::path folder = UnwritableFolder(root, place);
        const std::filesystem::path file = folder / fileName;
        ReadyPlace(place, folder, file);
        answer.path = CString(file.string().c_str());
        answer.whileAsked = [&] {
            if (whileAsked)
                whileAsked();
            if (place.whileAsked)
                place.whileAsked(folder, file);
        };
        boxes.clear();
        save();
        EXPECT_EQ(1, answer.asked) << "the dialog did not ask to replace the file";
        answer.asked = 0;

        CString told;
        told.Format(LangText(10509).GetString(), CString(file.string().c_str()).GetString());
        const std::string reason = ReasonText(place.reason);
        ASSERT_EQ(1u, boxes.size()) << "the failure was not told";
        EXPECT_EQ(std::wstring(told.GetString()) + L"\n" + CString(reason.c_str()).GetString(), boxes[0]);
        const std::string logged =
            step + " copy to " + root.string() + "/place\\n" + place.name + "/" + fileName + " failed";
        const std::vector<std::string> lines = LogLinesHolding(logged);
        ASSERT_EQ(1u, lines.size()) << logged;
        EXPECT_NE(std::string::npos, lines[0].find(reason)) << lines[0];
        EXPECT_TRUE(QImage(QString::fromStdString(file.string())).isNull()) << "a picture was written";
        if (afterEach)
            afterEach();
    }
    AfxSetFileDialogResponder(nullptr);
}
} // namespace vantor::test
