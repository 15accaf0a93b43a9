#pragma once
// One-line logger: every message is one line on standard error (or the sink a
// test installs). Safe to call from any thread.
//
//   logLine       printf-style, one line
//   logText       text from outside (a server's ids and names, lines of a file it
//                 steered) as a log line may show it: escaped and cut
//   setLogSink    where lines go
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// printf-style; a trailing newline is added when missing.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text that came from outside, fit to stand inside a log line: it stays on its line and
// cannot steer a terminal. Control bytes are shown as escapes (\t, \n, \r, \0, \e, \xHH),
// as are DEL, bytes that are not UTF-8, the C1 controls and the code points that break
// or reorder a line (line and paragraph separators, bidirectional controls: \u2028);
// a backslash is doubled, so an escape in the text cannot pass for one of these. Text
// longer than `limit` bytes is cut at a character's start and ends with
// "...(N more bytes)".
inline constexpr std::size_t kLogTextLimit = 160;
std::string logText(std::string_view text, std::size_t limit = kLogTextLimit);

// Replaces where lines go (nullptr restores standard error). Returns the previous sink.
using LogSink = std::function<void(std::string_view line)>;
LogSink setLogSink(LogSink sink);

}  // namespace velmora
