#pragma once

// Why something failed, for the program's log: written through FFmpeg's log, which the window
// platform's log bridge carries into the program's log file. Each cause (what failed, on what,
// with which error) is written once per process, so a failure met on every frame or every open
// attempt does not flood the log. Every line is escaped (the log bridge's rule), so a path with a
// line end in it stays one line.

#include <string>

namespace strova
{
// `what` says what failed ("cannot open recording"), `subject` on what (a path), `averror` an
// FFmpeg error (or AVERROR(errno)); 0 for none. Returns true when the line was written now.
bool LogFailure(const char* what, const std::string& subject, int averror = 0);
// FFmpeg's text for an error; empty for 0.
std::string AvErrorText(int averror);
// The same with the reason given as text.
bool LogFailureText(const char* what, const std::string& subject, const std::string& reason);
// A line written at every call, for what one call says once (a search's summary).
void LogEveryTime(const char* what, const std::string& subject, const std::string& reason);
} // namespace strova
