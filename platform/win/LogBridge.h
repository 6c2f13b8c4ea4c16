#pragma once

// Carries the messages that FFmpeg and Qt write on their own into the program's
// log. Levels: errors 3, warnings 2, information 1, debugging 0.

namespace vantor::win
{
using LibraryLogSink = void (*)(int level, const wchar_t* text);

// Routes both libraries' messages to sink; null gives them back their own output.
void SetLibraryLogSink(LibraryLogSink sink);
LibraryLogSink GetLibraryLogSink();
} // namespace vantor::win
