#pragma once

// The playback library's failure lines ("playback: ...") in FFmpeg's log, which the program's
// log bridge carries, collected while an object of this class lives.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

class PlaybackLogLines
{
public:
    PlaybackLogLines()
    {
        std::lock_guard lock(Lock());
        Lines().clear();
        av_log_set_callback(&PlaybackLogLines::Collect);
    }
    ~PlaybackLogLines() { av_log_set_callback(av_log_default_callback); }
    PlaybackLogLines(const PlaybackLogLines&) = delete;
    PlaybackLogLines& operator=(const PlaybackLogLines&) = delete;

    // The lines that hold every one of `parts`.
    int Count(std::initializer_list<std::string> parts)
    {
        std::lock_guard lock(Lock());
        return static_cast<int>(std::count_if(Lines().begin(), Lines().end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](const std::string& part) { return line.find(part) != std::string::npos; });
        }));
    }
    // The lines so far, which are then forgotten.
    std::vector<std::string> Take()
    {
        std::lock_guard lock(Lock());
        return std::exchange(Lines(), {});
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> v;
        return v;
    }
    static void Collect(void*, int level, const char* fmt, va_list args)
    {
        if (level > AV_LOG_ERROR)
            return;
        char text[1024];
        std::vsnprintf(text, sizeof text, fmt, args);
        if (std::strncmp(text, "playback: ", 10) != 0)
            return;
        std::lock_guard lock(Lock());
        Lines().push_back(text);
    }
};
