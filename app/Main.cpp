#include "platform/afx/WinApp.h"

#include "app/VantorApp.h"
#include "common/CrashDump.h"
#include "common/LogFile.h"
#include "uikit/DpiScale.h"
#include "uikit/GlobalFont.h"
#include "uikit/PathManager.h"

namespace
{
CCrashDump* s_crashDump = nullptr;
CVantorApp* s_app = nullptr;

// The process-wide objects, made once the windowing exists and freed in reverse: the
// fonts and the theme store, then the crash reports (so that a failure anywhere after
// this point leaves a report), the application object, the log and the screen's DPI.
// The user store is made when first asked for: it takes the master account from the
// settings, which the application loads first.
void BuildObjects()
{
    CGlobalFont::GetInstance();
    CPathManager::GetInstance();
    s_crashDump = new CCrashDump("Vantor");
    s_app = new CVantorApp;
    CLogFile::GetInstance();
    CDpiScale::GetInstance();
}

void ReleaseObjects()
{
    delete s_app;
    s_app = nullptr;
    CLogFile::GetInstance()->CloseAndRename();
    // The filter stays installed until the process ends; only the object goes.
    delete s_crashDump;
    s_crashDump = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv, &BuildObjects, &ReleaseObjects);
}
