#include "platform/win/LogBridge.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <string>

#include <QtCore/QString>
#include <QtCore/QtGlobal>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/win/WinText.h"

namespace
{
using AvCallback = void (*)(void*, int, const char*, va_list);
using AvSetCallback = void (*)(AvCallback);

std::atomic<vantor::win::LibraryLogSink> g_sink{nullptr};
QtMessageHandler g_previousQtHandler = nullptr;

int QtLevel(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 0;
    case QtInfoMsg:
        return 1;
    case QtWarningMsg:
        return 2;
    default:
        return 3;
    }
}

int FfmpegLevel(int level)
{
    if (level <= AV_LOG_ERROR) {
        return 3;
    }
    if (level <= AV_LOG_WARNING) {
        return 2;
    }
    return level <= AV_LOG_INFO ? 1 : 0;
}

void Deliver(int level, const char* prefix, const std::string& utf8)
{
    const auto sink = g_sink.load();
    if (sink && !utf8.empty()) {
        const std::wstring text = vantor::win::Utf8ToWide(prefix + utf8);
        sink(level, text.c_str());
    }
}

void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    Deliver(QtLevel(type), "[Qt] ", message.toStdString());
}

// FFmpeg hands a line in pieces; a piece without its line end waits for the rest.
void OnFfmpegMessage(void*, int level, const char* format, va_list args)
{
    if (level > AV_LOG_VERBOSE || !g_sink.load()) {
        return;
    }
    thread_local std::string pending;
    char piece[1024];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(piece, sizeof piece, format, copy);
    va_end(copy);
    pending += piece;
    if (pending.empty() || pending.back() != '\n') {
        if (pending.size() < 4096) {
            return;
        }
    }
    while (!pending.empty() && (pending.back() == '\n' || pending.back() == '\r')) {
        pending.pop_back();
    }
    Deliver(FfmpegLevel(level), "[FFmpeg] ", pending);
    pending.clear();
}

AvSetCallback FindFfmpeg()
{
    return reinterpret_cast<AvSetCallback>(dlsym(RTLD_DEFAULT, "av_log_set_callback"));
}

AvCallback FfmpegDefault()
{
    return reinterpret_cast<AvCallback>(dlsym(RTLD_DEFAULT, "av_log_default_callback"));
}
} // namespace

namespace vantor::win
{
void SetLibraryLogSink(LibraryLogSink sink)
{
    const LibraryLogSink previous = g_sink.exchange(sink);
    if (sink && !previous) {
        g_previousQtHandler = qInstallMessageHandler(OnQtMessage);
        if (const AvSetCallback set = FindFfmpeg()) {
            set(OnFfmpegMessage);
        }
    } else if (!sink && previous) {
        qInstallMessageHandler(g_previousQtHandler);
        const AvSetCallback set = FindFfmpeg();
        const AvCallback original = FfmpegDefault();
        if (set && original) {
            set(original);
        }
    }
}

LibraryLogSink GetLibraryLogSink()
{
    return g_sink.load();
}
} // namespace vantor::win
