#include "platform/afx/WinApp.h"

#include "app/VantorApp.h"
#include "common/LogFile.h"

namespace
{
CVantorApp* s_app = nullptr;

// The process-wide objects, made once the windowing exists and freed in reverse.
void BuildObjects()
{
    CLogFile::GetInstance();
    s_app = new CVantorApp;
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
    return AfxWinMain(argc, argv, &BuildObjects, &ReleaseObjects);
}
