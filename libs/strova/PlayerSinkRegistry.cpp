/*
 * Keeps process-wide hooks that the window platform installs: a sink factory, a message poster,
 * and a pair that lends and returns a drawing context for a picture, each with its user pointer
 * where it has one. The three setters replace their hooks under one mutex. Each strova accessor
 * copies the hook and its user pointer under that mutex, then calls them after releasing it, so a
 * hook may call a setter without deadlocking. Until a hook is set, its accessor yields null or
 * FALSE, or does nothing.
 */
#include "libs/strova/PlayerSinkRegistry.h"

#include <mutex>

namespace
{
struct Hooks
{
    std::mutex lock;
    STROVA_SINK_FACTORY factory = nullptr;
    void* factoryUser = nullptr;
    STROVA_POST_MESSAGE post = nullptr;
    STROVA_PICTURE_DC makeDc = nullptr;
    STROVA_RELEASE_DC releaseDc = nullptr;
    void* dcUser = nullptr;
};

Hooks& TheHooks()
{
    // A function-local static is built on first use, so a setter called during other static
    // initialisation still finds it ready.
    static Hooks hooks;
    return hooks;
}
} // namespace

void StrovaSetSinkFactory(STROVA_SINK_FACTORY factory, void* user)
{
    std::lock_guard lk(TheHooks().lock);
    TheHooks().factory = factory;
    TheHooks().factoryUser = user;
}

void StrovaSetPostMessage(STROVA_POST_MESSAGE post)
{
    std::lock_guard lk(TheHooks().lock);
    TheHooks().post = post;
}

void StrovaSetPictureDC(STROVA_PICTURE_DC make, STROVA_RELEASE_DC release, void* user)
{
    std::lock_guard lk(TheHooks().lock);
    TheHooks().makeDc = make;
    TheHooks().releaseDc = release;
    TheHooks().dcUser = user;
}

namespace strova
{
std::shared_ptr<IStrovaFrameSink> MakeSink(HWND hwnd)
{
    STROVA_SINK_FACTORY factory;
    void* user;
    {
        std::lock_guard lk(TheHooks().lock);
        factory = TheHooks().factory;
        user = TheHooks().factoryUser;
    }
    return factory ? factory(hwnd, user) : nullptr;
}

BOOL PostToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    STROVA_POST_MESSAGE post;
    {
        std::lock_guard lk(TheHooks().lock);
        post = TheHooks().post;
    }
    return post ? post(hwnd, msg, wParam, lParam) : FALSE;
}

HDC LendPictureDC(const STROVA_PICTURE& picture)
{
    STROVA_PICTURE_DC make;
    void* user;
    {
        std::lock_guard lk(TheHooks().lock);
        make = TheHooks().makeDc;
        user = TheHooks().dcUser;
    }
    return make ? make(picture, user) : nullptr;
}

void ReturnPictureDC(HDC dc)
{
    STROVA_RELEASE_DC release;
    void* user;
    {
        std::lock_guard lk(TheHooks().lock);
        release = TheHooks().releaseDc;
        user = TheHooks().dcUser;
    }
    if (release && dc)
        release(dc, user);
}
} // namespace strova
