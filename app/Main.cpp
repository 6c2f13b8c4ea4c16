#include "platform/afx/WinApp.h"

#include "app/VantorApp.h"
#include "common/CrashDump.h"
#include "common/LogFile.h"
#include "uikit/DpiScale.h"
#include "uikit/GlobalFont.h"
#include "uikit/PathManager.h"

namespace
{
CVantorApp* s_app = nullptr;

// The process-wide objects, made once the windowing exists and freed in reverse: the
// fonts and the theme store, the application object, the log and the screen's DPI.
// The user store is made when first asked for: it takes the master account from the
// settings, which the application loads first.
void BuildObjects()
{
    CGlobalFont::GetInstance();
    CPathManager::GetInstance();
    s_app = new CVantorApp;
    CLogFile::GetInstance();
    CDpiScale::GetInstance();
}

void ReleaseObjects()
{
    delete s_app;
    s_app = nullptr;
    CLogFile::GetInstance()->CloseAndRename();
}
} // namespace

int main(int argc, char** argv)
{
    // Crash reports come first: they need nothing of the windowing, the fonts or the theme
    // store, and a failure while those start leaves a report too. The filter stays
    // installed until the process ends.
    const CCrashDump crashDump("Vantor");
    return AfxWinMain(argc, argv, &BuildObjects, &ReleaseObjects);
}
