#include "platform/win/LogBridge.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <QtCore/QString>
#include <QtCore/QtGlobal>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/version.h>
}

#include "platform/win/WinText.h"

namespace
{
std::atomic<vantor::win::LibraryLogSink> g_sink{nullptr};
QtMessageHandler g_previousQtHandler = nullptr;

// A line that never ends is handed on once it is this long, so that it cannot grow
// without bound.
constexpr std::size_t kMaxPendingBytes = 4096;

AVClass MakeEscapedClass()
{
    AVClass c{};
    // FFmpeg's default output names the class in front of such a line.
    c.class_name = "log";
    c.item_name = av_default_item_name;
    c.version = LIBAVUTIL_VERSION_INT;
    return c;
}
const AVClass kEscapedClass = MakeEscapedClass();
struct EscapedContext
{
    const AVClass* avClass;
} g_escapedContext{&kEscapedClass};

// ---- The escaping rule ---------------------------------------------------------

std::size_t HexEscape(unsigned value, char* piece)
{
    static const char digits[] = "0123456789ABCDEF";
    piece[0] = '\\';
    piece[1] = 'x';
    piece[2] = digits[(value >> 4) & 0x0F];
    piece[3] = digits[value & 0x0F];
    return 4;
}

// The escape of one code point into piece (at most 4 bytes); 0 when it stands as it is.
std::size_t EscapeOf(char32_t cp, char* piece)
{
    char letter = 0;
    switch (cp) {
    case U'\\':
        letter = '\\';
        break;
    case U'\n':
        letter = 'n';
        break;
    case U'\r':
        letter = 'r';
        break;
    case U'\t':
        letter = 't';
        break;
    default:
        break;
    }
    if (letter) {
        piece[0] = '\\';
        piece[1] = letter;
        return 2;
    }
    // C0, DEL and C1: the last block is what some terminals and viewers take as a line end.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
        return HexEscape(static_cast<unsigned>(cp), piece);
    }
    return 0;
}

// Hands the escaped text to put(data, length) piece by piece until put returns false.
// Allocates nothing, so the crash report may use it.
template <class Put> void EscapeUtf8(std::string_view text, Put put)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    char piece[4];
    for (std::size_t i = 0; i < n;) {
        char32_t cp = 0;
        std::size_t length = Utf8CharacterAt(p + i, n - i, cp);
        const char* data = piece;
        std::size_t pieceLength = 0;
        if (length == 0) {
            pieceLength = HexEscape(p[i], piece);
            length = 1;
        } else if ((pieceLength = EscapeOf(cp, piece)) == 0) {
            data = text.data() + i;
            pieceLength = length;
        }
        if (!put(data, pieceLength)) {
            return;
        }
        i += length;
    }
}

// ---- The bridge ----------------------------------------------------------------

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

std::string_view WithoutLineEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

void Deliver(int level, const char* prefix, std::string_view text, bool escaped)
{
    const auto sink = g_sink.load();
    text = WithoutLineEnd(text);
    if (!sink || text.empty()) {
        return;
    }
    std::string line = prefix;
    if (escaped) {
        line += text;
    } else {
        line += vantor::win::EscapeLogText(text);
    }
    const std::wstring wide = vantor::win::Utf8ToWide(line);
    sink(level, wide.c_str());
}

void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    Deliver(QtLevel(type), "[Qt] ", message.toStdString(), false);
}

// The whole formatted piece, however long: a piece cut at a buffer's end would lose its
// line end and be glued onto the next message.
void AppendFormatted(std::string& out, const char* format, va_list args)
{
    char small[1024];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n <= 0) {
        return;
    }
    const auto length = static_cast<std::size_t>(n);
    if (length < sizeof small) {
        out.append(small, length);
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + length + 1);
    va_copy(copy, args);
    std::vsnprintf(out.data() + start, length + 1, format, copy);
    va_end(copy);
    out.resize(start + length);
}

// FFmpeg hands a line in pieces; a piece without its line end waits for the rest.
void OnFfmpegMessage(void* context, int level, const char* format, va_list args)
{
    if (level > AV_LOG_VERBOSE || !format || !g_sink.load()) {
        return;
    }
    thread_local std::string pending;
    // A line is carried as it is only when every piece of it came escaped.
    thread_local bool pendingEscaped = false;
    const bool escaped = context == &g_escapedContext;
    pendingEscaped = pending.empty() ? escaped : pendingEscaped && escaped;
    AppendFormatted(pending, format, args);
    if (pending.empty() || (pending.back() != '\n' && pending.size() < kMaxPendingBytes)) {
        return;
    }
    Deliver(FfmpegLevel(level), "[FFmpeg] ", pending, pendingEscaped);
    pending.clear();
}
} // namespace

namespace vantor::win
{
void SetLibraryLogSink(LibraryLogSink sink)
{
    const LibraryLogSink previous = g_sink.exchange(sink);
    if (sink && !previous) {
        g_previousQtHandler = qInstallMessageHandler(OnQtMessage);
        av_log_set_callback(OnFfmpegMessage);
    } else if (!sink && previous) {
        qInstallMessageHandler(g_previousQtHandler);
        av_log_set_callback(av_log_default_callback);
    }
}

LibraryLogSink GetLibraryLogSink()
{
    return g_sink.load();
}

void LogLibraryText(int level, std::wstring_view text)
{
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) {
        text.remove_suffix(1);
    }
    const std::wstring line = EscapeLogText(text);
    if (const auto sink = g_sink.load()) {
        sink(level, line.c_str());
    } else {
        std::fputs((WideToUtf8(line) + "\n").c_str(), stderr);
    }
}

void* EscapedFfmpegLogContext()
{
    return &g_escapedContext;
}

std::string EscapeLogText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    EscapeUtf8(utf8, [&out](const char* data, std::size_t length) {
        out.append(data, length);
        return true;
    });
    return out;
}

std::wstring EscapeLogText(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    char piece[4];
    for (const wchar_t c : text) {
        // A value that is no character passes on; the log's conversion replaces it.
        const std::size_t length = EscapeOf(static_cast<char32_t>(c), piece);
        if (length == 0) {
            out.push_back(c);
        } else {
            out.append(piece, piece + length);
        }
    }
    return out;
}

std::size_t EscapeLogText(std::string_view utf8, char* out, std::size_t size)
{
    if (!out || size == 0) {
        return 0;
    }
    std::size_t used = 0;
    EscapeUtf8(utf8, [&](const char* data, std::size_t length) {
        if (used + length >= size) {
            return false;
        }
        std::memcpy(out + used, data, length);
        used += length;
        return true;
    });
    out[used] = 0;
    return used;
}
} // namespace vantor::win
