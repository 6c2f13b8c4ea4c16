#include <cstdio>
#include <string>

#include "platform/win/Win32.h"

#include "common/AppDirectory.h"
#include "common/Language.h"
#include "common/LogFile.h"

#include "app/Setting.h"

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
    }
    CSetting::ReleaseInstance();
    CLanguage::ReleaseInstance();
    log->CloseAndRename();
    return 0;
}
