#pragma once

// Carries the messages that FFmpeg and Qt write on their own into the program's
// log, and holds the one rule that keeps every log entry on one line. Levels:
// errors 3, warnings 2, information 1, debugging 0.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor::win
{
// Each message arrives as one line: without its line end, escaped by EscapeLogText.
using LibraryLogSink = void (*)(int level, const wchar_t* text);

// Routes both libraries' messages to sink; null gives them back their own output.
void SetLibraryLogSink(LibraryLogSink sink);
LibraryLogSink GetLibraryLogSink();

// A text of the platform itself for the log (a trailing line end is dropped): escaped,
// then handed to the sink, or written to the standard error while there is none.
void LogLibraryText(int level, std::wstring_view text);

// The FFmpeg log context of lines that their writer has escaped already: the bridge
// carries them as they are, so that nothing is escaped twice.
void* EscapedFfmpegLogContext();

// A name from a disk or a library's message can neither end a log entry nor forge the
// next one: backslash becomes "\\", line feed "\n", carriage return "\r", tab "\t", every
// other C0 control, DEL and the C1 controls "\xHH" (the code point). In UTF-8 a byte that
// is no part of a valid character becomes "\xHH" (the byte). Everything else, non-ASCII
// text included, stays as it is.
std::string EscapeLogText(std::string_view utf8);
std::wstring EscapeLogText(std::wstring_view text);
// The same into a fixed buffer, for code that may not allocate (a signal handler): cut
// before the first character or escape that does not fit, always terminated when size > 0.
// Returns the length written.
std::size_t EscapeLogText(std::string_view utf8, char* out, std::size_t size);
} // namespace vantor::win
