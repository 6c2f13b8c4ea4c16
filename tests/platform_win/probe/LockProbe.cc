// A second program for the single-instance tests: takes the lock named by its
// argument, says "got" or "busy" on one line, and when it got it, holds it
// until it is killed (at most a minute).

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/win/WinSingleInstance.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string name = argv[1];
    const std::wstring wide(name.begin(), name.end());
    const bool got = AcquireSingleInstanceLock(wide.c_str()) != FALSE;
    std::printf("%s\n", got ? "got" : "busy");
    std::fflush(stdout);
    if (got)
        sleep(60);
    return got ? 0 : 1;
}
