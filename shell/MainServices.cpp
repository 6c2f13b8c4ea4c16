/*
 * Holds the one registered main-window services pointer atomically, so the playback library's
 * threads can read it.
 */
#include "shell/MainServices.h"

#include <atomic>

namespace
{
std::atomic<CMainServices*> g_services{nullptr};
}

CMainServices* GetMainServices()
{
    return g_services.load();
}

void SetMainServices(CMainServices* pServices)
{
    g_services.store(pServices);
}
