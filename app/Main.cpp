#include <cstdio>
#include <set>
#include <string>

#include "platform/win/Win32.h"

#include "common/AppDirectory.h"
#include "common/Language.h"
#include "common/LogFile.h"

#include "shell/Setting.h"
#include "libs/strova/strova_search.h"

namespace
{
const char* FolderKindText(int kind)
{
    switch (kind) {
    case STROVA_FOLDER_ROOT:
        return "a recorder disk";
    case STROVA_FOLDER_DAY:
        return "a day folder";
    case STROVA_FOLDER_FILES:
        return "a folder of recordings";
    case STROVA_FOLDER_PLAIN:
        return "a folder of videos";
    case STROVA_FOLDER_OLDER:
        return "an older recorder disk";
    default:
        return "a folder";
    }
}

struct Findings
{
    int days = 0;
    int recordings = 0;
    int alarms = 0;
    std::set<int> channels;
};

// What the playback library finds in a folder, in one line.
void SayWhatTheFolderHolds(const char* path)
{
    PLUGIN_NAME plugin{};
    FOLDER_INFO folder{};
    IO_INFO io{};
    const int checked = STROVA_CheckFolder(path, 0, 0, 0, &plugin, &folder, &io);
    if (checked != 0 && checked != STROVA_ERR_OLDER) {
        std::printf("vantor: no recordings the player reads in %s\n", path);
        return;
    }
    Findings found;
    STROVA_SearchDay(path, &plugin, &found, [](const DAY_RECORD*, void* user) {
        ++static_cast<Findings*>(user)->days;
        return 0;
    });
    STROVA_SearchFile(path, &plugin, &found, [](const FILE_GROUP* group, void* user) {
        auto* f = static_cast<Findings*>(user);
        ++f->recordings;
        if (group->nAlarmFlags != 0)
            ++f->alarms;
        for (int i = 0; i < group->nCount && i < STROVA_MAX_CHANNELS; ++i)
            f->channels.insert(group->nChannel[i]);
        return 0;
    });
    std::printf("vantor: %s with %d day(s), %d recording(s) (%d with alarms) on %zu channel(s)\n",
                FolderKindText(folder.nKind), found.days, found.recordings, found.alarms,
                found.channels.size());
}
} // namespace

// Until the main window exists the program sets up what it has and says so.
int main(int argc, char** argv)
{
    CString commandLine;
    for (int i = 0; i < argc && i < 2; ++i) {
        if (i > 0)
            commandLine += L" ";
        commandLine += L"\"" + CString(argv[i]) + L"\"";
    }
    CLogFile* log = CLogFile::GetInstance();
    log->SetModuleName(L"vantor");
    CSetting* setting = CSetting::GetInstance();
    setting->Load(commandLine);
    log->Log(2, L"main---1 settings %s, language %s", setting->GetIniFile().GetString(),
             setting->GetLanguageFileName().GetString());

    CString language = CLanguage::GetInstance()->GetText(10000).c_str();
    if (language.IsEmpty())
        language = setting->GetLanguageFileName();
    std::printf("vantor: program folder %s, language %s, settings %s\n",
                CString(GetAppPath()).ToUtf8().c_str(), language.ToUtf8().c_str(),
                setting->GetIniFile().ToUtf8().c_str());
    if (argc > 1) {
        const char* what = !setting->GetCmdLineFolder().IsEmpty() ? "folder"
                           : !setting->GetCmdLineFile().IsEmpty() ? "file"
                                                                  : "missing";
        std::printf("vantor: %s is %s\n", argv[1], what);
        STROVA_Initialize();
        if (!setting->GetCmdLineFolder().IsEmpty()) {
            SayWhatTheFolderHolds(argv[1]);
        } else if (!setting->GetCmdLineFile().IsEmpty()) {
            PLUGIN_NAME plugin{};
            std::printf("vantor: %s\n", STROVA_CheckFileName(argv[1], &plugin) == 0
                                            ? "a recording the player reads"
                                            : "not a recording the player reads");
        }
        STROVA_UnInitialize();
    }
    CSetting::ReleaseInstance();
    CLanguage::ReleaseInstance();
    log->CloseAndRename();
    return 0;
}
