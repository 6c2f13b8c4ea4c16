#include "libs/strova/FailureLog.h"

#include <mutex>
#include <set>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "platform/win/LogBridge.h"

namespace strova
{
namespace
{
// Causes already written; a long-running program that meets very many forgets them and
// writes them again rather than growing without bound.
constexpr std::size_t kMaxCauses = 4096;

bool FirstTime(const std::string& key)
{
    static std::mutex lock;
    static std::set<std::string> seen;
    std::lock_guard lk(lock);
    if (seen.size() >= kMaxCauses)
        seen.clear();
    return seen.insert(key).second;
}

// Paths and reasons come from disks and other programs: escaped here, where the line is
// made, and marked so that the log bridge carries the line as it is.
void WriteLine(const char* what, const std::string& subject, const std::string& reason)
{
    std::string line = std::string("playback: ") + what + ": " + subject;
    if (!reason.empty())
        line += ": " + reason;
    av_log(vantor::win::EscapedFfmpegLogContext(), AV_LOG_ERROR, "%s\n",
           vantor::win::EscapeLogText(line).c_str());
}
} // namespace

bool LogFailureText(const char* what, const std::string& subject, const std::string& reason)
{
    if (!FirstTime(std::string(what) + '\n' + subject + '\n' + reason))
        return false;
    WriteLine(what, subject, reason);
    return true;
}

void LogEveryTime(const char* what, const std::string& subject, const std::string& reason)
{
    WriteLine(what, subject, reason);
}

std::string AvErrorText(int averror)
{
    if (averror == 0)
        return {};
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return text;
}

bool LogFailure(const char* what, const std::string& subject, int averror)
{
    return LogFailureText(what, subject, AvErrorText(averror));
}
} // namespace strova
